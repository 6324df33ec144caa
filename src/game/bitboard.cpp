#include "game/bitboard.h"

namespace kalonde::bitboard {

namespace {

// Turned discs all lie on the ray, next to each other from the target on, so
// their number is the count of set bits.
std::int16_t squares_in(Mask squares)
{
    std::int16_t count = 0;
    for (; squares != 0; squares &= squares - 1) {
        ++count;
    }
    return count;
}

// The sum of SquareWeights over the squares of a mask (a move turns only a
// few discs, so the set bits are visited one by one).
int weight_of(Mask squares)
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

RayWeights make_ray_weights()
{
    RayWeights table{};
    for (int d = 0; d < DIRECTIONS; ++d) {
        for (int index = 0; index < BOARD_CELLS; ++index) {
            table.beyond[d][index] = static_cast<std::int16_t>(weight_of(RAYS.ray[d][index]));
            table.from[d][index] = static_cast<std::int16_t>(table.beyond[d][index] + SquareWeights[index]);
        }
    }
    return table;
}

} // namespace

const RayWeights RAY_WEIGHTS = make_ray_weights();

FlipCounts flip_counts_of_move(int target, Mask own, Mask opposing)
{
    return {
        squares_in(flips_in_direction<0>(target, own, opposing)),
        squares_in(flips_in_direction<1>(target, own, opposing)),
        squares_in(flips_in_direction<2>(target, own, opposing)),
        squares_in(flips_in_direction<3>(target, own, opposing)),
        squares_in(flips_in_direction<4>(target, own, opposing)),
        squares_in(flips_in_direction<5>(target, own, opposing)),
        squares_in(flips_in_direction<6>(target, own, opposing)),
        squares_in(flips_in_direction<7>(target, own, opposing)),
    };
}

} // namespace kalonde::bitboard
