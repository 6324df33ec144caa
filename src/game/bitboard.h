// The board as two 100-bit masks, one per side, for the computer player's
// search: bit i is the square of cell index i (row * 10 + column), so rising
// bit order is the order in which the squares are tried. A one-square step in
// a direction is a shift by the direction's index step, with the squares
// that a step across the left or right edge would wrap onto masked off.
#pragma once

#include "game/board.h"

#include <cstdint>

namespace kalonde::bitboard {

__extension__ typedef unsigned __int128 Mask;

inline constexpr Mask ONE = 1;
inline constexpr Mask BOARD_MASK = (ONE << BOARD_CELLS) - 1;

constexpr Mask square_bit(int index)
{
    return ONE << index;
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

inline Mask highest_bit(Mask mask)
{
    const auto high = static_cast<std::uint64_t>(mask >> 64);
    if (high != 0) {
        return ONE << (127 - __builtin_clzll(high));
    }
    const auto low = static_cast<std::uint64_t>(mask);
    return low != 0 ? ONE << (63 - __builtin_clzll(low)) : 0;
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

// The empty squares on which `own` may move turning discs in direction D:
// seen from such a square, an unbroken run of `opposing` discs starts next
// to it in direction D and is closed by an own disc. The runs are found from
// the own discs backwards, grown 1, 2 and 4 squares at a time, enough for
// the longest run of 8.
template <int D>
inline Mask moves_in_direction(Mask own, Mask opposing, Mask empty)
{
    constexpr int B = (D + DIRECTIONS / 2) % DIRECTIONS; // the way back
    Mask pro = opposing & LANDING[B];
    Mask run = shift<B>(own, 1) & pro;
    run |= pro & shift<B>(run, 1);
    pro &= shift<B>(pro, 1);
    run |= pro & shift<B>(run, 2);
    pro &= shift<B>(pro, 2);
    run |= pro & shift<B>(run, 4);
    return shift<B>(run, 1) & LANDING[B] & empty;
}

// The legal moves sorted by the directions in which they turn discs (a move
// may appear under several); returns all of them.
inline Mask moves_by_direction(Mask own, Mask opposing, Mask (&by_direction)[DIRECTIONS])
{
    const Mask empty = BOARD_MASK & ~(own | opposing);
    by_direction[0] = moves_in_direction<0>(own, opposing, empty);
    by_direction[1] = moves_in_direction<1>(own, opposing, empty);
    by_direction[2] = moves_in_direction<2>(own, opposing, empty);
    by_direction[3] = moves_in_direction<3>(own, opposing, empty);
    by_direction[4] = moves_in_direction<4>(own, opposing, empty);
    by_direction[5] = moves_in_direction<5>(own, opposing, empty);
    by_direction[6] = moves_in_direction<6>(own, opposing, empty);
    by_direction[7] = moves_in_direction<7>(own, opposing, empty);
    return by_direction[0] | by_direction[1] | by_direction[2] | by_direction[3] | by_direction[4] |
           by_direction[5] | by_direction[6] | by_direction[7];
}

inline Mask legal_moves(Mask own, Mask opposing)
{
    const Mask empty = BOARD_MASK & ~(own | opposing);
    return moves_in_direction<0>(own, opposing, empty) | moves_in_direction<1>(own, opposing, empty) |
           moves_in_direction<2>(own, opposing, empty) | moves_in_direction<3>(own, opposing, empty) |
           moves_in_direction<4>(own, opposing, empty) | moves_in_direction<5>(own, opposing, empty) |
           moves_in_direction<6>(own, opposing, empty) | moves_in_direction<7>(own, opposing, empty);
}

// The opposing discs that a move on `target` turns in direction D: the run
// of opposing discs next to the target, when the first square after it on
// the board holds an own disc.
template <int D>
inline Mask flips_in_direction(int target, Mask own, Mask opposing)
{
    const Mask ray = RAYS.ray[D][target];
    const Mask stops = ray & ~opposing;
    if constexpr (STEP[D] > 0) {
        const Mask first = stops & (0 - stops);
        return (first & own) != 0 ? ray & (first - 1) : 0;
    } else {
        const Mask first = highest_bit(stops);
        return (first & own) != 0 ? ray & ~((first << 1) - 1) : 0;
    }
}

inline Mask flips_of_move(int target, Mask own, Mask opposing)
{
    return flips_in_direction<0>(target, own, opposing) | flips_in_direction<1>(target, own, opposing) |
           flips_in_direction<2>(target, own, opposing) | flips_in_direction<3>(target, own, opposing) |
           flips_in_direction<4>(target, own, opposing) | flips_in_direction<5>(target, own, opposing) |
           flips_in_direction<6>(target, own, opposing) | flips_in_direction<7>(target, own, opposing);
}

// The same move as counts per direction, as the move execution takes them.
FlipCounts flip_counts_of_move(int target, Mask own, Mask opposing);

// Weights along the rays: `beyond` is the weight of a square's ray, `from`
// the same with the square itself.
struct RayWeights {
    std::int16_t beyond[DIRECTIONS][BOARD_CELLS];
    std::int16_t from[DIRECTIONS][BOARD_CELLS];
};
extern const RayWeights RAY_WEIGHTS;

// The weight of the discs that a move on target turns in direction D, for a
// move known to turn discs there: the run ends at the first square of the ray
// that holds no opposing disc.
template <int D>
inline int run_weight(int target, Mask opposing)
{
    const Mask stops = RAYS.ray[D][target] & ~opposing;
    const int stop = STEP[D] > 0 ? lowest_square(stops) : highest_square(stops);
    return RAY_WEIGHTS.beyond[D][target] - RAY_WEIGHTS.from[D][stop];
}

// The sum of SquareWeights over the squares of a mask (a move turns only a
// few discs, so the set bits are visited one by one).
inline int weight_of(Mask squares)
{
    int sum = 0;
    for (auto low = static_cast<std::uint64_t>(squares); low != 0; low &= low - 1) {
        sum += SquareWeights[__builtin_ctzll(low)];
    }
    for (auto high = static_cast<std::uint64_t>(squares >> 64); high != 0; high &= high - 1) {
        sum += SquareWeights[64 + __builtin_ctzll(high)];
    }
    return sum;
}

} // namespace kalonde::bitboard
