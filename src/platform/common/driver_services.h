// The services every backend gives in the same way, from the video memory
// (the screen and the colour registers) and the delivery record (the tick
// vector, the mouse driver, the key and close handlers) that each backend
// holds, and the file table, which driver_services.cpp holds for all: the
// screen memory, the palette, the tick vector, the mouse's ranges, position
// and call-back, the handlers, and the files. Each backend compiles
// driver_services.cpp and defines video_memory(), delivery() and
// start_clock().
#pragma once

#include "platform/common/delivery.h"
#include "platform/common/file_table.h"
#include "platform/common/video_memory.h"

namespace platform::common {

VideoMemory& video_memory();
Delivery& delivery();
// The one file table (driver_services.cpp).
FileTable& file_table();
// Called when the program first looks at the tick: a real clock starts
// then.
void start_clock();

} // namespace platform::common
