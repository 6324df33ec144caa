// The windows' arithmetic: colours, scaling and pointer mapping
// through the letterbox.
#include "platform/common/window_logic.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace platform::common;
using platform::common::expand_colour;

TEST(WindowColours, SixBitValuesSpreadOverEightBitsRounded)
{
    struct Case {
        std::uint8_t in, out;
    };
    const Case cases[] = {{0, 0}, {1, 4}, {31, 125}, {32, 130}, {62, 251}, {63, 255}, {64 + 63, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(expand_colour(c.in), c.out) << int(c.in);
    }
    for (int v = 0; v < 63; ++v) {
        EXPECT_LT(expand_colour(static_cast<std::uint8_t>(v)), expand_colour(static_cast<std::uint8_t>(v + 1)));
    }
}

TEST(WindowColours, TableHoldsRedGreenBlueOfEachEntry)
{
    std::uint8_t rgb[PALETTE_BYTES] = {};
    rgb[5 * 3] = 63;
    rgb[5 * 3 + 1] = 32;
    rgb[5 * 3 + 2] = 1;
    std::uint32_t argb[256];
    build_argb_table(rgb, argb);
    EXPECT_EQ(argb[5], 0xFFFF8204u);
    EXPECT_EQ(argb[0], 0xFF000000u);
    EXPECT_EQ(argb[255], 0xFF000000u);
}

TEST(WindowScaling, PrescaleCoversTheDestinationWithinLimits)
{
    struct Case {
        int w, h, max_w, max_h, k;
    };
    const Case cases[] = {
        {320, 200, 0, 0, 1},    {1, 1, 0, 0, 1},          {320, 240, 0, 0, 2},
        {960, 720, 0, 0, 4},    {933, 700, 0, 0, 4},      {640, 400, 0, 0, 2},
        {2880, 2160, 0, 0, 8},  {2880, 2160, 2048, 2048, 6}, {960, 720, 320, 200, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prescale_factor(c.w, c.h, c.max_w, c.max_h), c.k) << c.w << " x " << c.h;
    }
}

TEST(WindowPointer, MapsThroughTheLetterboxAndClampsTheBorder)
{
    struct Case {
        int x, y, window_w, window_h;
        std::uint16_t driver_x, driver_y;
    };
    const Case cases[] = {
        {0, 0, 960, 720, 0, 0},
        {959, 719, 960, 720, 639, 199},
        {480, 360, 960, 720, 320, 100},
        // 700 x 700: the picture is 700 x 525 from y 87, black above and below.
        {350, 10, 700, 700, 320, 0},
        {350, 690, 700, 700, 320, 199},
        {0, 87, 700, 700, 0, 0},
        // 1100 x 700: the picture is 933 x 700 from x 83.
        {20, 350, 1100, 700, 0, 100},
        {1090, 350, 1100, 700, 639, 100},
        {83, 0, 1100, 700, 0, 0},
        // Dragged outside the window.
        {-50, -50, 960, 720, 0, 0},
        {5000, 5000, 960, 720, 639, 199},
        // A window of no size never divides by zero.
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DriverPoint p = window_to_driver_point(c.x, c.y, c.window_w, c.window_h);
        EXPECT_EQ(p.x, c.driver_x) << c.x << "," << c.y << " in " << c.window_w << " x " << c.window_h;
        EXPECT_EQ(p.y, c.driver_y) << c.x << "," << c.y << " in " << c.window_w << " x " << c.window_h;
    }
}

// The centre of every screen pixel, placed in the window by the letterbox,
// comes back as that pixel (the driver's x is twice the screen's), for
// pictures of at least two window pixels per screen pixel. The real-window
// check clicks this way.
TEST(WindowPointer, EveryScreenPixelCentreMapsBackToItself)
{
    const int sizes[][2] = {{960, 720}, {700, 700}, {1100, 700}, {640, 480}, {1280, 1024}, {1001, 1999}};
    for (const auto& size : sizes) {
        const common::Rect r = common::letterbox(size[0], size[1]);
        for (int sx = 0; sx < SCREEN_WIDTH; ++sx) {
            const int wx = r.x + (2 * sx + 1) * r.w / 640;
            ASSERT_EQ(window_to_driver_point(wx, r.y, size[0], size[1]).x >> 1, sx) << size[0] << " x " << size[1];
        }
        for (int sy = 0; sy < SCREEN_HEIGHT; ++sy) {
            const int wy = r.y + (2 * sy + 1) * r.h / 400;
            ASSERT_EQ(window_to_driver_point(r.x, wy, size[0], size[1]).y, sy) << size[0] << " x " << size[1];
        }
    }
}

} // namespace
