/*
 * Fills the program-wide records with a repeatable scene, computing the angle tables and a disc
 * model instead of loading them from data files. The full set-up resets the records first, then
 * builds tables, models and shading, and sets the view last. Tests may also call the table or disc
 * step alone, as each writes only its own arrays.
 */
#include "scene_fixture.h"

#include "frame/program_state.h"
#include "game/board.h"
#include "game/flow.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"

#include <cmath>
#include <numbers>

namespace render_test {

using namespace kalonde;

void set_nearest_tables()
{
    for (int i = 0; i < ANGLE_TABLE_SIZE; ++i) {
        double radians = i * std::numbers::pi / 180.0;
        // Rounding matters: the computed sine of 30 degrees falls just under 0.5, and truncation
        // would store 32767 instead of 32768.
        view.cos_table[i] = static_cast<std::int32_t>(std::lround(std::cos(radians) * 65536));
        view.sin_table[i] = static_cast<std::int32_t>(std::lround(std::sin(radians) * 65536));
    }
}

void build_test_disc()
{
    constexpr int SIDES = 16;
    constexpr double RADIUS = 40;
    constexpr int HEIGHT = 16;
    ModelVertex* v = geometry.disc_vertices;
    v[0] = {0, -HEIGHT, 0};
    for (int i = 0; i < SIDES; ++i) {
        double a = i * 2 * std::numbers::pi / SIDES;
        auto x = static_cast<std::int16_t>(std::lround(RADIUS * std::cos(a)));
        auto z = static_cast<std::int16_t>(std::lround(RADIUS * std::sin(a)));
        v[1 + i] = {x, -HEIGHT, z};
        v[1 + SIDES + i] = {x, 0, z};
    }
    TriangleFace* t = geometry.disc_triangles;
    int n = 0;
    for (int i = 0; i < SIDES; ++i) {
        auto top = [](int k) { return static_cast<std::uint16_t>(1 + k % SIDES); };
        auto bottom = [](int k) { return static_cast<std::uint16_t>(1 + SIDES + k % SIDES); };
        // The modulo closes the ring: for i = 15, top(16) is vertex 1 again.
        t[n++] = {{0, top(i), top(i + 1)}};
        t[n++] = {{top(i), bottom(i), bottom(i + 1)}};
        t[n++] = {{top(i), bottom(i + 1), top(i + 1)}};
    }
    // Turn every triangle so that (P - Q) x (R - Q) points away from the
    // disc's centre.
    for (TriangleFace& face : geometry.disc_triangles) {
        const ModelVertex& p = v[face.corner[0]];
        const ModelVertex& q = v[face.corner[1]];
        const ModelVertex& r = v[face.corner[2]];
        long ax = p.x - q.x, ay = p.y - q.y, az = p.z - q.z;
        long bx = r.x - q.x, by = r.y - q.y, bz = r.z - q.z;
        long nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        // The vector from the disc's centre (0, -8, 0) to the triangle's, times three to avoid a
        // division; 3 * HEIGHT / 2 = 24 is the centre's share.
        long cx = p.x + q.x + r.x, cy = p.y + q.y + r.y + 3 * HEIGHT / 2, cz = p.z + q.z + r.z;
        // The first triangle has normal (0, 600, 0) and cy = -48 + 24 = -24, so the product is
        // -14400 and its corners 1 and 2 become 2 and 1.
        if (nx * cx + ny * cy + nz * cz < 0) {
            std::uint16_t swap = face.corner[1];
            face.corner[1] = face.corner[2];
            face.corner[2] = swap;
        }
    }
}

void set_up_rest_scene()
{
    // Must come first, or it would wipe the tables and models built below.
    reset_program_state();
    set_nearest_tables();
    build_board_vertices();
    build_board_faces();
    build_test_disc();
    shaded::build_shade_table();
    textured::build_shade_table();
    view.angle_z = 0;
    view.angle_y = 0;
    view.angle_x = 40;
    view.camera_x = 0;
    view.camera_y = 0;
    view.camera_z = -1400 * 65536;
    flow.light_offset = 0;
    flow.intro_frame = 51;
}

} // namespace render_test
