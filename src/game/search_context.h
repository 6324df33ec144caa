// What one thread's node search works in, and the entry points of the two
// compiled copies of the node searches (search_nodes.inl). The main line
// searches with hooks that poll the machine and stop where the caller's
// hooks say; the search threads count those polling points instead and stop
// when their task is dropped.
#pragma once

#include "game/bitboard.h"
#include "game/search.h"

#include <atomic>
#include <csetjmp>
#include <cstdint>

namespace kalonde {

namespace small_memo {
class Table;
}

// The search's record as the search itself writes it (`search` is the same,
// read-only).
extern ComputerPlayer computer_player;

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

// One node's frame on the path from the root: its best value so far, which
// its children read to cut off, and its working copy of the position.
struct SearchFrame {
    std::int16_t best_value = 0;
    SearchPosition position{};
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
    bitboard::Mask through = 0; // the same as one mask, for the portable fill
    // The gains mended for the child being searched.
    alignas(32) std::int16_t child_gains[GAIN_CELLS]{};
    // Per square the total of a move (its gain with its square's weight),
    // zero for squares that are not moves, and the moves.
    alignas(32) std::int16_t totals[GAIN_CELLS]{};
    // The largest total on the squares below each square.
    std::int16_t largest_below[GAIN_CELLS + 1]{};
    bitboard::Mask moves = 0;
};

// What a searched subtree adds up to: its value, the node searches entered
// in it and how many of those were on the human side (each one a polling
// point of the main line's search).
struct SubtreeCount {
    std::int16_t value = 0;
    std::uint64_t nodes = 0;
    std::uint64_t polls = 0;
};

// A position has fewer legal moves than squares.
inline constexpr int MAX_MOVES = BOARD_CELLS;

// A node's children in square order as far as they were searched, each with
// its value for the node's own best so far, and, when every move was tried
// without a cut-off, what the node's value is when none was taken (its pass,
// a full board or no disc left). The values do not depend on the bound the
// node's parent hands it; the bound only decides the first child at which
// the node stops, so the list is good for any bound at least as tight as the
// one it was searched with.
struct ChildList {
    int count = 0;
    bool all_tried = false;
    SubtreeCount without_move{}; // used when no child's value was taken
    SubtreeCount children[MAX_MOVES];
    std::uint8_t squares[MAX_MOVES]; // each child's move (the memo's lists)
};

// What the memo did in a search: the nodes looked up, those found, and the
// node searches replayed from the entries found instead of being searched.
struct MemoCounts {
    std::uint64_t lookups = 0;
    std::uint64_t hits = 0;
    std::uint64_t replayed = 0;
};

struct SearchContext {
    SearchHooks hooks{}; // the main line's (search threads: none)
    std::int16_t level = DEFAULT_SEARCH_LEVEL;
    std::int16_t search_depth = 0;
    std::uint64_t nodes = 0;
    std::uint64_t polls = 0;                    // human-side nodes entered
    const std::atomic<bool>* dropped = nullptr; // the task was dropped (search threads)
    std::jmp_buf* drop_point = nullptr;         // where a dropped task's search leaves to
    // The root's recorded move: its square (-1: none) and the discs it turns.
    int recorded_square = -1;
    FlipCounts recorded_flips{};
    SearchPosition root_position{}; // the position a search starts from
    SearchFrame frames[MAX_SEARCH_LEVEL + 1]{}; // one fixed area, root first
    LastPlyGains last_ply_gains{};
    // The memo: whether the search uses it, what it did, and per depth the
    // list of the children of the node being searched there.
    bool memo_on = false;
    MemoCounts memo_counts{};
    // The table for the nodes with two plies left (search_small_memo.h):
    // the main line's; none when null or not in use.
    small_memo::Table* small_table = nullptr;
    ChildList children[MAX_SEARCH_LEVEL + 1];
};

// The entry points of one compiled copy of the node searches.
struct NodeSearches {
    // The main line's search of a root of each side: polls the machine at
    // every human-side node and tests the stop flag of ctx.hooks there; at
    // the computer's root it counts the root moves for the progress bar, and
    // at either root it records the move taken.
    std::int16_t (*main_human)(SearchContext& ctx, const SearchPosition& root);
    std::int16_t (*main_computer)(SearchContext& ctx, const SearchPosition& root);
    // A search thread's search of a node at ctx.search_depth whose parent's
    // best so far is `bound`; counts nodes and polling points in ctx.
    std::int16_t (*task_human)(SearchContext& ctx, const SearchPosition& parent, std::int16_t bound);
    std::int16_t (*task_computer)(SearchContext& ctx, const SearchPosition& parent, std::int16_t bound);
    // A search thread's search of a node at ctx.search_depth, with at least
    // three plies below it, into the list of its children; its own node is
    // not counted. `bound` is its parent's best so far, which may only get
    // better for the parent while the node is searched.
    void (*list_human)(SearchContext& ctx, const SearchPosition& parent, const std::atomic<std::int16_t>& bound,
                       ChildList& list);
    void (*list_computer)(SearchContext& ctx, const SearchPosition& parent, const std::atomic<std::int16_t>& bound,
                          ChildList& list);
};

extern const NodeSearches PORTABLE_NODE_SEARCHES;
// The AVX2 copy, or null where it was not built or cannot run.
const NodeSearches* avx2_node_searches();
// The copy in use.
const NodeSearches& node_searches();

} // namespace kalonde
