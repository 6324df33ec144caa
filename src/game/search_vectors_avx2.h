// The vector primitives of the node searches for x86-64 processors with
// AVX2 and the bit-manipulation instructions: the same functions with the same
// signatures as search_vectors_portable.h. Included only where those
// instructions are enabled for the functions it defines.
#pragma once

#include "game/bitboard.h"
#include "game/search_context.h"
#include "game/search_tables.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>

namespace kalonde::avx2 {

using bitboard::Mask;

// The legal moves by direction as in bitboard::moves_by_direction, the eight
// directions four at a time: one vector holds the low words of four
// directions' masks, another their high words, and a shift of a 128-bit mask
// is a shift of both words with the bits that cross from one to the other.
// Directions 0 to 3 look back toward lower squares, 4 to 7 toward higher.
struct WideMasks {
    __m256i low, high;
};

inline WideMasks wide_and(WideMasks a, WideMasks b)
{
    return {_mm256_and_si256(a.low, b.low), _mm256_and_si256(a.high, b.high)};
}

inline WideMasks wide_or(WideMasks a, WideMasks b)
{
    return {_mm256_or_si256(a.low, b.low), _mm256_or_si256(a.high, b.high)};
}

// Every lane moved toward lower squares by its count of bits (1 to 63).
inline WideMasks wide_down(WideMasks m, __m256i count, __m256i rest)
{
    return {_mm256_or_si256(_mm256_srlv_epi64(m.low, count), _mm256_sllv_epi64(m.high, rest)),
            _mm256_srlv_epi64(m.high, count)};
}

// Every lane moved toward higher squares by its count of bits (1 to 63).
inline WideMasks wide_up(WideMasks m, __m256i count, __m256i rest)
{
    return {_mm256_sllv_epi64(m.low, count),
            _mm256_or_si256(_mm256_sllv_epi64(m.high, count), _mm256_srlv_epi64(m.low, rest))};
}

inline WideMasks wide_broadcast(Mask mask)
{
    return {_mm256_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(mask))),
            _mm256_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(mask >> 64)))};
}

// Word w of the squares a run in direction d may pass, and of the squares a
// step back from direction d may land on.
constexpr long long inner_word(int d, int w)
{
    constexpr Mask both_inner = bitboard::NOT_FIRST_COLUMN & bitboard::NOT_LAST_COLUMN;
    const Mask inner = bitboard::STEP[d] % BOARD_SIDE == 0 ? bitboard::BOARD_MASK : both_inner;
    return static_cast<long long>(static_cast<std::uint64_t>(inner >> (64 * w)));
}

constexpr long long landing_back_word(int d, int w)
{
    const Mask landing = bitboard::LANDING[(d + DIRECTIONS / 2) % DIRECTIONS];
    return static_cast<long long>(static_cast<std::uint64_t>(landing >> (64 * w)));
}

constexpr long long step_size(int d)
{
    return bitboard::STEP[d] < 0 ? -bitboard::STEP[d] : bitboard::STEP[d];
}

template <int First>
WideMasks wide_inner()
{
    constexpr auto word = inner_word;
    return {_mm256_setr_epi64x(word(First, 0), word(First + 1, 0), word(First + 2, 0), word(First + 3, 0)),
            _mm256_setr_epi64x(word(First, 1), word(First + 1, 1), word(First + 2, 1), word(First + 3, 1))};
}

template <int First>
WideMasks wide_landing_back()
{
    constexpr auto word = landing_back_word;
    return {_mm256_setr_epi64x(word(First, 0), word(First + 1, 0), word(First + 2, 0), word(First + 3, 0)),
            _mm256_setr_epi64x(word(First, 1), word(First + 1, 1), word(First + 2, 1), word(First + 3, 1))};
}

// The shift counts of the fills for the four directions First .. First + 3:
// one, two and four steps, and what a word then passes to the other.
struct WideSteps {
    __m256i one, one_rest, two, two_rest, four, four_rest;
};

template <int First>
WideSteps wide_steps()
{
    constexpr long long s0 = step_size(First), s1 = step_size(First + 1), s2 = step_size(First + 2),
                        s3 = step_size(First + 3);
    return {_mm256_setr_epi64x(s0, s1, s2, s3),
            _mm256_setr_epi64x(64 - s0, 64 - s1, 64 - s2, 64 - s3),
            _mm256_setr_epi64x(2 * s0, 2 * s1, 2 * s2, 2 * s3),
            _mm256_setr_epi64x(64 - 2 * s0, 64 - 2 * s1, 64 - 2 * s2, 64 - 2 * s3),
            _mm256_setr_epi64x(4 * s0, 4 * s1, 4 * s2, 4 * s3),
            _mm256_setr_epi64x(64 - 4 * s0, 64 - 4 * s1, 64 - 4 * s2, 64 - 4 * s3)};
}

// The fill of moves_in_direction for the four directions First .. First + 3,
// whose way back is Move (wide_down or wide_up) by the step's size.
template <int First, WideMasks (*Move)(WideMasks, __m256i, __m256i)>
WideMasks wide_fill(WideMasks own, WideMasks opposing, WideMasks empty)
{
    const WideSteps steps = wide_steps<First>();
    WideMasks pro = wide_and(opposing, wide_inner<First>());
    WideMasks run = wide_and(Move(own, steps.one, steps.one_rest), pro);
    run = wide_or(run, wide_and(pro, Move(run, steps.one, steps.one_rest)));
    pro = wide_and(pro, Move(pro, steps.one, steps.one_rest));
    run = wide_or(run, wide_and(pro, Move(run, steps.two, steps.two_rest)));
    pro = wide_and(pro, Move(pro, steps.two, steps.two_rest));
    run = wide_or(run, wide_and(pro, Move(run, steps.four, steps.four_rest)));
    return wide_and(Move(run, steps.one, steps.one_rest), empty);
}

// Four directions' masks in memory, low words and high words, three times.
using WideThrough = std::uint64_t[3][2][4];

inline void wide_store(std::uint64_t (&words)[2][4], WideMasks m)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(words[0]), m.low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(words[1]), m.high);
}

inline WideMasks wide_load(const std::uint64_t (&words)[2][4])
{
    return {_mm256_load_si256(reinterpret_cast<const __m256i*>(words[0])),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(words[1]))};
}

// The fill of reaching_in_direction for the four directions First .. First + 3,
// in two parts: wide_through finds, once for the position the runs start
// from, the discs a run may pass and those of them followed by one and by
// three more; wide_reach grows the runs back from each set of changed
// squares over them.
template <int First, WideMasks (*Move)(WideMasks, __m256i, __m256i)>
void wide_through(WideMasks through, WideThrough& out)
{
    const WideSteps steps = wide_steps<First>();
    WideMasks pro = wide_and(through, wide_inner<First>());
    wide_store(out[0], pro);
    pro = wide_and(pro, Move(pro, steps.one, steps.one_rest));
    wide_store(out[1], pro);
    pro = wide_and(pro, Move(pro, steps.two, steps.two_rest));
    wide_store(out[2], pro);
}

template <int First, WideMasks (*Move)(WideMasks, __m256i, __m256i)>
WideMasks wide_reach(WideMasks changed, const WideThrough& through, WideMasks empty)
{
    const WideSteps steps = wide_steps<First>();
    const WideMasks pro = wide_load(through[0]);
    const WideMasks next = Move(changed, steps.one, steps.one_rest);
    WideMasks run = wide_and(next, pro);
    run = wide_or(run, wide_and(pro, Move(run, steps.one, steps.one_rest)));
    run = wide_or(run, wide_and(wide_load(through[1]), Move(run, steps.two, steps.two_rest)));
    run = wide_or(run, wide_and(wide_load(through[2]), Move(run, steps.four, steps.four_rest)));
    const WideMasks landed =
        wide_or(Move(run, steps.one, steps.one_rest), wide_and(next, wide_landing_back<First>()));
    return wide_and(landed, empty);
}

// The masks of the eight directions, four in each half, sorted by direction.
inline void wide_sort(WideMasks first, WideMasks last, Mask (&by_direction)[DIRECTIONS])
{
    alignas(32) std::uint64_t words[4][4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(words[0]), first.low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(words[1]), first.high);
    _mm256_store_si256(reinterpret_cast<__m256i*>(words[2]), last.low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(words[3]), last.high);
    for (int d = 0; d < DIRECTIONS / 2; ++d) {
        by_direction[d] = (static_cast<Mask>(words[1][d]) << 64) | words[0][d];
        by_direction[d + 4] = (static_cast<Mask>(words[3][d]) << 64) | words[2][d];
    }
}

// The union of the eight directions' masks.
inline Mask wide_union(WideMasks first, WideMasks last)
{
    const __m256i all_low = _mm256_or_si256(first.low, last.low);
    const __m256i all_high = _mm256_or_si256(first.high, last.high);
    const __m128i low2 = _mm_or_si128(_mm256_castsi256_si128(all_low), _mm256_extracti128_si256(all_low, 1));
    const __m128i high2 = _mm_or_si128(_mm256_castsi256_si128(all_high), _mm256_extracti128_si256(all_high, 1));
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(low2, _mm_unpackhi_epi64(low2, low2))));
    const auto high =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(high2, _mm_unpackhi_epi64(high2, high2))));
    return (static_cast<Mask>(high) << 64) | low;
}

inline Mask moves_by_direction(Mask own, Mask opposing, Mask (&by_direction)[DIRECTIONS])
{
    const WideMasks own_w = wide_broadcast(own);
    const WideMasks opposing_w = wide_broadcast(opposing);
    const WideMasks empty = wide_broadcast(bitboard::BOARD_MASK & ~(own | opposing));
    const WideMasks first = wide_fill<0, wide_down>(own_w, opposing_w, empty);
    const WideMasks last = wide_fill<4, wide_up>(own_w, opposing_w, empty);
    wide_sort(first, last, by_direction);
    return wide_union(first, last);
}

// Notes the squares that the runs of find_reaching may pass.
inline void note_through(LastPlyGains& table, Mask through)
{
    const WideMasks through_w = wide_broadcast(through);
    wide_through<0, wide_down>(through_w, table.reach_through[0]);
    wide_through<4, wide_up>(through_w, table.reach_through[1]);
    table.through = through;
}

// The squares whose runs in each direction end on a changed square, passing
// only the squares noted by note_through (as bitboard::reaching_by_direction);
// returns the squares of all directions.
inline Mask find_reaching(const LastPlyGains& table, Mask changed, Mask empty_mask, Mask (&by_direction)[DIRECTIONS])
{
    const WideMasks changed_w = wide_broadcast(changed);
    const WideMasks empty = wide_broadcast(empty_mask);
    const WideMasks first = wide_reach<0, wide_down>(changed_w, table.reach_through[0], empty);
    const WideMasks last = wide_reach<4, wide_up>(changed_w, table.reach_through[1], empty);
    wide_sort(first, last, by_direction);
    return wide_union(first, last);
}

// One bit per square of two vectors of sixteen 0 / -1 values: the packing
// interleaves their 128-bit halves, the permutation puts them back in order.
inline std::uint64_t block_bits(__m256i first, __m256i second)
{
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), 0xD8);
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(packed)));
}

// The moves and the cuts of one block of sixteen squares of a gain table, as
// 0 / -1 per square; the block's totals raise `largest`.
struct GainBlock {
    __m256i moves, cuts;
};

template <bool Clear>
inline GainBlock scan_gain_block(std::int16_t* table, int block, __m256i limit, __m256i& largest)
{
    const __m256i zero = _mm256_setzero_si256();
    auto* cells = reinterpret_cast<__m256i*>(table + 16 * block);
    const __m256i gains = _mm256_load_si256(cells);
    const __m256i weights = _mm256_load_si256(reinterpret_cast<const __m256i*>(PADDED_WEIGHTS.weight + 16 * block));
    const __m256i is_move = _mm256_cmpgt_epi16(gains, zero);
    const __m256i total = _mm256_and_si256(_mm256_add_epi16(gains, weights), is_move);
    largest = _mm256_max_epi16(largest, total);
    if constexpr (Clear) {
        _mm256_store_si256(cells, zero);
    }
    return GainBlock{is_move, _mm256_cmpgt_epi16(total, limit)};
}

// Scans a gain table, which holds a gain for the moves to look at and zero
// elsewhere (a move turns at least one disc, so its gain is at least 2), and
// when asked clears it. A move cuts off when its gain with its square's
// weight exceeds `threshold`.
template <bool Clear>
[[gnu::always_inline]] inline GainScan scan_gains(std::int16_t* table, int threshold)
{
    GainScan scan;
    // A move's total is at least 3 and other squares' is 0, so a cut is a
    // total above the threshold or above 0, whichever is larger.
    const __m256i limit = _mm256_set1_epi16(static_cast<std::int16_t>(std::max(threshold, 0)));
    __m256i largest = _mm256_setzero_si256();
    static_assert(GAIN_CELLS == 7 * 16, "the scan is unrolled for seven blocks");
    const GainBlock b0 = scan_gain_block<Clear>(table, 0, limit, largest);
    const GainBlock b1 = scan_gain_block<Clear>(table, 1, limit, largest);
    const GainBlock b2 = scan_gain_block<Clear>(table, 2, limit, largest);
    const GainBlock b3 = scan_gain_block<Clear>(table, 3, limit, largest);
    const GainBlock b4 = scan_gain_block<Clear>(table, 4, limit, largest);
    const GainBlock b5 = scan_gain_block<Clear>(table, 5, limit, largest);
    const GainBlock b6 = scan_gain_block<Clear>(table, 6, limit, largest);
    const std::uint64_t cut_low = block_bits(b0.cuts, b1.cuts) | (block_bits(b2.cuts, b3.cuts) << 32);
    const std::uint64_t move_low = block_bits(b0.moves, b1.moves) | (block_bits(b2.moves, b3.moves) << 32);
    const std::uint64_t cut_high = block_bits(b4.cuts, b5.cuts);
    const std::uint64_t move_high = block_bits(b4.moves, b5.moves);
    const std::uint64_t last = block_bits(b6.cuts, b6.moves); // cuts low, moves high
    __m128i folded = _mm_max_epi16(_mm256_castsi256_si128(largest), _mm256_extracti128_si256(largest, 1));
    folded = _mm_max_epi16(folded, _mm_srli_si128(folded, 8));
    folded = _mm_max_epi16(folded, _mm_srli_si128(folded, 4));
    folded = _mm_max_epi16(folded, _mm_srli_si128(folded, 2));
    scan.largest = static_cast<std::int16_t>(_mm_cvtsi128_si32(folded));
    scan.cutting = (static_cast<Mask>(cut_high | ((last & 0xFFFFu) << 32)) << 64) | cut_low;
    scan.moves = (static_cast<Mask>(move_high | ((last >> 16) << 32)) << 64) | move_low;
    return scan;
}

inline __m256i total_cuts(const LastPlyGains& table, int block, __m256i limits)
{
    return _mm256_cmpgt_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(table.totals + 16 * block)), limits);
}

// The moves of the position the gains were found in whose totals cut off a
// child with this threshold: a total above the threshold or above 0,
// whichever is larger (a square that is not a move has a total of 0).
inline Mask cutting_in_base(const LastPlyGains& table, int threshold)
{
    const __m256i limits = _mm256_set1_epi16(static_cast<std::int16_t>(std::max(threshold, 0)));
    static_assert(GAIN_CELLS == 7 * 16, "the scan is unrolled for seven blocks");
    const std::uint64_t low = block_bits(total_cuts(table, 0, limits), total_cuts(table, 1, limits)) |
                              (block_bits(total_cuts(table, 2, limits), total_cuts(table, 3, limits)) << 32);
    const std::uint64_t high = block_bits(total_cuts(table, 4, limits), total_cuts(table, 5, limits)) |
                               (block_bits(total_cuts(table, 6, limits), _mm256_setzero_si256()) << 32);
    return (static_cast<Mask>(high) << 64) | low;
}

// The totals of the moves in the table and the largest total below each
// square, from its gains.
inline void note_totals(LastPlyGains& table)
{
    // Totals are at least 0, so shifting zeros in keeps a running largest.
    __m256i carry = _mm256_setzero_si256(); // the largest so far, in every lane
    table.largest_below[0] = 0;
    for (int block = 0; block < GAIN_CELLS / 16; ++block) {
        const __m256i gains = _mm256_load_si256(reinterpret_cast<const __m256i*>(table.gains + 16 * block));
        const __m256i weights =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(PADDED_WEIGHTS.weight + 16 * block));
        const __m256i is_move = _mm256_cmpgt_epi16(gains, _mm256_setzero_si256());
        const __m256i totals = _mm256_and_si256(_mm256_add_epi16(gains, weights), is_move);
        _mm256_store_si256(reinterpret_cast<__m256i*>(table.totals + 16 * block), totals);
        __m256i running = _mm256_max_epi16(totals, _mm256_slli_si256(totals, 2));
        running = _mm256_max_epi16(running, _mm256_slli_si256(running, 4));
        running = _mm256_max_epi16(running, _mm256_slli_si256(running, 8));
        // The low half's largest into every lane of the high half.
        const __m256i low_last = _mm256_shufflehi_epi16(running, 0xFF);
        const __m256i low_spread = _mm256_permute2x128_si256(_mm256_unpackhi_epi64(low_last, low_last),
                                                              _mm256_unpackhi_epi64(low_last, low_last), 0x08);
        running = _mm256_max_epi16(_mm256_max_epi16(running, low_spread), carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(table.largest_below + 1 + 16 * block), running);
        const __m256i high_last = _mm256_shufflehi_epi16(running, 0xFF);
        const __m256i high_spread = _mm256_unpackhi_epi64(high_last, high_last);
        carry = _mm256_permute2x128_si256(high_spread, high_spread, 0x11);
    }
}

// Clears the gains and the runs' gains, which lie one after the other, with
// vector stores: a string store's start-up costs as much as the area.
inline void clear_gains_and_runs(LastPlyGains& table)
{
    constexpr std::size_t vector_bytes = 32;
    constexpr std::size_t cleared = sizeof table.gains + sizeof table.run_gains;
    static_assert(sizeof(__m256i) == vector_bytes && cleared % vector_bytes == 0,
                  "the area is cleared in whole vectors");
    auto* area = reinterpret_cast<__m256i*>(&table);
#pragma GCC unroll 64
    for (std::size_t block = 0; block < cleared / vector_bytes; ++block) {
        _mm256_store_si256(area + block, _mm256_setzero_si256());
    }
}

inline RunBoard run_board(Mask discs)
{
    RunBoard board{};
    board.words[1] = static_cast<std::uint64_t>(discs);
    board.words[2] = static_cast<std::uint64_t>(discs >> 64);
    return board;
}

inline std::uint64_t window_word(const RunBoard& board, int byte)
{
    std::uint64_t word;
    __builtin_memcpy(&word, reinterpret_cast<const unsigned char*>(board.words) + byte, sizeof word);
    return word;
}

// Both sides' discs in the layout the windows read. They are laid out before
// the reaching fill, so that their stores are done by the time the windows
// read them.
struct RunBoards {
    RunBoard own, opposing;
};

inline RunBoards run_boards(Mask own, Mask opposing)
{
    return {run_board(own), run_board(opposing)};
}

// bitboard::closed_run_gain, kept out of the loops that seldom need it.
template <int D>
[[gnu::noinline, gnu::cold]] int long_run_gain(int target, Mask own, Mask opposing)
{
    return bitboard::closed_run_gain<D>(target, own, opposing);
}

// What the run of the move on target in direction D now adds to its gain
// (bitboard::closed_run_gain), read through the ray's window; only a run that
// fills a window which does not show the whole ray is left to
// closed_run_gain.
template <int D>
int mend_run_gain(int target, const RunBoards& boards, Mask own, Mask opposing)
{
    const RunWindows& windows = RUN_WINDOWS;
    const int byte = windows.byte[D][target];
    const unsigned shift = windows.shift[D][target];
    const std::uint64_t ray = windows.ray[D][target];
    const unsigned whole = windows.whole[D][target];
    std::uint64_t opposing_word = window_word(boards.opposing, byte);
    std::uint64_t own_word = window_word(boards.own, byte);
    unsigned end;
    std::uint64_t closed;
    if constexpr (bitboard::STEP[D] > 0) {
        opposing_word >>= shift;
        own_word >>= shift;
        const std::uint64_t stops = ray & ~opposing_word;
        if ((stops | whole) == 0) {
            return long_run_gain<D>(target, own, opposing);
        }
        const auto run = static_cast<unsigned>(std::countr_zero(stops));
        end = static_cast<unsigned>(target + bitboard::STEP[D]) + run;
        closed = (own_word >> (run & 63)) & 1; // no stop: the ray's first square, not own
    } else {
        opposing_word <<= shift;
        own_word <<= shift;
        const std::uint64_t stops = ray & ~opposing_word;
        if ((stops | whole) == 0) {
            return long_run_gain<D>(target, own, opposing);
        }
        const auto run = static_cast<unsigned>(std::countl_zero(stops));
        end = static_cast<unsigned>(target + bitboard::STEP[D]) - run;
        closed = (own_word << (run & 63)) >> 63;
    }
    const int gain = 2 * (bitboard::RAY_WEIGHTS.beyond[D][target] - bitboard::RAY_WEIGHTS.from[D][end & 127]);
    return gain & -static_cast<int>(closed);
}

} // namespace kalonde::avx2
