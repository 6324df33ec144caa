// The browser backend: the 320 x 200 screen on a canvas letterboxed in the
// page, the pointer (and touch) as the mouse driver, the tick from the
// browser's monotonic clock, the data files packed with the page, and the
// text screen as a block of the page. The page's events are gathered by the
// callbacks below while the program waits, and handed to the program at its
// polling points (common/wait_loops.h), on its one thread: due ticks first,
// then input up to and including the first press.
//
// The program runs as one long call; a wait lets the browser have its turn
// by suspending it (Asyncify) until the next tick or until input arrives,
// and long computations give the browser a short turn now and then.
#include "platform/common/delivery.h"
#include "platform/common/dos_text.h"
#include "platform/common/driver_services.h"
#include "platform/common/file_table.h"
#include "platform/common/input_queue.h"
#include "platform/common/letterbox.h"
#include "platform/common/mouse_driver.h"
#include "platform/common/picture_pacing.h"
#include "platform/common/tick_clock.h"
#include "platform/common/video_memory.h"
#include "platform/common/wait_services.h"
#include "platform/platform.h"
#include "platform/web/page_calls.h"
#include "platform/web/page_logic.h"
#include "platform/web/web_machine.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace platform {

namespace {

using common::From;
using common::InputEvent;
using common::InputKind;
using common::Nanos;

constexpr const char* STAGE = "#stage";   // the part of the page the canvas is centred in
constexpr const char* CANVAS = "#screen";

// From inside long computations the browser gets a turn when this much time
// has passed since its last.
constexpr Nanos BROWSER_TURN_INTERVAL = 16 * common::NANOS_PER_MILLI;
// A change is drawn at once from a wait, and from inside long computations
// at most every 33 ms; a canvas that was cleared (resized) is drawn at once.
constexpr common::PictureRate CANVAS_PICTURE_RATE{0, 33 * common::NANOS_PER_MILLI, true};

struct Machine {
    common::VideoMemory video; // the screen, the colour registers, the mode
    bool played = false;       // the graphics mode was set: the game got going
    bool text_shown = false;

    // The canvas.
    common::Rect canvas{0, 0, 1, 1};
    common::PicturePacing pacing{CANVAS_PICTURE_RATE};
    std::uint32_t rgba[256] = {};
    std::uint32_t pixels[SCREEN_BYTES] = {};

    // The tick vector, the mouse driver with the page's input, the handlers.
    common::Delivery delivery;
    bool listening = false;
    std::uint16_t buttons = 0; // as the page last reported them

    // The clock, and the browser's last turn.
    bool clock_started = false;
    double origin_ms = 0;
    Nanos last_turn = 0;

    common::DosTextConverter text;
};

Machine machine;

// ---- Clock ---------------------------------------------------------------------

// Time since the clock started, which is the first time anyone asks.
Nanos elapsed()
{
    const double now = emscripten_get_now();
    if (!machine.clock_started) {
        machine.origin_ms = now;
        machine.clock_started = true;
    }
    return web::millis_to_nanos(now - machine.origin_ms);
}

// ---- The canvas -----------------------------------------------------------------

// CSS pixels to the nearest whole pixel.
int whole_pixels(double v)
{
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

// Centres the largest 4:3 box in the stage and puts the canvas there (and
// the panel's buttons for players who cannot see it over it). A stage not
// shown (the text screen) keeps the canvas as it was.
void place_canvas()
{
    double width = 0;
    double height = 0;
    emscripten_get_element_css_size(STAGE, &width, &height);
    if (whole_pixels(width) <= 0 || whole_pixels(height) <= 0) {
        return;
    }
    // A stage of 292.5 pixels (three quarters of a page 390 wide) holds a picture 292 high.
    machine.canvas = common::letterbox(whole_pixels(width), whole_pixels(height));
    if (kalonde_page_place(machine.canvas.x, machine.canvas.y, machine.canvas.w, machine.canvas.h) != 0) {
        machine.pacing.redraw(); // the canvas was cleared
    }
}

// Draws the screen on the canvas when it changed since it was last drawn
// (or the canvas needs drawing), as the picture's pacing allows.
void draw_if_changed(Nanos now, From from)
{
    if (!machine.pacing.show_now(machine.video, now, from)) {
        return;
    }
    web::build_rgba_table(machine.video.colours.rgb, machine.rgba);
    web::expand_screen(machine.video.screen, machine.rgba, machine.pixels);
    kalonde_page_draw(machine.pixels);
    machine.pacing.shown(now);
}

// ---- The page's events -------------------------------------------------------------

// The canvas's box as the page shows it now: where the stage stands in the
// page depends on the page's layout (the bar below or beside it).
common::Rect canvas_on_the_page()
{
    double box[4] = {};
    kalonde_page_canvas_box(box);
    const int width = whole_pixels(box[2]);
    const int height = whole_pixels(box[3]);
    return common::Rect{whole_pixels(box[0]), whole_pixels(box[1]), width > 0 ? width : 1, height > 0 ? height : 1};
}

void queue_pointer(InputKind kind, long x, long y)
{
    const web::DriverPosition p = web::page_to_driver(static_cast<int>(x), static_cast<int>(y), canvas_on_the_page());
    machine.delivery.input.push(InputEvent{kind, p.x, p.y, machine.buttons});
    kalonde_page_wake();
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*)
{
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        queue_pointer(InputKind::Move, e->clientX, e->clientY);
        return EM_FALSE;
    }
    if (e->button != 0) {
        return EM_FALSE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        machine.buttons = common::LEFT_BUTTON;
        queue_pointer(InputKind::Move, e->clientX, e->clientY);
        queue_pointer(InputKind::Press, e->clientX, e->clientY);
        return EM_TRUE; // no text selection, no drag
    }
    machine.buttons = 0;
    queue_pointer(InputKind::Release, e->clientX, e->clientY);
    return EM_FALSE;
}

// A touch acts as the left button: it presses where it starts, drags the
// cursor and lets go where it ends. The page neither scrolls nor zooms.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*)
{
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) {
            continue;
        }
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            machine.buttons = common::LEFT_BUTTON;
            queue_pointer(InputKind::Move, t.clientX, t.clientY);
            queue_pointer(InputKind::Press, t.clientX, t.clientY);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            queue_pointer(InputKind::Move, t.clientX, t.clientY);
        } else {
            machine.buttons = 0;
            queue_pointer(InputKind::Release, t.clientX, t.clientY);
        }
        break; // one finger is the pointer
    }
    return EM_TRUE;
}

bool is_alt_enter(const EmscriptenKeyboardEvent* e)
{
    return e->altKey && !e->ctrlKey && !e->metaKey && std::strcmp(e->key, "Enter") == 0;
}

// Alt+Enter is the page's own; the game's keys wait in the pointer's queue,
// so that they keep their order with it. Keys held with Alt or the system
// key belong to the browser and the desktop, and every key to a control of
// the page that has the focus (Enter and Space press a focused button).
EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*)
{
    if (is_alt_enter(e)) {
        if (!e->repeat) {
            kalonde_page_toggle_fullscreen();
        }
        return EM_TRUE;
    }
    Key key{};
    if (e->altKey || e->metaKey || kalonde_page_control_focused() || !web::page_key(e->key, e->code, key, e->ctrlKey)) {
        return EM_FALSE;
    }
    if (!e->repeat || web::repeats(key)) {
        machine.delivery.input.push(InputEvent{InputKind::Key, 0, 0, machine.buttons, key});
        kalonde_page_wake();
    }
    return EM_TRUE; // the arrows and Space do not scroll the page
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void*)
{
    place_canvas();
    kalonde_page_wake();
    return EM_FALSE;
}

EM_BOOL on_fullscreen(int, const EmscriptenFullscreenChangeEvent*, void*)
{
    place_canvas();
    kalonde_page_wake();
    return EM_FALSE;
}

void listen_to_the_page()
{
    if (machine.listening) {
        return;
    }
    machine.listening = true;
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_mouse);
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_FALSE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_mouse);
    emscripten_set_touchstart_callback(CANVAS, nullptr, EM_FALSE, on_touch);
    emscripten_set_touchmove_callback(CANVAS, nullptr, EM_FALSE, on_touch);
    emscripten_set_touchend_callback(CANVAS, nullptr, EM_FALSE, on_touch);
    emscripten_set_touchcancel_callback(CANVAS, nullptr, EM_FALSE, on_touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_key);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_resize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_fullscreen);
    kalonde_page_observe_stage(); // its size changes with the page's layout too, not only with the window's
    place_canvas();
}

} // namespace

// The stage changed size: the canvas is placed in it again.
extern "C" EMSCRIPTEN_KEEPALIVE void kalonde_page_stage_resized()
{
    place_canvas();
    kalonde_page_wake();
}

namespace {

// ---- Waits -------------------------------------------------------------------------

// The page's side of the shared polling points. The page's events arrive
// through the callbacks above whenever the browser has its turn: in a wait,
// or in the turn that poll() gives it now and then.
class PageHost final : public common::Host {
public:
    Nanos now() override { return elapsed(); }

    void take_events(From from) override
    {
        if (from == From::Computation && elapsed() - machine.last_turn >= BROWSER_TURN_INTERVAL) {
            kalonde_page_yield();
            machine.last_turn = elapsed();
        }
    }

    void present(Nanos now, From from) override { draw_if_changed(now, from); }

    Nanos picture_due() override { return machine.pacing.picture_due(); }

    // The browser has its turn until the moment, or until an event of the
    // page wakes the program (kalonde_page_wake).
    void sleep_until(Nanos moment) override
    {
        const int ms = common::millis_until(elapsed(), moment);
        if (ms > 0) {
            kalonde_page_wait(ms);
            machine.last_turn = elapsed();
        }
    }
};

PageHost page_host;

} // namespace

// ---- Screen and video modes --------------------------------------------------------

void set_graphics_mode()
{
    machine.video.set_graphics_mode();
    machine.played = true;
    machine.text_shown = false;
    kalonde_page_show(0);
    listen_to_the_page();
    machine.pacing.redraw();
}

void set_text_mode()
{
    machine.video.graphics_mode = false;
    machine.text_shown = true;
    machine.pacing.forget();
    machine.delivery.input.clear();
    kalonde_page_show(1);
}

// ---- Mouse driver ------------------------------------------------------------------

// A page always has a pointer: a mouse, a pen or a touch screen.
bool mouse_reset()
{
    machine.delivery.mouse.reset();
    machine.delivery.input.clear();
    listen_to_the_page();
    return true;
}

const char* mouse_missing_cause()
{
    return "";
}

common::VideoMemory& common::video_memory()
{
    return machine.video;
}

common::Delivery& common::delivery()
{
    return machine.delivery;
}

common::Host& common::host()
{
    return page_host;
}

// The tick runs from the moment the program first looks at it.
void common::start_clock()
{
    elapsed();
}

void mouse_hide_driver_cursor()
{
    // The page's pointer is hidden over the canvas by the page's style.
}

// ---- Text screen and termination ------------------------------------------------------

namespace {

// The text screen comes up when the program prints before it ever set the
// graphics mode (a start-up error).
void show_text_screen()
{
    if (!machine.text_shown && !machine.video.graphics_mode) {
        machine.text_shown = true;
        kalonde_page_show(1);
    }
}

// Starts a new line on the text screen unless the text stands at one.
void end_text_line()
{
    if (!machine.text.at_line_start) {
        kalonde_page_print("\n", 1);
        machine.text.at_line_start = true;
    }
}

} // namespace

// Both streams go to the text screen.
void print_text(const char* dos_text, TextStream)
{
    if (!dos_text) {
        return;
    }
    show_text_screen();
    machine.text.convert(std::string_view(dos_text, common::dos_text_length(dos_text)),
                         [](const char* p, std::size_t n) { kalonde_page_print(p, static_cast<int>(n)); });
}

void print_problem(const char* line)
{
    show_text_screen();
    end_text_line();
    kalonde_page_print_problem(line ? line : "");
}

void terminate(int code)
{
    end_text_line();
    common::file_table().close_all();
    machine.video.graphics_mode = false;
    machine.delivery.input.clear();
    kalonde_page_ended(code, machine.played ? 1 : 0);
    throw ProgramTerminated{code};
}

// The page showed its end as terminate() was called.
void program_ended()
{
}

// ---- The title -----------------------------------------------------------------------

// The page's title is the window's.
void set_window_title(const char* text)
{
    emscripten_set_window_title(text ? text : "");
}

// The game's state in words goes to the page's live region, which screen
// readers read out as it changes.
void set_status_text(const char* text)
{
    kalonde_page_status(text ? text : "");
}

// ---- The game kept for the next visit ---------------------------------------------------

// In the browser's storage for the page's site (page_library.js).
void keep_record(const std::uint8_t* bytes, std::size_t size)
{
    kalonde_page_keep(bytes, static_cast<int>(size));
}

std::size_t kept_record(std::uint8_t* bytes, std::size_t capacity)
{
    const int size = kalonde_page_kept(bytes, static_cast<int>(capacity));
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

void note_kept_record_refused(const char* why)
{
    kalonde_page_note_kept_refused(why ? why : "");
}

// ---- The page's buttons ---------------------------------------------------------------

// The take-back and hint buttons beside the picture, and the panel's buttons
// for players who cannot see it: a press goes into the input queue as its key
// would, in its order with the pointer.
extern "C" EMSCRIPTEN_KEEPALIVE void kalonde_page_button_key(int button)
{
    Key key{};
    if (!web::page_button_key(button, key)) {
        return;
    }
    machine.delivery.input.push(InputEvent{InputKind::Key, 0, 0, machine.buttons, key});
    kalonde_page_wake();
}

namespace web {

const std::uint8_t* colour_registers()
{
    return machine.video.colours.rgb;
}

} // namespace web
} // namespace platform
