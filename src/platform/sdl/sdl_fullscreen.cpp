// Fullscreen for the game window: the window system's own desktop-sized
// fullscreen where a window manager takes such requests, and otherwise a
// borderless window laid over the whole display. With no window manager
// nobody acts on a fullscreen request, but the window may move and size
// itself.
#include "platform/sdl/sdl_machine.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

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

#if defined(SDL_VIDEO_DRIVER_X11)
// The few X library calls the check needs, taken from the library the
// window system already loaded.
struct X11Calls {
    bool tried = false;
    bool ready = false;
    Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
    int (*get_window_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                               unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    Window (*default_root_window)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
};
X11Calls x11;

// Properties hold at most this many atoms for our purpose (the list of
// what a window manager supports is about a hundred long).
constexpr long MAX_PROPERTY_ITEMS = 4096;

template <typename Function>
bool load_call(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return function != nullptr;
}

bool load_x11_calls()
{
    if (x11.tried) {
        return x11.ready;
    }
    x11.tried = true;
    void* library = SDL_LoadObject("libX11.so.6");
    x11.ready = library && load_call(library, "XInternAtom", x11.intern_atom) &&
                load_call(library, "XGetWindowProperty", x11.get_window_property) &&
                load_call(library, "XFree", x11.free) &&
                load_call(library, "XDefaultRootWindow", x11.default_root_window) &&
                load_call(library, "XSync", x11.sync) &&
                load_call(library, "XSetErrorHandler", x11.set_error_handler);
    return x11.ready;
}

// A window named in a stale property may be gone: its error is expected
// while we look, and must not end the program.
bool probe_failed = false;

int note_probe_error(Display*, XErrorEvent*)
{
    probe_failed = true;
    return 0;
}

// The items of a 32-bit property of the given type, handed to each(item);
// false when the property is missing or of another kind.
template <typename Each>
bool read_property(Display* display, Window window, Atom property, Atom type, Each each)
{
    Atom actual_type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = x11.get_window_property(display, window, property, 0, MAX_PROPERTY_ITEMS, False, type,
                                               &actual_type, &format, &count, &after, &data);
    const bool found = status == Success && !probe_failed && data && actual_type == type && format == 32;
    if (found) {
        // Format 32 items come as longs, whatever their size on the wire.
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            each(items[i]);
        }
    }
    if (data) {
        x11.free(data);
    }
    return found;
}

Window read_window(Display* display, Window window, Atom property)
{
    Window value = 0;
    read_property(display, window, property, XA_WINDOW, [&](unsigned long item) { value = item; });
    return value;
}

// A window manager runs when the root window names its check window and
// that window names itself (a manager that has gone leaves the root's
// name behind); it takes fullscreen requests when it lists the fullscreen
// state among what it supports.
bool x11_manager_takes_fullscreen(Display* display)
{
    if (!load_x11_calls()) {
        return true; // cannot tell: leave it to the window system
    }
    // Errors of earlier requests go to the handler in place, not to ours.
    x11.sync(display, False);
    probe_failed = false;
    const XErrorHandler previous = x11.set_error_handler(note_probe_error);

    const Window root = x11.default_root_window(display);
    const Atom check = x11.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = x11.intern_atom(display, "_NET_SUPPORTED", False);
    const Atom fullscreen_state = x11.intern_atom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const Window manager = read_window(display, root, check);
    bool takes = false;
    if (manager != 0 && read_window(display, manager, check) == manager) {
        read_property(display, root, supported, XA_ATOM, [&](unsigned long atom) {
            takes = takes || atom == fullscreen_state;
        });
    }

    x11.sync(display, False);
    x11.set_error_handler(previous);
    return takes && !probe_failed;
}
#endif

bool window_manager_takes_fullscreen(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return x11_manager_takes_fullscreen(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return true;
}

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
    if (window_manager_takes_fullscreen(window) && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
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
