// The window backend's title: the program's text for the window's title,
// kept for a window opened later, and set in both of the window system's
// names.
#include "platform/common/title_text.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr const char* PROGRAM_NAME = "Kalonde"; // the title until the program names the window
constexpr std::size_t TITLE_BYTES = 256;

char title[TITLE_BYTES] = {}; // empty until set

} // namespace

void set_window_title(const char* text)
{
    if (!text) {
        return;
    }
    common::copy_title(text, title, sizeof title);
    if (SDL_Window* window = sdl::window()) {
        SDL_SetWindowTitle(window, title);
        sdl::name_window(window, title);
    }
}

const char* sdl::window_title()
{
    return title[0] ? title : PROGRAM_NAME;
}

} // namespace platform
