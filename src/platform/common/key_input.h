// Keys for every backend: a key reported by the window system is turned
// into a mouse event by the program's key handler and goes through the
// mouse driver as if the mouse had made it, so whatever the program does
// with the mouse's events it does with the keys' too.
#pragma once

#include "platform/common/mouse_driver.h"
#include "platform/platform.h"

#include <cstdint>

namespace platform::common {

// Hands a key's mouse event to the driver; returns the event's call-back
// bits (0 when the key does nothing), so that a polling point treats a
// key's press as it treats the mouse's.
inline std::uint16_t deliver_key(Key key, KeyHandler handler, MouseDriver& mouse)
{
    std::uint16_t events = 0;
    std::uint16_t x = mouse.x;
    std::uint16_t y = mouse.y;
    if (!handler || !handler(key, events, x, y) || events == 0) {
        return 0;
    }
    mouse.deliver(events, x, y);
    return events;
}

} // namespace platform::common
