// The services every backend gives in the same way, from the colour
// registers, the mouse driver's state and the file table that each backend
// holds: the palette, the mouse's ranges, position and call-back, and the
// files. Each backend compiles driver_services.cpp and defines the three
// accessors below.
#pragma once

#include "platform/common/colour_registers.h"
#include "platform/common/file_table.h"
#include "platform/common/mouse_driver.h"

namespace platform::common {

ColourRegisters& colour_registers();
MouseDriver& mouse_driver();
FileTable& file_table();

} // namespace platform::common
