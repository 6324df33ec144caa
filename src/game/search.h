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

struct ComputerPlayer {
    std::int16_t SearchLevel = DEFAULT_SEARCH_LEVEL;
    std::int16_t search_depth = 0; // where search_human and search_computer start
    ScoreBoard root_score_board{};
    std::uint16_t progress_counting = 0;
    std::uint16_t progress_done = 0;
    std::uint16_t progress_total = 0;
    std::uint64_t nodes = 0; // node searches entered since the last reset (tools)
};
extern ComputerPlayer search;
// Puts the record back as a fresh process has it.
void reset_search();

// What one search found: the root's recorded move (column -1: none) with the
// discs it turns, the root's value and the node searches entered, the root
// included.
struct SearchResult {
    std::int16_t column = -1;
    std::int16_t row = 0;
    FlipCounts flips{};
    std::int16_t value = 0;
    std::uint64_t nodes = 0;
};

// The node searches, given the parent's position and the parent's frame (none
// at the root), from search.search_depth at search.SearchLevel.
std::int16_t search_human(const ScoreBoard& parent, SearchFrame* parent_frame);
std::int16_t search_computer(const ScoreBoard& parent, SearchFrame* parent_frame);
bool human_has_move();
void count_root_moves();
// The computer's search at SearchLevel. Leaves the move in move_column,
// move_row and best_flips (move_column -1: none) and returns what the search
// found; when it recorded no move although the computer has one, the move
// left is its first legal move in square order (value and nodes stay the
// search's). count_root_moves comes first: the progress bar is drawn against
// its total.
SearchResult choose_computer_move();
unsigned classify_position(const ScoreBoard& position);
void draw_progress_bar();

// Threads for the computer's search, made once at start-up: `count` threads
// in all (0: one per hardware thread). With one, the search runs on the
// calling thread alone and no thread is started. Returns the count in use.
int start_search_threads(int count);
int search_threads();
// The thread count asked for in the environment (KALONDE_THREADS), or 0.
int search_threads_from_environment();

// The two compiled copies of the node searches: for any processor of the
// architecture, and for processors with AVX2 (chosen at start when present).
enum class NodeSearchCopy { Portable, Avx2 };
// Selects a copy; false when it cannot run here (the selection stays).
bool select_node_search_copy(NodeSearchCopy copy);
NodeSearchCopy node_search_copy();

} // namespace kalonde
