// The record for the next run on a host that keeps none (the desktop
// window, whose games end with the program): nothing is kept, nothing read.
#include "platform/platform.h"

namespace platform {

void keep_record(const std::uint8_t*, std::size_t) {}

std::size_t kept_record(std::uint8_t*, std::size_t)
{
    return 0;
}

void note_kept_record_refused(const char*) {}

} // namespace platform
