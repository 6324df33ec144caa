// Scene set-ups shared by the renderer tests: angle tables with the nearest
// 16.16 values, the built board, a small convex disc model and the resting
// view of a game.
#pragma once

#include <cstdint>

namespace render_test {

// cos/sin tables holding the nearest 16.16 values of each whole degree.
void set_nearest_tables();

// A 16-sided disc: the centre of the top, a top ring and a bottom ring (33
// vertices), a fan over the top and the side quads split in two (48
// triangles), wound clockwise seen from outside.
void build_test_disc();

// Every record fresh, then tables, board, disc, both shade tables, the
// resting view (angle_x 40, camera at z -1400), no light offset, discs shown.
void set_up_rest_scene();

// A 256 x 256 page whose texel at (u, v) is pattern(u, v).
template <typename Pattern>
void fill_page(std::uint8_t* page, Pattern pattern)
{
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            page[v * 256 + u] = static_cast<std::uint8_t>(pattern(u, v));
        }
    }
}

} // namespace render_test
