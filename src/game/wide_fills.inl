// Included by search.cpp inside each copy of the node searches: the move
// fills of the AVX2 copy, four directions at a time; the portable copy
// uses the bitboard ones.

#if KALONDE_AVX2_PASS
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

template <int First>
WideMasks wide_inner()
{
    constexpr auto word = [](int d, int w) {
        constexpr Mask both_inner = bitboard::NOT_FIRST_COLUMN & bitboard::NOT_LAST_COLUMN;
        const Mask inner = bitboard::STEP[d] % BOARD_SIDE == 0 ? bitboard::BOARD_MASK : both_inner;
        return static_cast<long long>(static_cast<std::uint64_t>(inner >> (64 * w)));
    };
    return {_mm256_setr_epi64x(word(First, 0), word(First + 1, 0), word(First + 2, 0), word(First + 3, 0)),
            _mm256_setr_epi64x(word(First, 1), word(First + 1, 1), word(First + 2, 1), word(First + 3, 1))};
}

template <int First>
WideMasks wide_landing_back()
{
    constexpr auto word = [](int d, int w) {
        const Mask landing = bitboard::LANDING[(d + DIRECTIONS / 2) % DIRECTIONS];
        return static_cast<long long>(static_cast<std::uint64_t>(landing >> (64 * w)));
    };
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
    constexpr auto size = [](int d) { return bitboard::STEP[d] < 0 ? -bitboard::STEP[d] : bitboard::STEP[d]; };
    constexpr long long s0 = size(First), s1 = size(First + 1), s2 = size(First + 2), s3 = size(First + 3);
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

// The squares that the runs of bitboard::reaching_by_direction may pass, into
// the table.
inline void note_through(LastPlyGains& table, Mask through)
{
    const WideMasks through_w = wide_broadcast(through);
    wide_through<0, wide_down>(through_w, table.reach_through[0]);
    wide_through<4, wide_up>(through_w, table.reach_through[1]);
}

// bitboard::reaching_by_direction with the squares to pass noted by
// note_through.
// Returns the squares of all directions.
inline Mask reaching_through_table(const LastPlyGains& table, Mask changed, Mask empty_mask,
                                   Mask (&by_direction)[DIRECTIONS])
{
    const WideMasks changed_w = wide_broadcast(changed);
    const WideMasks empty = wide_broadcast(empty_mask);
    const WideMasks first = wide_reach<0, wide_down>(changed_w, table.reach_through[0], empty);
    const WideMasks last = wide_reach<4, wide_up>(changed_w, table.reach_through[1], empty);
    wide_sort(first, last, by_direction);
    return wide_union(first, last);
}
#else
using bitboard::moves_by_direction;
#endif
