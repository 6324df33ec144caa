// What the window needs of the X window system beyond what SDL does: whether
// a window manager runs that takes fullscreen requests, the window's name
// set in UTF-8 whatever the program's locale (SDL sets the modern name only
// when the locale is a UTF-8 one, and the older one in the locale's
// character set), and a window destroyed by another client taken as a
// close. The X library is the one SDL already loaded; its calls
// are looked up at run time, as SDL does.
#include "platform/common/title_text.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <cstring>

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct X11Calls {
    bool tried = false;
    bool ready = false;
    Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
    int (*get_window_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                               unsigned long*, unsigned char**) = nullptr;
    int (*change_property)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*free)(void*) = nullptr;
    Window (*default_root_window)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*flush)(Display*) = nullptr;
    XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
};
X11Calls x11;

// Properties read here hold at most this many items (the list of what a
// window manager supports is about a hundred long).
constexpr long MAX_PROPERTY_ITEMS = 4096;
constexpr std::size_t MAX_TITLE_BYTES = 256;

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
                load_call(library, "XChangeProperty", x11.change_property) &&
                load_call(library, "XFree", x11.free) &&
                load_call(library, "XDefaultRootWindow", x11.default_root_window) &&
                load_call(library, "XSync", x11.sync) && load_call(library, "XFlush", x11.flush) &&
                load_call(library, "XSetErrorHandler", x11.set_error_handler);
    return x11.ready;
}

// The X display and window of an SDL window on X; false elsewhere.
bool x11_window_of(SDL_Window* window, Display*& display, Window& x_window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !load_x11_calls()) {
        return false;
    }
    display = info.info.x11.display;
    x_window = info.info.x11.window;
    return true;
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
bool manager_takes_fullscreen(Display* display)
{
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

void set_text_property(Display* display, Window window, Atom property, Atom type, const char* text)
{
    x11.change_property(display, window, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

// Another X client may destroy the window outright instead of asking it to
// close. Every later request on it then fails, and the X library's default
// answer to a failed request is to end the process on the spot. Failures
// on our own window are taken as a close instead; all others go on to the
// handler found before.
struct WindowWatch {
    XErrorHandler previous = nullptr;
    Window window = 0;
    bool installed = false;
    bool window_gone_quietly = false; // being closed: failures on the window are expected
};
WindowWatch watch;

int on_x11_error(Display* display, XErrorEvent* error)
{
    if (watch.window != 0 && error->resourceid == watch.window) {
        if (!watch.window_gone_quietly) {
            window_destroyed();
        }
        return 0;
    }
    return watch.previous ? watch.previous(display, error) : 0;
}

} // namespace

// SDL puts a handler of its own in place when it opens the display, which
// hands every failure on to the one it found, and puts that one back when it
// closes the display. Ours goes in before SDL starts, so that it is the one
// found and put back: while SDL closes its second connection, a wake-up
// message it sent there to the window (after an event came in during a
// wait) can reach the server after the window is gone, and the failure,
// read only then, would end the program with code 1 as it quits.
void take_window_system_errors()
{
    if (!watch.installed && load_x11_calls()) {
        watch.previous = x11.set_error_handler(on_x11_error);
        watch.installed = true;
    }
}

void watch_window_system(SDL_Window* window)
{
    Display* display = nullptr;
    Window x_window = 0;
    if (!x11_window_of(window, display, x_window)) {
        return;
    }
    watch.window = x_window;
    watch.window_gone_quietly = false;
}

// The handler stays in place to the end: the window system's last requests
// (some sent while shutting down, some at exit) may still name the window.
void stop_watching_window_system()
{
    watch.window_gone_quietly = true;
}

bool window_manager_takes_fullscreen(SDL_Window* window)
{
    Display* display = nullptr;
    Window x_window = 0;
    if (!x11_window_of(window, display, x_window)) {
        return true; // not on X, or cannot tell: the window system's own fullscreen
    }
    return manager_takes_fullscreen(display);
}

void name_window(SDL_Window* window, const char* title)
{
    Display* display = nullptr;
    Window x_window = 0;
    if (!x11_window_of(window, display, x_window)) {
        return;
    }
    char latin1[MAX_TITLE_BYTES];
    common::latin1_title(title, latin1, sizeof latin1);
    const Atom utf8 = x11.intern_atom(display, "UTF8_STRING", False);
    set_text_property(display, x_window, x11.intern_atom(display, "_NET_WM_NAME", False), utf8, title);
    set_text_property(display, x_window, XA_WM_NAME, XA_STRING, latin1);
    x11.flush(display);
}

#else

bool window_manager_takes_fullscreen(SDL_Window*)
{
    return true;
}

void name_window(SDL_Window*, const char*)
{
}

void take_window_system_errors()
{
}

void watch_window_system(SDL_Window*)
{
}

void stop_watching_window_system()
{
}

#endif

} // namespace platform::sdl
