// Transformation, projection, corner lighting and the composition of whole
// frames in the resting view of a game.
#include <gtest/gtest.h>

#include "game/board.h"
#include "game/flow.h"
#include "platform/headless/headless.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "scene_fixture.h"
#include "ui/panel.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace kalonde;

constexpr std::int32_t ONE = 65536;

ViewVertex units(double x, double y, double z)
{
    return {static_cast<std::int32_t>(x * ONE), static_cast<std::int32_t>(y * ONE),
            static_cast<std::int32_t>(z * ONE)};
}

TEST(Projection, ProjectsToCentredFixedPoint)
{
    struct Case {
        ViewVertex v;
        std::int32_t x, y; // x == INVALID_VERTEX: no projection
    };
    const Case cases[] = {
        {units(100, -50, 1000), 48819, 22324},
        {units(-100, -50, 1000), 33101, 22324},
        {units(0, 0, 1000), 40960, 25600},
        {{0, 0, NEAR_LIMIT}, 40960, 25600},
        {{0, 0, NEAR_LIMIT - 1}, INVALID_VERTEX, 0},
        {units(0, 0, -1000), INVALID_VERTEX, 0},
        {units(30000, 0, 20), INVALID_VERTEX, 0},  // 32768 pixels or more off centre
        {units(0, -30000, 20), INVALID_VERTEX, 0},
        {{INT32_MAX, INT32_MIN, NEAR_LIMIT}, INVALID_VERTEX, 0},
    };
    for (const Case& c : cases) {
        ScreenVertex s = project_vertex(c.v);
        EXPECT_EQ(s.x, c.x) << c.v.x << " " << c.v.y << " " << c.v.z;
        if (c.x != INVALID_VERTEX) {
            EXPECT_EQ(s.y, c.y) << c.v.x << " " << c.v.y << " " << c.v.z;
        }
    }
}

TEST(Projection, RotatesWithExactProductsAndFloor)
{
    view.current_cos = 0;
    view.current_sin = ONE;
    std::int32_t b = ONE, c = 0;
    rotate_pair(b, c);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, ONE);

    // cos 1 / 65536: the products' sums are floored, not truncated.
    view.current_cos = 1;
    view.current_sin = 0;
    b = -1;
    c = 65535;
    rotate_pair(b, c);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 0);
}

TEST(Projection, IdentityViewKeepsModelCoordinates)
{
    render_test::set_nearest_tables();
    build_board_vertices();
    view.angle_z = view.angle_y = view.angle_x = 0;
    view.camera_x = view.camera_y = view.camera_z = 0;
    transform_board();
    for (int i = 0; i < BOARD_VERTEX_COUNT; ++i) {
        const ModelVertex& m = geometry.board_vertices[i];
        ASSERT_EQ(view.view_vertices[i].x, m.x * ONE) << i;
        ASSERT_EQ(view.view_vertices[i].y, m.y * ONE) << i;
        ASSERT_EQ(view.view_vertices[i].z, m.z * ONE) << i;
    }
}

TEST(Projection, RestViewPutsTheFarRowAtTheTop)
{
    render_test::set_up_rest_scene();
    transform_board();
    project_board();
    struct Case {
        int vertex;
        double x, y;
    };
    for (const Case& c : {Case{0, 72.3, 47.4}, Case{10, 247.7, 47.4}, Case{110, 4.1, 173.6},
                          Case{120, 315.9, 173.6}, Case{60, 160.0, 92.8}}) {
        const ScreenVertex& s = view.screen_vertices[c.vertex];
        EXPECT_NEAR(s.x / 256.0, c.x, 0.06) << "vertex " << c.vertex;
        EXPECT_NEAR(s.y / 256.0, c.y, 0.06) << "vertex " << c.vertex;
    }
}

TEST(Lighting, IntegerSquareRoot)
{
    struct Case {
        std::uint32_t n, root;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{15, 4}, Case{16, 4},
                          Case{100, 10}, Case{10000, 100}, Case{100000000, 10000}}) {
        EXPECT_EQ(integer_sqrt(c.n), c.root) << c.n;
    }
}

TEST(Lighting, CornerShadeFollowsTheNormalAndTheLight)
{
    // A face in a plane of constant z whose corners P, Q, R make e1 x e2
    // point toward the viewer (-z); Q lies straight behind the light or in
    // front of it.
    auto light = [](ViewVertex q, bool swapped) {
        ViewVertex p = {q.x, q.y + 100 * ONE, q.z};
        ViewVertex r = {q.x + 100 * ONE, q.y, q.z};
        return swapped ? corner_light(r, q, p) : corner_light(p, q, r);
    };
    struct Case {
        const char* what;
        ViewVertex q;
        bool swapped;
        std::int16_t base, offset;
        int expected;
    };
    const Case cases[] = {
        {"lit along the normal", units(0, 50, 800), false, 0, 0, 4864},
        {"with base and offset", units(0, 50, 800), false, -512, -120, 4864 - 512 - 120},
        {"disc base", units(0, 50, 800), false, DISC_SHADE, 0, 4864 + 2048},
        {"light behind the face", units(0, 50, 100), false, 768, 0, 1792 + 768},
        {"corners swapped", units(0, 50, 800), true, 0, -60, 1792 - 60},
    };
    for (const Case& c : cases) {
        lighting.shade_base = c.base;
        flow.light_offset = c.offset;
        EXPECT_EQ(light(c.q, c.swapped), c.expected) << c.what;
    }
    // No area, or the corner on the light: ambient and the offsets only.
    lighting.shade_base = 2048;
    flow.light_offset = -60;
    ViewVertex q = units(10, 20, 300);
    EXPECT_EQ(corner_light(q, q, units(40, 20, 300)), 1792 + 2048 - 60);
    ViewVertex on_light = {0, 50 * ONE, 400 * ONE};
    EXPECT_EQ(corner_light(units(0, 0, 0), on_light, units(1, 0, 0)), 1792 + 2048 - 60);
    flow.light_offset = 0;
    lighting.shade_base = 0;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::reset_machine();
        render_test::set_up_rest_scene();
        render_test::fill_page(composition.BoardTexture, [](int u, int v) { return 16 * ((u / 20 + v / 20) % 8) + 8; });
        render_test::fill_page(composition.FrameTexture, [](int u, int) { return 0x98 + u % 3; });
        rules.board = StartingBoard;
        panel.panel_brightness = 0;
        panel.panel_target = platform::screen_memory();
    }

    std::vector<std::uint8_t> frame()
    {
        draw_frame();
        return {composition.frame_buffer, composition.frame_buffer + FRAME_BYTES};
    }
};

TEST_F(FrameTest, RestViewDrawsTopAndNearSideOnly)
{
    transform_board();
    project_board();
    std::vector<int> drawn;
    for (int f = 0; f < BOARD_FACE_COUNT; ++f) {
        composition.faces_drawn = 0;
        draw_board_face(geometry.board_faces[f]);
        if (composition.faces_drawn == 1) {
            drawn.push_back(f);
        }
    }
    std::vector<int> expected;
    for (int f = 0; f < 144; ++f) {
        expected.push_back(f);
    }
    for (int f = 168; f < 180; ++f) {
        expected.push_back(f);
    }
    EXPECT_EQ(drawn, expected);

    frame();
    EXPECT_EQ(composition.faces_drawn, 156u);
}

TEST_F(FrameTest, DiscsAppearFromFrame22AndLeaveTheBoardProjection)
{
    flow.intro_frame = 21;
    std::vector<std::uint8_t> without_discs = frame();
    std::vector<ScreenVertex> board(view.projected_board, view.projected_board + BOARD_VERTEX_COUNT);

    flow.intro_frame = 22;
    std::vector<std::uint8_t> with_discs = frame();
    EXPECT_NE(with_discs, without_discs);
    EXPECT_EQ(std::memcmp(view.projected_board, board.data(), sizeof(view.projected_board)), 0);
    EXPECT_NE(std::memcmp(view.screen_vertices, board.data(), DISC_VERTEX_COUNT * sizeof(ScreenVertex)), 0);

    // A disc's pixels are in its own ramp, brighter near the light.
    int computer = 0, human = 0;
    for (std::uint8_t c : with_discs) {
        computer += (c & 0xF0) == COMPUTER_DISC_COLOUR;
        human += (c & 0xF0) == HUMAN_DISC_COLOUR;
    }
    EXPECT_GT(computer, 100);
    EXPECT_GT(human, 100);

    // The copy on the screen is the finished frame.
    EXPECT_EQ(std::memcmp(platform::screen_memory(), composition.frame_buffer, FRAME_BYTES), 0);
    EXPECT_EQ(panel.panel_target, platform::screen_memory());
}

TEST_F(FrameTest, SquaresAlternateInShade)
{
    // A texture of one colour: what differs between neighbouring squares is
    // the shade base (-512 on even squares, 0 on odd ones).
    render_test::fill_page(composition.BoardTexture, [](int, int) { return 0x78; });
    flow.intro_frame = 0;
    std::vector<std::uint8_t> picture = frame();
    auto level_at = [&picture](int r, int c) {
        // The centre of square (r, c) from its projected corners.
        const ScreenVertex& a = view.projected_board[GRID_SIZE * r + c];
        const ScreenVertex& b = view.projected_board[GRID_SIZE * (r + 1) + c + 1];
        int x = ((a.x + b.x) / 2) >> 8;
        int y = ((a.y + b.y) / 2) >> 8;
        return picture[y * 320 + x] & 0x0F;
    };
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c + 1 < 10; ++c) {
            int even = (r + c) % 2 == 0 ? level_at(r, c) : level_at(r, c + 1);
            int odd = (r + c) % 2 == 0 ? level_at(r, c + 1) : level_at(r, c);
            EXPECT_LT(even, odd) << "square " << r << "," << c;
        }
    }
}

TEST_F(FrameTest, SquaresAndFramePiecesTakeTheirPartOfTheTexture)
{
    // The ramp (high nibble) of a texel survives shading: give the ramp the
    // texture's column block, then its row block, and read it back at the
    // centre of every square.
    flow.intro_frame = 0;
    for (bool by_row : {false, true}) {
        render_test::fill_page(composition.BoardTexture, [by_row](int u, int v) {
            return 16 * ((by_row ? v : u) / 20 % 16) + 8;
        });
        std::vector<std::uint8_t> picture = frame();
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                const ScreenVertex& a = view.projected_board[GRID_SIZE * r + c];
                const ScreenVertex& b = view.projected_board[GRID_SIZE * (r + 1) + c + 1];
                int x = ((a.x + b.x) / 2) >> 8;
                int y = ((a.y + b.y) / 2) >> 8;
                EXPECT_EQ(picture[y * 320 + x] >> 4, by_row ? r : c) << "square " << r << "," << c;
            }
        }
    }
    // The last face drawn in the rest view is face 179, frame piece 79: its
    // columns start 20 * (92 - 79) = 260, i.e. column 4 of the strip.
    const TexturedPolygon& last = textured_filler.request;
    EXPECT_EQ(last.texture, composition.FrameTexture);
    const std::uint16_t u[4] = {260, 279, 279, 260};
    const std::uint16_t v[4] = {0, 0, 19, 19};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(last.u[k], u[k]);
        EXPECT_EQ(last.v[k], v[k]);
    }
}

TEST_F(FrameTest, DamagedTablesAndDiscModelDrawWithoutFault)
{
    // Arbitrary angle tables and disc vertices, as from damaged data files:
    // the frame is drawn (faces that cannot be projected are dropped) and
    // nothing outside the frame buffer changes. The texture pages lie right
    // after the frame buffer, so a write past its end would show there.
    const std::vector<std::uint8_t> board_page(composition.BoardTexture, composition.BoardTexture + TEXTURE_PAGE_BYTES);
    const std::vector<std::uint8_t> frame_page(composition.FrameTexture, composition.FrameTexture + TEXTURE_PAGE_BYTES);
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    rules.board.fill(ComputerDisc);
    rules.board[0] = HumanDisc;
    flow.intro_frame = 51;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < ANGLE_TABLE_SIZE; ++i) {
            std::uint32_t bits = next();
            // Some rounds keep tables near the unit circle, others take any bits.
            view.cos_table[i] = round % 2 == 0 ? static_cast<std::int32_t>(bits)
                                               : static_cast<std::int32_t>(bits % 131073) - 65536;
            view.sin_table[i] = static_cast<std::int32_t>(next());
        }
        for (ModelVertex& v : geometry.disc_vertices) {
            v = {static_cast<std::int16_t>(next()), static_cast<std::int16_t>(next()),
                 static_cast<std::int16_t>(next())};
        }
        for (TriangleFace& t : geometry.disc_triangles) {
            for (std::uint16_t& corner : t.corner) {
                corner = static_cast<std::uint16_t>(next() % (round < 20 ? 33 : 65536));
            }
        }
        view.angle_x = static_cast<std::int16_t>(next() % 360);
        view.camera_z = static_cast<std::int32_t>(next());
        const std::vector<std::uint8_t> picture = frame();
        ASSERT_EQ(std::memcmp(picture.data(), platform::screen_memory(), FRAME_BYTES), 0) << "round " << round;
        ASSERT_TRUE(std::equal(board_page.begin(), board_page.end(), composition.BoardTexture)) << "round " << round;
        ASSERT_TRUE(std::equal(frame_page.begin(), frame_page.end(), composition.FrameTexture)) << "round " << round;
    }
}

} // namespace
