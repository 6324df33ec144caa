// The window backend's clock and waits: the monotonic clock the tick runs
// on, the sleeps on the window system's event queue (woken early by an
// event, or by the signal waiter when other threads' signal changes), and
// the window's side of the shared polling points (common/wait_loops.h).
#include "platform/common/driver_services.h"
#include "platform/common/signal_waiter.h"
#include "platform/common/tick_clock.h"
#include "platform/common/wait_services.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>

namespace platform {

namespace {

using common::From;
using common::Nanos;

// How often a wait for other threads looks at their signal when nothing
// can wake it when the signal changes.
constexpr Nanos SIGNAL_LOOK_INTERVAL = common::NANOS_PER_MILLI;

struct Waits {
    Nanos origin = 0;
    bool clock_started = false;
    // Wakes a wait for other threads when their signal changes, through an
    // event of our own; none when it could not be set up.
    common::SignalWaiter* signal_waiter = nullptr;
    Uint32 wake_event_type = 0; // set before the waiter's thread starts
};

Waits waits;

Nanos monotonic_nanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * common::NANOS_PER_SECOND + static_cast<Nanos>(ts.tv_nsec);
}

void push_wake_event()
{
    SDL_Event event{};
    event.type = waits.wake_event_type;
    SDL_PushEvent(&event);
}

// Sleeps until the given moment or until the window system has an event.
void wait_until(Nanos moment)
{
    const int ms = common::millis_until(sdl::elapsed(), moment);
    if (ms <= 0) {
        return;
    }
    if (sdl::video_ready()) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms) == 1) {
            sdl::take_event(e);
        }
        return;
    }
    const Nanos ns = static_cast<Nanos>(ms) * common::NANOS_PER_MILLI;
    timespec ts{static_cast<time_t>(ns / common::NANOS_PER_SECOND),
                static_cast<long>(ns % common::NANOS_PER_SECOND)};
    nanosleep(&ts, nullptr);
}

class WindowHost final : public common::Host {
public:
    Nanos now() override { return sdl::elapsed(); }

    void take_events(From) override { sdl::pump_events(); }

    void present(Nanos now, From from) override { sdl::present_if_changed(now, from); }

    Nanos picture_due() override { return sdl::picture_due(); }

    void sleep_until(Nanos moment) override { wait_until(moment); }

    // The waiter wakes the window system's wait; without either, the signal
    // is looked at every millisecond.
    void sleep_until_changed(Nanos moment, const std::atomic<std::uint32_t>& signal, std::uint32_t seen) override
    {
        common::SignalWaiter* waiter = sdl::video_ready() ? waits.signal_waiter : nullptr;
        if (waiter == nullptr) {
            wait_until(std::min(moment, sdl::elapsed() + SIGNAL_LOOK_INTERVAL));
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

common::Host& common::host()
{
    return window_host;
}

// The tick runs from the moment the program first looks at it.
void common::start_clock()
{
    sdl::elapsed();
}

namespace sdl {

Nanos elapsed()
{
    const Nanos t = monotonic_nanos();
    if (!waits.clock_started) {
        waits.origin = t;
        waits.clock_started = true;
    }
    return t - waits.origin;
}

// Once, with the window system: the waiter lives as long as the process, as
// its thread may still wait on the last signal when the program ends.
void start_signal_waiter()
{
    if (waits.signal_waiter != nullptr) {
        return;
    }
    waits.wake_event_type = SDL_RegisterEvents(1);
    if (waits.wake_event_type == static_cast<Uint32>(-1)) {
        return;
    }
    auto* waiter = new common::SignalWaiter;
    if (!waiter->start(push_wake_event)) {
        delete waiter;
        return;
    }
    waits.signal_waiter = waiter;
}

} // namespace sdl
} // namespace platform
