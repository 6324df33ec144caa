// The board as two 100-bit masks, one per side, for the computer player's
// search: bit i is the square of cell index i (row * 10 + column), so rising
// bit order is the order in which the squares are tried. A one-square step in
// a direction is a shift by the direction's index step, with the squares
// that a step across the left or right edge would wrap onto masked off.
#pragma once

#include "game/board.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace kalonde::bitboard {

__extension__ typedef unsigned __int128 Mask;

inline constexpr Mask ONE = 1;
inline constexpr Mask BOARD_MASK = (ONE << BOARD_CELLS) - 1;

// Each square's bit, from a table: a shift of the whole 128-bit mask by a
// variable count is a library call on some targets (WebAssembly among them).
struct SquareBits {
    Mask bit[BOARD_CELLS]{};
    constexpr SquareBits()
    {
        for (int i = 0; i < BOARD_CELLS; ++i) {
            bit[i] = ONE << i;
        }
    }
};
inline constexpr SquareBits SQUARE_BITS{};

constexpr Mask square_bit(int index)
{
    return SQUARE_BITS.bit[index];
}

constexpr Mask column_mask(int column)
{
    Mask mask = 0;
    for (int row = 0; row < BOARD_SIDE; ++row) {
        mask |= square_bit(row * BOARD_SIDE + column);
    }
    return mask;
}

// Where a step that changes the column may land: never on the column it
// would wrap onto.
inline constexpr Mask NOT_FIRST_COLUMN = BOARD_MASK & ~column_mask(0);
inline constexpr Mask NOT_LAST_COLUMN = BOARD_MASK & ~column_mask(BOARD_SIDE - 1);

// Index step and landing mask of direction d, in the order of DirectionSteps.
inline constexpr int STEP[DIRECTIONS] = {1, 11, 10, 9, -1, -11, -10, -9};
inline constexpr Mask LANDING[DIRECTIONS] = {
    NOT_FIRST_COLUMN, NOT_FIRST_COLUMN, BOARD_MASK, NOT_LAST_COLUMN,
    NOT_LAST_COLUMN,  NOT_LAST_COLUMN,  BOARD_MASK, NOT_FIRST_COLUMN,
};

// Every square moved `squares` steps in direction D; the caller masks the
// result (squares shifted past bit 99 or across a side edge are not cleared).
template <int D>
constexpr Mask shift(Mask mask, int squares)
{
    constexpr int step = STEP[D];
    if constexpr (step > 0) {
        return mask << (step * squares);
    } else {
        return mask >> (-step * squares);
    }
}

// The lowest and the highest set bit of a mask that is not empty.
inline int lowest_square(Mask mask)
{
    const auto low = static_cast<std::uint64_t>(mask);
    return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(mask >> 64));
}

inline int highest_square(Mask mask)
{
    const auto high = static_cast<std::uint64_t>(mask >> 64);
    return high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(static_cast<std::uint64_t>(mask));
}

// The squares beyond a square in a direction, up to the edge.
struct RayTable {
    Mask ray[DIRECTIONS][BOARD_CELLS]{};
};

constexpr RayTable make_rays()
{
    RayTable table{};
    constexpr int column_change[DIRECTIONS] = {1, 1, 0, -1, -1, -1, 0, 1};
    constexpr int row_change[DIRECTIONS] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int d = 0; d < DIRECTIONS; ++d) {
        for (int index = 0; index < BOARD_CELLS; ++index) {
            int column = index % BOARD_SIDE + column_change[d];
            int row = index / BOARD_SIDE + row_change[d];
            while (column >= 0 && column < BOARD_SIDE && row >= 0 && row < BOARD_SIDE) {
                table.ray[d][index] |= square_bit(row * BOARD_SIDE + column);
                column += column_change[d];
                row += row_change[d];
            }
        }
    }
    return table;
}
inline constexpr RayTable RAYS = make_rays();

// The discs of `through` that lie behind a square of `from`, seen from the
// other end of direction D: each unbroken run of them that a square of
// `from` closes in direction D. The runs are found from `from` backwards,
// grown 1, 2 and 4 squares at a time, enough for the longest run of 8. A run
// that is not vertical never holds a disc of the first or the last column,
// so its discs are taken from the inner columns only, and no step of the
// fill can wrap across a side edge.
template <int D>
inline Mask runs_closed_by(Mask from, Mask through)
{
    constexpr int B = (D + DIRECTIONS / 2) % DIRECTIONS; // the way back
    constexpr Mask inner = LANDING[B] == BOARD_MASK ? BOARD_MASK : NOT_FIRST_COLUMN & NOT_LAST_COLUMN;
    Mask pro = through & inner;
    Mask run = shift<B>(from, 1) & pro;
    run |= pro & shift<B>(run, 1);
    pro &= shift<B>(pro, 1);
    run |= pro & shift<B>(run, 2);
    pro &= shift<B>(pro, 2);
    run |= pro & shift<B>(run, 4);
    return run;
}

// The empty squares on which `own` may move turning discs in direction D:
// seen from such a square, an unbroken run of `opposing` discs starts next
// to it in direction D and is closed by an own disc.
template <int D>
inline Mask moves_in_direction(Mask own, Mask opposing, Mask empty)
{
    constexpr int B = (D + DIRECTIONS / 2) % DIRECTIONS;
    return shift<B>(runs_closed_by<D>(own, opposing), 1) & empty;
}

// Fills by_direction[d] with fill(d) for every direction, d given as a
// compile-time constant.
template <class Fill, int... D>
inline void fill_by_direction(Mask (&by_direction)[DIRECTIONS], Fill fill, std::integer_sequence<int, D...>)
{
    ((by_direction[D] = fill(std::integral_constant<int, D>{})), ...);
}

// The legal moves sorted by the directions in which they turn discs (a move
// may appear under several); returns all of them.
inline Mask moves_by_direction(Mask own, Mask opposing, Mask (&by_direction)[DIRECTIONS])
{
    const Mask empty = BOARD_MASK & ~(own | opposing);
    fill_by_direction(
        by_direction, [&](auto d) { return moves_in_direction<decltype(d)::value>(own, opposing, empty); },
        std::make_integer_sequence<int, DIRECTIONS>{});
    return by_direction[0] | by_direction[1] | by_direction[2] | by_direction[3] | by_direction[4] |
           by_direction[5] | by_direction[6] | by_direction[7];
}

// Weights along the rays: `beyond` is the weight of a square's ray, `from`
// the same with the square itself. `from` is padded with zeros to 128
// squares, so that a run end read off the board (square 128, or -1 taken as
// 127) still lands inside the table.
inline constexpr int RAY_WEIGHT_SQUARES = 128;
struct RayWeights {
    std::int16_t beyond[DIRECTIONS][BOARD_CELLS];
    std::int16_t from[DIRECTIONS][RAY_WEIGHT_SQUARES];
};
extern const RayWeights RAY_WEIGHTS;

// A move's run in direction D: the opposing discs from the square next to
// the target up to the first square of the ray that holds none, its end. The
// run turns when its end holds an own disc. run_end needs a ray that does not
// hold opposing discs only.
template <int D>
inline int run_end(int target, Mask opposing)
{
    const Mask stops = RAYS.ray[D][target] & ~opposing;
    return STEP[D] > 0 ? lowest_square(stops) : highest_square(stops);
}

template <int D>
inline Mask run_between(int target, int end)
{
    const Mask ray = RAYS.ray[D][target];
    const Mask end_bit = square_bit(end);
    return STEP[D] > 0 ? ray & (end_bit - 1) : ray & ~((end_bit << 1) - 1);
}

template <int D>
inline int run_weight(int target, int end)
{
    return RAY_WEIGHTS.beyond[D][target] - RAY_WEIGHTS.from[D][end];
}

// The opposing discs that a move on target turns in direction D.
template <int D>
inline Mask flips_in_direction(int target, Mask own, Mask opposing)
{
    if ((RAYS.ray[D][target] & ~opposing) == 0) {
        return 0; // opposing discs up to the edge
    }
    const int end = run_end<D>(target, opposing);
    return (own & square_bit(end)) != 0 ? run_between<D>(target, end) : 0;
}

// Calls visit(square) for each square of a mask, in rising order.
template <class Visit>
inline void for_each_square(Mask squares, Visit&& visit)
{
    for (auto low = static_cast<std::uint64_t>(squares); low != 0; low &= low - 1) {
        visit(__builtin_ctzll(low));
    }
    for (auto high = static_cast<std::uint64_t>(squares >> 64); high != 0; high &= high - 1) {
        visit(64 + __builtin_ctzll(high));
    }
}

// Adds the discs that the move on target turns in direction D, and twice
// their weight to `gain` (they change sides), when it turns any there.
template <int D>
inline void add_turning_run(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing, int& gain,
                            Mask& flips)
{
    if ((by_direction[D] & square_bit(target)) == 0) {
        return;
    }
    const int end = run_end<D>(target, opposing);
    gain += 2 * run_weight<D>(target, end);
    flips |= run_between<D>(target, end);
}

template <int... D>
inline Mask turning_runs(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing, int& gain,
                         std::integer_sequence<int, D...>)
{
    Mask flips = 0;
    (add_turning_run<D>(target, by_direction, opposing, gain, flips), ...);
    return flips;
}

// The discs that the legal move on target turns, `by_direction` being what
// moves_by_direction found; `gain` gets what the move adds to the mover's
// score: its own square's weight and twice the weight of the turned discs.
inline Mask move_flips(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing, int& gain)
{
    gain = SquareWeights[target];
    return turning_runs(target, by_direction, opposing, gain, std::make_integer_sequence<int, DIRECTIONS>{});
}

// The discs that a move on target turns, as counts per direction in the
// order of DirectionSteps, as the move execution takes them.
FlipCounts flip_counts_of_move(int target, Mask own, Mask opposing);

} // namespace kalonde::bitboard
