// The game palette: 16 ramps of 16 steps, dark to bright, 6-bit values.
#include "resources.h"

#include <initializer_list>

namespace resources {
namespace {

struct Key {
    int step;
    Rgb rgb;
};

// Linear between the keys, rounded to nearest; keys must start at step 0,
// end at step 15 and rise.
void fill_ramp(Palette& palette, int ramp, std::initializer_list<Key> keys)
{
    const Key* k = keys.begin();
    for (int step = 0; step < RAMP_STEPS; ++step) {
        while (k + 1 != keys.end() && (k + 1)->step < step)
            ++k;
        const Key& a = *k;
        const Key& b = (k + 1 != keys.end()) ? *(k + 1) : *k;
        const int span = b.step - a.step;
        auto mix = [&](int ca, int cb) {
            if (span == 0)
                return ca;
            const int wa = b.step - step, wb = step - a.step;
            return (2 * (ca * wa + cb * wb) + span) / (2 * span);
        };
        palette[colour(ramp, step)] = {mix(a.rgb.r, b.rgb.r), mix(a.rgb.g, b.rgb.g), mix(a.rgb.b, b.rgb.b)};
    }
}

} // namespace

Palette game_palette()
{
    Palette p{};
    fill_ramp(p, RAMP_GREY, {{0, {0, 0, 0}}, {15, {63, 63, 63}}});
    // Board felt: the squares use steps of about 9..13 in the texture.
    fill_ramp(p, RAMP_FELT, {{0, {1, 4, 2}}, {6, {4, 17, 8}}, {11, {10, 35, 17}}, {15, {24, 52, 30}}});
    // The grooves between squares: a darker, bluer green.
    fill_ramp(p, RAMP_FELT_LINE, {{0, {0, 1, 1}}, {8, {3, 10, 7}}, {15, {14, 30, 22}}});
    // The frame: light oak with walnut grain.
    fill_ramp(p, RAMP_OAK, {{0, {5, 2, 1}}, {8, {40, 23, 10}}, {15, {63, 48, 30}}});
    fill_ramp(p, RAMP_WALNUT, {{0, {3, 1, 0}}, {8, {25, 12, 5}}, {15, {50, 32, 17}}});
    // Spare ramps: plain hues, dark to light.
    fill_ramp(p, 5, {{0, {2, 0, 0}}, {10, {50, 8, 6}}, {15, {63, 40, 36}}});
    fill_ramp(p, 6, {{0, {2, 1, 0}}, {10, {56, 28, 4}}, {15, {63, 50, 34}}});
    fill_ramp(p, 7, {{0, {2, 2, 0}}, {10, {56, 52, 8}}, {15, {63, 63, 40}}});
    fill_ramp(p, 8, {{0, {1, 2, 0}}, {10, {28, 44, 8}}, {15, {50, 60, 36}}});
    fill_ramp(p, 9, {{0, {0, 2, 2}}, {10, {6, 44, 42}}, {15, {36, 62, 60}}});
    fill_ramp(p, 10, {{0, {0, 0, 3}}, {10, {10, 20, 56}}, {15, {40, 48, 63}}});
    fill_ramp(p, 11, {{0, {1, 0, 3}}, {10, {34, 12, 54}}, {15, {54, 42, 63}}});
    fill_ramp(p, 12, {{0, {2, 0, 1}}, {10, {54, 14, 36}}, {15, {63, 42, 54}}});
    // The computer's discs: deep garnet, near black in the shadow.
    fill_ramp(p, RAMP_COMPUTER, {{0, {3, 1, 2}}, {5, {12, 3, 5}}, {10, {33, 7, 10}}, {15, {58, 30, 28}}});
    // The human's discs: ivory, grey in the shadow.
    fill_ramp(p, RAMP_HUMAN, {{0, {15, 14, 11}}, {6, {36, 34, 27}}, {11, {56, 54, 45}}, {15, {63, 63, 59}}});

    // Interface: the cursor (240 main, 241..243 shading) and the panel greys.
    const Rgb interface_colours[RAMP_STEPS] = {
        {63, 56, 12}, {63, 63, 44}, {46, 36, 6}, {20, 13, 2},         // cursor
        {8, 8, 10}, {16, 16, 19}, {25, 25, 29}, {35, 35, 39}, {45, 45, 49}, {57, 57, 60}, // panel
        {59, 59, 61}, {60, 60, 62}, {61, 61, 62}, {62, 62, 63}, {63, 63, 63}, {63, 63, 63},
    };
    for (int i = 0; i < RAMP_STEPS; ++i)
        p[colour(RAMP_INTERFACE, i)] = interface_colours[i];
    return p;
}

Bytes palette_bytes(const Palette& palette)
{
    Bytes out;
    out.reserve(768);
    for (const Rgb& c : palette) {
        out.push_back(static_cast<std::uint8_t>(c.r));
        out.push_back(static_cast<std::uint8_t>(c.g));
        out.push_back(static_cast<std::uint8_t>(c.b));
    }
    return out;
}

} // namespace resources
