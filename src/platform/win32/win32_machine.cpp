// The Win32 backend: the 320 x 200 screen in a resizable window drawn with
// GDI, the pointer as the mouse driver, the tick from the performance
// counter. Everything the window system reports is gathered at polling
// points and handed to the program there, on the main thread: due ticks
// first, then input up to and including the first press
// (common/input_queue.h), then a request to close the window. Waits sleep in
// MsgWaitForMultipleObjects until the next tick, input, due picture or the
// search threads' signal.
#include "platform/common/driver_services.h"
#include "platform/common/poll_counter.h"
#include "platform/common/signal_wait.h"
#include "platform/common/tick_clock.h"
#include "platform/sdl/signal_waiter.h"
#include "platform/sdl/title_text.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace win32 {
Machine machine;
} // namespace win32

using win32::machine;
using win32::Nanos;

namespace {

// At most about 70 pictures a second; from inside long computations at most
// 20.
constexpr Nanos PRESENT_INTERVAL = common::NANOS_PER_SECOND / 70;
constexpr Nanos BUSY_PRESENT_INTERVAL = common::NANOS_PER_SECOND / 20;
// poll() reads the clock once in this many calls, and looks at the window
// system when at least this much time has passed since it last did.
constexpr std::uint32_t POLL_CALLS_PER_CLOCK_READ = 2048;
constexpr Nanos POLL_SERVICE_INTERVAL = 4 * sdl::NANOS_PER_MILLI;
// The waitable timer counts in units of 100 ns; a negative due time is
// relative.
constexpr Nanos NANOS_PER_TIMER_UNIT = 100;
// Asks for a timer that keeps to its moment within a millisecond (the
// system's own name for the flag is missing from older headers).
constexpr DWORD HIGH_RESOLUTION_TIMER = 0x00000002;

void machine_tick_handler()
{
}

TickHandler current_tick_vector()
{
    return machine.tick_vector ? machine.tick_vector : machine_tick_handler;
}

// Wakes a wait for other threads when their signal changes; none when it
// could not be started, or where the standard library's atomic wait can
// lose a wake-up (common/signal_wait.h): the wait then looks at the signal
// every WAIT_LOOK_INTERVAL while the other threads work.
sdl::SignalWaiter* signal_waiter = nullptr;
constexpr Nanos WAIT_LOOK_INTERVAL = sdl::NANOS_PER_MILLI;

void set_wake_event()
{
    SetEvent(machine.wake_event);
}

// Once, at the first wait: the event, the timer and the signal's waiter live
// as long as the process (the waiter's thread may still wait on the last
// signal when the program ends).
void start_waiting_objects()
{
    if (machine.wake_event != nullptr) {
        return;
    }
    machine.wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    machine.timer = CreateWaitableTimerExW(nullptr, nullptr, HIGH_RESOLUTION_TIMER, TIMER_ALL_ACCESS);
    if (machine.timer == nullptr) {
        machine.timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }
    if (machine.wake_event == nullptr || !common::ATOMIC_WAIT_IS_SOUND) {
        return;
    }
    auto* waiter = new sdl::SignalWaiter;
    if (!waiter->start(set_wake_event)) {
        delete waiter;
        return;
    }
    signal_waiter = waiter;
}

Nanos next_tick_time()
{
    return common::tick_due_nanos(machine.ticks + 1);
}

// Sleeps until the given moment, a message for the window or the wake event.
void wait_until(Nanos moment)
{
    start_waiting_objects();
    const Nanos now = win32::elapsed();
    if (moment <= now) {
        return;
    }
    HANDLE handles[2];
    DWORD count = 0;
    if (machine.wake_event != nullptr) {
        handles[count++] = machine.wake_event;
    }
    DWORD timeout = static_cast<DWORD>(sdl::millis_until(now, moment));
    if (machine.timer != nullptr) {
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>((moment - now + NANOS_PER_TIMER_UNIT - 1) / NANOS_PER_TIMER_UNIT);
        if (SetWaitableTimer(machine.timer, &due, 0, nullptr, nullptr, FALSE)) {
            handles[count++] = machine.timer;
            timeout = INFINITE;
        }
    }
    MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (machine.timer != nullptr) {
        CancelWaitableTimer(machine.timer);
    }
}

bool window_visible()
{
    return machine.window != nullptr && IsWindowVisible(machine.window) && !IsIconic(machine.window);
}

// Shows the screen when it changed since it was last shown (or the window
// needs drawing), at most interval apart. A change held back by that limit
// is remembered in present_waiting.
void present_if_changed(Nanos now, Nanos interval = PRESENT_INTERVAL)
{
    machine.present_waiting = false;
    if (!machine.graphics_mode || !window_visible()) {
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
    win32::draw_window();
    machine.last_present = win32::elapsed();
    machine.presented_once = true;
}

bool anything_due(Nanos now)
{
    return next_tick_time() <= now || !machine.input.empty() || machine.close_requested;
}

// Ticks first, in time order, then the input up to and including the first
// press, then a window close. Each item is taken off before its handler
// runs, so a handler that does not return leaves the machine consistent.
void deliver_due(Nanos now)
{
    while (next_tick_time() <= now) {
        ++machine.ticks;
        current_tick_vector()();
    }
    common::deliver_input(machine.input, machine.mouse, machine.key_handler);
    if (machine.close_requested) {
        machine.close_requested = false;
        if (machine.close_handler) {
            machine.close_handler();
        } else {
            terminate(kalonde::EXIT_CODE);
        }
    }
}

Nanos wake_moment()
{
    Nanos wake = next_tick_time();
    if (machine.present_waiting && machine.last_present + PRESENT_INTERVAL < wake) {
        wake = machine.last_present + PRESENT_INTERVAL;
    }
    return wake;
}

} // namespace

// ---- Clock ---------------------------------------------------------------------

Nanos win32::elapsed()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    if (!machine.clock_started) {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        machine.counter_frequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
        machine.counter_origin = counter.QuadPart;
        machine.clock_started = true;
    }
    const auto counts = static_cast<std::uint64_t>(counter.QuadPart - machine.counter_origin);
    const auto frequency = static_cast<std::uint64_t>(machine.counter_frequency);
    // In two parts, so that the product cannot overflow.
    return counts / frequency * common::NANOS_PER_SECOND + counts % frequency * common::NANOS_PER_SECOND / frequency;
}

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
    win32::open_window();
    machine.must_present = true;
}

void set_text_mode()
{
    machine.graphics_mode = false;
    win32::close_window();
    machine.input.clear();
}

// ---- Mouse driver ------------------------------------------------------------------

bool mouse_reset()
{
    machine.mouse_present = win32::register_window_class();
    machine.mouse.reset();
    machine.input.clear();
    return machine.mouse_present;
}

const char* mouse_missing_cause()
{
    return machine.mouse_present ? "" : "no desktop to open a window on: the window class cannot be registered";
}

common::ColourRegisters& common::colour_registers()
{
    return machine.colours;
}

common::MouseDriver& common::mouse_driver()
{
    return machine.mouse;
}

void mouse_hide_driver_cursor()
{
    // The window hides the desktop's pointer over itself always.
}

void set_key_handler(KeyHandler handler)
{
    machine.key_handler = handler;
}

// ---- Tick ------------------------------------------------------------------------

TickHandler get_tick_vector()
{
    win32::elapsed(); // the tick runs from the moment the program first looks at it
    return current_tick_vector();
}

void set_tick_vector(TickHandler handler)
{
    win32::elapsed();
    machine.tick_vector = handler;
}

// ---- Waiting -------------------------------------------------------------------------

void idle()
{
    win32::pump_messages();
    Nanos now = win32::elapsed();
    present_if_changed(now);
    if (!anything_due(now)) {
        wait_until(wake_moment());
        win32::pump_messages();
        now = win32::elapsed();
        if (machine.present_waiting) {
            present_if_changed(now);
        }
    }
    deliver_due(now);
}

void idle_until_changed(const std::atomic<std::uint32_t>& signal, std::uint32_t seen)
{
    start_waiting_objects();
    for (;;) {
        win32::pump_messages();
        const Nanos now = win32::elapsed();
        present_if_changed(now);
        if (anything_due(now)) {
            deliver_due(now);
            return;
        }
        if (signal.load(std::memory_order_acquire) != seen) {
            return;
        }
        if (signal_waiter != nullptr) {
            // A change since the look above wakes the wait at once.
            signal_waiter->watch(signal, seen);
            wait_until(wake_moment());
            signal_waiter->stop_watching();
        } else {
            wait_until(std::min(wake_moment(), now + WAIT_LOOK_INTERVAL));
        }
    }
}

void poll()
{
    if (++machine.poll_calls < POLL_CALLS_PER_CLOCK_READ) {
        return;
    }
    machine.poll_calls = 0;
    const Nanos now = win32::elapsed();
    if (now - machine.last_service < POLL_SERVICE_INTERVAL) {
        return;
    }
    machine.last_service = now;
    win32::pump_messages();
    deliver_due(now);
    present_if_changed(now, BUSY_PRESENT_INTERVAL);
}

std::uint32_t poll_batch(std::uint32_t count)
{
    return common::poll_batch(count, machine.poll_calls, POLL_CALLS_PER_CLOCK_READ, [] { poll(); });
}

// ---- Window title and events ---------------------------------------------------------

void set_window_title(const char* text)
{
    if (!text) {
        return;
    }
    sdl::copy_title(text, machine.title, sizeof machine.title);
    if (machine.window) {
        wchar_t wide[win32::WIDE_TITLE_SIZE];
        if (win32::to_wide(machine.title, wide, win32::WIDE_TITLE_SIZE)) {
            SetWindowTextW(machine.window, wide);
        }
    }
}

void set_close_handler(CloseHandler handler)
{
    machine.close_handler = handler;
}

} // namespace platform
