// The windows' arithmetic (the SDL and the Win32 backends), kept apart from
// their libraries so it can be tested on its own: the colour table, the
// pre-scale factor and pointer mapping.
#pragma once

#include "platform/common/colour_registers.h"
#include "platform/common/letterbox.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::common {

// ---- Colours -----------------------------------------------------------------

// The 256 colour registers as opaque 0xAARRGGBB pixels.
inline void build_argb_table(const std::uint8_t rgb[PALETTE_BYTES], std::uint32_t argb[256])
{
    build_pixel_table(rgb, argb, 16, 0);
}

// ---- Scaling -----------------------------------------------------------------

// The picture is first enlarged by a whole factor with nearest-neighbour
// sampling and then smoothly scaled to its place, so pixels stay sharp and
// evenly sized at any window size. The factor is the smallest that covers the
// destination in both directions (the smooth step then only shrinks a
// little), held within what a texture may be.
inline constexpr int MAX_PRESCALE = 8;

inline int prescale_factor(int dest_w, int dest_h, int max_texture_w = 0, int max_texture_h = 0)
{
    int k = 1;
    while (k < MAX_PRESCALE && (SCREEN_WIDTH * k < dest_w || SCREEN_HEIGHT * k < dest_h)) {
        ++k;
    }
    while (k > 1 && ((max_texture_w > 0 && SCREEN_WIDTH * k > max_texture_w) ||
                     (max_texture_h > 0 && SCREEN_HEIGHT * k > max_texture_h))) {
        --k;
    }
    return k;
}

// ---- Pointer -----------------------------------------------------------------

struct DriverPoint {
    std::uint16_t x, y;
};

// A pointer position in a window of the given size onto the driver's
// 640 x 200 coordinates. Positions on the letterbox border, or outside the
// window while a button is held, go to the nearest edge of the picture.
inline DriverPoint window_to_driver_point(int x, int y, int window_w, int window_h)
{
    const Rect r = letterbox(window_w, window_h);
    return {window_to_driver(x, r.x, r.w, DRIVER_WIDTH),
            window_to_driver(y, r.y, r.h, DRIVER_HEIGHT)};
}

} // namespace platform::common
