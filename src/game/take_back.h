// The human's turns of the game so far, for take back: the board as each of
// the human's moves found it, the latest last.
#pragma once

#include "game/board.h"

#include <cstdint>

namespace kalonde {

// Every human move fills an empty square, so a game never has more of them
// than the board has squares.
inline constexpr int TAKE_BACK_CAPACITY = BOARD_CELLS;

struct TakeBackHistory {
    Board boards[TAKE_BACK_CAPACITY]{};
    std::uint16_t count = 0;
};
// Read by all, written through the operations below.
extern const TakeBackHistory& take_back_history;
// Puts the record back as a fresh process has it; also at every new game.
void reset_take_back();
// The board as the human's move is about to be played on it.
void remember_human_turn();
// The history of a game kept by an earlier run, in place of this one's.
void restore_take_back(const TakeBackHistory& kept);
// Puts back the board of the latest human turn remembered, with its counts,
// and forgets that turn; false, changing nothing, when there is none.
bool take_back_turn();

} // namespace kalonde
