// The services every backend gives in the same way, from the colour
// registers, the delivery record (the tick vector, the mouse driver, the key
// and close handlers) and the file table that each backend holds: the
// palette, the tick vector, the mouse's ranges, position and call-back, the
// handlers, and the files. Each backend compiles driver_services.cpp and
// defines the four functions below.
#pragma once

#include "platform/common/colour_registers.h"
#include "platform/common/delivery.h"
#include "platform/common/file_table.h"

namespace platform::common {

ColourRegisters& colour_registers();
Delivery& delivery();
FileTable& file_table();
// Called when the program first looks at the tick: a real clock starts
// then.
void start_clock();

} // namespace platform::common
