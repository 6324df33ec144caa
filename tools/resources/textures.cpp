// The two texture pages: the board picture (10 x 10 felt squares with
// grooves) and the wooden frame strip. Texels are palette indexes; the
// renderer moves them up and down their ramp with the lighting.
#include "resources.h"

#include <algorithm>

namespace resources {
namespace {

constexpr int PAGE_WIDTH = 256;
constexpr int BOARD_ROWS = 200;
constexpr int FRAME_ROWS = 100;
constexpr int SQUARE_TEXELS = 20;
constexpr int BOARD_TEXELS = 200; // 10 squares
constexpr int FRAME_STRIP_ROWS = 20;

// Periodic value noise on a lattice of cell × cell texels that wraps every
// period texels; values 0..255 with a smooth (cubic) blend between lattice
// points. Integer only, so the bytes never depend on the machine.
class ValueNoise {
public:
    ValueNoise(std::uint32_t seed, int cell_u, int cell_v, int period_u, int period_v)
        : cell_u_(cell_u), cell_v_(cell_v), cells_u_(period_u / cell_u), cells_v_(period_v / cell_v)
    {
        Random rng(seed);
        for (int i = 0; i < cells_u_ * cells_v_; ++i)
            lattice_[i] = rng.below(256);
    }
    int at(int u, int v) const
    {
        const int cu = u / cell_u_, cv = v / cell_v_;
        const int tu = smooth(u % cell_u_, cell_u_), tv = smooth(v % cell_v_, cell_v_);
        const int a = value(cu, cv), b = value(cu + 1, cv);
        const int c = value(cu, cv + 1), d = value(cu + 1, cv + 1);
        const int top = a * (256 - tu) + b * tu;
        const int bottom = c * (256 - tu) + d * tu;
        return (top * (256 - tv) + bottom * tv) >> 16;
    }

private:
    // t / cell mapped through 3t^2 - 2t^3, as 0..256.
    static int smooth(int t, int cell)
    {
        const std::int64_t c = cell;
        return static_cast<int>((256 * static_cast<std::int64_t>(t) * t * (3 * c - 2 * t)) / (c * c * c));
    }
    int value(int cu, int cv) const
    {
        return lattice_[(cv % cells_v_) * cells_u_ + (cu % cells_u_)];
    }
    int cell_u_, cell_v_, cells_u_, cells_v_;
    int lattice_[4096]{};
};

std::uint8_t felt(int step)
{
    return colour(RAMP_FELT, std::clamp(step, 0, RAMP_STEPS - 1));
}

} // namespace

Bytes board_texture()
{
    Bytes page(PAGE_WIDTH * BOARD_ROWS);
    const ValueNoise mottle(0x4B414C31u, 4, 4, PAGE_WIDTH, BOARD_ROWS);
    Random speckle(0x6665u);
    for (int v = 0; v < BOARD_ROWS; ++v) {
        for (int u = 0; u < PAGE_WIDTH; ++u) {
            // Calm felt: step 11 with a soft mottle and a little speckle.
            const int m = mottle.at(u, v);
            int step = 11 + (m > 205 ? 1 : 0) - (m < 50 ? 1 : 0);
            const int s = speckle.below(40);
            step += (s == 0) - (s == 1);
            std::uint8_t texel = felt(std::clamp(step, 10, 12));

            if (u < BOARD_TEXELS) {
                // Each square a slightly raised tile between dark grooves.
                const int i = v % SQUARE_TEXELS, j = u % SQUARE_TEXELS;
                const int last = SQUARE_TEXELS - 1;
                if (i == 0 || j == 0)
                    texel = colour(RAMP_FELT_LINE, 5);
                else if (i == last || j == last)
                    texel = colour(RAMP_FELT_LINE, 7);
                else if (i == 1 || j == 1)
                    texel = felt(13);
                else if (i == last - 1 || j == last - 1)
                    texel = felt(9);
            }
            page[v * PAGE_WIDTH + u] = texel;
        }
    }
    return page;
}

Bytes frame_texture()
{
    Bytes page(PAGE_WIDTH * FRAME_ROWS);
    // Grain lines run along u and wander slowly; every pattern wraps at 256
    // columns so the strip tiles without a seam.
    const ValueNoise wander(0x4B414C32u, 32, 4, PAGE_WIDTH, FRAME_ROWS);
    const ValueNoise ripple(0x4B414C33u, 8, 4, PAGE_WIDTH, FRAME_ROWS);
    const ValueNoise fibre(0x4B414C34u, 16, 1, PAGE_WIDTH, FRAME_ROWS);
    const ValueNoise ring_width(0x4B414C35u, 64, 20, PAGE_WIDTH, FRAME_ROWS);
    Random pores(0x706Fu);
    for (int v = 0; v < FRAME_ROWS; ++v) {
        for (int u = 0; u < PAGE_WIDTH; ++u) {
            // Position across the grain in 1/256 texel.
            const int g = v * 256 + (wander.at(u, v) - 128) * 3 + (ripple.at(u, v) - 128);
            const int period = 5 * 256 + (ring_width.at(u, v) - 128) * 4;
            const int phase = ((g % period) + period) % period * 256 / period;
            const int f = fibre.at(u, v);
            std::uint8_t texel;
            if (phase < 44)
                texel = colour(RAMP_WALNUT, f > 150 ? 9 : 8);
            else if (phase < 80)
                texel = colour(RAMP_OAK, 7);
            else
                texel = colour(RAMP_OAK, f > 170 ? 9 : (f < 70 ? 7 : 8));
            if (pores.below(40) == 0)
                texel = static_cast<std::uint8_t>(texel - 1);

            if (v < FRAME_STRIP_ROWS) {
                // A light rim on the outer edge, a shadow where it meets
                // the board.
                int shift = 0;
                if (v == 0)
                    shift = 1;
                else if (v == FRAME_STRIP_ROWS - 1)
                    shift = -2;
                else if (v == FRAME_STRIP_ROWS - 2)
                    shift = -1;
                texel = static_cast<std::uint8_t>(texel + shift);
            }
            page[v * PAGE_WIDTH + u] = texel;
        }
    }
    return page;
}

} // namespace resources
