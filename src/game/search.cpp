// The computer player: a fixed-depth look-ahead over the weighted board. The
// human side maximises the score (the sum of the ScoreBoard), the computer
// side minimises it; each node stops as soon as one answer shows that its
// parent will not choose it. Squares are tried in index order. The search
// holds positions as two disc masks: the legal moves of a node come from
// shifts of the masks, the turned discs of a move from the rays of its
// square, the score is carried from move to move instead of being added up
// at every leaf, and a move is taken back by restoring the parent's masks.
#include "game/search.h"

#include "frame/timer.h"
#include "game/flow.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kalonde {

ComputerPlayer search;

namespace {

using bitboard::Mask;

constexpr unsigned HAS_EMPTY = 1;
constexpr unsigned HAS_HUMAN = 2;
constexpr unsigned HAS_COMPUTER = 4;

constexpr std::uint8_t PROGRESS_EDGE_COLOUR = 246;
constexpr std::uint8_t PROGRESS_MIDDLE_COLOUR = 248;

constexpr Side other_side(Side side)
{
    return side == Side::Human ? Side::Computer : Side::Human;
}

// Best value at the start of a node, also its value when the side to move has
// no disc left.
constexpr std::int16_t start_value(Side side)
{
    return side == Side::Human ? static_cast<std::int16_t>(-SCORE_BOUND) : SCORE_BOUND;
}

// What a node returns when it is cut off: strictly worse for its parent.
constexpr std::int16_t cut_off_value(Side side)
{
    return static_cast<std::int16_t>(-start_value(side));
}

template <Side S>
bool is_better(std::int16_t value, std::int16_t best)
{
    if constexpr (S == Side::Human) {
        return value > best;
    } else {
        return value < best;
    }
}

// A value equal to the best is taken when the tie-break bit, read now, is 1.
template <Side S>
bool takes(std::int16_t value, std::int16_t best)
{
    return is_better<S>(value, best) || (value == best && (timer.TieBreakCounter & 1) != 0);
}

template <Side S>
Mask own_discs(const SearchPosition& position)
{
    return S == Side::Human ? position.human : position.computer;
}

template <Side S>
Mask opposing_discs(const SearchPosition& position)
{
    return S == Side::Human ? position.computer : position.human;
}

// The position after side S's move on target turning `flips`; `gain` is what
// the turned discs add to the side's score (twice their weight, as they
// change sign), the new disc adds its own weight.
template <Side S>
void make_move(SearchPosition& position, const SearchPosition& parent, int target, Mask flips, int gain)
{
    const Mask placed = bitboard::square_bit(target) | flips;
    gain += SquareWeights[target];
    if constexpr (S == Side::Human) {
        position.human = parent.human | placed;
        position.computer = parent.computer & ~flips;
        position.score = static_cast<std::int16_t>(parent.score + gain);
    } else {
        position.computer = parent.computer | placed;
        position.human = parent.human & ~flips;
        position.score = static_cast<std::int16_t>(parent.score - gain);
    }
}

template <Side S>
std::int16_t search_node(const SearchPosition& parent, SearchFrame* parent_frame);

// Everything done on entering a node before its search: the human side lets
// ticks and the mouse call-back run and abandons the search here when a panel
// button was pressed.
template <Side S>
void enter_node()
{
    if constexpr (S == Side::Human) {
        platform::poll();
        if (mouse.PendingButton != BUTTON_NONE) {
            dispatch_button();
        }
    }
}

// A node at the scoring depth, given its position's score.
template <Side S>
std::int16_t search_leaf(std::int16_t score)
{
    enter_node<S>();
    ++search.nodes;
    return score;
}

// The other side's node one ply deeper, given this node's position.
template <Side S>
std::int16_t search_child(const SearchPosition& position, SearchFrame* frame)
{
    ++search.search_depth;
    std::int16_t value;
    if (search.search_depth == search.SearchLevel) {
        value = search_leaf<other_side(S)>(position.score);
    } else {
        enter_node<other_side(S)>();
        value = search_node<other_side(S)>(position, frame);
    }
    --search.search_depth;
    return value;
}

// No move was taken: a full board is scored, a side without discs has lost,
// otherwise the side passes and the other side moves on the same position.
template <Side S>
std::int16_t value_without_move(SearchFrame& frame)
{
    const SearchPosition& position = frame.position;
    if ((position.human | position.computer) == bitboard::BOARD_MASK) {
        return position.score;
    }
    if (own_discs<S>(position) == 0) {
        return start_value(S);
    }
    return search_child<S>(position, &frame);
}

// Calls visit(square) for the squares of a mask in rising order while it
// returns true; returns false when it stopped early. The two words of the
// mask are walked one after the other.
template <class Visit>
bool visit_squares(Mask squares, Visit&& visit)
{
    for (auto low = static_cast<std::uint64_t>(squares); low != 0; low &= low - 1) {
        if (!visit(__builtin_ctzll(low))) {
            return false;
        }
    }
    for (auto high = static_cast<std::uint64_t>(squares >> 64); high != 0; high &= high - 1) {
        if (!visit(64 + __builtin_ctzll(high))) {
            return false;
        }
    }
    return true;
}

// Adds what the move on target gains from its run in direction D, a run known
// to be closed: twice the run's weight, since its discs change sign, and,
// when asked, the run's discs to the move's turned discs. The run ends at the
// first square of the ray that holds no opposing disc.
template <int D, bool WithFlips>
void add_run(SearchFrame& frame, int target, Mask opposing)
{
    const int end = bitboard::run_end<D>(target, opposing);
    frame.move_gains[target] =
        static_cast<std::int16_t>(frame.move_gains[target] + 2 * bitboard::run_weight<D>(target, end));
    if constexpr (WithFlips) {
        frame.move_flips[target] |= bitboard::run_between<D>(target, end);
    }
}

// Adds, for each move in `moves`, what its run in direction D is worth to
// the move's gain in score (twice the run's weight: the discs change sign)
// and, when asked, the run's discs to the move's turned discs.
template <int D, bool WithFlips>
void add_runs(SearchFrame& frame, Mask moves, Mask opposing)
{
    visit_squares(moves, [&](int target) {
        add_run<D, WithFlips>(frame, target, opposing);
        return true;
    });
}

template <bool WithFlips>
void clear_move_tables(SearchFrame& frame, Mask squares)
{
    visit_squares(squares, [&](int target) {
        frame.move_gains[target] = 0;
        if constexpr (WithFlips) {
            frame.move_flips[target] = 0;
        }
        return true;
    });
}

// The squares of a mask after the given one.
Mask squares_after(Mask squares, int square)
{
    return squares & ~((bitboard::square_bit(square) << 1) - 1);
}

// The legal moves of side `own`, with each move's gain in score (less the new
// disc's own weight) in the frame and, when asked, the discs it turns. The
// frame's tables are all zero on entry; the move loop that reads an entry
// clears it again, and a loop that stops early clears the rest, so no node
// has to clear a whole table.
template <bool WithFlips>
Mask find_moves(SearchFrame& frame, Mask own, Mask opposing)
{
    Mask by_direction[DIRECTIONS];
    const Mask moves = bitboard::moves_by_direction(own, opposing, by_direction);
    add_runs<0, WithFlips>(frame, by_direction[0], opposing);
    add_runs<1, WithFlips>(frame, by_direction[1], opposing);
    add_runs<2, WithFlips>(frame, by_direction[2], opposing);
    add_runs<3, WithFlips>(frame, by_direction[3], opposing);
    add_runs<4, WithFlips>(frame, by_direction[4], opposing);
    add_runs<5, WithFlips>(frame, by_direction[5], opposing);
    add_runs<6, WithFlips>(frame, by_direction[6], opposing);
    add_runs<7, WithFlips>(frame, by_direction[7], opposing);
    return moves;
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
    (add_runs<D, false>(frame, by_direction[D] & moves, opposing), ...);
}

constexpr auto ALL_DIRECTIONS = std::make_integer_sequence<int, DIRECTIONS>{};

// The moves of a node whose children are only scored, away from the root: a
// child needs only its score. The first move's gain comes alone, since about
// one such node in five is cut off by its first move; the gains of the others
// are found at once, run by run.
template <Side S>
void search_last_ply(SearchFrame& frame, const SearchPosition& parent, SearchFrame* parent_frame)
{
    const Mask opposing = opposing_discs<S>(parent);
    Mask by_direction[DIRECTIONS];
    const Mask moves = bitboard::moves_by_direction(own_discs<S>(parent), opposing, by_direction);
    if (moves == 0) {
        return;
    }
    const std::int16_t parent_best = parent_frame->best_value;
    const std::int16_t score = parent.score;
    // The best value stays in a local while the leaves are scored: nothing
    // below reads it, and the leaves' polling cannot change it.
    std::int16_t best = frame.best_value;
    const auto leaf_value = [&](int gain) {
        return search_leaf<other_side(S)>(static_cast<std::int16_t>(S == Side::Human ? score + gain : score - gain));
    };
    ++search.search_depth;
    const int first = bitboard::lowest_square(moves);
    const std::int16_t first_value =
        leaf_value(SquareWeights[first] + gain_of_move(first, by_direction, opposing, ALL_DIRECTIONS));
    if (is_better<S>(first_value, parent_best)) {
        best = cut_off_value(S);
    } else {
        if (takes<S>(first_value, best)) {
            best = first_value;
        }
        const Mask later = moves & (moves - 1);
        add_all_runs(frame, by_direction, later, opposing, ALL_DIRECTIONS);
        visit_squares(later, [&](int target) {
            const int gain = SquareWeights[target] + frame.move_gains[target];
            frame.move_gains[target] = 0;
            const std::int16_t value = leaf_value(gain);
            if (is_better<S>(value, parent_best)) {
                best = cut_off_value(S);
                clear_move_tables<false>(frame, squares_after(later, target));
                return false;
            }
            if (takes<S>(value, best)) {
                best = value;
            }
            return true;
        });
    }
    --search.search_depth;
    frame.best_value = best;
}

// One node of side S below its entry checks; the frame of the node at depth k
// is frames[k].
template <Side S>
std::int16_t search_node(const SearchPosition& parent, SearchFrame* parent_frame)
{
    ++search.nodes;
    const std::int16_t depth = search.search_depth;
    SearchFrame& frame = search.frames[depth];
    frame.parent_position = &parent;
    frame.position = parent;
    if (depth == search.SearchLevel) {
        return parent.score;
    }

    const bool at_root = depth == 0;
    const std::int16_t start = start_value(S);
    frame.best_value = start;
    if (!at_root && depth + 1 == search.SearchLevel) {
        search_last_ply<S>(frame, parent, parent_frame);
        if (frame.best_value == start) {
            frame.best_value = value_without_move<S>(frame);
        }
        return frame.best_value;
    }
    const Mask own = own_discs<S>(parent);
    const Mask opposing = opposing_discs<S>(parent);
    const Mask moves = find_moves<true>(frame, own, opposing);
    const bool tried_all = visit_squares(moves, [&](int target) {
        frame.flips = frame.move_flips[target];
        const int gain = frame.move_gains[target];
        frame.move_flips[target] = 0;
        frame.move_gains[target] = 0;
        frame.column = static_cast<std::int16_t>(target % BOARD_SIDE);
        frame.row = static_cast<std::int16_t>(target / BOARD_SIDE);
        if (S == Side::Computer && at_root) {
            ++search.progress_done;
            if (search.progress_counting == 0) {
                draw_progress_bar();
            }
        }
        make_move<S>(frame.position, parent, target, frame.flips, gain);
        const std::int16_t value = search_child<S>(frame.position, &frame);
        if (!at_root && is_better<S>(value, parent_frame->best_value)) {
            frame.best_value = cut_off_value(S);
            clear_move_tables<true>(frame, squares_after(moves, target));
            return false;
        }
        if (takes<S>(value, frame.best_value)) {
            frame.best_value = value;
            if (at_root) {
                rules.move_column = frame.column;
                rules.move_row = frame.row;
                rules.best_flips = bitboard::flip_counts_of_move(target, own, opposing);
            }
        }
        frame.position = parent; // takes the move back
        return true;
    });
    if (!tried_all) {
        return frame.best_value;
    }

    if (frame.best_value == start) {
        frame.best_value = value_without_move<S>(frame);
    }
    return frame.best_value;
}

SearchPosition position_of(const ScoreBoard& cells)
{
    SearchPosition position;
    int sum = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        sum += cells[i];
        if (cells[i] > 0) {
            position.human |= bitboard::square_bit(i);
        } else if (cells[i] < 0) {
            position.computer |= bitboard::square_bit(i);
        }
    }
    position.score = static_cast<std::int16_t>(sum);
    return position;
}

// A node search of side S from a ScoreBoard, held in the search's form in
// root_position while the search runs.
template <Side S>
std::int16_t search_from(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    enter_node<S>();
    // An abandoned search may have left entries of the move tables behind.
    for (SearchFrame& frame : search.frames) {
        std::fill(std::begin(frame.move_gains), std::end(frame.move_gains), std::int16_t{0});
        std::fill(std::begin(frame.move_flips), std::end(frame.move_flips), Mask{0});
    }
    search.root_position = position_of(parent);
    return search_node<S>(search.root_position, parent_frame);
}

// A search of side S at the root, from the current Board.
template <Side S>
std::int16_t search_root()
{
    rules.move_column = -1;
    search.search_depth = 0;
    build_score_board(search.root_score_board);
    return search_from<S>(search.root_score_board, nullptr);
}

} // namespace

std::int16_t search_human(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    return search_from<Side::Human>(parent, parent_frame);
}

std::int16_t search_computer(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    return search_from<Side::Computer>(parent, parent_frame);
}

unsigned classify_position(const ScoreBoard& position)
{
    unsigned flags = 0;
    for (std::int16_t cell : position) {
        if (cell == 0) {
            flags |= HAS_EMPTY;
        } else if (cell > 0) {
            flags |= HAS_HUMAN;
        } else {
            flags |= HAS_COMPUTER;
        }
    }
    return flags;
}

bool human_has_move()
{
    // At level 1 every answer is an ordinary sum, so the first legal move is
    // always recorded: the test is exact.
    const std::int16_t level = search.SearchLevel;
    search.SearchLevel = 1;
    search_root<Side::Human>();
    search.SearchLevel = level;
    return rules.move_column != -1;
}

void count_root_moves()
{
    search.progress_counting = 1;
    search.progress_done = 0;
    const std::int16_t level = search.SearchLevel;
    search.SearchLevel = 1;
    search_root<Side::Computer>();
    search.SearchLevel = level;
    search.progress_counting = 0;
    search.progress_total = search.progress_done;
    search.progress_done = 0;
}

std::int16_t choose_computer_move()
{
    return search_root<Side::Computer>();
}

void draw_progress_bar()
{
    hide_cursor();
    const std::uint32_t length =
        static_cast<std::uint32_t>(search.progress_done) * PROGRESS_LENGTH / search.progress_total;
    std::uint8_t* screen = platform::screen_memory();
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t x = PROGRESS_X + i;
        screen[PROGRESS_Y * platform::SCREEN_WIDTH + x] = PROGRESS_EDGE_COLOUR;
        screen[(PROGRESS_Y + 1) * platform::SCREEN_WIDTH + x] = PROGRESS_MIDDLE_COLOUR;
        screen[(PROGRESS_Y + 2) * platform::SCREEN_WIDTH + x] = PROGRESS_EDGE_COLOUR;
    }
    show_cursor();
}

} // namespace kalonde
