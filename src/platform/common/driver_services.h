// The services every backend gives in the same way, from the mouse driver's
// state and the file table that each backend holds: the mouse's ranges,
// position and call-back, and the files. Each backend compiles
// driver_services.cpp and defines the two accessors below.
#pragma once

#include "platform/common/file_table.h"
#include "platform/common/mouse_driver.h"

namespace platform::common {

MouseDriver& mouse_driver();
FileTable& file_table();

} // namespace platform::common
