// The browser backend's bookkeeping, natively: colours for the canvas, the
// pointer through the canvas's box, the changed-picture test and the wait's
// length.
#include "platform/web/page_logic.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace platform::web;

TEST(PageColours, SixBitLevelsSpreadOverTheCanvasRangeAndPixelsAreRgbaInMemory)
{
    EXPECT_EQ(canvas_level(0), 0);
    EXPECT_EQ(canvas_level(63), 255);
    EXPECT_EQ(canvas_level(32), 130);
    EXPECT_EQ(canvas_level(64 + 63), 255); // only the register's six bits count

    std::uint8_t registers[platform::PALETTE_BYTES] = {};
    registers[7 * 3 + 0] = 63; // entry 7: red
    registers[7 * 3 + 2] = 21; //          and a third of blue
    std::uint32_t rgba[256];
    build_rgba_table(registers, rgba);
    unsigned char bytes[4];
    std::memcpy(bytes, &rgba[7], 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 85);
    EXPECT_EQ(bytes[3], 255); // opaque
}

TEST(PagePointer, MapsThroughTheCanvasBoxAndClampsBesideIt)
{
    const platform::common::Rect canvas{200, 0, 800, 600}; // a 1200 x 600 stage
    struct Case {
        int x, y;
        std::uint16_t driver_x, driver_y;
    } cases[] = {
        {200, 0, 0, 0},       // the canvas's top left corner
        {999, 599, 639, 199}, // its last pixel
        {600, 300, 320, 100}, // its centre
        {100, 300, 0, 100},   // the letterbox to the left
        {1150, -20, 639, 0},  // beside it to the right, above the page
        {600, 700, 320, 199}, // below it, over the control bar
    };
    for (const Case& c : cases) {
        const DriverPosition p = page_to_driver(c.x, c.y, canvas);
        EXPECT_EQ(p.x, c.driver_x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.driver_y) << c.x << "," << c.y;
    }
}

TEST(PagePicture, IsDrawnAgainOnlyWhenTheScreenOrTheRegistersChanged)
{
    static std::uint8_t screen[platform::SCREEN_BYTES] = {};
    std::uint8_t registers[platform::PALETTE_BYTES] = {};
    DrawnPicture drawn;
    EXPECT_TRUE(drawn.changed(screen, registers)); // nothing drawn yet
    drawn.remember(screen, registers);
    EXPECT_FALSE(drawn.changed(screen, registers));
    screen[platform::SCREEN_BYTES - 1] = 5;
    EXPECT_TRUE(drawn.changed(screen, registers));
    drawn.remember(screen, registers);
    registers[0] = 1;
    EXPECT_TRUE(drawn.changed(screen, registers));
    drawn.remember(screen, registers);
    drawn.forget();
    EXPECT_TRUE(drawn.changed(screen, registers));
}

TEST(PageWait, LastsWholeMillisecondsRoundedUpToTheMoment)
{
    EXPECT_EQ(wait_millis(5 * NANOS_PER_MILLI, 5 * NANOS_PER_MILLI), 0);
    EXPECT_EQ(wait_millis(6 * NANOS_PER_MILLI, 5 * NANOS_PER_MILLI), 0);
    EXPECT_EQ(wait_millis(0, 1), 1);
    EXPECT_EQ(wait_millis(0, 54925401), 55); // one tick
    EXPECT_EQ(millis_to_nanos(-3.0), 0u);
    EXPECT_EQ(millis_to_nanos(1.5), 1500000u);
}

} // namespace
