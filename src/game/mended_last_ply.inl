// Included by search.cpp inside each copy of the node searches: the last ply
// mended from the gains that a node two plies above the scoring depth
// found once, for each of its children one move away.

// What the run of the move on target in direction D adds to its gain: twice
// the run's weight when an own disc closes it, else nothing. Without
// branches: the end is off the board when opposing discs reach the edge.
template <int D>
int closed_run_gain(int target, Mask own, Mask opposing)
{
    const Mask stops = bitboard::RAYS.ray[D][target] & ~opposing;
    const auto low = static_cast<std::uint64_t>(stops);
    const auto high = static_cast<std::uint64_t>(stops >> 64);
    int end;
    if constexpr (bitboard::STEP[D] > 0) {
        end = std::countr_zero(low) + (low == 0 ? std::countr_zero(high) : 0); // 128: none
    } else {
        end = 127 - std::countl_zero(high) - (high == 0 ? std::countl_zero(low) : 0); // -1: none
    }
    const bool on_board = static_cast<unsigned>(end) < static_cast<unsigned>(BOARD_CELLS);
    const int square = on_board ? end : target;
    const bool closed = on_board && ((own >> square) & 1) != 0;
    return closed ? 2 * bitboard::run_weight<D>(target, square) : 0;
}

#if KALONDE_AVX2_PASS
RunBoard run_board(Mask discs)
{
    RunBoard board{};
    board.words[1] = static_cast<std::uint64_t>(discs);
    board.words[2] = static_cast<std::uint64_t>(discs >> 64);
    return board;
}

std::uint64_t window_word(const RunBoard& board, int byte)
{
    std::uint64_t word;
    __builtin_memcpy(&word, reinterpret_cast<const unsigned char*>(board.words) + byte, sizeof word);
    return word;
}

// closed_run_gain, kept out of the loops that seldom need it.
template <int D>
[[gnu::noinline, gnu::cold]] int long_run_gain(int target, Mask own, Mask opposing)
{
    return closed_run_gain<D>(target, own, opposing);
}

// closed_run_gain through the ray's window; only a run that fills a window
// which does not show the whole ray is left to closed_run_gain.
template <int D>
int window_run_gain(int target, const RunBoard& own_board, const RunBoard& opposing_board, Mask own, Mask opposing)
{
    const RunWindows& windows = RUN_WINDOWS;
    const int byte = windows.byte[D][target];
    const unsigned shift = windows.shift[D][target];
    const std::uint64_t ray = windows.ray[D][target];
    const unsigned whole = windows.whole[D][target];
    std::uint64_t opposing_word = window_word(opposing_board, byte);
    std::uint64_t own_word = window_word(own_board, byte);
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
    const int gain = windows.weights.beyond[D][target] - windows.weights.from[D][end & 127];
    return gain & -static_cast<int>(closed);
}
#endif

// The gains of side S's moves in `position`, run by run, into the last-ply
// table.
template <int D>
void note_runs(LastPlyGains& table, Mask moves, Mask opposing)
{
    visit_squares(moves, [&](int target) {
        const int gain = 2 * bitboard::run_weight<D>(target, bitboard::run_end<D>(target, opposing));
        table.run_gains[D][target] = static_cast<std::int16_t>(gain);
        table.gains[target] = static_cast<std::int16_t>(table.gains[target] + gain);
        return true;
    });
}

// The totals of the moves in the table and the largest total below each
// square, from its gains.
inline void note_totals(LastPlyGains& table)
{
#if KALONDE_AVX2_PASS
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
#else
    std::int16_t largest = 0;
    for (int square = 0; square < GAIN_CELLS; ++square) {
        const int gain = table.gains[square];
        const auto total = static_cast<std::int16_t>(gain != 0 ? gain + PADDED_WEIGHTS.weight[square] : 0);
        table.totals[square] = total;
        table.largest_below[square] = largest;
        largest = std::max(largest, total);
    }
    table.largest_below[GAIN_CELLS] = largest;
#endif
}

template <Side S, int... D>
void find_last_ply_gains(const SearchPosition& position, std::integer_sequence<int, D...>)
{
    LastPlyGains& table = search.last_ply_gains;
    // The sums and the runs lie one after the other, cleared as one area.
    static_assert(offsetof(LastPlyGains, gains) == 0 && offsetof(LastPlyGains, run_gains) == sizeof table.gains,
                  "the gains and the runs are cleared as one area");
#if KALONDE_AVX2_PASS
    // Vector stores: a string store's start-up costs as much as the area.
    constexpr std::size_t vector_bytes = 32;
    constexpr std::size_t cleared = sizeof table.gains + sizeof table.run_gains;
    static_assert(sizeof(__m256i) == vector_bytes && cleared % vector_bytes == 0,
                  "the area is cleared in whole vectors");
    auto* area = reinterpret_cast<__m256i*>(&table);
    [&]<std::size_t... Block>(std::index_sequence<Block...>) {
        (_mm256_store_si256(area + Block, _mm256_setzero_si256()), ...);
    }(std::make_index_sequence<cleared / vector_bytes>{});
#else
    std::memset(static_cast<void*>(&table), 0, sizeof table.gains + sizeof table.run_gains);
#endif
    const Mask opposing = opposing_discs<S>(position);
    Mask by_direction[DIRECTIONS];
    table.moves = moves_by_direction(own_discs<S>(position), opposing, by_direction);
    (note_runs<D>(table, by_direction[D], opposing), ...);
    note_totals(table);
#if KALONDE_AVX2_PASS
    note_through(table, opposing);
#endif
}

// The moves of the position the gains were found in whose totals cut off a
// child with this threshold: a total above the threshold or above 0,
// whichever is larger (a square that is not a move has a total of 0).
Mask cutting_in_base(const LastPlyGains& table, int threshold)
{
    const auto limit = static_cast<std::int16_t>(std::max(threshold, 0));
#if KALONDE_AVX2_PASS
    const __m256i limits = _mm256_set1_epi16(limit);
    const auto cuts = [&](int block) {
        return _mm256_cmpgt_epi16(
            _mm256_load_si256(reinterpret_cast<const __m256i*>(table.totals + 16 * block)), limits);
    };
    static_assert(GAIN_CELLS == 7 * 16, "the scan is unrolled for seven blocks");
    const std::uint64_t low = block_bits(cuts(0), cuts(1)) | (block_bits(cuts(2), cuts(3)) << 32);
    const std::uint64_t high = block_bits(cuts(4), cuts(5)) | (block_bits(cuts(6), _mm256_setzero_si256()) << 32);
    return (static_cast<Mask>(high) << 64) | low;
#elif defined(__SSE2__)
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

// Mends the child's gains for the runs in direction D that end on a changed
// square (`reaching`), now that they may be longer, closed or open.
template <int D>
void mend_runs(LastPlyGains& table, Mask reaching, Mask own, Mask opposing)
{
    visit_squares(reaching, [&](int target) {
        const int gain = closed_run_gain<D>(target, own, opposing);
        table.child_gains[target] =
            static_cast<std::int16_t>(table.child_gains[target] + gain - table.run_gains[D][target]);
        return true;
    });
}

#if KALONDE_AVX2_PASS
// mend_runs with the runs found through their windows.
template <int D>
void mend_window_runs(LastPlyGains& table, Mask reaching, Mask own, Mask opposing, const RunBoard& own_board,
                      const RunBoard& opposing_board)
{
    visit_squares(reaching, [&](int target) {
        const int gain = window_run_gain<D>(target, own_board, opposing_board, own, opposing);
        table.child_gains[target] =
            static_cast<std::int16_t>(table.child_gains[target] + gain - table.run_gains[D][target]);
        return true;
    });
}
#endif

// The squares whose runs in each direction end on a changed square: only
// their gains differ from those of the position the gains were found in.
// Returns the squares of all directions.
inline Mask find_reaching([[maybe_unused]] const LastPlyGains& table, Mask changed, [[maybe_unused]] Mask through,
                          Mask empty, Mask (&reaching)[DIRECTIONS])
{
#if KALONDE_AVX2_PASS
    return reaching_through_table(table, changed, empty, reaching); // `through` was noted with the table
#else
    bitboard::reaching_by_direction(changed, through, empty, reaching);
    Mask all = 0;
    for (const Mask squares : reaching) {
        all |= squares;
    }
    return all;
#endif
}

// Both sides' discs in the layout the windows read, when there are windows.
struct RunBoards {
#if KALONDE_AVX2_PASS
    RunBoard own, opposing;
#endif
};

inline RunBoards run_boards([[maybe_unused]] Mask own, [[maybe_unused]] Mask opposing)
{
#if KALONDE_AVX2_PASS
    return {run_board(own), run_board(opposing)};
#else
    return {};
#endif
}

template <int... D>
void mend_all_runs(LastPlyGains& table, const Mask (&reaching)[DIRECTIONS], Mask own, Mask opposing,
                   [[maybe_unused]] const RunBoards& boards, std::integer_sequence<int, D...>)
{
#if KALONDE_AVX2_PASS
    (mend_window_runs<D>(table, reaching[D], own, opposing, boards.own, boards.opposing), ...);
#else
    (mend_runs<D>(table, reaching[D], own, opposing), ...);
#endif
}

// A last-ply node of side S, away from the root, whose position is the
// position `base` in which the last-ply gains were found after the other
// side's move on `placed` that turned `turned`. A run of side S changes only
// where it ends on a square the move changed, so the gains are mended there
// and scanned for the first move that cuts off and for the best value; the
// leaves are then entered one after another up to that move, as the moves
// would be tried in order. A move of `base` that cuts off below every square
// whose gain may differ cuts the node off before anything is mended.
// Otherwise the same as search_node.
template <Side S>
std::int16_t search_mended_node(const SearchPosition& parent, SearchFrame* parent_frame, const SearchPosition& base,
                                int placed, Mask turned)
{
    ++search.nodes;
    SearchFrame& frame = search.frames[search.search_depth];
    frame.parent_position = &parent;

    LastPlyGains& table = search.last_ply_gains;
    const Mask changed = bitboard::square_bit(placed) | turned;
    const Mask own = own_discs<S>(parent);
    const Mask opposing = opposing_discs<S>(parent);
    // The boards are laid out before the fill, so that their stores are done
    // by the time the windows read them.
    const RunBoards boards = run_boards(own, opposing);
    Mask reaching[DIRECTIONS];
    const Mask differing =
        find_reaching(table, changed, opposing_discs<S>(base), bitboard::BOARD_MASK & ~(own | opposing), reaching) |
        bitboard::square_bit(placed);
    const std::int16_t score = parent.score;
    const std::int16_t parent_best = parent_frame->best_value;
    const int threshold = S == Side::Human ? parent_best - score : score - parent_best;
    // Below the lowest square whose gain may differ, the moves and their
    // gains are those of the position the gains were found in; when one of
    // them cuts off, the node is cut off there without mending anything.
    const int lowest_differing = bitboard::lowest_square(differing);
    Mask tried;
    std::int16_t value;
    if (table.largest_below[lowest_differing] > std::max(threshold, 0)) {
        const Mask below_differing = bitboard::square_bit(lowest_differing) - 1;
        tried = up_to_lowest(table.moves, cutting_in_base(table, threshold) & below_differing);
        value = cut_off_value(S);
    } else {
        std::copy(std::begin(table.gains), std::end(table.gains), table.child_gains);
        mend_all_runs(table, reaching, own, opposing, boards, ALL_DIRECTIONS);
        table.child_gains[placed] = 0;
        const GainScan scan = scan_gains<false>(table.child_gains, threshold);
        if (scan.moves == 0) {
            // Only a node without a move looks at its own copy of the position.
            frame.position = parent;
            frame.best_value = start_value(S);
            frame.best_value = value_without_move<S>(frame);
            return frame.best_value;
        }
        // The leaves up to the first move that cuts off, or all of them;
        // chosen without a branch, as about one node in four is not cut off.
        tried = up_to_lowest(scan.moves, scan.cutting);
        const auto best = static_cast<std::int16_t>(S == Side::Human ? score + scan.largest : score - scan.largest);
        value = scan.cutting != 0 ? cut_off_value(S) : best;
    }
    ++search.search_depth;
    enter_leaves<other_side(S)>(static_cast<std::uint32_t>(squares_in(tried)));
    --search.search_depth;
    frame.best_value = value;
    return value;
}

// The other side's last-ply node after the move being tried at this node.
template <Side S>
std::int16_t search_mended_child(SearchFrame& frame, const SearchPosition& base, int target, Mask flips)
{
    ++search.search_depth;
    enter_node<other_side(S)>();
    const std::int16_t value = search_mended_node<other_side(S)>(frame.position, &frame, base, target, flips);
    --search.search_depth;
    return value;
}
