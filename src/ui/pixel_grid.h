// Pixel art kept as rows of characters in the source and turned into bytes
// at compile time. A row of the wrong width or an unknown character stops
// the build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kalonde::pixel_grid {

// W x H bytes, row by row from the top.
template <std::size_t W, std::size_t H>
struct Pixels {
    static constexpr std::size_t width = W;
    static constexpr std::size_t height = H;
    std::uint8_t bytes[W * H];
};

constexpr std::size_t row_length(const char* row)
{
    std::size_t n = 0;
    while (row[n] != '\0') {
        ++n;
    }
    return n;
}

// Map turns one character into its byte and throws on a character it does
// not know (which, at compile time, is a build error).
template <std::size_t W, std::size_t H, class Map>
constexpr Pixels<W, H> decode(const char* const (&rows)[H], Map map)
{
    Pixels<W, H> out{};
    for (std::size_t r = 0; r < H; ++r) {
        if (row_length(rows[r]) != W) {
            throw "pixel row of the wrong width";
        }
        for (std::size_t c = 0; c < W; ++c) {
            out.bytes[r * W + c] = map(rows[r][c]);
        }
    }
    return out;
}

} // namespace kalonde::pixel_grid
