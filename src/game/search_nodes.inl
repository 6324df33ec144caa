// The node searches, compiled once per instruction set: included inside the
// namespace of one copy, after the vector primitives of that copy
// (search_vectors_portable.h or search_vectors_avx2.h), whose functions it
// calls by their common names. Everything here is templated on the side to
// move and on the hooks (search_hooks.h: MainLineHooks, ThreadHooks) that
// meet the world outside; the rules every form of the search shares
// (start_value, cut_off_value, is_better, the move list, without_move) are in
// search_rules.h.
//
// The human side maximises the score, the computer side minimises it; each
// node (search_node) stops as soon as one answer shows that its parent will
// not choose it. Squares are tried in index order (visit_squares). Positions
// are SearchPosition records, two disc masks and the score: the legal moves
// of a node come from shifts of the masks (moves_by_direction), the turned
// discs of a move from the rays of its square (turning_runs), the score is
// carried from move to move by make_move instead of being added up at every
// leaf, and a move is taken back by making the next one from the parent's
// masks again.
//
// A node two plies above the scoring depth finds the gains of the next
// side's moves once (find_last_ply_gains, into LastPlyGains); each of its
// children, one move away, mends only the runs that end on a square that
// move changed (search_mended_node, mend_runs), and its leaves are scored
// from the mended gains without being played (scan_gains, enter_leaves). A
// child whose first cut-off comes below every square the move can have
// changed needs no mending (largest_below, cutting_in_base). Other nodes
// one ply above the scoring depth score their leaves the same way from gains
// found afresh (search_last_ply).
//
// Away from the root, taking a value equal to the best so far changes
// nothing, so only the root reads the tie-break bit (root_takes).

template <Side S, class H>
std::int16_t search_node(SearchContext& ctx, const SearchPosition& parent, SearchFrame* parent_frame);

// Everything done on entering a node before its search: on the human side a
// polling point, at which the hooks may abandon the search.
template <Side S, class H>
void enter_node(SearchContext& ctx)
{
    if constexpr (S == Side::Human) {
        H::enter_human(ctx);
    }
}

// A node at the scoring depth, given its position's score.
template <Side S, class H>
std::int16_t search_leaf(SearchContext& ctx, std::int16_t score)
{
    enter_node<S, H>(ctx);
    ++ctx.nodes;
    return score;
}

// Enters `count` leaves of side S one after another, whose values are known.
template <Side S, class H>
void enter_leaves(SearchContext& ctx, std::uint32_t count)
{
    if constexpr (S == Side::Human) {
        H::enter_human_leaves(ctx, count);
    } else {
        ctx.nodes += count;
    }
}

// The other side's node one ply deeper, given this node's position.
template <Side S, class H>
std::int16_t search_child(SearchContext& ctx, const SearchPosition& position, SearchFrame* frame)
{
    ++ctx.search_depth;
    std::int16_t value;
    if (ctx.search_depth == ctx.level) {
        value = search_leaf<other_side(S), H>(ctx, position.score);
    } else {
        enter_node<other_side(S), H>(ctx);
        value = search_node<other_side(S), H>(ctx, position, frame);
    }
    --ctx.search_depth;
    return value;
}

// No move was taken (search_rules.h's without_move): the value of a full
// board or of a side without discs, or the other side's search after a pass.
template <Side S, class H>
std::int16_t value_without_move(SearchContext& ctx, SearchFrame& frame)
{
    const SearchPosition& position = frame.position;
    const WithoutMove outcome = without_move<S>(position);
    if (outcome != WithoutMove::Passes) {
        return value_if_not_passing<S>(outcome, position);
    }
    return search_child<S, H>(ctx, position, &frame);
}

// Adds, for each move in `moves`, what its run in direction D is worth to
// the move's gain in score: twice the run's weight, since its discs change
// sign. The runs are known to be closed; a run ends at the first square of
// the ray that holds no opposing disc.
template <int D>
void add_runs(SearchFrame& frame, Mask moves, Mask opposing)
{
    visit_squares(moves, [&](int target) {
        const int end = bitboard::run_end<D>(target, opposing);
        frame.move_gains[target] =
            static_cast<std::int16_t>(frame.move_gains[target] + 2 * bitboard::run_weight<D>(target, end));
        return true;
    });
}

// What the move on target gains from the runs it turns, found run by run from
// the directions in which it turns discs.
template <int D>
int run_gain_if_turning(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing)
{
    if ((by_direction[D] & bitboard::square_bit(target)) == 0) {
        return 0;
    }
    return 2 * bitboard::run_weight<D>(target, bitboard::run_end<D>(target, opposing));
}

template <int... D>
int gain_of_move(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing, std::integer_sequence<int, D...>)
{
    return (run_gain_if_turning<D>(target, by_direction, opposing) + ...);
}

template <int... D>
void add_all_runs(SearchFrame& frame, const Mask (&by_direction)[DIRECTIONS], Mask moves, Mask opposing,
                  std::integer_sequence<int, D...>)
{
    (add_runs<D>(frame, by_direction[D] & moves, opposing), ...);
}

// The squares of `squares` up to and including the lowest square of
// `stops`: the moves tried up to the first that cuts off; all of them when
// none does.
inline Mask up_to_lowest(Mask squares, Mask stops)
{
    const Mask lowest = stops & (~stops + 1);
    return squares & (lowest - 1 + lowest);
}

inline std::int64_t squares_in(Mask squares)
{
    return std::popcount(static_cast<std::uint64_t>(squares)) + std::popcount(static_cast<std::uint64_t>(squares >> 64));
}

// The moves of a node whose children are only scored, away from the root: a
// child needs only its score, which depends on nothing that the leaves' entry
// checks change. The first move's gain comes alone, since about one such node
// in five is cut off by its first move. The gains of the others are found at
// once, run by run, and scanned together for the first move that cuts off
// and for the best value; the leaves are then entered one after another up to
// that move, as the moves would be tried in order.
template <Side S, class H>
void search_last_ply(SearchContext& ctx, SearchFrame& frame, const SearchPosition& parent, SearchFrame* parent_frame)
{
    const Mask opposing = opposing_discs<S>(parent);
    Mask by_direction[DIRECTIONS];
    const Mask moves = moves_by_direction(own_discs<S>(parent), opposing, by_direction);
    if (moves == 0) {
        return;
    }
    const std::int16_t parent_best = parent_frame->best_value;
    const std::int16_t score = parent.score;
    std::int16_t best = frame.best_value;
    ++ctx.search_depth;
    const int first = bitboard::lowest_square(moves);
    const int first_gain = SquareWeights[first] + gain_of_move(first, by_direction, opposing, ALL_DIRECTIONS);
    const std::int16_t first_value = search_leaf<other_side(S), H>(
        ctx, static_cast<std::int16_t>(S == Side::Human ? score + first_gain : score - first_gain));
    if (is_better<S>(first_value, parent_best)) {
        best = cut_off_value(S);
    } else {
        if (is_better<S>(first_value, best)) {
            best = first_value;
        }
        const Mask later = moves & (moves - 1);
        if (later != 0) {
            add_all_runs(frame, by_direction, later, opposing, ALL_DIRECTIONS);
            const int threshold = S == Side::Human ? parent_best - score : score - parent_best;
            const GainScan scan = scan_gains<true>(frame.move_gains, threshold);
            enter_leaves<other_side(S), H>(ctx, static_cast<std::uint32_t>(squares_in(up_to_lowest(later, scan.cutting))));
            if (scan.cutting != 0) {
                best = cut_off_value(S);
            } else {
                const auto value =
                    static_cast<std::int16_t>(S == Side::Human ? score + scan.largest : score - scan.largest);
                if (is_better<S>(value, best)) {
                    best = value;
                }
            }
        }
    }
    --ctx.search_depth;
    frame.best_value = best;
}

// ---- The last ply mended from the gains that a node two plies above the
// scoring depth found once, for each of its children one move away.

// The gains of side S's moves in `position`, run by run, into the last-ply
// table.
template <int D>
[[gnu::always_inline]] inline void note_runs(LastPlyGains& table, Mask moves, Mask opposing)
{
    visit_squares(moves, [&](int target) {
        const int gain = 2 * bitboard::run_weight<D>(target, bitboard::run_end<D>(target, opposing));
        table.run_gains[D][target] = static_cast<std::int16_t>(gain);
        table.gains[target] = static_cast<std::int16_t>(table.gains[target] + gain);
        return true;
    });
}

template <Side S, int... D>
void find_last_ply_gains(LastPlyGains& table, const SearchPosition& position, std::integer_sequence<int, D...>)
{
    // The sums and the runs lie one after the other, cleared as one area.
    static_assert(offsetof(LastPlyGains, gains) == 0 && offsetof(LastPlyGains, run_gains) == sizeof table.gains,
                  "the gains and the runs are cleared as one area");
    clear_gains_and_runs(table);
    const Mask opposing = opposing_discs<S>(position);
    Mask by_direction[DIRECTIONS];
    table.moves = moves_by_direction(own_discs<S>(position), opposing, by_direction);
    (note_runs<D>(table, by_direction[D], opposing), ...);
    note_totals(table);
    note_through(table, opposing);
}

// Mends the child's gains for the runs in direction D that end on a changed
// square (`reaching`), now that they may be longer, closed or open.
template <int D>
void mend_runs(LastPlyGains& table, Mask reaching, Mask own, Mask opposing, const RunBoards& boards)
{
    visit_squares(reaching, [&](int target) {
        const int gain = mend_run_gain<D>(target, boards, own, opposing);
        table.child_gains[target] =
            static_cast<std::int16_t>(table.child_gains[target] + gain - table.run_gains[D][target]);
        return true;
    });
}

template <int... D>
void mend_all_runs(LastPlyGains& table, const Mask (&reaching)[DIRECTIONS], Mask own, Mask opposing,
                   const RunBoards& boards, std::integer_sequence<int, D...>)
{
    (mend_runs<D>(table, reaching[D], own, opposing, boards), ...);
}

// A last-ply node of side S, away from the root, whose position is the
// position in which the last-ply gains were found after the other side's move
// on `placed` that turned `turned`. A run of side S changes only where it
// ends on a square the move changed, so the gains are mended there and
// scanned for the first move that cuts off and for the best value; the
// leaves are then entered one after another up to that move, as the moves
// would be tried in order. A move of the first position that cuts off below
// every square whose gain may differ cuts the node off before anything is
// mended. Otherwise the same as search_node.
template <Side S, class H>
std::int16_t search_mended_node(SearchContext& ctx, const SearchPosition& parent, SearchFrame* parent_frame,
                                int placed, Mask turned)
{
    ++ctx.nodes;
    SearchFrame& frame = ctx.frames[ctx.search_depth];

    LastPlyGains& table = ctx.last_ply_gains;
    const Mask changed = bitboard::square_bit(placed) | turned;
    const Mask own = own_discs<S>(parent);
    const Mask opposing = opposing_discs<S>(parent);
    const RunBoards boards = run_boards(own, opposing);
    Mask reaching[DIRECTIONS];
    const Mask differing =
        find_reaching(table, changed, bitboard::BOARD_MASK & ~(own | opposing), reaching) | bitboard::square_bit(placed);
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
            frame.best_value = value_without_move<S, H>(ctx, frame);
            return frame.best_value;
        }
        // The leaves up to the first move that cuts off, or all of them;
        // chosen without a branch, as about one node in four is not cut off.
        tried = up_to_lowest(scan.moves, scan.cutting);
        const auto best = static_cast<std::int16_t>(S == Side::Human ? score + scan.largest : score - scan.largest);
        value = scan.cutting != 0 ? cut_off_value(S) : best;
    }
    ++ctx.search_depth;
    enter_leaves<other_side(S), H>(ctx, static_cast<std::uint32_t>(squares_in(tried)));
    --ctx.search_depth;
    frame.best_value = value;
    return value;
}

// The other side's last-ply node after the move being tried at this node.
template <Side S, class H>
std::int16_t search_mended_child(SearchContext& ctx, SearchFrame& frame, int target, Mask flips)
{
    ++ctx.search_depth;
    enter_node<other_side(S), H>(ctx);
    const std::int16_t value = search_mended_node<other_side(S), H>(ctx, frame.position, &frame, target, flips);
    --ctx.search_depth;
    return value;
}

// ---- The node search.

// A memoized node's children as far as the memo lists them, replayed under
// the parent's bound: their subtrees are entered as the hooks replay them.
// Returns true when that decides the node (frame.best_value is its value);
// otherwise frame.best_value is its best so far and the node goes on after
// the last child listed.
template <Side S, class H>
bool replay_memo_children(SearchContext& ctx, SearchFrame& frame, const ChildList& list,
                          const SearchFrame& parent_frame)
{
    const ChildWalk walk = walk_children<S>(list, parent_frame.best_value);
    std::uint64_t nodes = walk.nodes;
    std::uint64_t polls = walk.polls;
    const bool decided = walk.cut || list.all_tried;
    frame.best_value = walk.cut ? cut_off_value(S) : walk.best;
    if (!walk.cut && list.all_tried && walk.best == start_value(S)) {
        nodes += list.without_move.nodes;
        polls += list.without_move.polls;
        frame.best_value = list.without_move.value;
    }
    ctx.memo_counts.replayed += nodes;
    H::enter_replayed(ctx, nodes, polls);
    return decided;
}

// Starts reading from memory the memo's entry of the child after side S's
// move on target, which has `child_plies` plies left: while the sibling
// before it is searched, so that its lookup seldom waits.
template <Side S>
void prefetch_child_entry(const SearchContext& ctx, const SearchPosition& parent,
                          const Mask (&by_direction)[DIRECTIONS], Mask opposing, int target, int child_plies)
{
    int gain = 0;
    const Mask flips = turning_runs(target, by_direction, opposing, gain, ALL_DIRECTIONS);
    SearchPosition child;
    make_move<S>(child, parent, target, flips, gain);
    const memo::Key key = memo::key_of(child, other_side(S), child_plies);
    if (child_plies == small_memo::PLIES) {
        ctx.small_table->prefetch(key);
    } else {
        memo::prefetch(key);
    }
}

// Keeps a memoized node's list in its memo.
inline void keep_list(SearchContext& ctx, bool small, const memo::Key& key, const ChildList& list)
{
    if (small) {
        ctx.small_table->store(key, list);
    } else {
        memo::store(key, list);
    }
}

// The squares after `square`.
inline Mask squares_after(int square)
{
    return bitboard::BOARD_MASK & ~(bitboard::square_bit(square) - 1) & ~bitboard::square_bit(square);
}

// Whether a node with `plies` plies left below it, away from the root, is
// kept in the small memo (the main line's search has one).
inline bool in_small_memo(const SearchContext& ctx, int plies)
{
    return plies == small_memo::PLIES && ctx.small_table != nullptr && ctx.small_table->in_use();
}

// Whether the children of a node, with `child_plies` plies left, are kept in
// either memo.
inline bool children_kept(const SearchContext& ctx, int child_plies)
{
    return (ctx.memo_on && child_plies >= memo::MIN_PLIES) || in_small_memo(ctx, child_plies);
}

// One node of side S below its entry checks; the frame of the node at depth k
// is ctx.frames[k]. A node away from the root with memo::MIN_PLIES or more
// plies left is memoized, and so is one with two plies left when the search
// has a small memo: it lists its children's results in ctx.children[depth],
// first from the memo's entry when there is one, and keeps the list in the
// memo whenever it searched a child.
template <Side S, class H>
std::int16_t search_node(SearchContext& ctx, const SearchPosition& parent, SearchFrame* parent_frame)
{
    ++ctx.nodes;
    const std::int16_t depth = ctx.search_depth;
    SearchFrame& frame = ctx.frames[depth];
    frame.position = parent;
    if (depth == ctx.level) {
        return parent.score;
    }

    const bool at_root = depth == 0;
    const std::int16_t start = start_value(S);
    frame.best_value = start;
    if (!at_root && depth + 1 == ctx.level) {
        search_last_ply<S, H>(ctx, frame, parent, parent_frame);
        if (frame.best_value == start) {
            frame.best_value = value_without_move<S, H>(ctx, frame);
        }
        return frame.best_value;
    }
    const int plies = ctx.level - depth;
    const bool small = !at_root && in_small_memo(ctx, plies);
    const bool memoized = small || (ctx.memo_on && !at_root && plies >= memo::MIN_PLIES);
    // The parent has started reading the entry from memory
    // (prefetch_child_entry).
    const memo::Key key = memoized ? memo::key_of(parent, S, plies) : memo::Key{};
    const Mask own = own_discs<S>(parent);
    const Mask opposing = opposing_discs<S>(parent);
    const bool children_mend = depth + 2 == ctx.level;
    // A node often stops before its last move: it finds each move's turned
    // discs only when it tries the move.
    Mask by_direction[DIRECTIONS];
    Mask moves = moves_by_direction(own, opposing, by_direction);
    ChildList& list = ctx.children[depth];
    if (memoized) {
        ++ctx.memo_counts.lookups;
        if (small ? ctx.small_table->find(key, list) : memo::find(key, list)) {
            ++ctx.memo_counts.hits;
            if (replay_memo_children<S, H>(ctx, frame, list, *parent_frame)) {
                return frame.best_value;
            }
            moves &= squares_after(list.squares[list.count - 1]);
        } else {
            list.count = 0;
            list.all_tried = false;
        }
    }
    if (children_mend && moves != 0) {
        find_last_ply_gains<other_side(S)>(ctx.last_ply_gains, parent, ALL_DIRECTIONS);
    }
    const int child_plies = ctx.level - depth - 1;
    const bool children_prefetched = memo::PREFETCH_READS_AHEAD && children_kept(ctx, child_plies);
    if (children_prefetched && moves != 0) {
        prefetch_child_entry<S>(ctx, parent, by_direction, opposing, bitboard::lowest_square(moves), child_plies);
    }
    const bool tried_all = visit_squares(moves, [&](int target) {
        if (children_prefetched) {
            const Mask later = moves & squares_after(target);
            if (later != 0) {
                prefetch_child_entry<S>(ctx, parent, by_direction, opposing, bitboard::lowest_square(later),
                                        child_plies);
            }
        }
        int gain = 0;
        const Mask flips = turning_runs(target, by_direction, opposing, gain, ALL_DIRECTIONS);
        if (S == Side::Computer && at_root) {
            H::root_move(ctx);
        }
        make_move<S>(frame.position, parent, target, flips, gain);
        const std::uint64_t nodes = ctx.nodes;
        const std::uint64_t polls = ctx.polls;
        const std::int16_t value = children_mend ? search_mended_child<S, H>(ctx, frame, target, flips)
                                                 : search_child<S, H>(ctx, frame.position, &frame);
        if (memoized) {
            list.children[list.count] = {value, ctx.nodes - nodes, ctx.polls - polls};
            list.squares[list.count++] = static_cast<std::uint8_t>(target);
        }
        if (!at_root && is_better<S>(value, parent_frame->best_value)) {
            frame.best_value = cut_off_value(S);
            return false;
        }
        if (at_root) {
            if (root_takes(S, value, frame.best_value)) {
                frame.best_value = value;
                ctx.recorded_square = target;
                ctx.recorded_flips = bitboard::flip_counts_of_move(target, own, opposing);
            }
        } else if (is_better<S>(value, frame.best_value)) {
            frame.best_value = value;
        }
        return true;
    });
    if (!tried_all) {
        if (memoized) {
            keep_list(ctx, small, key, list);
        }
        return frame.best_value;
    }
    // Each move is made from the parent's masks into the frame's copy, so
    // the copy is put back only once, for value_without_move to look at.
    frame.position = parent;

    const std::uint64_t nodes = ctx.nodes;
    const std::uint64_t polls = ctx.polls;
    if (frame.best_value == start) {
        frame.best_value = value_without_move<S, H>(ctx, frame);
    }
    if (memoized) {
        list.all_tried = true;
        list.without_move = {frame.best_value, ctx.nodes - nodes, ctx.polls - polls};
        keep_list(ctx, small, key, list);
    }
    return frame.best_value;
}

// ---- Entry points.

// The main line's search of a root, its entry checks included.
template <Side S>
std::int16_t main_search(SearchContext& ctx, const SearchPosition& root)
{
    enter_node<S, MainLineHooks>(ctx);
    return search_node<S, MainLineHooks>(ctx, root, nullptr);
}

// A search thread's node search at ctx.search_depth under a parent whose best
// so far is `bound`.
template <Side S>
std::int16_t task_search(SearchContext& ctx, const SearchPosition& parent, std::int16_t bound)
{
    SearchFrame parent_frame;
    parent_frame.best_value = bound;
    enter_node<S, ThreadHooks>(ctx);
    return search_node<S, ThreadHooks>(ctx, parent, &parent_frame);
}

// A search thread's node at ctx.search_depth searched into the list of its
// children, as search_node would search them, stopping at the first child
// whose value beats `bound` read afresh after each child. The node has at
// least three plies below it, so its children are ordinary nodes.
template <Side S>
void list_search(SearchContext& ctx, const SearchPosition& parent, const std::atomic<std::int16_t>& bound,
                 ChildList& list)
{
    using H = ThreadHooks;
    SearchFrame& frame = ctx.frames[ctx.search_depth];
    frame.position = parent;
    const std::int16_t start = start_value(S);
    frame.best_value = start;
    list.count = 0;
    list.all_tried = false;
    const Mask opposing = opposing_discs<S>(parent);
    Mask by_direction[DIRECTIONS];
    const Mask moves = moves_by_direction(own_discs<S>(parent), opposing, by_direction);
    const bool tried_all = visit_squares(moves, [&](int target) {
        int gain = 0;
        const Mask flips = turning_runs(target, by_direction, opposing, gain, ALL_DIRECTIONS);
        make_move<S>(frame.position, parent, target, flips, gain);
        const std::uint64_t nodes = ctx.nodes;
        const std::uint64_t polls = ctx.polls;
        const std::int16_t value = search_child<S, H>(ctx, frame.position, &frame);
        list.children[list.count++] = {value, ctx.nodes - nodes, ctx.polls - polls};
        if (is_better<S>(value, bound.load(std::memory_order_relaxed))) {
            return false;
        }
        if (is_better<S>(value, frame.best_value)) {
            frame.best_value = value;
        }
        return true;
    });
    if (!tried_all) {
        return;
    }
    list.all_tried = true;
    frame.position = parent;
    const std::uint64_t nodes = ctx.nodes;
    const std::uint64_t polls = ctx.polls;
    const std::int16_t value = frame.best_value == start ? value_without_move<S, H>(ctx, frame) : frame.best_value;
    list.without_move = {value, ctx.nodes - nodes, ctx.polls - polls};
}

inline const NodeSearches NODE_SEARCHES = {
    main_search<Side::Human>, main_search<Side::Computer>, task_search<Side::Human>,
    task_search<Side::Computer>, list_search<Side::Human>, list_search<Side::Computer>,
};
