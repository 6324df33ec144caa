// The platform interface's polling points for the backends on a real clock,
// from the backend's host and delivery (wait_services.h).
#include "platform/common/wait_services.h"

#include "platform/common/driver_services.h"
#include "platform/common/poll_counter.h"
#include "platform/platform.h"

namespace platform {

namespace {

common::PollCounter polls;

} // namespace

void idle()
{
    common::idle(common::host(), common::delivery());
}

void idle_until_changed(const std::atomic<std::uint32_t>& signal, std::uint32_t seen)
{
    common::idle_until_changed(common::host(), common::delivery(), signal, seen);
}

void poll()
{
    if (common::reads_clock(polls)) {
        common::serve_poll(common::host(), common::delivery(), polls);
    }
}

std::uint32_t poll_batch(std::uint32_t count)
{
    return common::poll_batch(count, polls.calls, common::POLL_CALLS_PER_CLOCK_READ, [] { poll(); });
}

} // namespace platform
