// The platform interface's polling points for the backends on a real clock,
// from the backend's host and delivery (wait_services.h).
#include "platform/common/wait_services.h"

#include "platform/common/driver_services.h"
#include "platform/platform.h"

namespace platform {

namespace {

common::PollCounter polls;

} // namespace

void idle()
{
    common::idle(common::host(), common::delivery());
}

void poll()
{
    if (common::reads_clock(polls)) {
        common::serve_poll(common::host(), common::delivery(), polls);
    }
}

} // namespace platform
