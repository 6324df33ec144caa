/*
 * Searches a position a fixed number of plies deep and returns the best move, its value and the
 * nodes visited. search_root fills the one shared state and starts search_node, which tries moves
 * on the board copy in its depth's frame and goes through search_other_side for the reply one
 * depth down. Values come back up the same path and are compared with the frame above to cut off
 * early. Because the state is shared, only one search can run at a time.
 */
#include "game/exact_search.h"

#include "game/search_rules.h"

#include <algorithm>

namespace kalonde::exact {

namespace {

// One node's frame on the path from the root: the best value so far, which
// its children read to cut off, and its working copy of the position.
struct Frame {
    std::int16_t best_value = 0;
    ScoreBoard position{};
};

struct ExactSearch {
    const SearchHooks* hooks = nullptr;
    int level = 0;
    int search_depth = 0;
    std::uint64_t nodes = 0;
    Frame frames[MAX_SEARCH_LEVEL + 1];
    SearchResult* result = nullptr;
};
ExactSearch state;

std::int16_t sum_of(const ScoreBoard& position)
{
    int sum = 0;
    for (const std::int16_t cell : position) {
        sum += cell;
    }
    return static_cast<std::int16_t>(sum);
}

bool turns_any(const FlipCounts& flips)
{
    return std::any_of(flips.begin(), flips.end(), [](std::int16_t count) { return count != 0; });
}

// Weights must be above zero: the sign alone tells whose disc a cell holds, and a cell of 0 reads
// as an empty square.
std::int16_t signed_weight(Side side, int index)
{
    return side == Side::Human ? SquareWeights[index] : static_cast<std::int16_t>(-SquareWeights[index]);
}

// Trusts the counts from scan_move and checks no bounds. With a count of 2 in a direction whose
// index step is 1, a move on 34 writes 34, 35 and 36.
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

std::int16_t search_node(Side side, const ScoreBoard& parent, const Frame* parent_frame);

std::int16_t search_other_side(Side side, const ScoreBoard& position, const Frame& frame)
{
    ++state.search_depth;
    const std::int16_t value = search_node(other_side(side), position, &frame);
    --state.search_depth;
    return value;
}

// A node whose moves' values were none of them taken: a full board is
// scored, a side without discs has lost, and otherwise the side passes.
std::int16_t value_without_move(Side side, const Frame& frame)
{
    const ScoreBoard& position = frame.position;
    const bool empty_square = std::find(position.begin(), position.end(), 0) != position.end();
    const bool own_disc = std::any_of(position.begin(), position.end(), [side](std::int16_t cell) {
        return side == Side::Human ? cell > 0 : cell < 0;
    });
    if (!empty_square) {
        return sum_of(position);
    }
    if (!own_disc) {
        return start_value(side);
    }
    // A pass uses up a depth, which ends the recursion when neither side can move: at level 4,
    // passes at depths 2 and 3 lead to a scored leaf at depth 4.
    return search_other_side(side, position, frame);
}

// One node of either side; the node at depth k has frames[k].
std::int16_t search_node(Side side, const ScoreBoard& parent, const Frame* parent_frame)
{
    ++state.nodes;
    if (side == Side::Human) {
        enter_human_node(*state.hooks, state.search_depth, state.nodes);
    }
    Frame& frame = state.frames[state.search_depth];
    frame.position = parent;
    if (state.search_depth == state.level) {
        return sum_of(frame.position);
    }
    const bool at_root = state.search_depth == 0;
    frame.best_value = start_value(side);
    for (int index = 0; index < BOARD_CELLS; ++index) {
        const int column = index % BOARD_SIDE;
        const int row = index / BOARD_SIDE;
        if (frame.position[index] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(frame.position, column, row, side);
        if (!turns_any(flips)) {
            continue;
        }
        if (side == Side::Computer && at_root) {
            root_move_begun(*state.hooks);
        }
        make_move(frame.position, index, flips, side);
        const std::int16_t value = search_other_side(side, frame.position, frame);
        // The parent already has a move worth more to it than this reply allows, so the remaining
        // squares cannot matter. The root has no parent frame, so at_root must be tested first.
        if (!at_root && is_better(side, value, parent_frame->best_value)) {
            frame.best_value = cut_off_value(side);
            return frame.best_value;
        }
        // Away from the root an equal value changes nothing: only the root
        // reads the tie-break bit.
        if (at_root ? root_takes(side, value, frame.best_value, *state.hooks)
                    : is_better(side, value, frame.best_value)) {
            frame.best_value = value;
            if (at_root) {
                state.result->column = static_cast<std::int16_t>(column);
                state.result->row = static_cast<std::int16_t>(row);
                state.result->flips = flips;
            }
        }
        // The child worked in the next frame, so the parent's board is still intact to copy from.
        frame.position = parent;
    }
    // The start value doubles as the mark that no move was taken, so it also leads here when moves
    // were tried but none improved on it.
    if (frame.best_value == start_value(side)) {
        frame.best_value = value_without_move(side, frame);
    }
    return frame.best_value;
}

} // namespace

SearchResult search_root(Side side, const ScoreBoard& root, int level, const SearchHooks& hooks)
{
    SearchResult result;
    state.hooks = &hooks;
    // Depth never passes the level, so the upper limit keeps it inside frames; a level of 0 would
    // score the root without trying a move.
    state.level = std::clamp(level, MIN_SEARCH_LEVEL, MAX_SEARCH_LEVEL);
    state.search_depth = 0;
    state.result = &result;
    // The count runs on across searches, so this one's share is the difference: from 500 to 740 is
    // 240 nodes.
    const std::uint64_t before = computer_player.nodes;
    state.nodes = before;
    result.value = search_node(side, root, nullptr);
    result.nodes = state.nodes - before;
    computer_player.nodes = state.nodes;
    computer_player.search_depth = 0;
    return result;
}

} // namespace kalonde::exact
