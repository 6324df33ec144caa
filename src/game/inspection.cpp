// What the tools and tests read of the running game.
#include "game/inspection.h"

#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "platform/platform.h"
#include "render/projection.h"
#include "ui/mouse_cursor.h"

#include <cstdint>
#include <cstdio>

namespace kalonde {

namespace {

// The grid's corners outnumber the squares by one each way: with 10 squares a side, vertex (r, c)
// is entry r * 11 + c.
constexpr int GRID_SIDE = BOARD_SIDE + 1; // grid vertices per board side

} // namespace

std::size_t format_state(char* out, std::size_t capacity)
{
    // With no room even for the terminating zero, out is left untouched.
    if (capacity == 0) {
        return 0;
    }
    char cells[BOARD_CELLS + 1];
    // Each cell becomes one character, so this relies on disc codes from 0 to 9.
    for (int i = 0; i < BOARD_CELLS; ++i) {
        cells[i] = static_cast<char>('0' + rules.board[i]);
    }
    cells[BOARD_CELLS] = '\0';
    const int n = std::snprintf(out, capacity, "board=%s human=%u computer=%u level=%d cursor=%u phase=%s", cells,
                                static_cast<unsigned>(rules.human_count), static_cast<unsigned>(rules.computer_count),
                                static_cast<int>(search.SearchLevel), static_cast<unsigned>(mouse.CursorShape),
                                phase_name(flow.phase));
    if (n < 0) {
        return 0;
    }
    // snprintf returns the length it wanted, not what fitted: with a capacity of 256, a wanted 300
    // gives 255, the characters really in out.
    return static_cast<std::size_t>(n) < capacity ? static_cast<std::size_t>(n) : capacity - 1;
}

// Averages the square's four projected corners. Row and column are not checked and must lie in 0
// to BOARD_SIDE - 1, as each corner lookup also reads the next row and column.
void square_centre(int row, int column, int& x, int& y)
{
    std::int64_t sum_x = 0;
    std::int64_t sum_y = 0;
    for (int dr = 0; dr <= 1; ++dr) {
        for (int dc = 0; dc <= 1; ++dc) {
            const ScreenVertex& v = view.projected_board[(row + dr) * GRID_SIDE + column + dc];
            sum_x += v.x;
            sum_y += v.y;
        }
    }
    // Four 24.8 corners: the mean's whole pixel is the sum over 4 * 256.
    const std::int64_t cx = sum_x >> 10;
    const std::int64_t cy = sum_y >> 10;
    // A centre off the screen comes back as the nearest edge pixel, with nothing to tell the
    // caller so.
    x = static_cast<int>(cx < 0 ? 0 : (cx >= platform::SCREEN_WIDTH ? platform::SCREEN_WIDTH - 1 : cx));
    y = static_cast<int>(cy < 0 ? 0 : (cy >= platform::SCREEN_HEIGHT ? platform::SCREEN_HEIGHT - 1 : cy));
}

} // namespace kalonde
