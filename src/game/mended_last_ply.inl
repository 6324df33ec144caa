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
    const RunWindow& window = RUN_WINDOWS.window[D][target];
    std::uint64_t opposing_word = window_word(opposing_board, window.byte);
    std::uint64_t own_word = window_word(own_board, window.byte);
    unsigned end;
    std::uint64_t closed;
    if constexpr (bitboard::STEP[D] > 0) {
        opposing_word >>= window.shift;
        own_word >>= window.shift;
        const std::uint64_t stops = window.ray & ~opposing_word;
        if ((stops | window.whole) == 0) {
            return long_run_gain<D>(target, own, opposing);
        }
        const auto run = static_cast<unsigned>(std::countr_zero(stops));
        end = static_cast<unsigned>(target + bitboard::STEP[D]) + run;
        closed = (own_word >> (run & 63)) & 1; // no stop: the ray's first square, not own
    } else {
        opposing_word <<= window.shift;
        own_word <<= window.shift;
        const std::uint64_t stops = window.ray & ~opposing_word;
        if ((stops | window.whole) == 0) {
            return long_run_gain<D>(target, own, opposing);
        }
        const auto run = static_cast<unsigned>(std::countl_zero(stops));
        end = static_cast<unsigned>(target + bitboard::STEP[D]) - run;
        closed = (own_word << (run & 63)) >> 63;
    }
    const int gain = RUN_WEIGHTS.beyond[D][target] - RUN_WEIGHTS.from[D][end & 127];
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

template <Side S, int... D>
void find_last_ply_gains(const SearchPosition& position, std::integer_sequence<int, D...>)
{
    LastPlyGains& table = search.last_ply_gains;
    // The sums and the runs lie one after the other, cleared as one area.
    static_assert(offsetof(LastPlyGains, gains) == 0 && offsetof(LastPlyGains, run_gains) == sizeof table.gains,
                  "the gains and the runs are cleared as one area");
    std::memset(static_cast<void*>(&table), 0, sizeof table.gains + sizeof table.run_gains);
    const Mask opposing = opposing_discs<S>(position);
    Mask by_direction[DIRECTIONS];
    moves_by_direction(own_discs<S>(position), opposing, by_direction);
    (note_runs<D>(table, by_direction[D], opposing), ...);
#if KALONDE_AVX2_PASS
    note_through(table, opposing);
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

template <int... D>
void mend_all_runs(LastPlyGains& table, Mask changed, [[maybe_unused]] Mask through, Mask own, Mask opposing,
                   std::integer_sequence<int, D...>)
{
    Mask reaching[DIRECTIONS];
    const Mask empty = bitboard::BOARD_MASK & ~(own | opposing);
#if KALONDE_AVX2_PASS
    // The boards are laid out before the fill, so that their stores are done
    // by the time the windows read them.
    const RunBoard own_board = run_board(own);
    const RunBoard opposing_board = run_board(opposing);
    reaching_through_table(table, changed, empty, reaching); // `through` was noted with the table
    (mend_window_runs<D>(table, reaching[D], own, opposing, own_board, opposing_board), ...);
#else
    bitboard::reaching_by_direction(changed, through, empty, reaching);
    (mend_runs<D>(table, reaching[D], own, opposing), ...);
#endif
}

// A last-ply node of side S, away from the root, whose position is the
// position `base` in which the last-ply gains were found after the other
// side's move on `placed` that turned `turned`. A run of side S changes only
// where it ends on a square the move changed, so the gains are mended there
// and scanned for the first move that cuts off and for the best value; the
// leaves are then entered one after another up to that move, as the moves
// would be tried in order. Otherwise the same as search_node.
template <Side S>
std::int16_t search_mended_node(const SearchPosition& parent, SearchFrame* parent_frame, const SearchPosition& base,
                                int placed, Mask turned)
{
    ++search.nodes;
    SearchFrame& frame = search.frames[search.search_depth];
    frame.parent_position = &parent;

    LastPlyGains& table = search.last_ply_gains;
    std::copy(std::begin(table.gains), std::end(table.gains), table.child_gains);
    const Mask changed = bitboard::square_bit(placed) | turned;
    mend_all_runs(table, changed, opposing_discs<S>(base), own_discs<S>(parent), opposing_discs<S>(parent),
                  ALL_DIRECTIONS);
    table.child_gains[placed] = 0;
    const std::int16_t score = parent.score;
    const std::int16_t parent_best = parent_frame->best_value;
    const int threshold = S == Side::Human ? parent_best - score : score - parent_best;
    const GainScan scan = scan_gains<false>(table.child_gains, threshold);
    if (scan.moves == 0) {
        // Only a node without a move looks at its own copy of the position.
        frame.position = parent;
        frame.best_value = start_value(S);
        frame.best_value = value_without_move<S>(frame);
        return frame.best_value;
    }
    // The leaves up to the first move that cuts off, or all of them; chosen
    // without a branch, as about one node in four is not cut off.
    const Mask cut_square = scan.cutting & (~scan.cutting + 1);
    const Mask tried = scan.moves & (cut_square - 1 + cut_square);
    const auto best = static_cast<std::int16_t>(S == Side::Human ? score + scan.largest : score - scan.largest);
    const std::int16_t value = scan.cutting != 0 ? cut_off_value(S) : best;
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
