// What a backend on a real clock defines for wait_services.cpp, which gives
// the platform interface's polling points (wait_loops.h says how a backend
// plugs in), beside common::delivery() (driver_services.h).
#pragma once

#include "platform/common/wait_loops.h"

namespace platform::common {

Host& host();

} // namespace platform::common
