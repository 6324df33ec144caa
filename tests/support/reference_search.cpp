/*
 * Finds a move by depth-first minimax: the human side seeks the highest sum of signed square
 * weights, the computer side the lowest. The entry points at the end start from the game's board,
 * and the two sides then call each other through search_node until SearchLevel is reached. Depth,
 * frames and result live in one global, so two searches cannot overlap. A child reads its parent's
 * best value while the parent is still looping, and that is how branches are cut.
 */
#include "support/reference_search.h"

#include "frame/timer.h"
#include "game/flow.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"

namespace test_support {

using namespace kalonde;

// Carries over between searches: nodes keeps growing, as no search here sets it back to zero.
ReferenceSearch reference;

namespace {

constexpr unsigned HAS_EMPTY = 1;
constexpr unsigned HAS_HUMAN = 2;
constexpr unsigned HAS_COMPUTER = 4;

std::int16_t position_value(const ScoreBoard& position)
{
    int sum = 0;
    for (std::int16_t cell : position) {
        sum += cell;
    }
    return static_cast<std::int16_t>(sum);
}

unsigned reference_classify(const ScoreBoard& position)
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

// The worst value for the side, so an ordinary result beats it.
std::int16_t start_value(Side side)
{
    return side == Side::Human ? static_cast<std::int16_t>(-SCORE_BOUND) : SCORE_BOUND;
}

// The opposite bound: SCORE_BOUND for Human, -SCORE_BOUND for Computer. The parent wants the other
// end, so it does not prefer this value to the best it holds.
std::int16_t cut_off_value(Side side)
{
    return static_cast<std::int16_t>(-start_value(side));
}

bool is_better(Side side, std::int16_t value, std::int16_t best)
{
    return side == Side::Human ? value > best : value < best;
}

// The sign marks the owner and zero means empty, so a weight must be above zero for
// reference_classify to see the disc.
std::int16_t signed_weight(Side side, int index)
{
    return side == Side::Human ? SquareWeights[index] : static_cast<std::int16_t>(-SquareWeights[index]);
}

bool flips_something(const FlipCounts& flips)
{
    for (std::int16_t count : flips) {
        if (count != 0) {
            return true;
        }
    }
    return false;
}

// Walks outward from the target by each direction's count: with a step of 1, target 35 and a count
// of 2, squares 36 and 37 become the side's.
void make_move(ScoreBoard& position, int target, const FlipCounts& flips, Side side)
{
    position[target] = signed_weight(side, target);
    for (int d = 0; d < DIRECTIONS; ++d) {
        int index = target;
        for (std::int16_t n = 0; n < flips[d]; ++n) {
            index += DirectionSteps[d].index_step;
            position[index] = signed_weight(side, index);
        }
    }
}

std::int16_t search_other_side(Side side, const ScoreBoard& position, ReferenceFrame* frame)
{
    // Depth picks the child's frame and ends the recursion, so the two changes must stay paired.
    ++reference.search_depth;
    const std::int16_t value = side == Side::Human ? reference_search_computer(position, frame)
                                                   : reference_search_human(position, frame);
    --reference.search_depth;
    return value;
}

// One node of either side; the frame of the node at depth k is frames[k].
std::int16_t search_node(Side side, const ScoreBoard& parent, ReferenceFrame* parent_frame)
{
    ++reference.nodes;
    // SearchLevel must not exceed MAX_SEARCH_LEVEL, as the leaves use frames[SearchLevel].
    ReferenceFrame& frame = reference.frames[reference.search_depth];
    frame.parent_position = &parent;
    frame.position = parent;
    if (reference.search_depth == reference.SearchLevel) {
        return position_value(frame.position);
    }

    const bool at_root = reference.search_depth == 0;
    const std::int16_t start = start_value(side);
    // Set before the loop because children compare against it through parent_frame.
    frame.best_value = start;
    for (int row = 0; row < BOARD_SIDE; ++row) {
        for (int column = 0; column < BOARD_SIDE; ++column) {
            const int index = row * BOARD_SIDE + column;
            if (frame.position[index] != 0) {
                continue;
            }
            frame.flips = scan_move(frame.position, column, row, side);
            if (!flips_something(frame.flips)) {
                continue;
            }
            frame.column = static_cast<std::int16_t>(column);
            frame.row = static_cast<std::int16_t>(row);
            if (side == Side::Computer && at_root) {
                ++reference.progress_done; // counted only; nothing is drawn
            }
            make_move(frame.position, index, frame.flips, side);
            const std::int16_t value = search_other_side(side, frame.position, &frame);
            // The root has no parent frame, so at_root must be tested first. Example: if a
            // computer parent already holds 5 and a human reply here gives 8, the parent will not
            // choose this node and the remaining replies are skipped.
            if (!at_root && is_better(side, value, parent_frame->best_value)) {
                frame.best_value = cut_off_value(side);
                return frame.best_value;
            }
            // Among equal values an even counter keeps the first move and an odd one takes the
            // last.
            if (is_better(side, value, frame.best_value) ||
                (value == frame.best_value && (timer.TieBreakCounter & 1) != 0)) {
                frame.best_value = value;
                if (at_root) {
                    reference.move_column = frame.column;
                    reference.move_row = frame.row;
                    reference.best_flips = frame.flips;
                }
            }
            frame.position = parent;
        }
    }

    // Reached with no legal move, but also when no tried move improved on start; the position is
    // the parent's again by now.
    if (frame.best_value == start) {
        const unsigned flags = reference_classify(frame.position);
        const unsigned own = side == Side::Human ? HAS_HUMAN : HAS_COMPUTER;
        if ((flags & HAS_EMPTY) == 0) {
            frame.best_value = position_value(frame.position);
        } else if ((flags & own) == 0) {
            frame.best_value = start;
        } else {
            // A pass keeps the position but uses up one level, so two blocked sides still end at a
            // leaf.
            frame.best_value = search_other_side(side, frame.position, &frame);
        }
    }
    return frame.best_value;
}

// A search from the current board at the given level, as the game starts one.
std::int16_t search_from_board(Side side, std::int16_t level)
{
    const std::int16_t saved = reference.SearchLevel;
    reference.SearchLevel = level;
    reference.move_column = -1;
    // A depth other than zero would make the root read the null parent frame.
    reference.search_depth = 0;
    build_score_board(reference.root_score_board);
    const std::int16_t value = side == Side::Human ? reference_search_human(reference.root_score_board, nullptr)
                                                   : reference_search_computer(reference.root_score_board, nullptr);
    reference.SearchLevel = saved;
    return value;
}

} // namespace

std::int16_t reference_search_human(const ScoreBoard& parent, ReferenceFrame* parent_frame)
{
    platform::poll();
    if (mouse.PendingButton != BUTTON_NONE) {
        dispatch_button();
    }
    return search_node(Side::Human, parent, parent_frame);
}

std::int16_t reference_search_computer(const ScoreBoard& parent, ReferenceFrame* parent_frame)
{
    return search_node(Side::Computer, parent, parent_frame);
}

bool reference_human_has_move()
{
    // One level is enough: each legal move is made and its leaf summed, and recording one changes
    // the column from -1.
    search_from_board(Side::Human, 1);
    return reference.move_column != -1;
}

void reference_count_root_moves()
{
    reference.progress_counting = 1;
    reference.progress_done = 0;
    // The root is never cut, so each legal move is counted once.
    search_from_board(Side::Computer, 1);
    reference.progress_counting = 0;
    reference.progress_total = reference.progress_done;
    reference.progress_done = 0;
}

// Returns only the value; the move is left in reference, with column -1 when the computer has to
// pass.
std::int16_t reference_choose_computer_move()
{
    return search_from_board(Side::Computer, reference.SearchLevel);
}

} // namespace test_support
