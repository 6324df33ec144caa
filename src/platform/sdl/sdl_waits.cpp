// The window backend's clock and waits: the monotonic clock the tick runs
// on, the sleeps on the window system's event queue (woken early by an
// event), and the window's side of the shared polling points
// (common/wait_loops.h).
#include "platform/common/driver_services.h"
#include "platform/common/tick_clock.h"
#include "platform/common/wait_services.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <ctime>

namespace platform {

namespace {

using common::From;
using common::Nanos;

struct Waits {
    Nanos origin = 0;
    bool clock_started = false;
};

Waits waits;

Nanos monotonic_nanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * common::NANOS_PER_SECOND + static_cast<Nanos>(ts.tv_nsec);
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

} // namespace sdl
} // namespace platform
