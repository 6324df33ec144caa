// The two polygon fillers: the shade table, the edge walk, the span rows, the
// dither, the perspective fit of texture coordinates and clipping.
#include <gtest/gtest.h>

#include "frame/program_state.h"
#include "render/shade_table.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "scene_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using namespace kalonde;

constexpr int W = 320;
constexpr int H = 200;
constexpr std::uint8_t BACKGROUND = 0xEE;

struct Corner {
    int x, y, shade;
    int u = 0, v = 0, depth = 100;
};

std::vector<std::uint8_t> blank_target()
{
    return std::vector<std::uint8_t>(W * H, BACKGROUND);
}

void draw_shaded(std::uint8_t* target, std::initializer_list<Corner> corners, std::uint8_t colour)
{
    ShadedPolygon& p = shaded_filler.request;
    p.vertex_count = static_cast<std::uint16_t>(corners.size());
    int k = 0;
    for (const Corner& c : corners) {
        p.x[k] = static_cast<std::int16_t>(c.x);
        p.y[k] = static_cast<std::int16_t>(c.y);
        p.shade[k] = static_cast<std::int16_t>(c.shade);
        ++k;
    }
    p.target = target;
    p.colour = colour;
    shaded::fill_shaded_polygon();
}

void draw_textured(std::uint8_t* target, const std::uint8_t* page, std::initializer_list<Corner> corners)
{
    TexturedPolygon& p = textured_filler.request;
    p.vertex_count = static_cast<std::uint16_t>(corners.size());
    int k = 0;
    for (const Corner& c : corners) {
        p.x[k] = static_cast<std::int16_t>(c.x);
        p.y[k] = static_cast<std::int16_t>(c.y);
        p.shade[k] = static_cast<std::int16_t>(c.shade);
        p.u[k] = static_cast<std::uint16_t>(c.u);
        p.v[k] = static_cast<std::uint16_t>(c.v);
        p.depth[k] = static_cast<std::uint16_t>(c.depth);
        ++k;
    }
    p.target = target;
    p.texture = page;
    textured::fill_textured_polygon();
}

std::vector<int> row_of(const std::vector<std::uint8_t>& target, int y, int from, int count)
{
    std::vector<int> row;
    for (int x = from; x < from + count; ++x) {
        row.push_back(target[y * W + x]);
    }
    return row;
}

constexpr int LEVEL_16 = 16 * 256; // colour unchanged, no fraction

class FillerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_program_state();
        shaded::build_shade_table();
        textured::build_shade_table();
        // Texel (u, v) holds its own column, so a drawn row at level 16 shows
        // the texel columns it sampled.
        render_test::fill_page(page.data(), [](int u, int) { return u; });
    }
    std::vector<std::uint8_t> page = std::vector<std::uint8_t>(TEXTURE_PAGE_BYTES);
};

TEST_F(FillerTest, ShadeTableMovesColoursWithinTheirRamp)
{
    struct Case {
        int level, colour, expected;
    };
    for (const Case& c : {Case{20, 208, 212}, Case{10, 208, 208}, Case{31, 208, 223}, Case{0, 37, 32},
                          Case{16, 0x5A, 0x5A}, Case{0, 0x5A, 0x50}, Case{31, 0x5A, 0x5F}}) {
        EXPECT_EQ(shaded_filler.shade_table[c.level * 256 + c.colour], c.expected)
            << "level " << c.level << " colour " << c.colour;
    }
    for (int colour = 0; colour < 256; ++colour) {
        ASSERT_EQ(shaded_filler.shade_table[16 * 256 + colour], colour);
    }
    EXPECT_EQ(std::memcmp(shaded_filler.shade_table, textured_filler.shade_table, sizeof(ShadeTable)), 0);
}

TEST_F(FillerTest, TriangleCoversItsRowsFromEdgeToEdge)
{
    auto target = blank_target();
    draw_shaded(target.data(), {{10, 10, LEVEL_16}, {20, 10, LEVEL_16}, {10, 20, LEVEL_16}}, 100);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool inside = y >= 10 && y <= 20 && x >= 10 && x <= 10 + (20 - y);
            ASSERT_EQ(target[y * W + x], inside ? 100 : BACKGROUND) << x << "," << y;
        }
    }
}

TEST_F(FillerTest, EdgeShadeStepsAreTruncated)
{
    // A vertical edge of 3 steps from 0A00h to 0B00h: step 85, the last point
    // falls short of the far corner.
    auto target = blank_target();
    draw_shaded(target.data(), {{5, 0, 0x0A00}, {5, 3, 0x0B00}}, 0);
    const int expected[] = {0x0A00, 0x0A55, 0x0AAA, 0x0AFF};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(shaded_filler.span_table[y].left_x, 5);
        EXPECT_EQ(shaded_filler.span_table[y].right_x, 5);
        EXPECT_EQ(shaded_filler.span_table[y].left_shade, expected[y]) << "row " << y;
    }
    // All corners on one row: the row runs from the smallest to the largest
    // column, with the shades the walk had when it entered those points (the
    // first edge reaches column 10 after 20 steps of -2048 / 20).
    draw_shaded(target.data(), {{30, 50, 0x1000}, {10, 50, 0x0800}, {20, 50, 0x1800}}, 0);
    EXPECT_EQ(shaded_filler.span_table[50].left_x, 10);
    EXPECT_EQ(shaded_filler.span_table[50].right_x, 30);
    EXPECT_EQ(shaded_filler.span_table[50].left_shade, 0x1000 - 20 * 102);
    EXPECT_EQ(shaded_filler.span_table[50].right_shade, 0x1000);
}

TEST_F(FillerTest, DitherAlternatesLevelsAndStartsEachDrawnRow27On)
{
    // Constant shade 1480h in colour 208: levels 20 and 21 (212, 213) in turn.
    // The k-th drawn row starts its accumulator at 27k; rows skipped to the
    // right of the screen do not count. Rows 0..9 here are wholly right of
    // column 319, so row 10 is the first drawn row.
    auto target = blank_target();
    draw_shaded(target.data(), {{400, 0, 0x1480}, {400, 30, 0x1480}, {0, 30, 0x1480}, {0, 10, 0x1480},
                                {319 + 1, 10, 0x1480}},
                208);
    for (int k = 1; k <= 16; ++k) {
        int y = 9 + k;
        int accumulator = (27 * k) % 256;
        int first = accumulator + 128 >= 256 ? 213 : 212;
        std::vector<int> expected;
        for (int i = 0; i < 6; ++i) {
            expected.push_back(i % 2 == 0 ? first : 425 - first);
        }
        EXPECT_EQ(row_of(target, y, 0, 6), expected) << "drawn row " << k;
    }
    for (int x = 0; x < W; ++x) {
        ASSERT_EQ(target[5 * W + x], BACKGROUND);
    }
    // A fraction of 0 never carries, whatever the phase.
    target = blank_target();
    draw_shaded(target.data(), {{0, 0, 0x1400}, {50, 0, 0x1400}, {50, 20, 0x1400}, {0, 20, 0x1400}}, 208);
    for (int y = 0; y <= 20; ++y) {
        for (int x = 0; x <= 50; ++x) {
            ASSERT_EQ(target[y * W + x], 212);
        }
    }
}

TEST_F(FillerTest, ClippedPixelsAndRowsStillTakeTheirSteps)
{
    // Shade rises one level per column from column -16 (level 0) to 15
    // (level 31) and per row from row -16 to 15; in colour 0 the level L
    // draws min(max(L - 16, 0), 15), so a pixel shows its own column or row
    // only if the hidden part was stepped through.
    auto target = blank_target();
    draw_shaded(target.data(), {{-16, 5, 0}, {15, 5, 31 * 256}, {15, 8, 31 * 256}, {-16, 8, 0}}, 0);
    EXPECT_EQ(row_of(target, 6, 0, 17),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, BACKGROUND}));

    target = blank_target();
    draw_shaded(target.data(), {{40, -16, 0}, {42, -16, 0}, {42, 15, 31 * 256}, {40, 15, 31 * 256}}, 0);
    for (int y = 0; y <= 15; ++y) {
        EXPECT_EQ(target[y * W + 41], y) << "row " << y;
    }
    EXPECT_EQ(target[16 * W + 41], BACKGROUND);
}

TEST_F(FillerTest, PolygonsOutsideTheScreenDrawNothing)
{
    auto target = blank_target();
    const std::initializer_list<Corner> cases[] = {
        {{0, -30, LEVEL_16}, {50, -30, LEVEL_16}, {50, -1, LEVEL_16}},
        {{0, 200, LEVEL_16}, {50, 200, LEVEL_16}, {50, 230, LEVEL_16}},
        {{-60, 0, LEVEL_16}, {-1, 0, LEVEL_16}, {-1, 50, LEVEL_16}},
        {{320, 0, LEVEL_16}, {360, 0, LEVEL_16}, {360, 50, LEVEL_16}},
    };
    for (const auto& corners : cases) {
        draw_shaded(target.data(), corners, 1);
        draw_textured(target.data(), page.data(), corners);
    }
    EXPECT_EQ(target, blank_target());
}

struct TexelRow {
    const char* what;
    int x0, x1;      // screen columns of the row's ends
    int u0, u1;      // texture columns at the ends
    int z0, z1;      // depths at the ends
    std::vector<int> expected; // texel columns shown from column max(x0, 0)
};

TEST_F(FillerTest, TexelColumnsFollowThePerspectiveFit)
{
    const TexelRow rows[] = {
        {"equal depths", 0, 19, 0, 19, 100, 100,
         {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"right end twice as deep", 0, 19, 0, 19, 100, 200,
         {0, 0, 0, 1, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 17}},
        {"left end twice as deep", 0, 19, 0, 19, 200, 100,
         {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 16, 17, 17, 18, 18}},
        {"wrap at 256", 0, 12, 250, 262, 100, 100, {250, 250, 251, 252, 253, 254, 255, 0, 1, 2, 3, 4, 5}},
        {"u of 1840 is column 48", 0, 1, 1840, 1840, 100, 100, {48, 48}},
        {"overflowing fit stays at the start", 0, 1, 0, 120, 10000, 100, {0, 0}},
        {"depth 0 everywhere", 0, 9, 7, 17, 0, 0, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"clipped on the left", -10, 9, 0, 19, 100, 100, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const TexelRow& r : rows) {
        // A rectangle whose vertical edges carry constant attributes, so its
        // middle row spans exactly from (u0, z0) to (u1, z1).
        auto target = blank_target();
        draw_textured(target.data(), page.data(),
                      {{r.x0, 0, LEVEL_16, r.u0, 0, r.z0},
                       {r.x1, 0, LEVEL_16, r.u1, 0, r.z1},
                       {r.x1, 10, LEVEL_16, r.u1, 0, r.z1},
                       {r.x0, 10, LEVEL_16, r.u0, 0, r.z0}});
        int first = r.x0 < 0 ? 0 : r.x0;
        EXPECT_EQ(row_of(target, 5, first, static_cast<int>(r.expected.size())), r.expected) << r.what;
    }
}

TEST_F(FillerTest, PerspectiveFitCoefficients)
{
    // Equal depths give a straight line; a failing division gives 0 and 0.
    struct Case {
        std::int32_t b;
        std::uint32_t n, z0, z1;
        std::int32_t c, d;
    };
    for (const Case& k : {Case{19 << 24, 20, 100, 100, (4 * (19 << 23) - 2 * (19 << 23)) / 20, 0},
                          Case{1000, 10, 0, 0, 0, 0}, Case{1000, 0, 1, 1, 0, 0},
                          Case{120 << 24, 2, 10000u << 15, 100u << 15, 0, 0}}) {
        PerspectiveFit fit = fit_perspective_step(k.b, k.n, k.z0, k.z1);
        EXPECT_EQ(fit.c, k.c) << k.b << " over " << k.n;
        EXPECT_EQ(fit.d, k.d) << k.b << " over " << k.n;
    }
    // Start, perspective middle and end: C*N + D*N^2 = 2h, at N/2 it is A.
    PerspectiveFit fit = fit_perspective_step(1 << 24, 16, 100, 300);
    std::int64_t a = std::int64_t{100} * (1 << 24) / 400;
    EXPECT_NEAR(fit.c * 8.0 + fit.d * 64.0, static_cast<double>(a), 16.0);
    EXPECT_NEAR(fit.c * 16.0 + fit.d * 256.0, static_cast<double>(1 << 24), 32.0);
}

TEST_F(FillerTest, TexturedRowsShadeAndDitherLikeTheFlatFiller)
{
    // A single-pixel row shows the texel at the left end with its shade; a
    // wider one dithers 1480h into levels 20 and 21 of the texel's ramp.
    auto target = blank_target();
    render_test::fill_page(page.data(), [](int, int) { return 208; });
    draw_textured(target.data(), page.data(),
                  {{0, 0, 0x1480}, {5, 0, 0x1480}, {5, 3, 0x1480}, {0, 3, 0x1480}});
    EXPECT_EQ(row_of(target, 0, 0, 6), (std::vector<int>{212, 213, 212, 213, 212, 213}));
    EXPECT_EQ(row_of(target, 3, 0, 6), (std::vector<int>{212, 213, 212, 213, 212, 213}));

    render_test::fill_page(page.data(), [](int u, int v) { return (u + 3 * v) & 0xFF; });
    target = blank_target();
    draw_textured(target.data(), page.data(), {{100, 100, 0x1200, 10, 20}, {100, 100, 0x1200, 10, 20}});
    EXPECT_EQ(target[100 * W + 100], ((10 + 60) & 0xF0) | std::min(15, ((10 + 60) & 0x0F) + 2));
}

// A buffer with guard zones on both sides of the 320 x 200 target.
struct GuardedTarget {
    static constexpr int GUARD = 4096;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(W * H + 2 * GUARD, 0x5C);
    std::uint8_t* target() { return bytes.data() + GUARD; }
    bool guards_intact() const
    {
        for (int i = 0; i < GUARD; ++i) {
            if (bytes[i] != 0x5C || bytes[bytes.size() - 1 - i] != 0x5C) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(FillerTest, HostileRequestsStayInsideTheTarget)
{
    // Huge coordinates, shades far outside the table, too many or too few
    // corners, arbitrary depths and texture coordinates.
    GuardedTarget guarded;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int16_t>(seed >> 16);
    };
    for (int round = 0; round < 3000; ++round) {
        std::uint16_t count = static_cast<std::uint16_t>(round % 13);
        int scale = round % 3 == 0 ? 1 : (round % 3 == 1 ? 64 : 2048);
        ShadedPolygon& s = shaded_filler.request;
        TexturedPolygon& t = textured_filler.request;
        s.vertex_count = count;
        t.vertex_count = count;
        for (int k = 0; k < MAX_POLYGON_CORNERS; ++k) {
            s.x[k] = t.x[k] = static_cast<std::int16_t>(160 + next() / scale);
            s.y[k] = t.y[k] = static_cast<std::int16_t>(100 + next() / scale);
            s.shade[k] = t.shade[k] = next();
            t.u[k] = static_cast<std::uint16_t>(next());
            t.v[k] = static_cast<std::uint16_t>(next());
            t.depth[k] = static_cast<std::uint16_t>(next());
        }
        s.target = t.target = guarded.target();
        s.colour = static_cast<std::uint8_t>(round);
        t.texture = page.data();
        shaded::fill_shaded_polygon();
        textured::fill_textured_polygon();
    }
    EXPECT_TRUE(guarded.guards_intact());
}

} // namespace
