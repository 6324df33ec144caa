// The window backend's events: the pointer and the keys that the window
// system reports go into the input queue (common/input_queue.h), a close
// into the delivery's request, changes of the window to the window's
// drawing; and the mouse driver's services over them.
#include "platform/common/delivery.h"
#include "platform/common/driver_services.h"
#include "platform/common/input_queue.h"
#include "platform/common/mouse_driver.h"
#include "platform/common/window_logic.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr int MAX_EVENTS_PER_PUMP = 64;

struct Events {
    // The tick vector, the mouse driver with the window's input, the
    // handlers and a request to close the window.
    common::Delivery delivery;
    bool mouse_present = false;
};

Events events;

void queue_pointer(common::InputKind kind, int x, int y, bool left_down)
{
    SDL_Window* window = sdl::window();
    if (!events.mouse_present || !window) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const common::DriverPoint p = common::window_to_driver_point(x, y, w, h);
    events.delivery.input.push({kind, p.x, p.y, left_down ? common::LEFT_BUTTON : std::uint16_t{0}});
}

// The window system's key as one the program plays with; false for others.
// Z counts only with Ctrl, as the desktop's undo.
bool game_key(SDL_Keycode code, bool ctrl, Key& key)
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
    case SDLK_u: key = Key::U; return true;
    case SDLK_BACKSPACE: key = Key::Backspace; return true;
    case SDLK_z: key = Key::Undo; return ctrl;
    case SDLK_h: key = Key::H; return true;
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
    if (!events.mouse_present || !sdl::window() || (e.keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0 ||
        !game_key(e.keysym.sym, (e.keysym.mod & KMOD_CTRL) != 0, key) || (e.repeat != 0 && !is_arrow(key))) {
        return;
    }
    events.delivery.input.push({common::InputKind::Key, 0, 0, events.delivery.mouse.buttons, key});
}

void take_window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        events.delivery.close_requested = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        sdl::redraw_window();
        break;
    default:
        // Focus, the pointer entering or leaving, minimising: nothing to do.
        break;
    }
}

} // namespace

common::Delivery& common::delivery()
{
    return events.delivery;
}

// ---- Mouse driver ------------------------------------------------------------------

bool mouse_reset()
{
    if (!sdl::start_video()) {
        events.mouse_present = false;
        return false;
    }
    events.mouse_present = true;
    events.delivery.mouse.reset();
    events.delivery.input.clear();
    return true;
}

const char* mouse_missing_cause()
{
    return events.mouse_present ? "" : sdl::missing_display_cause();
}

void mouse_hide_driver_cursor()
{
    if (sdl::video_ready()) {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

namespace sdl {

void take_event(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        events.delivery.close_requested = true;
        break;
    case SDL_WINDOWEVENT:
        take_window_event(e.window);
        break;
    case SDL_KEYDOWN:
        if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
            (e.key.keysym.mod & KMOD_ALT) != 0) {
            if (e.key.repeat == 0) {
                sdl::toggle_window_fullscreen();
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
        sdl::redraw_window();
        break;
    case SDL_RENDER_DEVICE_RESET:
        sdl::recreate_textures();
        break;
    default:
        break;
    }
}

void pump_events()
{
    if (!video_ready()) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event taken[MAX_EVENTS_PER_PUMP];
    for (;;) {
        const int n = SDL_PeepEvents(taken, MAX_EVENTS_PER_PUMP, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (int i = 0; i < n; ++i) {
            take_event(taken[i]);
        }
        if (n < MAX_EVENTS_PER_PUMP) {
            break;
        }
    }
}

void request_close()
{
    events.delivery.close_requested = true;
}

void clear_input()
{
    events.delivery.input.clear();
}

} // namespace sdl
} // namespace platform
