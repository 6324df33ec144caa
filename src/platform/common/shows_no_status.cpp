// The game's state in words on a host with no place for it (the desktop
// window, whose players read the picture and the title): nothing is shown.
#include "platform/platform.h"

namespace platform {

void set_status_text(const char*) {}

} // namespace platform
