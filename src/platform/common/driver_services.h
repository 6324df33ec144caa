// The services every backend gives in the same way, from the video memory
// (the screen and the colour registers), the delivery record (the tick
// vector, the mouse driver, the key and close handlers) and the file table
// that each backend holds: the screen memory, the palette, the tick vector,
// the mouse's ranges, position and call-back, the handlers, and the files.
// Each backend compiles driver_services.cpp and defines the four functions
// below.
#pragma once

#include "platform/common/delivery.h"
#include "platform/common/file_table.h"
#include "platform/common/video_memory.h"

namespace platform::common {

VideoMemory& video_memory();
Delivery& delivery();
FileTable& file_table();
// Called when the program first looks at the tick: a real clock starts
// then.
void start_clock();

} // namespace platform::common
