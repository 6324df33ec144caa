// The task queue and the search threads of the split search. A thread
// takes the first work in the order the main line's search would reach it
// (find_work): a child of a split node searched as a task, with its true
// bound when the node's replay has reached it (counted) or else into a list
// of its children (listed), a child opened as a split node of its own, or a
// node's pass. It searches it outside the lock with its own SearchContext and
// files the outcome, which settles the node. Also the threads' start and end.
#include "game/search_threads.h"

#include "game/search_memo.h"
#include "game/search_rules.h"
#include "game/search_split.h"

#include <algorithm>
#include <csetjmp>
#include <system_error>

namespace kalonde::split_search {

Engine* engine = nullptr;

namespace {

// Slot i of the node as a split node of its own, in a record the caller has
// seen free.
void open_split_child(Engine& e, SplitNode& node, int i)
{
    SplitNode* child = e.splits.take();
    ChildSlot& slot = node.slots[i];
    open_node(*child, &node, i, other_side(node.side), node.depth + 1, slot.position);
    slot.state = SlotState::Split;
    slot.split = child;
    ++node.refs;
    ++e.entered;
    settle(e, *child);
}

// Slot i of the node as a task; a task searched before its bound is known
// takes a list for its children.
void start_task(Engine& e, SplitNode& node, int i, TaskKind kind, Task& task)
{
    task = {&node, i, kind, node.best, kind == TaskKind::Listed ? e.lists.take() : nullptr};
    node.slots[i].state = SlotState::Running;
    ++node.started;
}

// The first work in the order the main line's search would reach it: a task
// in a node's slots, in a split child's, or a pass.
bool find_work(Engine& e, SplitNode& node, Task& task)
{
    if (stopped(node)) {
        return false;
    }
    for (int i = node.next; i < node.started; ++i) {
        if (node.slots[i].state == SlotState::Split && find_work(e, *node.slots[i].split, task)) {
            return true;
        }
    }
    while (node.started < node.moves && !stopped(node)) {
        const int i = node.started;
        // Below the root a node searches its first child before the others.
        if (node.parent != nullptr && node.next == 0 && i > 0) {
            break;
        }
        const bool bound_known = node.next == i;
        if (node.depth + 1 == e.task_depth) {
            if (!bound_known && e.lists.free_count == 0) {
                break;
            }
            start_task(e, node, i, bound_known ? TaskKind::Counted : TaskKind::Listed, task);
            return true;
        }
        if (e.splits.free_count == 0 && bound_known) {
            // No record to split it with: the child is searched where it
            // stands, in one task, as the main line's search would.
            start_task(e, node, i, TaskKind::Counted, task);
            return true;
        }
        const bool may_take_reserve = bound_known && on_replay_path(node);
        if (e.splits.free_count == 0 || (e.splits.free_count <= RESERVED_SPLITS && !may_take_reserve)) {
            break;
        }
        ++node.started;
        open_split_child(e, node, i);
        if (node.slots[i].state == SlotState::Split && find_work(e, *node.slots[i].split, task)) {
            return true;
        }
    }
    if (node.pass_needed && node.pass.state == SlotState::Unstarted) {
        node.pass.state = SlotState::Running;
        task = {&node, PASS_INDEX, TaskKind::Pass, start_value(node.side), nullptr};
        return true;
    }
    return false;
}

// Searches a task's node, with the task's worker's records.
void search_task(const Engine& e, const Task& task, SearchContext& ctx, SubtreeCount& count)
{
    const SplitNode& node = *task.node;
    const NodeSearches& searches = *e.searches;
    const bool human = node.side == Side::Computer; // the side of the children
    if (task.kind == TaskKind::Listed) {
        const SearchPosition& position = node.slots[task.index].position;
        if (human) {
            searches.list_human(ctx, position, node.shared_best, task.list->list);
        } else {
            searches.list_computer(ctx, position, node.shared_best, task.list->list);
        }
        return;
    }
    const SearchPosition& position = task.kind == TaskKind::Pass ? node.position : node.slots[task.index].position;
    const std::int16_t value =
        human ? searches.task_human(ctx, position, task.bound) : searches.task_computer(ctx, position, task.bound);
    count = {value, ctx.nodes, ctx.polls};
}

// Runs a task outside the lock; false when it was dropped meanwhile.
bool run_task(const Engine& e, Worker& worker, SubtreeCount& count)
{
    SearchContext& ctx = *worker.context;
    ctx.level = static_cast<std::int16_t>(e.level);
    ctx.search_depth = static_cast<std::int16_t>(worker.task.node->depth + 1);
    ctx.nodes = 0;
    ctx.polls = 0;
    ctx.memo_on = memo::in_use();
    ctx.memo_counts = {};
    ctx.dropped = &worker.dropped;
    std::jmp_buf drop_point;
    ctx.drop_point = &drop_point;
    if (setjmp(drop_point) != 0) {
        return false; // left from inside the search: the task was dropped
    }
    search_task(e, worker.task, ctx, count);
    return !worker.dropped.load(std::memory_order_relaxed);
}

// Files a finished task's outcome under the lock.
void file_task(Engine& e, Worker& worker, bool completed, const SubtreeCount& count)
{
    Task& task = worker.task;
    SplitNode& node = *task.node;
    ChildSlot& slot = task.index == PASS_INDEX ? node.pass : node.slots[task.index];
    const bool wanted = completed && !node.released && slot.state == SlotState::Running;
    if (wanted && task.kind == TaskKind::Listed) {
        slot.state = SlotState::Listed;
        slot.list = task.list;
    } else {
        if (task.list != nullptr) {
            e.lists.give_back(task.list);
        }
        if (wanted) {
            slot.state = SlotState::Counted;
            slot.count = count;
        } else if (slot.state == SlotState::Running) {
            slot.state = SlotState::Dropped;
        }
    }
    e.entered += worker.context->nodes;
    const MemoCounts& memo = worker.context->memo_counts;
    e.memo_counts.lookups += memo.lookups;
    e.memo_counts.hits += memo.hits;
    e.memo_counts.replayed += memo.replayed;
    --node.refs;
    worker.busy = false;
    worker.task = Task{};
    if (wanted) {
        if (task.index == PASS_INDEX) {
            node.pass_needed = false;
        }
        settle(e, node);
    }
    free_if_done(e, &node);
    --e.running;
    if (e.running == 0) {
        e.tasks_done.notify_all();
    }
}

void work(Engine& e, Worker& worker)
{
    std::unique_lock<std::mutex> held(e.lock);
    for (;;) {
        Task task;
        e.work_ready.wait(held, [&] {
            return e.shutting_down || (e.active && !e.stopping && find_work(e, e.root, task));
        });
        if (e.shutting_down) {
            return;
        }
        worker.task = task;
        worker.busy = true;
        worker.dropped.store(false, std::memory_order_relaxed);
        ++task.node->refs;
        ++e.running;
        held.unlock();
        SubtreeCount count;
        const bool completed = run_task(e, worker, count);
        held.lock();
        file_task(e, worker, completed, count);
        e.work_ready.notify_all();
    }
}

void shut_down(Engine& e)
{
    {
        std::lock_guard<std::mutex> held(e.lock);
        e.shutting_down = true;
    }
    e.work_ready.notify_all();
    for (int w = 0; w < e.worker_count; ++w) {
        if (e.workers[w].thread.joinable()) {
            e.workers[w].thread.join();
        }
    }
}

// Joins the threads when the program ends.
struct EngineOwner {
    std::unique_ptr<Engine> owned;
    ~EngineOwner()
    {
        if (owned) {
            shut_down(*owned);
        }
    }
};
EngineOwner owner;

} // namespace

int start(int threads, const SearchStorage& storage)
{
    if (owner.owned) {
        shut_down(*owner.owned);
        owner.owned.reset();
        engine = nullptr;
    }
    threads = std::min(threads, MAX_THREADS);
    if (threads < 2) {
        return 1;
    }
    auto made = std::make_unique<Engine>();
    made->workers = std::make_unique<Worker[]>(static_cast<std::size_t>(threads));
    Engine& e = *made;
    e.splits.make(storage.split_nodes);
    e.lists.make(storage.child_lists);
    for (int w = 0; w < threads; ++w) {
        try {
            e.workers[w].thread = std::thread(work, std::ref(e), std::ref(e.workers[w]));
        } catch (const std::system_error&) {
            break;
        }
        e.worker_count = w + 1;
    }
    if (e.worker_count < 2) {
        shut_down(e);
        return 1;
    }
    owner.owned = std::move(made);
    engine = owner.owned.get();
    return engine->worker_count;
}

std::uint64_t nodes_entered()
{
    if (engine == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> held(engine->lock);
    return engine->entered;
}

MemoCounts memo_counts()
{
    if (engine == nullptr) {
        return {};
    }
    std::lock_guard<std::mutex> held(engine->lock);
    return engine->memo_counts;
}

int count()
{
    return engine != nullptr ? engine->worker_count : 1;
}

} // namespace kalonde::split_search
