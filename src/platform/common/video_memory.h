// The screen memory and the colour registers that every backend holds, and
// whether the 256-colour graphics mode is set.
#pragma once

#include "platform/common/colour_registers.h"
#include "shared_constants.h"

#include <cstdint>
#include <cstring>

namespace platform::common {

struct VideoMemory {
    std::uint8_t screen[kalonde::SCREEN_BYTES] = {};
    ColourRegisters colours;
    bool graphics_mode = false;

    // Mode 13h: the screen cleared to 0, the colour registers at the mode's
    // default colours.
    void set_graphics_mode()
    {
        std::memset(screen, 0, sizeof screen);
        colours.load_defaults();
        graphics_mode = true;
    }
};

} // namespace platform::common
