// The main line's side of the split search (see search_threads.h): it opens
// the root, lets the search threads work, and replays the root's children in
// square order as they are settled, as the main line's own search would: it
// draws the progress bar, makes each subtree's polling points with the stop
// test, compares the values with the tie-break bit read then, and sleeps
// while it waits. A stop asked at a polling point stops the threads first.
#include "game/search_threads.h"

#include "game/search_hooks.h"
#include "game/search_memo.h"
#include "game/search_rules.h"
#include "game/search_split.h"
#include "platform/platform.h"

#include <algorithm>

namespace kalonde::split_search {

namespace {

// Tells the threads to stop and waits until every running task has returned.
void stop_threads(Engine& e)
{
    std::unique_lock<std::mutex> held(e.lock);
    if (!e.active) {
        return;
    }
    e.stopping = true;
    for (int w = 0; w < e.worker_count; ++w) {
        e.workers[w].dropped.store(true, std::memory_order_relaxed);
    }
    e.tasks_done.wait(held, [&] { return e.running == 0; });
    e.active = false;
    e.stopping = false;
}

// Stops the threads however the main line leaves the search.
struct StopOnExit {
    Engine& e;
    ~StopOnExit() { stop_threads(e); }
};

// The caller's stop flag set: the threads stop first, then the caller's stop.
void stop_if_asked(Engine& e, const SearchHooks& hooks)
{
    if (*hooks.stop_flag != 0) {
        stop_threads(e);
        hooks.stop();
    }
}

// Sleeps until `ready` holds, delivering ticks and input meanwhile.
template <class Ready>
void wait_for(Engine& e, const SearchHooks& hooks, Ready&& ready)
{
    for (;;) {
        const std::uint32_t seen = replay_signal.load(std::memory_order_acquire);
        {
            std::lock_guard<std::mutex> held(e.lock);
            if (ready()) {
                return;
            }
        }
        stop_if_asked(e, hooks);
        platform::idle_until_changed(replay_signal, seen);
    }
}

} // namespace

bool search_computer_root(const SearchPosition& root, int level, const SearchHooks& hooks, SearchResult& result)
{
    if (engine == nullptr || level < MIN_PLIES_BELOW_TASKS + 1) {
        return false;
    }
    Engine& e = *engine;
    {
        std::lock_guard<std::mutex> held(e.lock);
        open_node(e.root, nullptr, 0, Side::Computer, 0, root);
        if (e.root.moves == 0) {
            return false;
        }
        e.level = level;
        e.task_depth = std::clamp(level - PLIES_BELOW_TASKS, 1, DEEPEST_TASK);
        e.searches = &node_searches();
        e.splits.reset();
        e.lists.reset();
        e.entered = 1;
        e.memo_counts = {};
        memo::begin_search();
        e.active = true;
    }
    e.work_ready.notify_all();
    StopOnExit stop{e};

    // The search's record shows the replay below the root, and the nodes
    // replayed so far.
    const std::uint64_t nodes_before = computer_player.nodes;
    computer_player.search_depth = 1;
    SplitNode& node = e.root;
    std::int16_t best = start_value(Side::Computer);
    result = SearchResult{};
    result.nodes = 1;
    for (int i = 0; i < node.moves; ++i) {
        root_move_begun(hooks);
        wait_for(e, hooks, [&] { return node.next > i; });
        const SubtreeCount count = node.replayed.children[i];
        make_polls(count.polls, [&] { stop_if_asked(e, hooks); });
        result.nodes += count.nodes;
        computer_player.nodes = nodes_before + result.nodes;
        if (root_takes(Side::Computer, count.value, best)) {
            best = count.value;
            const int square = node.slots[i].square;
            result.column = static_cast<std::int16_t>(square % BOARD_SIDE);
            result.row = static_cast<std::int16_t>(square / BOARD_SIDE);
            result.flips = bitboard::flip_counts_of_move(square, node.own, node.opposing);
        }
    }
    if (best == start_value(Side::Computer)) {
        wait_for(e, hooks, [&] { return node.finished; });
        const SubtreeCount without_move = node.replayed.without_move;
        make_polls(without_move.polls, [&] { stop_if_asked(e, hooks); });
        result.nodes += without_move.nodes;
        best = without_move.value;
    }
    result.value = best;
    computer_player.nodes = nodes_before + result.nodes;
    computer_player.search_depth = 0;
    return true;
}

} // namespace kalonde::split_search
