// Fullscreen for the game window: the window system's own desktop-sized
// fullscreen where a window manager takes such requests, and otherwise a
// borderless window laid over the whole display. With no window manager
// nobody acts on a fullscreen request, but the window may move and size
// itself.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

enum class Mode { Windowed, Desktop, Borderless };

struct Fullscreen {
    Mode mode = Mode::Windowed;
    // The window's place before it went fullscreen.
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
Fullscreen fullscreen;

bool enter_borderless(SDL_Window* window)
{
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        return false;
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
    return true;
}

void enter_fullscreen(SDL_Window* window)
{
    SDL_GetWindowPosition(window, &fullscreen.x, &fullscreen.y);
    SDL_GetWindowSize(window, &fullscreen.w, &fullscreen.h);
    if (window_manager_takes_fullscreen(window) &&
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        fullscreen.mode = Mode::Desktop;
    } else if (enter_borderless(window)) {
        fullscreen.mode = Mode::Borderless;
    }
}

void leave_fullscreen(SDL_Window* window)
{
    if (fullscreen.mode == Mode::Borderless) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowPosition(window, fullscreen.x, fullscreen.y);
    } else {
        SDL_SetWindowFullscreen(window, 0);
    }
    // A window system that nobody manages keeps the fullscreen size: give
    // the old one back.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (fullscreen.w > 0 && (w != fullscreen.w || h != fullscreen.h)) {
        SDL_SetWindowSize(window, fullscreen.w, fullscreen.h);
    }
    fullscreen.mode = Mode::Windowed;
}

} // namespace

void toggle_fullscreen(SDL_Window* window)
{
    // The window manager may have ended its fullscreen by itself.
    const bool desktop = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (fullscreen.mode == Mode::Borderless || desktop) {
        leave_fullscreen(window);
    } else {
        enter_fullscreen(window);
    }
}

void forget_fullscreen()
{
    fullscreen = Fullscreen{};
}

} // namespace platform::sdl
