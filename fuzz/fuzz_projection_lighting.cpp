// Whole frames from damaged data: arbitrary cosine and sine tables, disc
// vertices and triangles, view angles, camera and light offset, and any
// board. Transformation, projection, lighting, culling and both fillers must
// run without undefined behaviour and without touching memory outside their
// tables and buffers; a vertex that projects must land within 32768 pixels
// of the centre.
#include "game/board.h"
#include "game/flow.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "ui/panel.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using fuzz_support::check;
using fuzz_support::Reader;

constexpr std::int32_t SCREEN_REACH = 32768 * 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kalonde;
    static bool built = false;
    if (!built) {
        platform::headless::reset_machine();
        textured::build_shade_table();
        shaded::build_shade_table();
        build_board_vertices();
        build_board_faces();
        for (std::size_t i = 0; i < FRAME_BYTES; ++i) {
            composition.BoardTexture[i % TEXTURE_PAGE_BYTES] = static_cast<std::uint8_t>(i * 7);
            composition.FrameTexture[i % TEXTURE_PAGE_BYTES] = static_cast<std::uint8_t>(i * 13);
        }
        built = true;
    }
    Reader in{data, size};
    in.bytes(view.cos_table, sizeof view.cos_table);
    in.bytes(view.sin_table, sizeof view.sin_table);
    in.bytes(geometry.disc_vertices, sizeof geometry.disc_vertices);
    in.bytes(geometry.disc_triangles, sizeof geometry.disc_triangles);
    view.angle_z = in.value<std::int16_t>();
    view.angle_y = in.value<std::int16_t>();
    view.angle_x = in.value<std::int16_t>();
    view.camera_x = in.value<std::int32_t>();
    view.camera_y = in.value<std::int32_t>();
    view.camera_z = in.value<std::int32_t>();
    flow.light_offset = in.value<std::int16_t>();
    flow.intro_frame = in.value<std::uint16_t>();
    for (std::uint8_t& cell : rules.board) {
        cell = static_cast<std::uint8_t>(in.value<std::uint8_t>() % 3);
    }
    panel.panel_brightness = 0;
    panel.panel_target = platform::screen_memory();

    draw_frame();
    for (const ScreenVertex& s : view.projected_board) {
        if (s.x != INVALID_VERTEX) {
            check(s.x - CENTRE_X * 256 < SCREEN_REACH && s.x - CENTRE_X * 256 > -SCREEN_REACH &&
                      s.y - CENTRE_Y * 256 < SCREEN_REACH && s.y - CENTRE_Y * 256 > -SCREEN_REACH,
                  "a projected vertex lies too far from the centre");
        }
    }
    check(panel.panel_target == platform::screen_memory(), "the panel was left drawing into the frame");

    // Lighting on the raw vertices of the input, as a disc triangle would
    // see them, including corners on the light and edges without area.
    ViewVertex corners[3];
    for (ViewVertex& v : corners) {
        v = {in.value<std::int32_t>(), in.value<std::int32_t>(), in.value<std::int32_t>()};
    }
    corner_light(corners[0], corners[1], corners[2]);
    corner_light(corners[0], corners[0], corners[1]);
    corner_light(corners[0], {0, 50 * 65536, 400 * 65536}, corners[2]);
    return 0;
}
