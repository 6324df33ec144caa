// Board picking on hand-made projected grids.
#include "ui_fixture.h"

#include "render/geometry.h"
#include "render/projection.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using kalonde::picking;
using kalonde::view;

constexpr int GRID = kalonde::GRID_SIZE;

// Lays the 11 x 11 grid vertices out in 24.8, row lines horizontal: row r at
// row_y(r), the top edge's column c at top_x(c), the bottom edge's at
// bottom_x(c), the rows between interpolated. Each value gets a fraction
// that the pixel part must drop.
template <class RowY, class TopX, class BottomX>
void lay_grid(RowY row_y, TopX top_x, BottomX bottom_x)
{
    for (int r = 0; r < GRID; ++r) {
        for (int c = 0; c < GRID; ++c) {
            const int x = top_x(c) + (bottom_x(c) - top_x(c)) * r / (GRID - 1);
            view.projected_board[r * GRID + c] = {x * 256 + 200, row_y(r) * 256 + 100};
        }
    }
}

// Far edge x 100..220 at y 40, near edge x 40..280 at y 140, rows 10 apart.
void lay_trapezoid()
{
    lay_grid([](int r) { return 40 + 10 * r; }, [](int c) { return 100 + 12 * c; },
             [](int c) { return 40 + 24 * c; });
}

// Seen head-on: vertical column lines at x 50, 70, ..., 250; rows 15 apart.
void lay_rectangle()
{
    lay_grid([](int r) { return 20 + 15 * r; }, [](int c) { return 50 + 20 * c; },
             [](int c) { return 50 + 20 * c; });
}

struct PickCase {
    int x, y;
    int column; // -1: no square
    int row;    // -1: picked_row left as it was
};

constexpr std::int16_t OLD_ROW = 7;

class Picking : public ui_test::UiTest {
protected:
    void expect_picks(const PickCase& pc)
    {
        SCOPED_TRACE(testing::Message() << "cursor (" << pc.x << ", " << pc.y << ")");
        kalonde::mouse.mouse_x = static_cast<std::uint16_t>(pc.x);
        kalonde::mouse.mouse_y = static_cast<std::uint16_t>(pc.y);
        picking.picked_row = OLD_ROW;
        picking.picked_column = 3;
        kalonde::pick_square();
        EXPECT_EQ(picking.picked_column, pc.column);
        EXPECT_EQ(picking.picked_row, pc.row < 0 ? OLD_ROW : pc.row);
    }
};

TEST_F(Picking, PerspectiveBoardEdgesAndLines)
{
    lay_trapezoid();
    const PickCase cases[] = {
        {160, 40, 5, 0},   // on the top edge, on column line 5
        {160, 140, 5, 9},  // on the bottom edge: row 9, not 10
        {160, 39, -1, -1}, // a pixel above: nothing, row kept
        {160, 141, -1, -1}, // a pixel below
        {100, 50, 0, 1},   // on row line 1: row 1
        {100, 49, 0, 0},
        {100, 40, 0, 0},   // on the left edge line (top corner)
        {40, 140, 0, 9},   // on the left edge line (bottom corner)
        {70, 90, 0, 5},    // on the left edge line halfway down
        {99, 40, -1, 0},   // left of it: nothing, row set
        {69, 90, -1, 5},
        {220, 40, 9, 0},   // on the right edge line
        {280, 140, 9, 9},
        {250, 90, 9, 5},
        {221, 40, -1, 0},  // right of it: nothing, row set
        {251, 90, -1, 5},
        {300, 95, -1, 5},
        {112, 40, 1, 0},   // on column line 1: column 1
        {111, 40, 0, 0},
        {161, 95, 5, 5},   // either side of the upright middle line
        {159, 95, 4, 5},
    };
    for (const PickCase& pc : cases) {
        expect_picks(pc);
    }
}

TEST_F(Picking, HeadOnBoardComparesWithTheVerticalLines)
{
    lay_rectangle();
    const PickCase cases[] = {
        {49, 100, -1, 5}, {50, 100, 0, 5}, {69, 100, 0, 5}, {70, 100, 1, 5},
        {249, 100, 9, 5}, {250, 100, 9, 5}, {251, 100, -1, 5},
        {150, 20, 5, 0},  {150, 34, 5, 0}, {150, 35, 5, 1}, {150, 170, 5, 9},
    };
    for (const PickCase& pc : cases) {
        expect_picks(pc);
    }
}

TEST_F(Picking, CoincidingOuterRowsGiveNoSquare)
{
    // Every row line on screen row 100: the slope's divisor would be zero.
    lay_grid([](int) { return 100; }, [](int c) { return 100 + 12 * c; }, [](int c) { return 40 + 24 * c; });
    for (int x : {40, 160, 280}) {
        expect_picks({x, 100, -1, -1});
    }
}

TEST_F(Picking, TablesHoldThePixelPartRoundedDown)
{
    lay_trapezoid();
    view.projected_board[0] = {-128, 40 * 256 + 255};       // -0.5 -> -1, 40.99 -> 40
    view.projected_board[10 * GRID + 3] = {-257, 0};        // -1.004 -> -2
    view.projected_board[2 * GRID] = {0, -1};               // -0.004 -> -1
    view.projected_board[4 * GRID + 5] = {12345678, 98765}; // inner vertex: unused
    kalonde::mouse.mouse_x = 0;
    kalonde::mouse.mouse_y = 0;
    kalonde::pick_square();
    EXPECT_EQ(picking.top_x[0], -1);
    EXPECT_EQ(picking.row_y[0], 40);
    EXPECT_EQ(picking.bottom_x[3], -2);
    EXPECT_EQ(picking.row_y[2], -1);
    EXPECT_EQ(picking.top_x[10], 220);
    EXPECT_EQ(picking.bottom_x[10], 280);
    EXPECT_EQ(picking.row_y[10], 140);
}

TEST_F(Picking, ColumnLineSideAgainstASlantedLine)
{
    lay_trapezoid();
    kalonde::mouse.mouse_x = 0;
    kalonde::mouse.mouse_y = 0;
    kalonde::pick_square(); // fills the tables
    // Column line 0 runs from (100, 40) to (40, 140): x 70 at row 90.
    struct Side {
        int x, y;
        kalonde::LineSide side;
    } cases[] = {
        {70, 90, kalonde::LineSide::On},
        {69, 90, kalonde::LineSide::Left},
        {71, 90, kalonde::LineSide::Right},
        {100, 40, kalonde::LineSide::On},
        {40, 140, kalonde::LineSide::On},
    };
    for (const Side& c : cases) {
        kalonde::mouse.mouse_x = static_cast<std::uint16_t>(c.x);
        kalonde::mouse.mouse_y = static_cast<std::uint16_t>(c.y);
        EXPECT_EQ(kalonde::column_line_side(100, 40), c.side) << c.x << ", " << c.y;
    }
}

// ---- The board as the game shows it at rest ----------------------------------

// The resting view after the fly-in: angles 0, 0 and 40 degrees, the camera
// 1400 units back; the grid projected as a frame would project it.
void project_rest_view()
{
    for (int a = 0; a < kalonde::ANGLE_TABLE_SIZE; ++a) {
        const double radians = a * std::numbers::pi / 180.0;
        view.cos_table[a] = static_cast<std::int32_t>(std::lround(std::cos(radians) * 65536.0));
        view.sin_table[a] = static_cast<std::int32_t>(std::lround(std::sin(radians) * 65536.0));
    }
    kalonde::build_board_vertices();
    view.angle_z = 0;
    view.angle_y = 0;
    view.angle_x = 40;
    view.camera_x = 0;
    view.camera_y = 0;
    view.camera_z = -1400 * 65536;
    kalonde::transform_board();
    kalonde::project_board();
    std::memcpy(view.projected_board, view.screen_vertices, sizeof view.projected_board);
}

class RestViewPicking : public Picking {
protected:
    void SetUp() override
    {
        Picking::SetUp();
        project_rest_view();
        kalonde::mouse.mouse_x = 0;
        kalonde::mouse.mouse_y = 0;
        kalonde::pick_square(); // fills the tables
    }
};

TEST_F(RestViewPicking, RowLinesAreLevelAndTheBoardLiesOnTheScreen)
{
    for (int r = 0; r < GRID; ++r) {
        for (int c = 0; c < GRID; ++c) {
            EXPECT_EQ(view.projected_board[r * GRID + c].y >> 8, picking.row_y[r]) << "row " << r << " column " << c;
        }
    }
    EXPECT_GT(picking.row_y[0], 33); // below the panel
    EXPECT_LT(picking.row_y[10], 200);
    EXPECT_GE(picking.bottom_x[0], 0);
    EXPECT_LT(picking.bottom_x[10], 320);
    EXPECT_LT(picking.bottom_x[0], picking.top_x[0]); // the near edge is the wider
    EXPECT_GT(picking.bottom_x[10], picking.top_x[10]);
}

TEST_F(RestViewPicking, EverySquaresCentrePicksThatSquare)
{
    for (int row = 0; row < kalonde::BOARD_SIDE; ++row) {
        for (int column = 0; column < kalonde::BOARD_SIDE; ++column) {
            std::int64_t x = 0;
            std::int64_t y = 0;
            for (int r = row; r <= row + 1; ++r) {
                for (int c = column; c <= column + 1; ++c) {
                    x += view.projected_board[r * GRID + c].x;
                    y += view.projected_board[r * GRID + c].y;
                }
            }
            expect_picks({static_cast<int>(x / 4 / 256), static_cast<int>(y / 4 / 256), column, row});
        }
    }
}

TEST_F(RestViewPicking, EdgesOfTheBoard)
{
    const int top = picking.row_y[0];
    const int bottom = picking.row_y[10];
    const int middle = (picking.top_x[5] + picking.bottom_x[5]) / 2;
    const PickCase cases[] = {
        {(picking.top_x[5] + picking.top_x[6]) / 2, top, 5, 0},          // on the top edge
        {(picking.bottom_x[5] + picking.bottom_x[6]) / 2, bottom, 5, 9}, // on the bottom edge: row 9
        {middle, top - 1, -1, -1},                     // just above: nothing, row kept
        {middle, bottom + 1, -1, -1},                  // just below
        {picking.top_x[0], top, 0, 0},                 // on the left edge line
        {picking.top_x[0] - 1, top, -1, 0},            // left of it: row set
        {picking.top_x[10], top, 9, 0},                // on the right edge line
        {picking.top_x[10] + 1, top, -1, 0},           // right of it
        {picking.bottom_x[10] + 2, bottom, -1, 9},
        {picking.bottom_x[0] - 2, bottom, -1, 9},
    };
    for (const PickCase& pc : cases) {
        expect_picks(pc);
    }
}

} // namespace
