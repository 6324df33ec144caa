// The replay that settles the split nodes: as the children of a split node
// become known (counted with their true bound, listed under a looser one, or
// split nodes of their own), they are replayed in square order with the
// node's true best so far, and the node stops at the first that beats its
// parent's best, exactly where the main line's search would. What a node
// will never replay is dropped, and a node no longer needed is released and
// given back once no running task holds it.
#include "game/search_split.h"

#include "game/search_rules.h"

#include <algorithm>

namespace kalonde::split_search {

std::atomic<std::uint32_t> replay_signal{0};

namespace {

// The node of `side` whose children are `list`, under its parent's best so
// far `bound` (see replay_children).
bool replay_list(const ChildList& list, Side side, std::int16_t bound, SubtreeCount& out)
{
    return side == Side::Human ? replay_children<Side::Human>(list, bound, out)
                               : replay_children<Side::Computer>(list, bound, out);
}

// The true value and counts of slot i of a node whose replay has reached it.
bool exact_count(const SplitNode& node, int i, SubtreeCount& out)
{
    const ChildSlot& slot = node.slots[i];
    switch (slot.state) {
    case SlotState::Counted:
        out = slot.count;
        return true;
    case SlotState::Listed:
        return replay_list(slot.list->list, other_side(node.side), node.best, out);
    case SlotState::Split:
        return replay_list(slot.split->replayed, slot.split->side, node.best, out);
    default:
        return false;
    }
}

void drop_unneeded(Engine& e, SplitNode& node);

} // namespace

bool on_replay_path(const SplitNode& node)
{
    return node.parent == nullptr || (node.parent->next == node.index && on_replay_path(*node.parent));
}

void free_if_done(Engine& e, SplitNode* node)
{
    while (node != nullptr && node->parent != nullptr && node->released && node->refs == 0 && !node->freed) {
        SplitNode* parent = node->parent;
        node->freed = true;
        e.splits.give_back(node);
        --parent->refs;
        node = parent;
    }
}

namespace {

// A child split node its parent needs no longer.
void release(Engine& e, SplitNode& node)
{
    node.released = true;
    drop_unneeded(e, node);
    free_if_done(e, &node);
}

void drop_slot(Engine& e, SplitNode& node, ChildSlot& slot, int index)
{
    switch (slot.state) {
    case SlotState::Running:
        for (int w = 0; w < e.worker_count; ++w) {
            Worker& worker = e.workers[w];
            if (worker.busy && worker.task.node == &node && worker.task.index == index) {
                worker.dropped.store(true, std::memory_order_relaxed);
            }
        }
        break;
    case SlotState::Listed:
        e.lists.give_back(slot.list);
        break;
    case SlotState::Split:
        release(e, *slot.split);
        break;
    default:
        break;
    }
    slot.state = SlotState::Dropped;
}

// Drops what a node that has stopped or finished will never replay.
void drop_unneeded(Engine& e, SplitNode& node)
{
    for (int i = node.next; i < node.started; ++i) {
        drop_slot(e, node, node.slots[i], i);
    }
    node.started = std::max(node.started, node.next);
    if (node.pass.state == SlotState::Running && node.released) {
        drop_slot(e, node, node.pass, PASS_INDEX);
    }
}

} // namespace

bool stopped(const SplitNode& node)
{
    return node.cut || node.finished || node.released;
}

namespace {

// A node's best got better for it: a split child whose replayed children
// already beat it stops.
void tighten_children(Engine& e, SplitNode& node)
{
    for (int i = node.next; i < node.started; ++i) {
        ChildSlot& slot = node.slots[i];
        if (slot.state != SlotState::Split) {
            continue;
        }
        SplitNode& child = *slot.split;
        if (!stopped(child) && is_better(child.side, child.best, node.best)) {
            child.cut = true;
            drop_unneeded(e, child);
        }
    }
}

// The node's value when none of its children's values was taken, once all
// are replayed: the pass is searched as a task of its own.
void finish_without_move(SplitNode& node)
{
    const SearchPosition& position = node.position;
    const WithoutMove outcome =
        node.side == Side::Human ? without_move<Side::Human>(position) : without_move<Side::Computer>(position);
    if (node.best != start_value(node.side)) {
        node.replayed.without_move = {node.best, 0, 0};
    } else if (outcome != WithoutMove::Passes) {
        node.replayed.without_move = {node.side == Side::Human
                                          ? value_if_not_passing<Side::Human>(outcome, position)
                                          : value_if_not_passing<Side::Computer>(outcome, position),
                                      0, 0};
    } else if (node.pass.state == SlotState::Counted) {
        node.replayed.without_move = node.pass.count;
    } else {
        node.pass_needed = true;
        return;
    }
    node.replayed.all_tried = true;
    node.finished = true;
}

} // namespace

// Replays the node's children in order as far as they are known, and its
// parent's after it when that changed anything.
void settle(Engine& e, SplitNode& node)
{
    if (node.released) {
        return;
    }
    bool changed = false;
    while (!node.cut && !node.finished && node.next < node.moves) {
        SubtreeCount count;
        if (!exact_count(node, node.next, count)) {
            break;
        }
        ChildSlot& slot = node.slots[node.next];
        if (slot.state == SlotState::Listed) {
            e.lists.give_back(slot.list);
        } else if (slot.state == SlotState::Split) {
            release(e, *slot.split);
        }
        slot.state = SlotState::Counted;
        slot.count = count;
        node.replayed.children[node.replayed.count++] = count;
        ++node.next;
        node.started = std::max(node.started, node.next);
        changed = true;
        if (is_better(node.side, count.value, node.best)) {
            node.best = count.value;
            node.shared_best.store(count.value, std::memory_order_relaxed);
            tighten_children(e, node);
        }
        if (node.parent != nullptr && is_better(node.side, node.best, node.parent->best)) {
            node.cut = true;
        }
    }
    if (!node.cut && !node.finished && node.next == node.moves) {
        finish_without_move(node);
        changed = changed || node.finished;
    }
    if (node.cut || node.finished) {
        drop_unneeded(e, node);
    }
    if (!changed) {
        return;
    }
    if (node.parent != nullptr) {
        settle(e, *node.parent);
    } else {
        replay_signal.fetch_add(1, std::memory_order_release);
        replay_signal.notify_all();
    }
}

} // namespace kalonde::split_search
