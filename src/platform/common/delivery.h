// What a polling point hands to the program, for every backend: the tick
// vector with the ticks delivered so far, the mouse driver and the key
// handler with the input waiting for them, and a request to close the
// window. A polling point delivers, in this order, every due tick (the tick
// handler, in time order), the input up to and including the first press
// (input_queue.h), then the close request (the close handler, or the normal
// exit when there is none). Each item is taken off before its handler runs,
// so a handler that does not return leaves the record consistent.
#pragma once

#include "platform/common/input_queue.h"
#include "platform/common/mouse_driver.h"
#include "platform/common/tick_clock.h"
#include "platform/platform.h"
#include "shared_constants.h"

#include <cstdint>

namespace platform::common {

// The handler in the tick vector at start: it does nothing, so a chained
// handler may simply call it.
inline void original_tick_handler()
{
}

struct Delivery {
    TickHandler tick_vector = original_tick_handler;
    std::uint64_t ticks = 0;        // ticks delivered; the next one is ticks + 1
    TickHandler after_tick = nullptr; // run after every tick handler run (the headless machine's hook)

    MouseDriver mouse;
    InputQueue input; // the window system's input, for the backends that gather it
    KeyHandler key_handler = nullptr;

    bool close_requested = false;
    CloseHandler close_handler = nullptr;

    Nanos next_tick_time() const { return tick_due_nanos(ticks + 1); }

    bool tick_due(Nanos now) const { return next_tick_time() <= now; }

    // Whether a polling point at `now` has anything to deliver from this
    // record.
    bool anything_due(Nanos now) const { return tick_due(now) || !input.empty() || close_requested; }

    void deliver_ticks(Nanos now)
    {
        while (tick_due(now)) {
            ++ticks;
            tick_vector();
            if (after_tick) {
                after_tick();
            }
        }
    }

    void deliver_close()
    {
        if (!close_requested) {
            return;
        }
        close_requested = false;
        if (close_handler) {
            close_handler();
        } else {
            terminate(kalonde::EXIT_CODE);
        }
    }

    // Everything due at `now`, the input from the queue.
    void deliver(Nanos now)
    {
        deliver(now, [this](std::uint16_t& events) { return hand_on_queued(input, mouse, key_handler, events); });
    }

    // The same with the input from elsewhere, handed on one event at a time
    // as deliver_up_to_press() asks.
    template <class HandOnNext>
    void deliver(Nanos now, HandOnNext&& hand_on_next)
    {
        deliver_ticks(now);
        deliver_up_to_press(hand_on_next);
        deliver_close();
    }
};

} // namespace platform::common
