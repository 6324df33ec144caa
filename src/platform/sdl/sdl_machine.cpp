// The window backend: the 320 x 200 screen in a resizable SDL2 window, the
// pointer as the mouse driver, the tick from the monotonic clock. Everything
// the window system reports is gathered at polling points and handed to the
// program there, on the main thread: due ticks first, then input up to and
// including the first press (common/input_queue.h), then a request to close
// the window.
#include "platform/common/colour_registers.h"
#include "platform/common/delivery.h"
#include "platform/common/driver_services.h"
#include "platform/common/input_queue.h"
#include "platform/common/letterbox.h"
#include "platform/common/mouse_driver.h"
#include "platform/common/signal_waiter.h"
#include "platform/common/tick_clock.h"
#include "platform/common/wait_services.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/title_text.h"
#include "platform/sdl/window_logic.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

using common::From;
using common::Nanos;

constexpr const char* WINDOW_TITLE = "Kalonde"; // until the program names it
constexpr std::size_t TITLE_BYTES = 256;
constexpr int WINDOW_WIDTH = 960;
constexpr int WINDOW_HEIGHT = 720;
constexpr int WINDOW_MIN_WIDTH = 320;
constexpr int WINDOW_MIN_HEIGHT = 240;

// At most about 70 pictures a second; from inside long computations at most
// 20, so that a present waiting for the display's vertical sync never holds
// them up (a swap only waits when the one before is still pending).
constexpr Nanos PRESENT_INTERVAL = common::NANOS_PER_SECOND / 70;
constexpr Nanos BUSY_PRESENT_INTERVAL = common::NANOS_PER_SECOND / 20;
constexpr int MAX_EVENTS_PER_PUMP = 64;
constexpr std::size_t VIDEO_DRIVER_LIST_SIZE = 256;
constexpr std::size_t MISSING_CAUSE_SIZE = 512;
// How often a wait for other threads looks at their signal when nothing
// can wake it when the signal changes.
constexpr Nanos SIGNAL_LOOK_INTERVAL = common::NANOS_PER_MILLI;

Nanos monotonic_nanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * common::NANOS_PER_SECOND + static_cast<Nanos>(ts.tv_nsec);
}

struct Machine {
    std::uint8_t screen[SCREEN_BYTES] = {};
    common::ColourRegisters colours;
    bool graphics_mode = false;

    // The window system, started on first need.
    bool video_ready = false;
    bool video_failed = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;   // 320 x 200, the screen in colour
    SDL_Texture* prescaled = nullptr; // the picture enlarged by a whole factor
    int prescale = 0;                 // factor of prescaled; 0 when none
    bool prescale_failed = false;     // render targets unusable: scale directly
    int max_texture_w = 0;
    int max_texture_h = 0;

    // Presentation.
    sdl::ShownPicture shown;
    bool must_present = false;   // the window needs drawing whatever changed
    bool present_waiting = false; // a change held back by the rate limit
    Nanos last_present = 0;
    bool presented_once = false;
    std::uint32_t argb[256] = {};
    std::uint32_t pixels[SCREEN_BYTES] = {};

    // The tick vector, the mouse driver with the window's input, the
    // handlers and a request to close the window.
    common::Delivery delivery;
    bool mouse_present = false;
    char missing_cause[MISSING_CAUSE_SIZE] = {}; // why there is no mouse driver

    // The clock.
    Nanos origin = 0;
    bool clock_started = false;

    char title[TITLE_BYTES] = {}; // the window's title; empty until set

    bool window_lost = false; // destroyed by someone else: draw no more

    // Wakes a wait for other threads when their signal changes, through an
    // event of our own; none when it could not be set up.
    common::SignalWaiter* signal_waiter = nullptr;
};

Machine machine;

// The event the signal's waiter pushes, set before its thread starts.
Uint32 wake_event_type = 0;

void push_wake_event()
{
    SDL_Event event{};
    event.type = wake_event_type;
    SDL_PushEvent(&event);
}

// Once, with the window system: the waiter lives as long as the process, as
// its thread may still wait on the last signal when the program ends.
void start_signal_waiter()
{
    if (machine.signal_waiter != nullptr) {
        return;
    }
    wake_event_type = SDL_RegisterEvents(1);
    if (wake_event_type == static_cast<Uint32>(-1)) {
        return;
    }
    auto* waiter = new common::SignalWaiter;
    if (!waiter->start(push_wake_event)) {
        delete waiter;
        return;
    }
    machine.signal_waiter = waiter;
}

// ---- Clock ---------------------------------------------------------------------

// Time since the clock started, which is the first time anyone asks.
Nanos elapsed()
{
    const Nanos t = monotonic_nanos();
    if (!machine.clock_started) {
        machine.origin = t;
        machine.clock_started = true;
    }
    return t - machine.origin;
}

// ---- Window system ---------------------------------------------------------------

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
    char* out = machine.missing_cause;
    const std::size_t size = sizeof machine.missing_cause;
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

bool start_video()
{
    if (machine.video_ready) {
        return true;
    }
    if (machine.video_failed) {
        return false;
    }
    choose_video_drivers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        describe_missing_display();
        machine.video_failed = true;
        return false;
    }
    if (!shows_on_a_display(SDL_GetCurrentVideoDriver())) {
        SDL_ClearError();
        describe_missing_display();
        SDL_Quit();
        machine.video_failed = true;
        return false;
    }
    machine.video_ready = true;
    start_signal_waiter();
    return true;
}

void destroy_textures()
{
    if (machine.prescaled) {
        SDL_DestroyTexture(machine.prescaled);
        machine.prescaled = nullptr;
    }
    machine.prescale = 0;
    if (machine.picture) {
        SDL_DestroyTexture(machine.picture);
        machine.picture = nullptr;
    }
}

bool create_picture_texture()
{
    machine.picture = SDL_CreateTexture(machine.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!machine.picture) {
        return false;
    }
    SDL_SetTextureScaleMode(machine.picture, SDL_ScaleModeNearest);
    return true;
}

void destroy_renderer()
{
    destroy_textures();
    if (machine.renderer) {
        SDL_DestroyRenderer(machine.renderer);
        machine.renderer = nullptr;
    }
}

// A renderer with its picture texture: the accelerated one with vertical
// sync where there is one, else the software renderer.
bool create_renderer()
{
    const Uint32 tries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE};
    for (Uint32 flags : tries) {
        machine.renderer = SDL_CreateRenderer(machine.window, -1, flags);
        if (machine.renderer && create_picture_texture()) {
            SDL_RendererInfo info{};
            machine.prescale_failed = true;
            machine.max_texture_w = machine.max_texture_h = 0;
            if (SDL_GetRendererInfo(machine.renderer, &info) == 0) {
                machine.prescale_failed = (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0;
                machine.max_texture_w = info.max_texture_width;
                machine.max_texture_h = info.max_texture_height;
            }
            return true;
        }
        destroy_renderer();
    }
    return false;
}

// ---- A window destroyed under us -----------------------------------------------

#if defined(SDL_VIDEO_DRIVER_X11)
// Another X client may destroy the window outright instead of asking it to
// close. Every later request on it then fails, and the X library's default
// answer to a failed request is to end the process on the spot. Failures
// on our own window are taken as a close instead; all others go on to the
// handler found before.
using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
using XSetErrorHandlerFunction = XErrorHandlerFunction (*)(XErrorHandlerFunction);

struct X11Watch {
    void* library = nullptr;
    XSetErrorHandlerFunction set_handler = nullptr;
    XErrorHandlerFunction previous = nullptr;
    Window window = 0;
    bool installed = false;
    bool window_gone_quietly = false; // shut down: failures on the window are expected
};
X11Watch x11;

int on_x11_error(Display* display, XErrorEvent* error)
{
    if (x11.window != 0 && error->resourceid == x11.window) {
        if (!x11.window_gone_quietly) {
            machine.window_lost = true;
            machine.delivery.close_requested = true;
        }
        return 0;
    }
    return x11.previous ? x11.previous(display, error) : 0;
}

void watch_window_system(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    x11.window = info.info.x11.window;
    x11.window_gone_quietly = false;
    if (x11.installed) {
        return;
    }
    if (!x11.library) {
        x11.library = SDL_LoadObject("libX11.so.6");
    }
    if (x11.library && !x11.set_handler) {
        x11.set_handler = reinterpret_cast<XSetErrorHandlerFunction>(SDL_LoadFunction(x11.library, "XSetErrorHandler"));
    }
    if (x11.set_handler) {
        x11.previous = x11.set_handler(on_x11_error);
        x11.installed = true;
    }
}

// Once the window is being closed, failures on it are expected. The handler
// stays in place to the end: the window system's last requests (some sent
// while shutting down, some at exit) may still name the window.
void stop_watching_window_system()
{
    x11.window_gone_quietly = true;
}
#else
void watch_window_system(SDL_Window*)
{
}

void stop_watching_window_system()
{
}
#endif

void close_window()
{
    destroy_renderer();
    if (machine.window) {
        stop_watching_window_system();
        SDL_DestroyWindow(machine.window);
        machine.window = nullptr;
        sdl::forget_fullscreen();
    }
    machine.shown.valid = false;
    machine.presented_once = false;
    machine.present_waiting = false;
    machine.must_present = false;
}

// Without a window the program cannot be seen or played: it is told as if
// the user had closed the window, so it ends through its normal exit.
void window_failed(const char* what)
{
    sdl::report_problem(what, SDL_GetError());
    close_window();
    machine.delivery.close_requested = true;
}

void open_window()
{
    if (machine.window) {
        return;
    }
    if (!start_video()) {
        sdl::report_problem("cannot start the window system", SDL_GetError());
        machine.delivery.close_requested = true;
        return;
    }
    const char* title = machine.title[0] ? machine.title : WINDOW_TITLE;
    machine.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_WIDTH,
                                      WINDOW_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (!machine.window) {
        window_failed("cannot open the window");
        return;
    }
    SDL_SetWindowMinimumSize(machine.window, WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT);
    sdl::name_window(machine.window, title);
    machine.window_lost = false;
    if (!create_renderer()) {
        window_failed("cannot draw in the window");
        return;
    }
    // After the renderer, whose set-up may put in handlers of its own.
    watch_window_system(machine.window);
    // The program draws its own pointer.
    SDL_ShowCursor(SDL_DISABLE);
    // Black at once, rather than whatever the window system left there.
    SDL_SetRenderDrawColor(machine.renderer, 0, 0, 0, 255);
    SDL_RenderClear(machine.renderer);
    SDL_RenderPresent(machine.renderer);
    machine.must_present = true;
}

void toggle_fullscreen()
{
    if (!machine.window) {
        return;
    }
    sdl::toggle_fullscreen(machine.window);
    machine.must_present = true;
}

// ---- Presentation ------------------------------------------------------------------

// The enlarged texture for a destination of the given size; none when render
// targets cannot be used, and the picture is then scaled directly.
SDL_Texture* prescaled_texture(int dest_w, int dest_h)
{
    if (machine.prescale_failed) {
        return nullptr;
    }
    const int k = sdl::prescale_factor(dest_w, dest_h, machine.max_texture_w, machine.max_texture_h);
    if (machine.prescaled && machine.prescale == k) {
        return machine.prescaled;
    }
    if (machine.prescaled) {
        SDL_DestroyTexture(machine.prescaled);
        machine.prescaled = nullptr;
        machine.prescale = 0;
    }
    machine.prescaled = SDL_CreateTexture(machine.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          SCREEN_WIDTH * k, SCREEN_HEIGHT * k);
    if (!machine.prescaled) {
        machine.prescale_failed = true;
        return nullptr;
    }
    SDL_SetTextureScaleMode(machine.prescaled, SDL_ScaleModeLinear);
    machine.prescale = k;
    return machine.prescaled;
}

void draw_window()
{
    sdl::build_argb_table(machine.colours.rgb, machine.argb);
    for (std::size_t i = 0; i < SCREEN_BYTES; ++i) {
        machine.pixels[i] = machine.argb[machine.screen[i]];
    }
    SDL_UpdateTexture(machine.picture, nullptr, machine.pixels, SCREEN_WIDTH * static_cast<int>(sizeof(std::uint32_t)));

    int out_w = 0;
    int out_h = 0;
    if (SDL_GetRendererOutputSize(machine.renderer, &out_w, &out_h) != 0) {
        SDL_GetWindowSize(machine.window, &out_w, &out_h);
    }
    const common::Rect box = common::letterbox(out_w, out_h);
    const SDL_Rect dest{box.x, box.y, box.w, box.h};

    SDL_Texture* source = machine.picture;
    if (SDL_Texture* big = prescaled_texture(box.w, box.h)) {
        if (SDL_SetRenderTarget(machine.renderer, big) == 0 &&
            SDL_RenderCopy(machine.renderer, machine.picture, nullptr, nullptr) == 0) {
            source = big;
        }
        SDL_SetRenderTarget(machine.renderer, nullptr);
    }
    SDL_SetRenderDrawColor(machine.renderer, 0, 0, 0, 255);
    SDL_RenderClear(machine.renderer);
    SDL_RenderCopy(machine.renderer, source, nullptr, &dest);
    SDL_RenderPresent(machine.renderer);
}

bool window_visible()
{
    const Uint32 flags = SDL_GetWindowFlags(machine.window);
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

// Shows the screen when it changed since it was last shown (or the window
// needs drawing), at most interval apart. A change held back by that limit
// is remembered in present_waiting.
void present_if_changed(Nanos now, Nanos interval = PRESENT_INTERVAL)
{
    machine.present_waiting = false;
    if (!machine.graphics_mode || !machine.renderer || machine.window_lost) {
        return;
    }
    if (!window_visible()) {
        // Nothing to see; drawn again when the window comes back.
        return;
    }
    if (!machine.must_present && !machine.shown.differs(machine.screen, machine.colours.rgb)) {
        return;
    }
    const Nanos since = now > machine.last_present ? now - machine.last_present : 0;
    if (machine.presented_once && since < interval) {
        machine.present_waiting = true;
        return;
    }
    machine.shown.take(machine.screen, machine.colours.rgb);
    machine.must_present = false;
    draw_window();
    // Measured after drawing, so a present that waited for the display
    // counts in the interval.
    machine.last_present = elapsed();
    machine.presented_once = true;
}

// ---- Events ------------------------------------------------------------------------

void queue_pointer(common::InputKind kind, int x, int y, bool left_down)
{
    if (!machine.mouse_present || !machine.window) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(machine.window, &w, &h);
    const sdl::DriverPoint p = sdl::window_to_driver_point(x, y, w, h);
    machine.delivery.input.push({kind, p.x, p.y, left_down ? common::LEFT_BUTTON : std::uint16_t{0}});
}

// The window system's key as one the program plays with; false for others.
bool game_key(SDL_Keycode code, Key& key)
{
    switch (code) {
    case SDLK_LEFT: case SDLK_KP_4: key = Key::Left; return true;
    case SDLK_RIGHT: case SDLK_KP_6: key = Key::Right; return true;
    case SDLK_UP: case SDLK_KP_8: key = Key::Up; return true;
    case SDLK_DOWN: case SDLK_KP_2: key = Key::Down; return true;
    case SDLK_RETURN: case SDLK_KP_ENTER: key = Key::Enter; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: key = Key::Plus; return true;
    case SDLK_MINUS: case SDLK_KP_MINUS: key = Key::Minus; return true;
    case SDLK_n: key = Key::N; return true;
    case SDLK_F2: key = Key::F2; return true;
    case SDLK_q: key = Key::Q; return true;
    default: return false;
    }
}

bool is_arrow(Key key)
{
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

// Keys wait in the pointer's queue, so that they keep their order with it.
void queue_key(const SDL_KeyboardEvent& e)
{
    Key key{};
    if (!machine.mouse_present || !machine.window || (e.keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0 ||
        !game_key(e.keysym.sym, key) || (e.repeat != 0 && !is_arrow(key))) {
        return;
    }
    machine.delivery.input.push({common::InputKind::Key, 0, 0, machine.delivery.mouse.buttons, key});
}

void take_window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        machine.delivery.close_requested = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        machine.must_present = true;
        break;
    default:
        // Focus, the pointer entering or leaving, minimising: nothing to do.
        break;
    }
}

void take_event(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        machine.delivery.close_requested = true;
        break;
    case SDL_WINDOWEVENT:
        take_window_event(e.window);
        break;
    case SDL_KEYDOWN:
        if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
            (e.key.keysym.mod & KMOD_ALT) != 0) {
            if (e.key.repeat == 0) {
                toggle_fullscreen();
            }
        } else {
            queue_key(e.key);
        }
        break;
    case SDL_MOUSEMOTION:
        queue_pointer(common::InputKind::Move, e.motion.x, e.motion.y, (e.motion.state & SDL_BUTTON_LMASK) != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            queue_pointer(common::InputKind::Press, e.button.x, e.button.y, true);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            queue_pointer(common::InputKind::Release, e.button.x, e.button.y, false);
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        machine.must_present = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // Every texture is lost with the device: make them again.
        if (machine.renderer) {
            destroy_textures();
            machine.prescale_failed = false;
            if (!create_picture_texture()) {
                window_failed("cannot draw in the window");
                break;
            }
        }
        machine.must_present = true;
        break;
    default:
        break;
    }
}

// Takes everything the window system has for us, without waiting.
void pump_events()
{
    if (!machine.video_ready) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event events[MAX_EVENTS_PER_PUMP];
    for (;;) {
        const int n = SDL_PeepEvents(events, MAX_EVENTS_PER_PUMP, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (int i = 0; i < n; ++i) {
            take_event(events[i]);
        }
        if (n < MAX_EVENTS_PER_PUMP) {
            break;
        }
    }
}

// Sleeps until the given moment or until the window system has an event.
void wait_until(Nanos moment)
{
    const int ms = common::millis_until(elapsed(), moment);
    if (ms <= 0) {
        return;
    }
    if (machine.video_ready) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms) == 1) {
            take_event(e);
        }
        return;
    }
    const Nanos ns = static_cast<Nanos>(ms) * common::NANOS_PER_MILLI;
    timespec ts{static_cast<time_t>(ns / common::NANOS_PER_SECOND),
                static_cast<long>(ns % common::NANOS_PER_SECOND)};
    nanosleep(&ts, nullptr);
}

// The window's side of the shared polling points.
class WindowHost final : public common::Host {
public:
    Nanos now() override { return elapsed(); }

    void take_events(From) override { pump_events(); }

    void present(Nanos now, From from) override
    {
        present_if_changed(now, from == From::Computation ? BUSY_PRESENT_INTERVAL : PRESENT_INTERVAL);
    }

    Nanos picture_due() override
    {
        return machine.present_waiting ? machine.last_present + PRESENT_INTERVAL : common::NEVER;
    }

    void sleep_until(Nanos moment) override { wait_until(moment); }

    // The waiter wakes the window system's wait; without either, the signal
    // is looked at every millisecond.
    void sleep_until_changed(Nanos moment, const std::atomic<std::uint32_t>& signal, std::uint32_t seen) override
    {
        common::SignalWaiter* waiter = machine.video_ready ? machine.signal_waiter : nullptr;
        if (waiter == nullptr) {
            wait_until(std::min(moment, elapsed() + SIGNAL_LOOK_INTERVAL));
            return;
        }
        // A change since the caller looked wakes the wait at once.
        waiter->watch(signal, seen);
        wait_until(moment);
        waiter->stop_watching();
    }
};

WindowHost window_host;

} // namespace

// ---- Screen and video modes --------------------------------------------------------

std::uint8_t* screen_memory()
{
    return machine.screen;
}

void set_graphics_mode()
{
    std::memset(machine.screen, 0, sizeof machine.screen);
    machine.colours.load_defaults();
    machine.graphics_mode = true;
    open_window();
    machine.must_present = true;
}

void set_text_mode()
{
    machine.graphics_mode = false;
    close_window();
    machine.delivery.input.clear();
}

// ---- Mouse driver ------------------------------------------------------------------

bool mouse_reset()
{
    if (!start_video()) {
        machine.mouse_present = false;
        return false;
    }
    machine.missing_cause[0] = '\0';
    machine.mouse_present = true;
    machine.delivery.mouse.reset();
    machine.delivery.input.clear();
    return true;
}

const char* mouse_missing_cause()
{
    return machine.mouse_present ? "" : machine.missing_cause;
}

common::ColourRegisters& common::colour_registers()
{
    return machine.colours;
}

common::Delivery& common::delivery()
{
    return machine.delivery;
}

common::Host& common::host()
{
    return window_host;
}

// The tick runs from the moment the program first looks at it.
void common::start_clock()
{
    elapsed();
}

void mouse_hide_driver_cursor()
{
    if (machine.video_ready) {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

// ---- Window title ------------------------------------------------------------------

void set_window_title(const char* text)
{
    if (!text) {
        return;
    }
    sdl::copy_title(text, machine.title, sizeof machine.title);
    if (machine.window) {
        SDL_SetWindowTitle(machine.window, machine.title);
        sdl::name_window(machine.window, machine.title);
    }
}

namespace sdl {

void shut_down()
{
    close_window();
    // After losing the window, shutting the window system down would send
    // it requests that fail where no handler of ours can take them; the
    // process ends now anyway and its connections with it.
    if (machine.video_ready && !machine.window_lost) {
        SDL_Quit();
        machine.video_ready = false;
    }
}

} // namespace sdl
} // namespace platform
