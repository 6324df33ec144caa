// The colour registers' contents after the 256-colour mode is set: 16 text
// colours, 16 greys, 9 rings of 24 hues (three brightnesses, three
// saturations each) and 8 blacks. Values are 6-bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::common {

using PaletteBytes = std::array<std::uint8_t, 768>;

inline constexpr PaletteBytes make_default_palette()
{
    PaletteBytes p{};
    std::size_t n = 0;
    auto put = [&](int r, int g, int b) {
        p[n++] = static_cast<std::uint8_t>(r);
        p[n++] = static_cast<std::uint8_t>(g);
        p[n++] = static_cast<std::uint8_t>(b);
    };
    constexpr std::uint8_t text[16][3] = {
        {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42},
        {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (const auto& c : text) {
        put(c[0], c[1], c[2]);
    }
    constexpr std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (std::uint8_t g : greys) {
        put(g, g, g);
    }
    // Each ring: low and high level, and the three steps between them.
    constexpr std::uint8_t rings[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}};
    for (const auto& ring : rings) {
        const int lo = ring[0];
        const int hi = ring[4];
        for (int i = 0; i < 4; ++i) put(ring[i], lo, hi);     // blue to magenta
        for (int i = 4; i > 0; --i) put(hi, lo, ring[i]);     // magenta to red
        for (int i = 0; i < 4; ++i) put(hi, ring[i], lo);     // red to yellow
        for (int i = 4; i > 0; --i) put(ring[i], hi, lo);     // yellow to green
        for (int i = 0; i < 4; ++i) put(lo, hi, ring[i]);     // green to cyan
        for (int i = 4; i > 0; --i) put(lo, ring[i], hi);     // cyan to blue
    }
    while (n < p.size()) {
        p[n++] = 0;
    }
    return p;
}

inline constexpr PaletteBytes DEFAULT_PALETTE = make_default_palette();

} // namespace platform::common
