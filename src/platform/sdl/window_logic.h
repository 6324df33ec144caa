// The window backend's arithmetic and bookkeeping, kept apart from SDL so it
// can be tested on its own: colour expansion, the pre-scale factor, pointer
// mapping and change detection.
#pragma once

#include "platform/common/letterbox.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::sdl {

// ---- Colours -----------------------------------------------------------------

inline constexpr int COLOUR_REGISTER_MAX = 63;

// A 6-bit colour register value on the 8-bit scale, rounded to nearest.
inline constexpr std::uint8_t expand_colour(std::uint8_t value)
{
    const unsigned v = value & COLOUR_REGISTER_MAX;
    return static_cast<std::uint8_t>((v * 255 + COLOUR_REGISTER_MAX / 2) / COLOUR_REGISTER_MAX);
}

// The 256 colour registers as opaque 0xAARRGGBB pixels.
inline void build_argb_table(const std::uint8_t rgb[PALETTE_BYTES], std::uint32_t argb[256])
{
    for (int i = 0; i < 256; ++i) {
        argb[i] = 0xFF000000u | (std::uint32_t{expand_colour(rgb[i * 3])} << 16) |
                  (std::uint32_t{expand_colour(rgb[i * 3 + 1])} << 8) | expand_colour(rgb[i * 3 + 2]);
    }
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
    const common::Rect r = common::letterbox(window_w, window_h);
    return {common::window_to_driver(x, r.x, r.w, common::DRIVER_WIDTH),
            common::window_to_driver(y, r.y, r.h, common::DRIVER_HEIGHT)};
}

// ---- What the window shows ---------------------------------------------------

// A copy of the screen memory and colour registers last shown, to tell at a
// polling point whether the picture changed since.
struct ShownPicture {
    std::uint8_t screen[SCREEN_BYTES] = {};
    std::uint8_t rgb[PALETTE_BYTES] = {};
    bool valid = false;

    bool differs(const std::uint8_t* now_screen, const std::uint8_t* now_rgb) const
    {
        return !valid || std::memcmp(screen, now_screen, SCREEN_BYTES) != 0 ||
               std::memcmp(rgb, now_rgb, PALETTE_BYTES) != 0;
    }

    void take(const std::uint8_t* now_screen, const std::uint8_t* now_rgb)
    {
        std::memcpy(screen, now_screen, SCREEN_BYTES);
        std::memcpy(rgb, now_rgb, PALETTE_BYTES);
        valid = true;
    }
};

} // namespace platform::sdl
