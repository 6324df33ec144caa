// The window backend's video driver: which of SDL's drivers may show the
// window here, starting the window system with them, and, when no window
// can be opened, why, in words for the user (the mouse driver's missing
// cause: without a window there is no pointer either).
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>

namespace platform::sdl {

namespace {

constexpr std::size_t VIDEO_DRIVER_LIST_SIZE = 256;
constexpr std::size_t MISSING_CAUSE_SIZE = 512;

struct VideoSystem {
    bool ready = false;
    bool failed = false; // tried once and failed: not tried again
    char missing_cause[MISSING_CAUSE_SIZE] = {};
};

VideoSystem video;

bool set_in_environment(const char* name)
{
    const char* value = SDL_getenv(name);
    return value && *value;
}

// The drivers that draw into memory, with no window to be seen: "evdev" is
// the memory driver with input from the console's devices.
bool draws_into_memory(const char* driver)
{
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// SDL falls back to drivers that draw into memory when no display can be
// reached; a window there cannot be seen or played, so they count only
// when asked for by name (SDL_VIDEODRIVER, as tests do).
bool shows_on_a_display(const char* driver)
{
    if (!driver) {
        return false;
    }
    if (!draws_into_memory(driver)) {
        return true;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && std::strstr(asked, driver) != nullptr;
}

// Wayland's client library reaches a compositor only through an absolute
// WAYLAND_DISPLAY or a socket under XDG_RUNTIME_DIR; without either it
// cannot connect, and says so on the terminal in a line of its own.
bool wayland_reachable()
{
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    return (name && name[0] == '/') || set_in_environment("XDG_RUNTIME_DIR");
}

// Unless the user named a video driver, SDL is handed its own list of
// drivers in its own order, less those that cannot show a window here:
// Wayland when it cannot be reached, and the drivers that draw into memory.
void choose_video_drivers()
{
    if (set_in_environment("SDL_VIDEODRIVER")) {
        return;
    }
    char list[VIDEO_DRIVER_LIST_SIZE] = "";
    std::size_t used = 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || draws_into_memory(name) || (std::strcmp(name, "wayland") == 0 && !wayland_reachable())) {
            continue;
        }
        const int n = std::snprintf(list + used, sizeof list - used, "%s%s", used ? "," : "", name);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof list - used) {
            list[used] = '\0';
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    if (used > 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, list);
    }
}

// Why no window can be opened, in words for the user, into missing_cause.
void describe_missing_display()
{
    char* out = video.missing_cause;
    const std::size_t size = sizeof video.missing_cause;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* error = SDL_GetError();
    const bool x_set = set_in_environment("DISPLAY");
    const bool wayland_set = set_in_environment("WAYLAND_DISPLAY");
    if (asked && *asked && !std::strstr(asked, "x11") && !std::strstr(asked, "wayland")) {
        std::snprintf(out, size, "the video driver asked for (SDL_VIDEODRIVER=%s) cannot show a window%s%s",
                      asked, *error ? ": " : "", error);
    } else if (!x_set && !wayland_set) {
        std::snprintf(out, size, "no window system found: neither DISPLAY nor WAYLAND_DISPLAY is set");
    } else {
        std::snprintf(out, size, "no window system found: the display cannot be opened (%s%s%s%s%s)%s%s",
                      x_set ? "DISPLAY=" : "", x_set ? display : "", x_set && wayland_set ? ", " : "",
                      wayland_set ? "WAYLAND_DISPLAY=" : "", wayland_set ? wayland : "", *error ? ": " : "",
                      error);
    }
}

// The limits on the process's address space and data (ulimit -v, -d).
constexpr int LIMITED_RESOURCES[] = {RLIMIT_AS, RLIMIT_DATA};

// Whether either is limited.
bool memory_limited()
{
    for (const int resource : LIMITED_RESOURCES) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            return true;
        }
    }
    return false;
}

// The X11 drivers of GL reserve address space freely and, when a limit
// refuses it, end the process themselves (an X error at exit, or a crash
// inside the driver) where no error reaches the program. Under a limit the
// window is drawn without GL: SDL's software renderer, into a window surface
// of plain X images. A user's own SDL_RENDER_DRIVER or
// SDL_FRAMEBUFFER_ACCELERATION still decides.
void draw_without_gl_when_memory_is_limited()
{
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0 || !memory_limited()) {
        return;
    }
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

} // namespace

bool start_video()
{
    if (video.ready) {
        return true;
    }
    if (video.failed) {
        return false;
    }
    choose_video_drivers();
    take_window_system_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        describe_missing_display();
        video.failed = true;
        return false;
    }
    if (!shows_on_a_display(SDL_GetCurrentVideoDriver())) {
        SDL_ClearError();
        describe_missing_display();
        SDL_Quit();
        video.failed = true;
        return false;
    }
    draw_without_gl_when_memory_is_limited();
    video.ready = true;
    return true;
}

bool video_ready()
{
    return video.ready;
}

const char* missing_display_cause()
{
    return video.missing_cause;
}

void stop_video()
{
    if (video.ready) {
        SDL_Quit();
        video.ready = false;
    }
}

} // namespace platform::sdl
