// Where the 4:3 picture sits in a window of any size, and how a pointer
// position in the window maps onto the mouse driver's coordinates.
#pragma once

#include <cstdint>

namespace platform::common {

inline constexpr int ASPECT_WIDTH = 4;
inline constexpr int ASPECT_HEIGHT = 3;
// The driver's coordinates cover the whole picture: 640 x 200.
inline constexpr int DRIVER_WIDTH = 640;
inline constexpr int DRIVER_HEIGHT = 200;

struct Rect {
    int x, y, w, h;
};

// The largest 4:3 rectangle centred in a w x h area.
inline Rect letterbox(int w, int h)
{
    w = w > 1 ? w : 1;
    h = h > 1 ? h : 1;
    Rect r{0, 0, w, h};
    if (static_cast<long long>(w) * ASPECT_HEIGHT > static_cast<long long>(h) * ASPECT_WIDTH) {
        r.w = static_cast<int>(static_cast<long long>(h) * ASPECT_WIDTH / ASPECT_HEIGHT);
    } else {
        r.h = static_cast<int>(static_cast<long long>(w) * ASPECT_HEIGHT / ASPECT_WIDTH);
    }
    r.w = r.w > 1 ? r.w : 1;
    r.h = r.h > 1 ? r.h : 1;
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// One window coordinate onto the driver's scale; the border clamps to the
// picture's edge.
inline std::uint16_t window_to_driver(int position, int start, int length, int driver_length)
{
    const long long scaled = (static_cast<long long>(position) - start) * driver_length / length;
    if (scaled < 0) {
        return 0;
    }
    if (scaled >= driver_length) {
        return static_cast<std::uint16_t>(driver_length - 1);
    }
    return static_cast<std::uint16_t>(scaled);
}

} // namespace platform::common
