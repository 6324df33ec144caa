// The polling points of the backends on a real clock (wait_loops.h).
#include "platform/common/wait_loops.h"

namespace platform::common {

namespace {

// The next moment a wait must end by itself: the next tick, or a picture
// held back by the rate limit.
Nanos wake_moment(Host& host, const Delivery& delivery)
{
    const Nanos tick = delivery.next_tick_time();
    const Nanos picture = host.picture_due();
    return picture < tick ? picture : tick;
}

} // namespace

void idle(Host& host, Delivery& delivery)
{
    host.take_events(From::Wait);
    Nanos now = host.now();
    host.present(now, From::Wait);
    if (!delivery.anything_due(now)) {
        host.sleep_until(wake_moment(host, delivery));
        host.take_events(From::Wait);
        now = host.now();
        host.present(now, From::Wait);
    }
    delivery.deliver(now);
}

void serve_poll(Host& host, Delivery& delivery, PollCounter& counter)
{
    Nanos now = host.now();
    if (now - counter.last_service < POLL_SERVICE_INTERVAL) {
        return;
    }
    counter.last_service = now;
    host.take_events(From::Computation);
    now = host.now();
    delivery.deliver(now);
    host.present(now, From::Computation);
}

} // namespace platform::common
