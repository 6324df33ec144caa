// The game's state as one line of text.
#include "game/state_line.h"

#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "ui/mouse_cursor.h"

#include <cstdio>

namespace kalonde {

// Builds the line from the shared globals rules, search, mouse and flow, which it only reads. The
// board goes first into a local string, one character per cell, and a single snprintf then lays
// out all the fields and cuts the line at capacity.
std::size_t format_state(char* out, std::size_t capacity)
{
    // Also keeps capacity - 1 below from wrapping round.
    if (capacity == 0) {
        return 0;
    }
    char cells[BOARD_CELLS + 1];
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
    // snprintf returns the untruncated length, so a cut line with capacity 10 reports the 9
    // characters written.
    return static_cast<std::size_t>(n) < capacity ? static_cast<std::size_t>(n) : capacity - 1;
}

} // namespace kalonde
