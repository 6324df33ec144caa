// Tables the node searches read, built once at start: the square weights
// padded to the gain tables' length, and the 64-bit windows through which the
// AVX2 copy reads a run along a ray.
#pragma once

#include "game/bitboard.h"
#include "game/search_context.h"

#include <cstdint>

namespace kalonde {

// SquareWeights padded with zeros to the gain tables' length.
struct PaddedWeights {
    alignas(32) std::int16_t weight[GAIN_CELLS];
};
extern const PaddedWeights PADDED_WEIGHTS;

// A side's discs in the byte layout the windows read, with zero bytes around
// the board so that every window stays inside.
inline constexpr int RUN_BOARD_PAD = 8;
struct RunBoard {
    alignas(32) std::uint64_t words[4];
};

// A square's ray in direction d as seen through a 64-bit window read from a
// side's discs laid out as bytes (`RunBoard`): 8 bytes load from `byte` and
// move by `shift` bits, right for a rising direction (bit i is then the i-th
// square after the ray's first), left for a falling one (bit 63 - i is the
// i-th square before its first). `ray` holds the ray's squares that the
// window shows; `whole` is non-zero when it shows them all.
struct RunWindows {
    std::uint64_t ray[DIRECTIONS][BOARD_CELLS];
    std::uint8_t byte[DIRECTIONS][BOARD_CELLS];
    std::uint8_t shift[DIRECTIONS][BOARD_CELLS];
    std::uint8_t whole[DIRECTIONS][BOARD_CELLS];
};
extern const RunWindows RUN_WINDOWS;

// What a scan of a last-ply node's gain table finds: its moves, the moves
// whose value would cut the node off, and the largest gain of a move (its
// own square's weight included).
struct GainScan {
    bitboard::Mask moves = 0;
    bitboard::Mask cutting = 0;
    int largest = 0;
};

} // namespace kalonde
