// The straightforward form of the computer player, kept as the yardstick for
// the game's fast search: it tries every square in index order with the flip
// rule, copies the parent's 100 cells into each node, scores a leaf by adding
// all 100 cells and takes a move back by copying the parent's cells again.
// It keeps its own records and writes nothing of the game's search: its
// results land in `reference` only. Like the game's search it reads the
// tie-break bit live at each comparison of equal values, polls and checks the
// pending button at every entry to the human side, and counts root moves.
#pragma once

#include "game/board.h"
#include "game/search.h"

#include <cstdint>

namespace test_support {

struct ReferenceFrame {
    const kalonde::ScoreBoard* parent_position = nullptr;
    std::int16_t best_value = 0;
    std::int16_t column = 0;
    std::int16_t row = 0;
    kalonde::FlipCounts flips{};
    kalonde::ScoreBoard position{};
};

struct ReferenceSearch {
    std::int16_t SearchLevel = kalonde::DEFAULT_SEARCH_LEVEL;
    std::int16_t search_depth = 0;
    kalonde::ScoreBoard root_score_board{};
    ReferenceFrame frames[kalonde::MAX_SEARCH_LEVEL + 1]{};
    std::uint16_t progress_counting = 0;
    std::uint16_t progress_done = 0;
    std::uint16_t progress_total = 0;
    std::uint64_t nodes = 0;
    // The root's choice; move_column -1 when none was recorded.
    std::int16_t move_column = -1;
    std::int16_t move_row = 0;
    kalonde::FlipCounts best_flips{};
};
extern ReferenceSearch reference;

std::int16_t reference_search_human(const kalonde::ScoreBoard& parent, ReferenceFrame* parent_frame);
std::int16_t reference_search_computer(const kalonde::ScoreBoard& parent, ReferenceFrame* parent_frame);
// The three searches of a game, on the current kalonde::rules.board.
bool reference_human_has_move();
void reference_count_root_moves();
std::int16_t reference_choose_computer_move();

} // namespace test_support
