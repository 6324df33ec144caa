// The 256 colour registers as written port by port: an index write selects
// an entry and resets the component counter; data writes fill red, green,
// blue and then move on to the next entry, wrapping after entry 255.
#pragma once

#include "platform/common/vga_palette.h"

#include <cstdint>
#include <cstring>

namespace platform::common {

struct ColourRegisters {
    std::uint8_t rgb[768] = {};
    std::uint8_t index = 0;     // entry the next data write goes to
    std::uint8_t component = 0; // 0 red, 1 green, 2 blue

    void write_index(std::uint8_t entry)
    {
        index = entry;
        component = 0;
    }

    void write_data(std::uint8_t value)
    {
        rgb[index * 3 + component] = value & 0x3F;
        if (++component == 3) {
            component = 0;
            ++index; // wraps from 255 to 0
        }
    }

    void load(const std::uint8_t all[768])
    {
        for (int i = 0; i < 768; ++i) {
            rgb[i] = all[i] & 0x3F;
        }
    }

    void load_defaults()
    {
        std::memcpy(rgb, DEFAULT_PALETTE.data(), sizeof rgb);
        index = 0;
        component = 0;
    }

    void clear()
    {
        std::memset(rgb, 0, sizeof rgb);
        index = 0;
        component = 0;
    }
};

inline constexpr unsigned COLOUR_REGISTER_MAX = 63;

// A 6-bit colour register value on the 8-bit scale, rounded to nearest.
inline constexpr std::uint8_t expand_colour(std::uint8_t value)
{
    const unsigned v = value & COLOUR_REGISTER_MAX;
    return static_cast<std::uint8_t>((v * 255 + COLOUR_REGISTER_MAX / 2) / COLOUR_REGISTER_MAX);
}

// The 256 colour registers as opaque 32-bit pixels: alpha in the top byte,
// green in the second lowest, red and blue at the given shifts (16 and 0
// for 0xAARRGGBB words).
inline void build_pixel_table(const std::uint8_t rgb[768], std::uint32_t table[256], unsigned red_shift,
                              unsigned blue_shift)
{
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* c = rgb + i * 3;
        table[i] = 0xFF000000u | std::uint32_t{expand_colour(c[0])} << red_shift |
                   std::uint32_t{expand_colour(c[1])} << 8 | std::uint32_t{expand_colour(c[2])} << blue_shift;
    }
}

} // namespace platform::common
