// Shared by the game tests: a fresh headless machine and fresh game records
// for every test, and small helpers to set up positions.
#pragma once

#include "frame/timer.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "ui/mouse_cursor.h"
#include "ui/panel.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace game_test {

struct Disc {
    int row;
    int column;
    std::uint8_t cell;
};

// A board with only the given discs.
kalonde::Board board_with(std::initializer_list<Disc> discs);

// Plays random legal moves (both sides, passing when needed) from the
// starting position; the same seed always gives the same position.
kalonde::Board random_position(unsigned seed, int plies);

// The number of the side's legal moves on the current board, found by trying
// every empty square with the flip rule.
int count_legal_moves(kalonde::Side side);

// Loads the data files and builds the tables and geometry, as start-up does,
// so that frames can be drawn.
void prepare_scene();

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace game_test
