// The data-file generator: each builder fills one file's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace resources {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int RAMP_STEPS = 16;

// Ramps of the game palette (high nibble of a palette index).
inline constexpr int RAMP_GREY = 0;
inline constexpr int RAMP_FELT = 1;       // the board squares
inline constexpr int RAMP_FELT_LINE = 2;  // the grooves between squares
inline constexpr int RAMP_OAK = 3;        // the frame, light wood
inline constexpr int RAMP_WALNUT = 4;     // the frame, dark grain
inline constexpr int RAMP_COMPUTER = 13;  // 208..223
inline constexpr int RAMP_HUMAN = 14;     // 224..239
inline constexpr int RAMP_INTERFACE = 15; // 240..255: cursor and panel

inline constexpr std::uint8_t colour(int ramp, int step)
{
    return static_cast<std::uint8_t>(ramp * RAMP_STEPS + step);
}

struct Rgb {
    int r, g, b;
};

// 256 entries of 6-bit red, green, blue.
using Palette = std::array<Rgb, 256>;

Palette game_palette();
Bytes palette_bytes(const Palette& palette); // 768 bytes, 0..63 each

Bytes board_texture(); // 256 x 200 texels
Bytes frame_texture(); // 256 x 100 texels
Bytes trig_tables();   // cosines then sines, 360 each, 16.16 LE

struct Vertex {
    int x, y, z;
};
struct Triangle {
    int a, b, c;
};
struct DiscModel {
    std::array<Vertex, 33> vertices;
    std::array<Triangle, 48> triangles;
};
DiscModel disc_model();
Bytes disc_vertex_bytes(const DiscModel& disc); // 198 bytes
Bytes disc_triangle_bytes(const DiscModel& disc); // 288 bytes

Bytes title_picture(); // PCX, 320 x 200, 256 colours

// Run-length PCX of an 8-bit picture with an 8-bit palette at the end.
Bytes encode_pcx(const std::uint8_t* pixels, int width, int height, const std::array<Rgb, 256>& palette8);

// Small deterministic generator (xorshift32) for texture grain.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

inline void put_u16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
inline void put_u32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

} // namespace resources

namespace resources {
// Nearest 16.16 sine and cosine of a whole number of degrees.
std::int32_t sine_16_16(int degrees);
std::int32_t cosine_16_16(int degrees);
} // namespace resources
