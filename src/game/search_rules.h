// The rules of a node search, written once for every form of the search: the
// node searches of both compiled copies (search_nodes.inl) and the threads'
// split nodes and replays (search_split*.cpp). The human side maximises the
// score, the computer side minimises it.
//
// Included before any instruction-set option, so that each of these inline
// functions is built for the plain instruction set only, whichever copy of
// the node searches inlines it.
#pragma once

#include "frame/timer.h"
#include "game/bitboard.h"
#include "game/search_context.h"

#include <cstdint>
#include <utility>

namespace kalonde {

constexpr Side other_side(Side side)
{
    return side == Side::Human ? Side::Computer : Side::Human;
}

// Best value at the start of a node, also its value when the side to move has
// no disc left.
constexpr std::int16_t start_value(Side side)
{
    return side == Side::Human ? static_cast<std::int16_t>(-SCORE_BOUND) : SCORE_BOUND;
}

// What a node returns when it is cut off: strictly worse for its parent.
constexpr std::int16_t cut_off_value(Side side)
{
    return static_cast<std::int16_t>(-start_value(side));
}

// Whether `value` is better than `best` for the side; strict, so an equal
// value neither cuts a node off nor is taken away from the root.
constexpr bool is_better(Side side, std::int16_t value, std::int16_t best)
{
    return side == Side::Human ? value > best : value < best;
}

template <Side S>
constexpr bool is_better(std::int16_t value, std::int16_t best)
{
    return is_better(S, value, best);
}

// At the root a value equal to the best is taken when the tie-break bit,
// read now, is 1.
inline bool root_takes(Side side, std::int16_t value, std::int16_t best)
{
    return is_better(side, value, best) || (value == best && (timer.TieBreakCounter & 1) != 0);
}

template <Side S>
constexpr bitboard::Mask own_discs(const SearchPosition& position)
{
    return S == Side::Human ? position.human : position.computer;
}

template <Side S>
constexpr bitboard::Mask opposing_discs(const SearchPosition& position)
{
    return S == Side::Human ? position.computer : position.human;
}

// ---- The move list: the legal moves of a node are the squares of
// bitboard::moves_by_direction, tried in rising order (visit_squares); a
// move's turned discs and its gain come from the runs it closes
// (turning_runs), and the position after it from make_move.

// Adds the gain and the turned discs of the move on target's run in
// direction D, when the move turns discs there. A run's discs change sign,
// so the run adds twice its weight.
template <int D>
[[gnu::always_inline]] inline void add_turning_run(int target, const bitboard::Mask (&by_direction)[DIRECTIONS],
                                                   bitboard::Mask opposing, int& gain, bitboard::Mask& flips)
{
    if ((by_direction[D] & bitboard::square_bit(target)) == 0) {
        return;
    }
    const int end = bitboard::run_end<D>(target, opposing);
    gain += 2 * bitboard::run_weight<D>(target, end);
    flips |= bitboard::run_between<D>(target, end);
}

// The turned discs of the move on target, and in `gain` what they add to the
// mover's score; `by_direction` is what moves_by_direction found.
template <int... D>
[[gnu::always_inline]] inline bitboard::Mask turning_runs(int target,
                                                          const bitboard::Mask (&by_direction)[DIRECTIONS],
                                                          bitboard::Mask opposing, int& gain,
                                                          std::integer_sequence<int, D...>)
{
    bitboard::Mask flips = 0;
    gain = 0;
    (add_turning_run<D>(target, by_direction, opposing, gain, flips), ...);
    return flips;
}

// Calls visit(square) for the squares of a mask in rising order while it
// returns true; returns false when it stopped early. The two words of the
// mask are walked one after the other.
template <class Visit>
[[gnu::always_inline]] inline bool visit_squares(bitboard::Mask squares, Visit&& visit)
{
    for (auto low = static_cast<std::uint64_t>(squares); low != 0; low &= low - 1) {
        if (!visit(__builtin_ctzll(low))) {
            return false;
        }
    }
    for (auto high = static_cast<std::uint64_t>(squares >> 64); high != 0; high &= high - 1) {
        if (!visit(64 + __builtin_ctzll(high))) {
            return false;
        }
    }
    return true;
}

constexpr auto ALL_DIRECTIONS = std::make_integer_sequence<int, DIRECTIONS>{};

// The position after side S's move on target turning `flips`; `gain` is what
// the turned discs add to the side's score, the new disc adds its own weight.
template <Side S>
[[gnu::always_inline]] inline void make_move(SearchPosition& position, const SearchPosition& parent, int target,
                                             bitboard::Mask flips, int gain)
{
    const bitboard::Mask placed = bitboard::square_bit(target) | flips;
    gain += SquareWeights[target];
    if constexpr (S == Side::Human) {
        position.human = parent.human | placed;
        position.computer = parent.computer & ~flips;
        position.score = static_cast<std::int16_t>(parent.score + gain);
    } else {
        position.computer = parent.computer | placed;
        position.human = parent.human & ~flips;
        position.score = static_cast<std::int16_t>(parent.score - gain);
    }
}

// ---- The value without a move.

// What a node of side S is worth when none of its moves' values was taken
// (it has none, or each came back with exactly the start value): a full
// board is scored, a side without discs has lost; otherwise the side passes
// and the other side is searched one ply deeper on the same position.
enum class WithoutMove { Scored, Lost, Passes };

template <Side S>
constexpr WithoutMove without_move(const SearchPosition& position)
{
    if ((position.human | position.computer) == bitboard::BOARD_MASK) {
        return WithoutMove::Scored;
    }
    return own_discs<S>(position) == 0 ? WithoutMove::Lost : WithoutMove::Passes;
}

// The value of a node that does not pass.
template <Side S>
constexpr std::int16_t value_if_not_passing(WithoutMove outcome, const SearchPosition& position)
{
    return outcome == WithoutMove::Scored ? position.score : start_value(S);
}

// ---- A node's children replayed from their list (ChildList).

// The listed children of a node of side S walked in order under a parent
// whose best so far is `bound`, up to the first whose value beats it (the
// node is then cut off): the best value taken and the counts of the
// children walked.
struct ChildWalk {
    bool cut = false;
    std::int16_t best = 0;
    std::uint64_t nodes = 0;
    std::uint64_t polls = 0;
};

template <Side S>
ChildWalk walk_children(const ChildList& list, std::int16_t bound)
{
    ChildWalk walk;
    walk.best = start_value(S);
    for (int k = 0; k < list.count; ++k) {
        const SubtreeCount& child = list.children[k];
        walk.nodes += child.nodes;
        walk.polls += child.polls;
        if (is_better<S>(child.value, bound)) {
            walk.cut = true;
            return walk;
        }
        if (is_better<S>(child.value, walk.best)) {
            walk.best = child.value;
        }
    }
    return walk;
}

// The node of side S whose children are `list`, under a parent whose best so
// far is `bound`: its value and counts, its own node and polling point
// included, when the list tells them (false when the list stops short of
// where the node would stop).
template <Side S>
bool replay_children(const ChildList& list, std::int16_t bound, SubtreeCount& out)
{
    const ChildWalk walk = walk_children<S>(list, bound);
    SubtreeCount total{walk.best, 1 + walk.nodes, (S == Side::Human ? 1u : 0u) + walk.polls};
    if (walk.cut) {
        total.value = cut_off_value(S);
    } else if (!list.all_tried) {
        return false;
    } else if (walk.best == start_value(S)) {
        total.nodes += list.without_move.nodes;
        total.polls += list.without_move.polls;
        total.value = list.without_move.value;
    }
    out = total;
    return true;
}

} // namespace kalonde
