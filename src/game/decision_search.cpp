// The decision search: the root loop of the original search over exact values
// (decision_search.h says why that gives the same move), and below it a
// fail-soft alpha-beta search of those values.
//
// The value V of a node with `plies` left and side S to move: at 0 plies the
// position's score; otherwise the best for S (the most for the human, the
// least for the computer) of its children's values, unless S has no move or
// that best is S's start value, when the node takes its value without a move:
// a full board is scored, a side without discs is worth its start value, and
// otherwise S passes and the node is worth the other side's V of the same
// position one ply deeper.
//
// That last rule is what a plain alpha-beta search would get wrong: a node
// whose children all fail low is known to be no better than their bound
// only when not every child is worth exactly the start value. A start value
// means a side left without discs within the plies, so the test is needed
// only where the side to move could lose all its discs (no_way_to_lose_all)
// and is then made child by child with a window at the start value.
#include "game/decision_search.h"

#include "game/bitboard.h"
#include "game/search_rules.h"
#include "game/search_table.h"

#include <algorithm>

namespace kalonde::decision {

namespace {

using bitboard::Mask;

// A position as the search holds it: the discs of each side and the score,
// kept up to date move by move.
struct Position {
    Mask human = 0;
    Mask computer = 0;
    std::int16_t score = 0;
};

template <Side S>
Mask own_discs(const Position& position)
{
    return S == Side::Human ? position.human : position.computer;
}

template <Side S>
Mask opposing_discs(const Position& position)
{
    return S == Side::Human ? position.computer : position.human;
}

// Window bounds that no value reaches: a search between them is exact.
constexpr std::int16_t BELOW_ALL = -SCORE_BOUND - 1;
constexpr std::int16_t ABOVE_ALL = SCORE_BOUND + 1;

// A disc on a corner can never be turned: no line passes beyond a corner.
constexpr Mask CORNERS = bitboard::square_bit(0) | bitboard::square_bit(BOARD_SIDE - 1) |
                         bitboard::square_bit(BOARD_CELLS - BOARD_SIDE) | bitboard::square_bit(BOARD_CELLS - 1);

// A legal move: the discs it turns, the score after it and its square.
struct Move {
    Mask flips;
    std::int16_t score;
    std::uint8_t square;
};

struct MoveList {
    int count = 0;
    Move moves[BOARD_CELLS];
};

struct DecisionSearch {
    const SearchHooks* hooks = nullptr;
    int level = 0;
    std::uint64_t nodes = 0;
    // The moves of the node being searched at each number of plies left;
    // each ply deeper (a pass included) has one ply fewer.
    MoveList lists[MAX_SEARCH_LEVEL + 1];
};
DecisionSearch state;

// Side S's legal moves in square order, with the discs each turns and the
// score after it.
template <Side S>
int list_moves(const Position& position, MoveList& list)
{
    const Mask opposing = opposing_discs<S>(position);
    Mask by_direction[DIRECTIONS];
    const Mask moves = bitboard::moves_by_direction(own_discs<S>(position), opposing, by_direction);
    int count = 0;
    bitboard::for_each_square(moves, [&](int square) {
        int gain = 0;
        const Mask flips = bitboard::move_flips(square, by_direction, opposing, gain);
        const int score = S == Side::Human ? position.score + gain : position.score - gain;
        list.moves[count++] = {flips, static_cast<std::int16_t>(score), static_cast<std::uint8_t>(square)};
    });
    list.count = count;
    return count;
}

template <Side S>
Position after_move(const Position& position, const Move& move)
{
    const Mask placed = bitboard::square_bit(move.square) | move.flips;
    if constexpr (S == Side::Human) {
        return {position.human | placed, position.computer & ~move.flips, move.score};
    } else {
        return {position.human & ~move.flips, position.computer | placed, move.score};
    }
}

// Whether V can be S's start value: only when S can be left without discs
// at a node where it is to move with a ply left, which takes a move of the
// other side first, so at least three plies, and never while S holds a
// corner.
template <Side S>
bool may_lose_all(const Position& position, int plies)
{
    const Mask own = own_discs<S>(position);
    return own == 0 || (plies >= 3 && (own & CORNERS) == 0);
}

// Whether V can be the other side's start value: S must leave it without
// discs with a ply left, so at least two plies, and never while it holds a
// corner.
template <Side S>
bool may_take_all(const Position& position, int plies)
{
    return plies >= 2 && (opposing_discs<S>(position) & CORNERS) == 0;
}

// The lowest and highest value a node can have: a score, unless a side may
// be left without discs.
struct Range {
    std::int16_t lowest;
    std::int16_t highest;
};

template <Side S>
Range value_range(const Position& position, int plies)
{
    const bool loses = may_lose_all<S>(position, plies);
    const bool takes = may_take_all<S>(position, plies);
    const bool human_low = S == Side::Human ? loses : takes;
    const bool computer_high = S == Side::Human ? takes : loses;
    return {static_cast<std::int16_t>(human_low ? -SCORE_BOUND : -SCORE_LIMIT),
            computer_high ? SCORE_BOUND : SCORE_LIMIT};
}

template <Side S>
search_table::Key key_of(const Position& position, int plies)
{
    return {position.human, position.computer,
            static_cast<std::uint8_t>(plies | (S == Side::Computer ? 8 : 0))};
}

// What a fail-soft result r of a window (alpha, beta) tells of V.
void store_result(const search_table::Key& key, std::int16_t r, std::int16_t alpha, std::int16_t beta, int move)
{
    const std::int16_t lower = r > alpha ? r : static_cast<std::int16_t>(-SCORE_BOUND);
    const std::int16_t upper = r < beta ? r : SCORE_BOUND;
    search_table::store(key, lower, upper, move);
}

// The best score among the moves, for a node whose children are scored.
template <Side S>
std::int16_t best_score(const MoveList& list)
{
    std::int16_t best = list.moves[0].score;
    for (int k = 1; k < list.count; ++k) {
        if (is_better(S, list.moves[k].score, best)) {
            best = list.moves[k].score;
        }
    }
    return best;
}

// The move the table names first, then the others by the score after them,
// the best for S first; equal scores keep square order.
template <Side S>
void order_moves(MoveList& list, int first_square)
{
    Move* const moves = list.moves;
    int sorted_from = 0;
    for (int k = 0; k < list.count; ++k) {
        if (moves[k].square == first_square) {
            std::rotate(moves, moves + k, moves + k + 1);
            sorted_from = 1;
            break;
        }
    }
    // An insertion sort: the lists are short, and it allocates nothing.
    for (int k = sorted_from + 1; k < list.count; ++k) {
        const Move move = moves[k];
        int at = k;
        for (; at > sorted_from && is_better(S, move.score, moves[at - 1].score); --at) {
            moves[at] = moves[at - 1];
        }
        moves[at] = move;
    }
}

template <Side S>
std::int16_t value_of(const Position& position, int plies, std::int16_t alpha, std::int16_t beta);

// The value of a node of side S that takes no move's value.
template <Side S>
std::int16_t value_without_move(const Position& position, int plies, std::int16_t alpha, std::int16_t beta)
{
    if ((position.human | position.computer) == bitboard::BOARD_MASK) {
        return position.score;
    }
    if (own_discs<S>(position) == 0) {
        return start_value(S);
    }
    if (plies == 1) {
        return position.score;
    }
    return value_of<other_side(S)>(position, plies - 1, alpha, beta);
}

// Whether every child of the node is worth exactly S's start value, each
// tested with a window at that value.
template <Side S>
bool every_child_at_start(const Position& position, const MoveList& list, int plies)
{
    constexpr Side O = other_side(S);
    constexpr std::int16_t start = start_value(S);
    constexpr std::int16_t alpha = S == Side::Human ? start : start - 1;
    constexpr std::int16_t beta = S == Side::Human ? start + 1 : start;
    for (int k = 0; k < list.count; ++k) {
        if (value_of<O>(after_move<S>(position, list.moves[k]), plies - 1, alpha, beta) != start) {
            return false;
        }
    }
    return true;
}

// A node of side S with at least one ply left, searched in the window
// (alpha, beta): the result r is V when alpha < r < beta, else a bound on V
// on the same side of the window (fail-soft).
template <Side S>
std::int16_t value_of(const Position& position, int plies, std::int16_t alpha, std::int16_t beta)
{
    constexpr Side O = other_side(S);
    ++state.nodes;
    if constexpr (S == Side::Human) {
        enter_human_node(*state.hooks, state.level - plies, state.nodes);
    }
    const Range range = value_range<S>(position, plies);
    if (range.lowest >= beta) {
        return range.lowest;
    }
    if (range.highest <= alpha) {
        return range.highest;
    }
    MoveList& list = state.lists[plies];
    if (list_moves<S>(position, list) == 0) {
        return value_without_move<S>(position, plies, alpha, beta);
    }
    if (plies == 1) {
        return best_score<S>(list); // a score, never the start value
    }
    const search_table::Key key = key_of<S>(position, plies);
    search_table::Bounds known;
    int first_square = -1;
    if (search_table::probe(key, known)) {
        if (known.lower >= beta || known.lower == known.upper) {
            return known.lower;
        }
        if (known.upper <= alpha) {
            return known.upper;
        }
        first_square = known.move;
    }
    order_moves<S>(list, first_square);
    std::int16_t best = start_value(S);
    int best_square = -1;
    std::int16_t low = alpha;
    std::int16_t high = beta;
    for (int k = 0; k < list.count; ++k) {
        const Move& move = list.moves[k];
        const std::int16_t v = value_of<O>(after_move<S>(position, move), plies - 1, low, high);
        if (is_better(S, v, best)) {
            best = v;
            best_square = move.square;
        }
        if (S == Side::Human ? v >= high : v <= low) {
            store_result(key, v, alpha, beta, move.square);
            return v;
        }
        if constexpr (S == Side::Human) {
            low = std::max(low, v);
        } else {
            high = std::min(high, v);
        }
    }
    // A best inside the window came from a child searched exactly, and is
    // not the start value: it is V. Otherwise every child failed, and the
    // best is a bound on V, unless every child is at the start value.
    const bool inside = S == Side::Human ? best > alpha : best < beta;
    const bool all_at_start =
        best == start_value(S) ||
        (!inside && may_lose_all<S>(position, plies) && every_child_at_start<S>(position, list, plies));
    if (all_at_start) {
        const std::int16_t v = value_without_move<S>(position, plies, alpha, beta);
        store_result(key, v, alpha, beta, -1);
        return v;
    }
    store_result(key, best, alpha, beta, best_square);
    return best;
}

// A root move's child, with `plies` left, against the root's best so far B:
// its value V when V is at least as good for S as B, else a value worse for
// S than B.
template <Side S>
std::int16_t settle(const Position& child, int plies, std::int16_t best)
{
    constexpr Side O = other_side(S);
    if (plies == 0) {
        ++state.nodes;
        if constexpr (O == Side::Human) {
            enter_human_node(*state.hooks, state.level, state.nodes);
        }
        return child.score;
    }
    if (best == start_value(S)) {
        return value_of<O>(child, plies, BELOW_ALL, ABOVE_ALL); // nothing is worse than the start value
    }
    const std::int16_t v = value_of<O>(child, plies, static_cast<std::int16_t>(best - 1),
                                       static_cast<std::int16_t>(best + 1));
    if (!is_better(S, v, best)) {
        return v; // B itself when V = B, else a bound worse than B
    }
    return S == Side::Human ? value_of<O>(child, plies, best, ABOVE_ALL) : value_of<O>(child, plies, BELOW_ALL, best);
}

// The root's value when it took none of its moves' values.
template <Side S>
std::int16_t root_without_move(const Position& root, int level)
{
    if ((root.human | root.computer) == bitboard::BOARD_MASK) {
        return root.score;
    }
    if (own_discs<S>(root) == 0) {
        return start_value(S);
    }
    // The pass: the other side's node one ply deeper, exactly.
    return settle<S>(root, level - 1, start_value(S));
}

template <Side S>
SearchResult search_side(const Position& root, int level)
{
    const SearchHooks& hooks = *state.hooks;
    SearchResult result;
    ++state.nodes;
    if constexpr (S == Side::Human) {
        enter_human_node(hooks, 0, state.nodes);
    }
    MoveList& list = state.lists[level];
    list_moves<S>(root, list);
    std::int16_t best = start_value(S);
    for (int k = 0; k < list.count; ++k) {
        // The list stays in square order: the root's children use the lists
        // of fewer plies.
        const Move move = list.moves[k];
        if constexpr (S == Side::Computer) {
            root_move_begun(hooks);
        }
        const std::int16_t v = settle<S>(after_move<S>(root, move), level - 1, best);
        if (root_takes(S, v, best, hooks)) {
            best = v;
            result.column = static_cast<std::int16_t>(move.square % BOARD_SIDE);
            result.row = static_cast<std::int16_t>(move.square / BOARD_SIDE);
            result.flips = bitboard::flip_counts_of_move(move.square, own_discs<S>(root), opposing_discs<S>(root));
        }
    }
    result.value = best == start_value(S) ? root_without_move<S>(root, level) : best;
    return result;
}

Position position_of(const ScoreBoard& cells)
{
    Position position;
    int sum = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        sum += cells[i];
        if (cells[i] > 0) {
            position.human |= bitboard::square_bit(i);
        } else if (cells[i] < 0) {
            position.computer |= bitboard::square_bit(i);
        }
    }
    position.score = static_cast<std::int16_t>(sum);
    return position;
}

} // namespace

SearchResult search_root(Side side, const ScoreBoard& root, int level, const SearchHooks& hooks)
{
    state.hooks = &hooks;
    state.level = std::clamp(level, MIN_SEARCH_LEVEL, MAX_SEARCH_LEVEL);
    const std::uint64_t before = computer_player.nodes;
    state.nodes = before;
    search_table::begin_search();
    const Position position = position_of(root);
    SearchResult result = side == Side::Human ? search_side<Side::Human>(position, state.level)
                                              : search_side<Side::Computer>(position, state.level);
    result.nodes = state.nodes - before;
    computer_player.nodes = state.nodes;
    computer_player.search_depth = 0;
    return result;
}

} // namespace kalonde::decision
