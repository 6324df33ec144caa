// A split node's record opened for a search: its side, depth and position,
// and its legal moves listed in square order with the position after each.
#include "game/search_split.h"

#include "game/search_rules.h"

namespace kalonde::split_search {

namespace {

// Lists the node's legal moves in square order, each with the position after
// it.
template <Side S>
void list_moves(SplitNode& node)
{
    node.own = own_discs<S>(node.position);
    node.opposing = opposing_discs<S>(node.position);
    Mask by_direction[DIRECTIONS];
    const Mask moves = bitboard::moves_by_direction(node.own, node.opposing, by_direction);
    node.moves = 0;
    visit_squares(moves, [&](int target) {
        int gain = 0;
        const Mask flips = turning_runs(target, by_direction, node.opposing, gain, ALL_DIRECTIONS);
        ChildSlot& slot = node.slots[node.moves++];
        slot = ChildSlot{};
        make_move<S>(slot.position, node.position, target, flips, gain);
        slot.square = target;
        return true;
    });
}

} // namespace

void open_node(SplitNode& node, SplitNode* parent, int index, Side side, int depth, const SearchPosition& position)
{
    node.parent = parent;
    node.index = index;
    node.side = side;
    node.depth = depth;
    node.position = position;
    node.started = 0;
    node.next = 0;
    node.best = start_value(side);
    node.shared_best.store(node.best, std::memory_order_relaxed);
    node.replayed.count = 0;
    node.replayed.all_tried = false;
    node.pass = ChildSlot{};
    node.pass_needed = false;
    node.cut = false;
    node.finished = false;
    node.released = false;
    node.freed = false;
    node.refs = 0;
    if (side == Side::Human) {
        list_moves<Side::Human>(node);
    } else {
        list_moves<Side::Computer>(node);
    }
}

} // namespace kalonde::split_search
