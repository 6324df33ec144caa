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

// The position after side S's move on target turning `flips`.
template <Side S>
void make_move(SearchPosition& position, const SearchPosition& parent, int target, Mask flips)
{
    const Mask placed = bitboard::square_bit(target) | flips;
    // The turned discs change sign, the new disc adds its weight.
    const int gain = SquareWeights[target] + 2 * bitboard::weight_of(flips);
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

template <int D>
void add_run_gains(Mask moves, Mask opposing)
{
    while (moves != 0) {
        const int target = bitboard::lowest_square(moves);
        moves &= moves - 1;
        search.move_gains[target] = static_cast<std::int16_t>(
            search.move_gains[target] + 2 * bitboard::run_weight<D>(target, opposing));
    }
}

// The gain in score of each legal move (the new disc's weight, and twice the
// weight of every turned disc, which changes sign), direction by direction,
// into move_gains; returns the legal moves.
Mask find_move_gains(Mask own, Mask opposing)
{
    Mask by_direction[DIRECTIONS];
    const Mask moves = bitboard::moves_by_direction(own, opposing, by_direction);
    for (Mask rest = moves; rest != 0; rest &= rest - 1) {
        const int target = bitboard::lowest_square(rest);
        search.move_gains[target] = SquareWeights[target];
    }
    add_run_gains<0>(by_direction[0], opposing);
    add_run_gains<1>(by_direction[1], opposing);
    add_run_gains<2>(by_direction[2], opposing);
    add_run_gains<3>(by_direction[3], opposing);
    add_run_gains<4>(by_direction[4], opposing);
    add_run_gains<5>(by_direction[5], opposing);
    add_run_gains<6>(by_direction[6], opposing);
    add_run_gains<7>(by_direction[7], opposing);
    return moves;
}

// The moves of a node whose children are only scored, away from the root: a
// child needs only its score, so the gains of all moves are found at once.
template <Side S>
void search_last_ply(SearchFrame& frame, const SearchPosition& parent, SearchFrame* parent_frame)
{
    Mask moves = find_move_gains(own_discs<S>(parent), opposing_discs<S>(parent));
    const std::int16_t parent_best = parent_frame->best_value;
    ++search.search_depth;
    while (moves != 0) {
        const int target = bitboard::lowest_square(moves);
        moves &= moves - 1;
        const int gain = search.move_gains[target];
        const auto score = static_cast<std::int16_t>(S == Side::Human ? parent.score + gain : parent.score - gain);
        const std::int16_t value = search_leaf<other_side(S)>(score);
        if (is_better<S>(value, parent_best)) {
            frame.best_value = cut_off_value(S);
            break;
        }
        if (takes<S>(value, frame.best_value)) {
            frame.best_value = value;
        }
    }
    --search.search_depth;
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
    Mask moves = bitboard::legal_moves(own, opposing);

    while (moves != 0) {
        const int target = bitboard::lowest_square(moves);
        moves &= moves - 1;
        frame.flips = bitboard::flips_of_move(target, own, opposing);
        frame.column = static_cast<std::int16_t>(target % BOARD_SIDE);
        frame.row = static_cast<std::int16_t>(target / BOARD_SIDE);
        if (S == Side::Computer && at_root) {
            ++search.progress_done;
            if (search.progress_counting == 0) {
                draw_progress_bar();
            }
        }
        make_move<S>(frame.position, parent, target, frame.flips);
        const std::int16_t value = search_child<S>(frame.position, &frame);
        if (!at_root && is_better<S>(value, parent_frame->best_value)) {
            frame.best_value = cut_off_value(S);
            return frame.best_value;
        }
        if (takes<S>(value, frame.best_value)) {
            frame.best_value = value;
            if (at_root) {
                rules.move_column = frame.column;
                rules.move_row = frame.row;
                rules.best_flips = bitboard::flip_counts_of_move(target, own, opposing);
            }
        }
        frame.position = parent;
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
