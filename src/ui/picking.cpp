// Maps the cursor onto a board square in screen space, from the grid as it
// was projected for the last frame shown: the row from the heights of the row
// lines, the column from the side of each column line the cursor lies on.
#include "ui/picking.h"

#include "render/projection.h"
#include "ui/mouse_cursor.h"

namespace kalonde {

BoardPicking picking;

void reset_picking()
{
    picking = BoardPicking{};
}

namespace {

constexpr int LAST_LINE = GRID_SIZE - 1; // the near edge row and the right edge column
constexpr int FRACTION_BITS = SCREEN_FRACTION_BITS; // 24.8 screen values, 8.8 slopes
constexpr std::int32_t ONE = 1 << FRACTION_BITS;

std::int16_t as16(std::int32_t value)
{
    return static_cast<std::int16_t>(value);
}

// The pixel part of a 24.8 value, rounded towards minus infinity.
std::int16_t pixel_of(std::int32_t value)
{
    return as16(value >> FRACTION_BITS);
}

void fill_tables()
{
    for (int c = 0; c < GRID_SIZE; ++c) {
        picking.top_x[c] = pixel_of(view.projected_board[c].x);
        picking.bottom_x[c] = pixel_of(view.projected_board[LAST_LINE * GRID_SIZE + c].x);
    }
    for (int r = 0; r < GRID_SIZE; ++r) {
        picking.row_y[r] = pixel_of(view.projected_board[r * GRID_SIZE].y);
    }
}

} // namespace

LineSide column_line_side(std::int16_t top_x, std::int16_t bottom_x)
{
    const std::int32_t top_y = picking.row_y[0];
    const std::int32_t span = picking.row_y[LAST_LINE] - top_y;
    // A grid flattened onto one row has no slope; pick_square never asks then.
    const std::int16_t slope =
        span == 0 ? std::int16_t{0} : as16((std::int32_t{bottom_x} - top_x) * ONE / span);

    const std::int16_t line_x0 = as16(top_x - as16((top_y * slope) >> FRACTION_BITS));
    const std::int32_t cursor_x = static_cast<std::int16_t>(mouse.mouse_x);
    const std::int32_t cursor_y = static_cast<std::int16_t>(mouse.mouse_y);
    const std::int16_t cursor_x0 = as16(cursor_x - as16((cursor_y * slope) >> FRACTION_BITS));

    if (cursor_x0 < line_x0) {
        return LineSide::Left;
    }
    return cursor_x0 > line_x0 ? LineSide::Right : LineSide::On;
}

void pick_square()
{
    fill_tables();

    const std::int16_t y = static_cast<std::int16_t>(mouse.mouse_y);
    const std::int16_t* row_y = picking.row_y;
    // Above or below the board, or a degenerate grid whose outer row lines
    // coincide: no square.
    if (y < row_y[0] || y > row_y[LAST_LINE] || row_y[LAST_LINE] == row_y[0]) {
        picking.picked_column = -1;
        return;
    }

    picking.picked_row = 0;
    for (int k = 1; k < LAST_LINE; ++k) {
        if (y < row_y[k]) {
            break;
        }
        picking.picked_row = static_cast<std::int16_t>(k);
    }

    if (column_line_side(picking.top_x[0], picking.bottom_x[0]) == LineSide::Left ||
        column_line_side(picking.top_x[LAST_LINE], picking.bottom_x[LAST_LINE]) == LineSide::Right) {
        picking.picked_column = -1;
        return;
    }

    picking.picked_column = 0;
    for (int k = 1; k < LAST_LINE; ++k) {
        if (column_line_side(picking.top_x[k], picking.bottom_x[k]) == LineSide::Left) {
            break;
        }
        picking.picked_column = static_cast<std::int16_t>(k);
    }
}

} // namespace kalonde
