// The computer player: a fixed-depth look-ahead over the weighted board with
// passes as plies and the tick's tie-break bit deciding between moves of
// equal value at the root.
//
// Two searches give the same answer. The game's (decision_search.cpp) makes
// the root's comparisons from exact values found by a deep alpha-beta search
// with a transposition table; the node-exact search (exact_search.cpp) visits
// the nodes of the original one-level cut-off, one by one, and stands as the
// reference that the game's search is tested against.
#pragma once

#include "game/board.h"

#include <cstdint>

namespace kalonde {

inline constexpr std::int16_t SCORE_BOUND = 10000;
// The largest magnitude of a position's score: the sum of every square's
// weight.
inline constexpr std::int16_t SCORE_LIMIT = 1444;
inline constexpr int MAX_SEARCH_LEVEL = 7;
inline constexpr int MIN_SEARCH_LEVEL = 1;
inline constexpr int DEFAULT_SEARCH_LEVEL = 3;

struct ComputerPlayer {
    // The level the computer plays at, changed only by the operations below.
    std::int16_t SearchLevel = DEFAULT_SEARCH_LEVEL;
    // Where the search stands, written at each of its polling points for the
    // tools and tests that watch it from there: the depth of the node
    // entered (0 once a search has ended) and the nodes entered since the
    // record was reset.
    std::int16_t search_depth = 0;
    std::uint64_t nodes = 0;
    ScoreBoard root_score_board{}; // the position the last search started from
    // The progress of the computer's search: set while count_root_moves
    // counts, the root moves begun, and the computer's legal moves counted.
    std::uint16_t progress_counting = 0;
    std::uint16_t progress_done = 0;
    std::uint16_t progress_total = 0;
};
// Read by all, written by the searches alone.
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
// moves begun and the total that count_root_moves found. At each comparison
// of equal values at the root the tie-break bit is the low bit of
// `tie_bit()`, or of the tick's TieBreakCounter when there is none. All are
// called on the calling thread only.
struct SearchHooks {
    const std::uint16_t* stop_flag = &NEVER_STOP;
    void (*stop)() = nullptr;
    void (*show_progress)(std::uint16_t done, std::uint16_t total) = nullptr;
    std::uint16_t (*tie_bit)() = nullptr;
};

// What one search found: the root's recorded move (column -1: none) with the
// discs it turns, the root's value and the nodes the search entered, the
// root included.
struct SearchResult {
    std::int16_t column = -1;
    std::int16_t row = 0;
    FlipCounts flips{};
    std::int16_t value = 0;
    std::uint64_t nodes = 0;

    bool has_move() const { return column != -1; }
};

// Which of the two searches answers.
enum class SearchKind { Decision, Exact };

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
SearchResult choose_computer_move(int level, const SearchHooks& hooks, SearchKind kind = SearchKind::Decision);

// The hint: the move the search of the human's side from the current Board
// at `level` takes, or when it takes none although the human can move (every
// move lost within the look-ahead and no tie-break bit to take an equal
// one), the human's first legal move in square order. No move only when the
// human has none.
SearchResult suggest_human_move(int level, const SearchHooks& hooks, SearchKind kind = SearchKind::Decision);

// The search of `side` from the current Board at `level` as the root records
// it: the move taken (none when no move was taken), the root's value and the
// nodes. The computer's search counts its root moves in progress_done.
SearchResult search_from_board(Side side, int level, const SearchHooks& hooks,
                               SearchKind kind = SearchKind::Decision);

// The value of a position with the given side to move, searched at `level`
// from the root.
std::int16_t search_human(const ScoreBoard& position, int level, const SearchHooks& hooks = {});
std::int16_t search_computer(const ScoreBoard& position, int level, const SearchHooks& hooks = {});

} // namespace kalonde
