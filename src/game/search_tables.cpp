/*
 * Computes the constant weights and run windows. For each direction and square it picks eight
 * RunBoard bytes that start or end at the ray's first square, then tests which ray squares survive
 * the shift. mend_run_gain combines the four window arrays, so they must share one bit numbering.
 */
#include "game/search_tables.h"

#include <algorithm>

namespace kalonde {

namespace {

using bitboard::Mask;

PaddedWeights make_padded_weights()
{
    PaddedWeights table{};
    // The cells past the copy stay zero, since scans load whole blocks of sixteen.
    std::copy(SquareWeights.begin(), SquareWeights.end(), table.weight);
    return table;
}

RunWindows make_run_windows()
{
    RunWindows table{};
    for (int d = 0; d < DIRECTIONS; ++d) {
        const int step = bitboard::STEP[d];
        for (int index = 0; index < BOARD_CELLS; ++index) {
            const Mask ray = bitboard::RAYS.ray[d][index];
            if (ray == 0) {
                table.whole[d][index] = 1; // reads the zero bytes before the board: no run, no gain
                continue;
            }
            const int first = index + step;
            std::uint8_t byte;
            std::uint8_t shift;
            int low_bit; // the board bit that window bit 0 shows
            if (step > 0) {
                // First square 13 gives byte 9 and shift 5, so bit 0 shows square 13.
                byte = static_cast<std::uint8_t>(RUN_BOARD_PAD + first / 8);
                shift = static_cast<std::uint8_t>(first % 8);
                low_bit = first;
            } else {
                // Adding 64 keeps the dividend positive. First square 20 gives -5, so byte 3,
                // shift 3 and low_bit -43, which puts square 20 at bit 63.
                const int rounded = (first + 64 - 56) / 8 - 8; // rounded down
                byte = static_cast<std::uint8_t>(RUN_BOARD_PAD + rounded);
                shift = static_cast<std::uint8_t>(63 - (first - 8 * rounded));
                low_bit = 8 * rounded - shift;
            }
            std::uint64_t shown_ray = 0;
            bool whole = true;
            for (int square = 0; square < BOARD_CELLS; ++square) {
                if ((ray & bitboard::square_bit(square)) == 0) {
                    continue;
                }
                const int bit = square - low_bit;
                // Shifted-in zeros would pass for stops if their squares stayed in the ray.
                const bool shown = step > 0 ? bit < 64 - shift : bit >= shift;
                if (shown) {
                    shown_ray |= std::uint64_t{1} << bit;
                } else {
                    whole = false;
                }
            }
            table.ray[d][index] = shown_ray;
            table.byte[d][index] = byte;
            table.shift[d][index] = shift;
            table.whole[d][index] = whole ? 1 : 0;
        }
    }
    return table;
}

} // namespace

const PaddedWeights PADDED_WEIGHTS = make_padded_weights();
const RunWindows RUN_WINDOWS = make_run_windows();

} // namespace kalonde
