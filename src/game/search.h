// The computer player: a fixed-depth look-ahead over the weighted board with
// a one-level cut-off, passes as plies and the tick's tie-break bit.
#pragma once

#include "game/bitboard.h"
#include "game/board.h"

#include <cstdint>

namespace kalonde {

inline constexpr std::int16_t SCORE_BOUND = 10000;
inline constexpr int MAX_SEARCH_LEVEL = 7;
inline constexpr int MIN_SEARCH_LEVEL = 1;
inline constexpr int DEFAULT_SEARCH_LEVEL = 3;

inline constexpr int PROGRESS_X = 87;
inline constexpr int PROGRESS_Y = 3;
inline constexpr int PROGRESS_LENGTH = 216;

// A position as the search holds it: the discs of each side as a mask and
// the position's score, the sum of its ScoreBoard, kept up to date move by
// move.
struct SearchPosition {
    bitboard::Mask human = 0;
    bitboard::Mask computer = 0;
    std::int16_t score = 0;
};

// Squares in the per-square gain tables, rounded up to a whole number of
// blocks of sixteen.
inline constexpr int GAIN_CELLS = (BOARD_CELLS + 15) / 16 * 16;

struct SearchFrame {
    const SearchPosition* parent_position = nullptr;
    std::int16_t best_value = 0;
    std::int16_t column = 0; // the square being tried, at the root
    std::int16_t row = 0;
    bitboard::Mask flips = 0;  // the discs turned by the move being tried
    SearchPosition position{}; // this node's working copy of the position
    // Per square, for a last-ply node's legal moves after its first: twice
    // the weight of the discs the move turns. Filled and scanned (which
    // clears it) with no node entered in between, so it is all zero whenever
    // a search starts or is abandoned. Padded to whole blocks of sixteen so
    // that the scan can read many squares at a time.
    alignas(32) std::int16_t move_gains[GAIN_CELLS]{};
};

// The gains of the last ply's moves, found once by a node two plies above the
// scoring depth for the position it was given and mended for each of its
// children, whose positions differ from it by one move.
struct LastPlyGains {
    // Per square, the sum over the directions of `run_gains`, and per
    // direction what the run the move turns there adds (twice its weight);
    // zero for squares that are not moves.
    alignas(32) std::int16_t gains[GAIN_CELLS]{};
    std::int16_t run_gains[DIRECTIONS][BOARD_CELLS]{};
    // For the wide fill of the runs that end on a changed square: per half of
    // the directions, the opposing discs a run may pass and those of them
    // followed by one and by three more, as the low and the high words of
    // four directions.
    alignas(32) std::uint64_t reach_through[2][3][2][4]{};
    // The gains mended for the child being searched.
    alignas(32) std::int16_t child_gains[GAIN_CELLS]{};
    // Per square the total of a move (its gain with its square's weight),
    // zero for squares that are not moves, and the moves.
    alignas(32) std::int16_t totals[GAIN_CELLS]{};
    // The largest total on the squares below each square.
    std::int16_t largest_below[GAIN_CELLS + 1]{};
    bitboard::Mask moves = 0;
};

struct ComputerPlayer {
    std::int16_t SearchLevel = DEFAULT_SEARCH_LEVEL;
    std::int16_t search_depth = 0;
    ScoreBoard root_score_board{};
    SearchPosition root_position{}; // the ScoreBoard a search starts from, in its own form
    SearchFrame frames[MAX_SEARCH_LEVEL + 1]{}; // one fixed area, root first
    LastPlyGains last_ply_gains{};
    std::uint16_t progress_counting = 0;
    std::uint16_t progress_done = 0;
    std::uint16_t progress_total = 0;
    std::uint64_t nodes = 0; // node searches entered since the last reset (tools)
};
extern ComputerPlayer search;
// Puts the record back as a fresh process has it.
void reset_search();

// The node searches, given the parent's position and the parent's frame (none
// at the root, search_depth 0).
std::int16_t search_human(const ScoreBoard& parent, SearchFrame* parent_frame);
std::int16_t search_computer(const ScoreBoard& parent, SearchFrame* parent_frame);
bool human_has_move();
void count_root_moves();
// Leaves the move in move_column, move_row and best_flips (move_column -1:
// none) and returns the root's value. count_root_moves comes first: the
// progress bar is drawn against its total.
std::int16_t choose_computer_move();
unsigned classify_position(const ScoreBoard& position);
void draw_progress_bar();

} // namespace kalonde
