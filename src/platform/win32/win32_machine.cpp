// The Win32 backend: the 320 x 200 screen in a resizable window drawn with
// GDI, the pointer as the mouse driver, the tick from the performance
// counter, and the window's side of the shared polling points
// (common/wait_loops.h): taking the window's messages, presenting a changed
// picture, and the sleeps in MsgWaitForMultipleObjects until the next tick,
// input or due picture.
#include "platform/common/driver_services.h"
#include "platform/common/title_text.h"
#include "platform/common/wait_services.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace win32 {
Machine machine;
} // namespace win32

using common::From;
using win32::machine;
using win32::Nanos;

namespace {

// The waitable timer counts in units of 100 ns; a negative due time is
// relative.
constexpr Nanos NANOS_PER_TIMER_UNIT = 100;
// Asks for a timer that keeps to its moment within a millisecond (the
// system's own name for the flag is missing from older headers).
constexpr DWORD HIGH_RESOLUTION_TIMER = 0x00000002;
// Once, at the first wait: the timer lives as long as the process.
void start_timer()
{
    if (machine.timer_made) {
        return;
    }
    machine.timer_made = true;
    machine.timer = CreateWaitableTimerExW(nullptr, nullptr, HIGH_RESOLUTION_TIMER, TIMER_ALL_ACCESS);
    if (machine.timer == nullptr) {
        machine.timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }
}

// Sleeps until the given moment or a message for the window.
void wait_until(Nanos moment)
{
    if (machine.in_modal_loop) {
        win32::pump_messages();
        return;
    }
    start_timer();
    const Nanos now = win32::elapsed();
    if (moment <= now) {
        return;
    }
    HANDLE handles[1];
    DWORD count = 0;
    DWORD timeout = static_cast<DWORD>(common::millis_until(now, moment));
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

// Shows the screen when it changed (or the window needs drawing), as the
// picture's pacing allows.
void present_if_changed(Nanos now, From from)
{
    const common::VideoMemory& video = machine.video;
    if (!machine.pacing.show_now(video, now, from, window_visible())) {
        return;
    }
    win32::draw_window(video.screen, video.colours.rgb);
    machine.pacing.shown(win32::elapsed());
}

class WindowHost final : public common::Host {
public:
    Nanos now() override { return win32::elapsed(); }

    void take_events(From) override { win32::pump_messages(); }

    void present(Nanos now, From from) override { present_if_changed(now, from); }

    Nanos picture_due() override { return machine.pacing.picture_due(); }

    void sleep_until(Nanos moment) override { wait_until(moment); }
};

WindowHost window_host;

} // namespace

common::Host& common::host()
{
    return window_host;
}

common::VideoMemory& common::video_memory()
{
    return machine.video;
}

common::Delivery& common::delivery()
{
    return machine.delivery;
}

// The tick runs from the moment the program first looks at it.
void common::start_clock()
{
    win32::elapsed();
}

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

void set_graphics_mode()
{
    machine.video.set_graphics_mode();
    win32::open_window();
    machine.pacing.redraw();
}

void set_text_mode()
{
    machine.video.graphics_mode = false;
    win32::close_window();
    machine.delivery.input.clear();
}

// ---- Mouse driver ------------------------------------------------------------------

// There is a pointer wherever a window can be opened.
bool mouse_reset()
{
    machine.mouse_present = win32::register_window_class();
    machine.delivery.mouse.reset();
    machine.delivery.input.clear();
    return machine.mouse_present;
}

const char* mouse_missing_cause()
{
    return machine.mouse_present ? "" : "no desktop to open a window on: the window class cannot be registered";
}

void mouse_hide_driver_cursor()
{
    // The window hides the desktop's pointer over itself always.
}

// ---- Window title ------------------------------------------------------------------

void set_window_title(const char* text)
{
    if (!text) {
        return;
    }
    common::copy_title(text, machine.title, sizeof machine.title);
    if (machine.window) {
        wchar_t wide[win32::WIDE_TITLE_SIZE];
        if (win32::to_wide(machine.title, wide, win32::WIDE_TITLE_SIZE)) {
            SetWindowTextW(machine.window, wide);
        }
    }
}

} // namespace platform
