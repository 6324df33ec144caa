// The Windows window's first place: the largest whole multiple of 320 x 240
// that fits the work area with its frame, centred, never larger.
#include "platform/win32/window_size.h"

#include <gtest/gtest.h>

namespace {

using platform::win32::first_window_place;

TEST(Win32WindowSize, TheLargestWholeMultipleThatFitsWithItsFrameCentred)
{
    struct Case {
        const char* what;
        int left, top, width, height, frame_w, frame_h;
        int x, y, w, h;
    } cases[] = {
        // 100 % on 1920 x 1080 with a 40-pixel task bar: 1280 x 960 inside.
        {"100 % on 1920 x 1080", 0, 0, 1920, 1040, 16, 39, 312, 20, 1296, 999},
        // 150 %: the frame and the task bar grow, four times no longer fits.
        {"150 % on 1920 x 1080", 0, 0, 1920, 1020, 24, 62, 468, 119, 984, 782},
        // Exactly four times with the frame: it still fits.
        {"an exact fit", 0, 0, 1296, 999, 16, 39, 0, 0, 1296, 999},
        {"one pixel short", 0, 0, 1296, 998, 16, 39, 160, 119, 976, 759},
        // The width decides on a tall screen.
        {"portrait 1080 x 1920", 0, 0, 1080, 1880, 16, 39, 52, 560, 976, 759},
        // A second monitor's work area to the left of and above the first.
        {"a monitor at (-1280, -200)", -1280, -200, 1280, 984, 16, 39, -1280 + 152, -200 + 112, 976, 759},
        // Smaller than one unit: cut to the work area, never beyond it.
        {"a tiny work area", 10, 20, 300, 200, 16, 39, 10, 20, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto place = first_window_place(c.left, c.top, c.width, c.height, c.frame_w, c.frame_h);
        EXPECT_EQ(place.x, c.x);
        EXPECT_EQ(place.y, c.y);
        EXPECT_EQ(place.width, c.w);
        EXPECT_EQ(place.height, c.h);
        EXPECT_LE(place.width, c.width);
        EXPECT_LE(place.height, c.height);
        const int client_w = place.width - c.frame_w;
        const int client_h = place.height - c.frame_h;
        if (client_w >= 320 && client_h >= 240) {
            EXPECT_EQ(client_w % 320, 0);
            EXPECT_EQ(client_w * 3, client_h * 4);
        }
    }
}

} // namespace
