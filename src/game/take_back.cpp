// The human's turns of the game so far, for take back.
#include "game/take_back.h"

#include <algorithm>

namespace kalonde {

namespace {

TakeBackHistory history;

} // namespace

const TakeBackHistory& take_back_history = history;

void reset_take_back()
{
    history = TakeBackHistory{};
}

void remember_human_turn()
{
    if (history.count == TAKE_BACK_CAPACITY) {
        // Only a board set up from outside the rules gets here: the oldest
        // turn is forgotten.
        std::copy(history.boards + 1, history.boards + TAKE_BACK_CAPACITY, history.boards);
        --history.count;
    }
    history.boards[history.count++] = rules.board;
}

void restore_take_back(const TakeBackHistory& kept)
{
    history = kept;
}

bool take_back_turn()
{
    if (history.count == 0) {
        return false;
    }
    set_board(history.boards[--history.count]);
    return true;
}

} // namespace kalonde
