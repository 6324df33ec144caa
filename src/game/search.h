// The computer player: a fixed-depth look-ahead over the weighted board with
// a one-level cut-off, passes as plies and the tick's tie-break bit.
#pragma once

#include "game/board.h"

#include <cstddef>
#include <cstdint>

namespace kalonde {

inline constexpr std::int16_t SCORE_BOUND = 10000;
inline constexpr int MAX_SEARCH_LEVEL = 7;
inline constexpr int MIN_SEARCH_LEVEL = 1;
inline constexpr int DEFAULT_SEARCH_LEVEL = 3;

struct ComputerPlayer {
    // The level the computer plays at, changed only by the operations below.
    std::int16_t SearchLevel = DEFAULT_SEARCH_LEVEL;
    // Where the main line's search stands, written at each of its polling
    // points for the tools and tests that watch it from there: the depth of
    // the node entered (0 once a search has ended) and the node searches
    // entered since the record was reset.
    std::int16_t search_depth = 0;
    std::uint64_t nodes = 0;
    ScoreBoard root_score_board{}; // the position the last search started from
    // The progress of the computer's search: set while count_root_moves
    // counts, the root moves begun, and the computer's legal moves counted.
    std::uint16_t progress_counting = 0;
    std::uint16_t progress_done = 0;
    std::uint16_t progress_total = 0;
};
// Read by all, written by the search alone.
extern const ComputerPlayer& search;
// Puts the record back as a fresh process has it.
void reset_search();
// The level of every new game.
void reset_search_level();
// Raises or lowers the level by `step`, within MIN_SEARCH_LEVEL to
// MAX_SEARCH_LEVEL.
void change_search_level(int step);

// Never set: the stop flag of a search that nothing stops.
inline constexpr std::uint16_t NEVER_STOP = 0;

// What a search takes from whoever starts it. Every human-side node is a
// polling point, at which ticks and input are delivered; there the search
// tests `*stop_flag` and, when it is not 0, calls `stop`, which must not
// return: it leaves the search, which is abandoned (the game's is the panel
// buttons' dispatch). As each of the computer's root moves begins, before it
// is searched, the computer's search calls `show_progress` with the root
// moves begun and the total that count_root_moves found. All three are
// called on the calling thread only.
struct SearchHooks {
    const std::uint16_t* stop_flag = &NEVER_STOP;
    void (*stop)() = nullptr;
    void (*show_progress)(std::uint16_t done, std::uint16_t total) = nullptr;
};

// What one search found: the root's recorded move (column -1: none) with the
// discs it turns, the root's value and the node searches entered, the root
// included.
struct SearchResult {
    std::int16_t column = -1;
    std::int16_t row = 0;
    FlipCounts flips{};
    std::int16_t value = 0;
    std::uint64_t nodes = 0;

    bool has_move() const { return column != -1; }
};

// The three searches of a game, from the current Board. None of them reads
// or changes SearchLevel: the computer's search is given its level, the other
// two search at level 1.
//
// The human's one-ply search: it finds a move exactly when the human has a
// legal move, since at level 1 every answer is an ordinary sum and the first
// legal move is always taken.
SearchResult human_has_move(const SearchHooks& hooks);
// The number of the computer's legal moves, kept as progress_total for the
// progress bar of the search that follows.
std::uint16_t count_root_moves(const SearchHooks& hooks);
// The computer's search at `level` (1 to 7). When it recorded no move
// although the computer has one, the move returned is its first legal move
// in square order (value and nodes stay the search's).
SearchResult choose_computer_move(int level, const SearchHooks& hooks);

// The value of a position with the given side to move, searched at `level`
// from the root.
std::int16_t search_human(const ScoreBoard& position, int level, const SearchHooks& hooks = {});
std::int16_t search_computer(const ScoreBoard& position, int level, const SearchHooks& hooks = {});

// The memo's table in the window and the tools, and in the page, whose
// memory is fixed when it is built.
inline constexpr std::size_t NATIVE_MEMO_BYTES = std::size_t{64} << 20;
inline constexpr std::size_t PAGE_MEMO_BYTES = std::size_t{8} << 20;
// The most children a memo entry keeps.
inline constexpr int MEMO_CHILDREN = 20;
// The small memo's table, natively and in the page.
inline constexpr std::size_t NATIVE_SMALL_MEMO_BYTES = std::size_t{4} << 20;
inline constexpr std::size_t PAGE_SMALL_MEMO_BYTES = std::size_t{2} << 20;

// The search's storage, made at start-up with its threads: the memo of
// subtrees (its table's bytes, 0 for none, and the children an entry keeps),
// for the search on threads the records of the split nodes below the root
// and the child lists of tasks searched before their bound is known, and the
// small memo's table of the search on the main line (0 for none).
// Whatever the sizes, the result is the same: with too few records the
// search waits or searches a node where it stands, and a smaller memo only
// searches more.
struct SearchStorage {
    std::size_t memo_bytes = NATIVE_MEMO_BYTES;
    int memo_children = MEMO_CHILDREN;
    int split_nodes = 256;
    int child_lists = 1024;
    std::size_t small_memo_bytes = NATIVE_SMALL_MEMO_BYTES;
};

// Threads for the computer's search, made once at start-up with all the
// search's storage: `count` threads in all (0: one per hardware thread).
// With one, the search runs on the calling thread alone and no thread is
// started. Returns the count in use.
int start_search_threads(int count, const SearchStorage& storage = {});

// What the memo did in the last search of the computer, on every thread
// (benchmarks), and the entries its table holds.
struct MemoFigures {
    std::uint64_t lookups = 0;
    std::uint64_t hits = 0;
    std::uint64_t replayed_nodes = 0; // node searches replayed instead of searched
    std::size_t entries = 0;
};
MemoFigures last_memo_figures();
int search_threads();

// The two compiled copies of the node searches: for any processor of the
// architecture, and for processors with AVX2 (chosen at start when present).
enum class NodeSearchCopy { Portable, Avx2 };
// Selects a copy; false when it cannot run here (the selection stays).
bool select_node_search_copy(NodeSearchCopy copy);
NodeSearchCopy node_search_copy();

} // namespace kalonde
