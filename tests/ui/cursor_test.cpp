// The mouse call-back and the cursor drawn on the screen.
#include "ui_fixture.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

using kalonde::mouse;
using platform::MOUSE_LEFT_PRESSED;
using platform::MOUSE_MOVED;
using ui_test::H;
using ui_test::W;

// Ties a cursor image to its picture in text. The shape is used as the first index into
// CursorImages, so a new image needs a row of its own here to be checked at all.
struct CursorGrid {
    const char* name;
    int shape;
    const char* grid; // a dot is transparent, the digits 0 to 3 the colours 240 to 243
};

const CursorGrid CURSOR_GRIDS[] = {
    {"CURSOR_ARROW", kalonde::CURSOR_ARROW, R"(
13.........................
2023.......................
30002......................
.100013....................
.200013....................
..00013....................
..12201....................
.....102...................
......102..................
......3003.................
.......201.................
........22.................
)"},
    {"CURSOR_PASS", kalonde::CURSOR_PASS, R"(
000.000.000.000.0.0.000.0.0
0.0.0.0.0.0.0.0.0.0.0...0.0
0.0.000.0.0.0.0.000.0...00.
0.0.0...0.0.0.0...0.0...0.0
0.0.0...000.0.0.000.000.0.0
...........................
...........................
.....0.0.000..000..000.....
.....0.0.0.0..0.0..0.0.....
......0..0.0..0.0..000.....
.....0.0.0.0..0.0..0.0.....
.....0.0.000.00000.0.0.....
)"},
    {"CURSOR_SMILE", kalonde::CURSOR_SMILE, R"(
.......000.......000.......
......0...0.....0...0......
.......000...0...000.......
.............0.............
............000............
............000............
...........00000...........
...........................
........00000000000........
........0.........0........
.........00.....00.........
...........00000...........
)"},
    {"CURSOR_FROWN", kalonde::CURSOR_FROWN, R"(
.......000.......000.......
......0...0.....0...0......
.......000...0...000.......
.............0.............
............000............
............000............
...........00000...........
...........................
...........00000...........
.........00.....00.........
........0.........0........
........00000000000........
)"},
};

// The dot becomes 255, the value that means "leave the screen pixel alone", and a digit is added
// to 240, so '3' gives 243. Other characters are not caught, so a typing slip in a grid shows up
// as a colour mismatch.
int colour_of(char ch)
{
    return ch == '.' ? 255 : 240 + (ch - '0');
}

TEST(CursorImages, MatchTheirGrids)
{
    for (const CursorGrid& g : CURSOR_GRIDS) {
        SCOPED_TRACE(g.name);
        const std::vector<std::string> rows = ui_test::rows_of(g.grid);
        // Both size checks are ASSERTs because the loops index rows[r][c] directly; a grid with a
        // missing row or a short line ends the test here instead of reading past the strings.
        ASSERT_EQ(rows.size(), 12u);
        for (int r = 0; r < 12; ++r) {
            ASSERT_EQ(rows[r].size(), 27u);
            for (int c = 0; c < 27; ++c) {
                EXPECT_EQ(kalonde::CursorImages[g.shape][r][c], colour_of(rows[r][c])) << "row " << r << " column " << c;
            }
        }
    }
}

using Screen = std::array<std::uint8_t, platform::SCREEN_BYTES>;

// Builds the same pattern that SetUp puts on the screen, so a comparison against it shows whether
// the cursor code has put every background pixel back.
Screen pattern_screen()
{
    Screen s{};
    ui_test::fill_pattern(s.data());
    return s;
}

// The pattern with the given image laid over it at (x, y), clipped at the
// screen's edges.
Screen pattern_with_cursor(int shape, int x, int y)
{
    Screen s = pattern_screen();
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 27; ++c) {
            const std::uint8_t v = kalonde::CursorImages[shape][r][c];
            // Only the right and bottom edges need a test, since callers pass no negative
            // positions. At (305, 195) this keeps columns 0 to 14 and rows 0 to 4 of the image.
            // Without the column test the rest of a row would wrap to the left edge of the next
            // line.
            if (v != 255 && x + c < W && y + r < H) {
                s[(y + r) * W + x + c] = v;
            }
        }
    }
    return s;
}

// Where the screen differs from what is expected, as a short report.
std::string differences(const Screen& expected)
{
    std::ostringstream report;
    int count = 0;
    for (int i = 0; i < W * H; ++i) {
        // The order of the two conditions matters: count goes up for each differing pixel, while
        // only the first five positions are written out. An empty result means the live screen is
        // equal to the expected one, which is why the tests compare with "".
        if (ui_test::screen()[i] != expected[i] && ++count <= 5) {
            report << "(" << i % W << ", " << i / W << ") ";
        }
    }
    if (count == 0) {
        return "";
    }
    std::ostringstream summary;
    summary << count << " pixels differ: " << report.str();
    return summary.str();
}

class Cursor : public ui_test::UiTest {
protected:
    // Some tests call this again inside their loops, so that a case starts from reset records and
    // a clean pattern, with nothing left of the cursor drawn by the case before.
    void SetUp() override
    {
        reset_all();
        ui_test::fill_pattern(ui_test::screen());
    }

    // The cursor shown at screen position (x, y).
    void show_at(int x, int y)
    {
        // The driver counts columns at twice the screen's resolution, so a pixel column is doubled
        // on the way in; the row is passed as it is.
        platform::mouse_set_position(static_cast<std::uint16_t>(2 * x), static_cast<std::uint16_t>(y));
        kalonde::show_cursor();
    }
};

// New game covers columns 15 to 54 and rows 7 to 18, and quit the same columns in rows 22 to 33,
// edges included. The cases sit on the corners and one pixel outside them. A press elsewhere
// leaves PendingButton alone but still sets click_flag.
TEST_F(Cursor, PressesOnThePanelButtons)
{
    struct Case {
        int x, y;
        std::uint16_t pending_before, pending_after;
    } cases[] = {
        {15, 7, 0, 1},  {54, 18, 0, 1}, {35, 12, 0, 1}, // new game
        {54, 33, 0, 2}, {15, 22, 0, 2}, {35, 28, 0, 2}, // quit
        {30, 20, 0, 0}, {30, 19, 1, 1}, {30, 21, 2, 2}, // the gap keeps what is pending
        {14, 7, 0, 0},  {55, 33, 0, 0}, {15, 6, 0, 0},  {15, 34, 0, 0}, {200, 100, 2, 2},
        {30, 25, 1, 2}, // quit replaces a pending new game
        {30, 10, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at (" << c.x << ", " << c.y << ")");
        reset_all();
        show_at(100, 100);
        // Set after the reset and after the cursor is shown, so that the value the press finds is
        // the one from the table.
        mouse.PendingButton = c.pending_before;
        kalonde::mouse_event(MOUSE_MOVED | MOUSE_LEFT_PRESSED, static_cast<std::uint16_t>(2 * c.x),
                             static_cast<std::uint16_t>(c.y));
        EXPECT_EQ(mouse.PendingButton, c.pending_after);
        EXPECT_EQ(mouse.click_flag, 1);
    }

    // A move over a button is no press.
    reset_all();
    show_at(100, 100);
    // Driver column 30 is pixel 15, so the point (15, 10) lies inside the new game button; the
    // missing press bit alone makes the difference.
    kalonde::mouse_event(MOUSE_MOVED, 30, 10);
    EXPECT_EQ(mouse.PendingButton, 0);
    EXPECT_EQ(mouse.click_flag, 0);
}

TEST_F(Cursor, HiddenCursorTakesThePositionOnly)
{
    show_at(100, 100);
    kalonde::hide_cursor();
    const Screen hidden = pattern_screen();
    EXPECT_EQ(differences(hidden), "");

    // The same spot would register as new game with the cursor shown. While it is hidden the event
    // may change only mouse_x and mouse_y, and must draw nothing.
    kalonde::mouse_event(MOUSE_MOVED | MOUSE_LEFT_PRESSED, 30, 10);
    EXPECT_EQ(mouse.mouse_x, 15);
    EXPECT_EQ(mouse.mouse_y, 10);
    EXPECT_EQ(mouse.click_flag, 0);
    EXPECT_EQ(mouse.PendingButton, 0);
    EXPECT_EQ(differences(hidden), "");
}

TEST_F(Cursor, DriverColumnsAreHalved)
{
    const struct {
        // The halving truncates: 639 and 638 both give 319, the last column, and 1 gives 0.
        std::uint16_t driver_x, mouse_x;
    } cases[] = {{639, 319}, {638, 319}, {1, 0}, {0, 0}, {201, 100}};
    for (const auto& c : cases) {
        kalonde::mouse_event(MOUSE_MOVED, c.driver_x, 50);
        EXPECT_EQ(mouse.mouse_x, c.mouse_x) << "driver x " << c.driver_x;
    }
}

TEST_F(Cursor, ShapeSelectsTheImage)
{
    const struct {
        std::uint16_t shape;
        // Shapes 0 to 3 select their own image and larger values fall back to image 3, so 5 and
        // 0xFFFF must not index past the images.
        int image;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {0xFFFF, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape);
        SetUp();
        mouse.CursorShape = c.shape;
        show_at(100, 60);
        EXPECT_EQ(differences(pattern_with_cursor(c.image, 100, 60)), "");
    }
}

// Each move has to restore the old background before it saves the new one. The step from (300,
// 190) to (305, 195) makes the two blocks overlap, so the wrong order would save pieces of the old
// cursor as background. The corner positions do the same with clipped blocks.
TEST_F(Cursor, MovingLeavesNoTrace)
{
    mouse.CursorShape = kalonde::CURSOR_PASS; // the widest image
    show_at(100, 50);
    const struct {
        int x, y;
    } path[] = {{110, 55}, {300, 190}, {305, 195}, {0, 0}, {319, 199}, {319, 0}, {0, 199}, {200, 120}};
    for (const auto& p : path) {
        SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
        kalonde::mouse_event(MOUSE_MOVED, static_cast<std::uint16_t>(2 * p.x), static_cast<std::uint16_t>(p.y));
        EXPECT_EQ(differences(pattern_with_cursor(1, p.x, p.y)), "");
    }
    kalonde::hide_cursor();
    EXPECT_EQ(differences(pattern_screen()), "");
}

TEST_F(Cursor, BottomRightCornerKeepsOnePixel)
{
    const struct {
        std::uint16_t shape;
        // At (319, 199) only the image's top-left pixel is on the screen. The arrow has a colour
        // there and the smile a dot, so one case draws a pixel and the other draws none.
        bool top_left_drawn;
    } cases[] = {{kalonde::CURSOR_ARROW, true}, {kalonde::CURSOR_SMILE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape);
        SetUp();
        // The filler marks cells that show_cursor does not write. It goes in after SetUp and
        // before the cursor is shown, and it relies on the pattern having another value at the
        // corner.
        std::memset(mouse.saved_pixels, 0xAA, sizeof mouse.saved_pixels);
        mouse.CursorShape = c.shape;
        show_at(319, 199);

        Screen expected = pattern_screen();
        if (c.top_left_drawn) {
            expected[199 * W + 319] = kalonde::CursorImages[c.shape][0][0];
        }
        EXPECT_EQ(differences(expected), "");
        // The background pixel is saved even when the image is transparent there, as the smile
        // case shows.
        EXPECT_EQ(mouse.saved_pixels[0][0], ui_test::pattern_at(319, 199));
        int untouched = 0;
        for (const auto& row : mouse.saved_pixels) {
            untouched += static_cast<int>(std::count(std::begin(row), std::end(row), 0xAA));
        }
        // Of the 324 cells only the one on the screen may be written, which leaves 323 with the
        // filler.
        EXPECT_EQ(untouched, 27 * 12 - 1);

        kalonde::hide_cursor();
        EXPECT_EQ(differences(pattern_screen()), "");
    }
}

TEST_F(Cursor, ShowDropsTheBlockSavedBeforeARedraw)
{
    show_at(100, 100);
    kalonde::hide_cursor();
    // The screen is redrawn while the cursor is hidden.
    Screen redrawn = pattern_screen();
    // Rows 100 to 111 are the twelve rows that the block saved at (100, 100) came from. If
    // show_cursor kept that block, the next move would put old pattern pixels back over the 9s.
    std::fill(redrawn.begin() + 100 * W, redrawn.begin() + 112 * W, 9);
    std::copy(redrawn.begin(), redrawn.end(), ui_test::screen());

    show_at(10, 150);
    // The move to pixel (20, 160) makes the code restore a block, which must be the one saved at
    // (10, 150).
    kalonde::mouse_event(MOUSE_MOVED, 40, 160);
    Screen expected = redrawn;
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 27; ++c) {
            if (kalonde::CursorImages[0][r][c] != 255) {
                expected[(160 + r) * W + 20 + c] = kalonde::CursorImages[0][r][c];
            }
        }
    }
    EXPECT_EQ(differences(expected), "");
}

TEST_F(Cursor, InstalledCallBackGetsTheDriversEvents)
{
    platform::mouse_install_callback(MOUSE_MOVED | MOUSE_LEFT_PRESSED, kalonde::mouse_event);
    show_at(100, 100);
    // The event carries the press bit without the move bit, yet the position is taken and the
    // drawn cursor follows to pixel (30, 30), which is inside quit.
    platform::headless::push_mouse_event(MOUSE_LEFT_PRESSED, 60, 30);
    platform::idle();
    EXPECT_EQ(mouse.mouse_x, 30);
    EXPECT_EQ(mouse.mouse_y, 30);
    EXPECT_EQ(mouse.PendingButton, kalonde::BUTTON_QUIT);
    EXPECT_EQ(mouse.click_flag, 1);
    EXPECT_EQ(differences(pattern_with_cursor(0, 30, 30)), "");
}

} // namespace
