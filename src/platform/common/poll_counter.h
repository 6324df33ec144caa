// The call counting of poll(): only every `calls_per_read`th call looks at
// the clock; the others only count.
#pragma once

#include <cstdint>

namespace platform::common {

// How many of the next calls would only count, given the calls counted since
// the clock was last looked at.
constexpr std::uint32_t quiet_polls(std::uint32_t calls, std::uint32_t calls_per_read)
{
    return calls + 1 < calls_per_read ? calls_per_read - 1 - calls : 0;
}

// poll_batch on top of a backend's poll(): counts the quiet calls at once and
// makes the one that looks at the clock, if the batch reaches it.
template <class Poll>
std::uint32_t poll_batch(std::uint32_t count, std::uint32_t& calls, std::uint32_t calls_per_read, Poll&& poll)
{
    if (count == 0) {
        return 0;
    }
    const std::uint32_t quiet = quiet_polls(calls, calls_per_read);
    if (count <= quiet) {
        calls += count;
        return count;
    }
    calls += quiet;
    poll();
    return quiet + 1;
}

} // namespace platform::common
