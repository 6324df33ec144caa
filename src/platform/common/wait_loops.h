// The polling points of the backends that run on a real clock (the window,
// the page): idle() and poll(), written once over a few primitives of the
// backend's own.
//
// How a backend plugs in:
// - it keeps a Delivery (delivery.h), puts the window system's input in its
//   queue and a close in close_requested, and defines the accessors of
//   driver_services.h (video_memory, delivery, start_clock);
// - it implements Host below: its clock, taking the window system's events
//   without waiting, presenting a changed picture, and its sleep (which may
//   end early for any event of the window system: idle() then delivers
//   what is due, perhaps nothing);
// - it defines common::host() (wait_services.h) and compiles
//   driver_services.cpp, wait_loops.cpp and wait_services.cpp (the build's
//   KALONDE_SHARED_DRIVER_SOURCES), which give the platform interface's
//   polling points and shared services from these.
// The headless machine runs on a virtual clock and has polling points of its
// own; it shares the Delivery.
#pragma once

#include "platform/common/delivery.h"
#include "platform/common/tick_clock.h"

#include <cstdint>

namespace platform::common {

// No moment at all: nothing is waiting to be shown.
inline constexpr Nanos NEVER = ~Nanos{0};

// poll() looks at the clock once in this many calls, and serves the window
// system when at least the service interval has passed since it last did.
inline constexpr std::uint32_t POLL_CALLS_PER_CLOCK_READ = 2048;
inline constexpr Nanos POLL_SERVICE_INTERVAL = 4 * NANOS_PER_MILLI;

// Where a host primitive is called from: a wait (idle) or poll() inside a
// long computation.
enum class From : std::uint8_t { Wait, Computation };

class Host {
public:
    // The backend's clock: nanoseconds since it was first read.
    virtual Nanos now() = 0;
    // Takes what the window system has for the program into the delivery
    // (input, a close), without sleeping.
    virtual void take_events(From from) = 0;
    // Shows the screen when it changed since it was last shown (or must be
    // shown again); may hold a change back to keep the picture rate down.
    virtual void present(Nanos now, From from) = 0;
    // When a change held back by present() is due to be shown; NEVER when
    // none is.
    virtual Nanos picture_due() = 0;
    // Sleeps until the moment, or less when input or a close comes first.
    virtual void sleep_until(Nanos moment) = 0;

protected:
    ~Host() = default;
};

// The bookkeeping of poll().
struct PollCounter {
    std::uint32_t calls = 0; // since the clock was last read
    Nanos last_service = 0;  // when poll() last served the window system
};

// The polling points, by the rules of platform.h.
void idle(Host& host, Delivery& delivery);

// poll() is reads_clock(), and serve_poll() for the one call in
// POLL_CALLS_PER_CLOCK_READ for which it is true: the other calls only count.
inline bool reads_clock(PollCounter& counter)
{
    if (++counter.calls < POLL_CALLS_PER_CLOCK_READ) {
        return false;
    }
    counter.calls = 0;
    return true;
}

// Once the service interval has passed: takes the window system's events,
// delivers what is due and presents a changed picture, without sleeping.
void serve_poll(Host& host, Delivery& delivery, PollCounter& counter);

} // namespace platform::common
