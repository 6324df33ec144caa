// The vector primitives of the node searches for any processor of the
// architecture: SSE2 where the architecture has it, else square by square.
// search_vectors_avx2.h gives the same functions with the same signatures.
#pragma once

#include "game/bitboard.h"
#include "game/search_context.h"
#include "game/search_tables.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kalonde::portable {

using bitboard::Mask;
using bitboard::moves_by_direction;

// Scans a gain table, which holds a gain for the moves to look at and zero
// elsewhere (a move turns at least one disc, so its gain is at least 2), and
// when asked clears it. A move cuts off when its gain with its square's
// weight exceeds `threshold`.
template <bool Clear>
[[gnu::always_inline]] inline GainScan scan_gains(std::int16_t* table, int threshold)
{
    GainScan scan;
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi16(static_cast<std::int16_t>(threshold));
    const __m128i zero = _mm_setzero_si128();
    __m128i largest = zero;
    std::uint64_t cutting[2] = {0, 0};
    std::uint64_t moves[2] = {0, 0};
    for (int block = 0; block < GAIN_CELLS / 8; ++block) {
        auto* cells = reinterpret_cast<__m128i*>(table + 8 * block);
        const __m128i gains = _mm_load_si128(cells);
        const __m128i weights = _mm_load_si128(reinterpret_cast<const __m128i*>(PADDED_WEIGHTS.weight + 8 * block));
        const __m128i is_move = _mm_cmpgt_epi16(gains, zero);
        const __m128i total = _mm_and_si128(_mm_add_epi16(gains, weights), is_move);
        largest = _mm_max_epi16(largest, total);
        const __m128i cuts = _mm_and_si128(_mm_cmpgt_epi16(total, limit), is_move);
        const auto cut_bits = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(cuts, zero)));
        const auto move_bits = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(is_move, zero)));
        cutting[block / 8] |= cut_bits << (8 * (block % 8));
        moves[block / 8] |= move_bits << (8 * (block % 8));
        if constexpr (Clear) {
            _mm_store_si128(cells, zero);
        }
    }
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 8));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 4));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 2));
    scan.largest = static_cast<std::int16_t>(_mm_cvtsi128_si32(largest));
    scan.cutting = (static_cast<Mask>(cutting[1]) << 64) | cutting[0];
    scan.moves = (static_cast<Mask>(moves[1]) << 64) | moves[0];
#else
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const int gain = table[i];
        if (gain == 0) {
            continue;
        }
        const int total = gain + SquareWeights[i];
        scan.moves |= bitboard::square_bit(i);
        scan.largest = std::max(scan.largest, total);
        if (total > threshold) {
            scan.cutting |= bitboard::square_bit(i);
        }
        if constexpr (Clear) {
            table[i] = 0;
        }
    }
#endif
    return scan;
}

// The moves of the position the gains were found in whose totals cut off a
// child with this threshold: a total above the threshold or above 0,
// whichever is larger (a square that is not a move has a total of 0).
inline Mask cutting_in_base(const LastPlyGains& table, int threshold)
{
    const auto limit = static_cast<std::int16_t>(std::max(threshold, 0));
#if defined(__SSE2__)
    const __m128i limits = _mm_set1_epi16(limit);
    std::uint64_t words[2] = {0, 0};
    for (int block = 0; block < GAIN_CELLS / 8; ++block) {
        const __m128i totals = _mm_load_si128(reinterpret_cast<const __m128i*>(table.totals + 8 * block));
        const __m128i cuts = _mm_cmpgt_epi16(totals, limits);
        const auto bits = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(cuts, _mm_setzero_si128())));
        words[block / 8] |= bits << (8 * (block % 8));
    }
    return (static_cast<Mask>(words[1]) << 64) | words[0];
#else
    Mask cutting = 0;
    for (int square = 0; square < BOARD_CELLS; ++square) {
        if (table.totals[square] > limit) {
            cutting |= bitboard::square_bit(square);
        }
    }
    return cutting;
#endif
}

// The totals of the moves in the table and the largest total below each
// square, from its gains.
inline void note_totals(LastPlyGains& table)
{
    std::int16_t largest = 0;
    for (int square = 0; square < GAIN_CELLS; ++square) {
        const int gain = table.gains[square];
        const auto total = static_cast<std::int16_t>(gain != 0 ? gain + PADDED_WEIGHTS.weight[square] : 0);
        table.totals[square] = total;
        table.largest_below[square] = largest;
        largest = std::max(largest, total);
    }
    table.largest_below[GAIN_CELLS] = largest;
}

// Clears the gains and the runs' gains, which lie one after the other.
inline void clear_gains_and_runs(LastPlyGains& table)
{
    std::memset(static_cast<void*>(&table), 0, sizeof table.gains + sizeof table.run_gains);
}

// Notes the squares that the runs of find_reaching may pass.
inline void note_through(LastPlyGains& table, Mask through)
{
    table.through = through;
}

// The squares whose runs in each direction end on a changed square, passing
// only the squares noted by note_through; returns the squares of all
// directions.
inline Mask find_reaching(const LastPlyGains& table, Mask changed, Mask empty, Mask (&reaching)[DIRECTIONS])
{
    bitboard::reaching_by_direction(changed, table.through, empty, reaching);
    Mask all = 0;
    for (const Mask squares : reaching) {
        all |= squares;
    }
    return all;
}

// Both sides' discs in whatever form mend_run_gain reads: here the masks
// themselves.
struct RunBoards {};

inline RunBoards run_boards(Mask, Mask)
{
    return {};
}

// What the run of the move on target in direction D now adds to its gain.
template <int D>
int mend_run_gain(int target, const RunBoards&, Mask own, Mask opposing)
{
    return bitboard::closed_run_gain<D>(target, own, opposing);
}

} // namespace kalonde::portable
