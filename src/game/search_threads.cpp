// The split search: its records, the search threads and the main line's
// replay of the root (see search_threads.h). All records are made when the
// threads are, and are changed only under the engine's lock, but for what a
// running task writes into its own list and context.
#include "game/search_threads.h"

#include "frame/timer.h"
#include "game/search_context.h"
#include "game/search_hooks.h"
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kalonde::split_search {

namespace {

using bitboard::Mask;

// The deepest split nodes lie this many plies above the scoring depth at
// least, and at most this deep: a task then has about four plies below it.
constexpr int PLIES_BELOW_TASKS = 4;
constexpr int MIN_PLIES_BELOW_TASKS = 3;
constexpr int DEEPEST_TASK = 3;
constexpr int MAX_THREADS = 256;

// A few split nodes are kept for the nodes the root's replay waits on.
constexpr int RESERVED_SPLITS = DEEPEST_TASK;

constexpr std::int16_t start_value(Side side)
{
    return side == Side::Human ? static_cast<std::int16_t>(-SCORE_BOUND) : SCORE_BOUND;
}

constexpr std::int16_t cut_off_value(Side side)
{
    return static_cast<std::int16_t>(-start_value(side));
}

constexpr Side other_side(Side side)
{
    return side == Side::Human ? Side::Computer : Side::Human;
}

constexpr bool is_better(Side side, std::int16_t value, std::int16_t best)
{
    return side == Side::Human ? value > best : value < best;
}

enum class SlotState : std::uint8_t {
    Unstarted,
    Running,
    Counted, // searched with its true bound: `count` holds its value and counts
    Listed,  // searched with a looser bound: `list` holds its children
    Split,   // a split node of its own
    Dropped, // no longer needed
};

struct SplitNode;

// A task's list of children, in the storage for such lists.
struct ListRecord {
    ChildList list{};
    ListRecord* next_free = nullptr;
};

struct ChildSlot {
    SearchPosition position{};
    int square = 0;
    SlotState state = SlotState::Unstarted;
    SubtreeCount count{};
    ListRecord* list = nullptr;
    SplitNode* split = nullptr;
};

struct SplitNode {
    SplitNode* parent = nullptr; // none at the root
    int index = 0;               // in the parent's slots
    Side side = Side::Computer;
    int depth = 0;
    SearchPosition position{};
    Mask own = 0, opposing = 0;
    int moves = 0;
    int started = 0;    // slots started, in order
    int next = 0;       // slots replayed, in order
    std::int16_t best = 0; // over the replayed children
    std::atomic<std::int16_t> shared_best{0}; // the same, read by running tasks
    ChildList replayed{};  // the replayed children's values and counts
    ChildSlot pass{};      // the pass, when no child's value was taken
    bool pass_needed = false;
    bool cut = false;      // a replayed child's value beats the bound: it stops there
    bool finished = false; // every child replayed, and the value without a move known
    bool released = false; // its parent needs it no longer
    bool freed = false;    // given back to the storage
    int refs = 0;          // running tasks in its slots and child split nodes held
    SplitNode* next_free = nullptr;
    ChildSlot slots[MAX_MOVES]{};
};

enum class TaskKind { Counted, Listed, Pass };

struct Task {
    SplitNode* node = nullptr;
    int index = 0;
    TaskKind kind = TaskKind::Counted;
    std::int16_t bound = 0;
    ListRecord* list = nullptr;
};

struct Worker {
    std::thread thread;
    std::unique_ptr<SearchContext> context = std::make_unique<SearchContext>();
    std::atomic<bool> dropped{false};
    bool busy = false;
    Task task{};
};

struct Engine {
    std::mutex lock;
    std::condition_variable work_ready;
    std::condition_variable tasks_done;
    bool active = false;
    bool stopping = false;
    bool shutting_down = false;
    int level = 0;
    int task_depth = 0;
    const NodeSearches* searches = nullptr;
    int running = 0;
    std::uint64_t entered = 0; // node searches entered by the threads, dropped tasks' included
    SplitNode root{};
    int split_records = 0;
    int list_records = 0;
    std::unique_ptr<SplitNode[]> split_storage;
    std::unique_ptr<ListRecord[]> list_storage;
    SplitNode* free_splits = nullptr;
    ListRecord* free_lists = nullptr;
    int free_split_count = 0;
    int free_list_count = 0;
    int worker_count = 0;
    std::unique_ptr<Worker[]> workers;
};

Engine* engine = nullptr;

// The main line's wake-up: raised whenever the root's replay can go on. It
// outlives every engine, as the machine's wait may watch it after the main
// line has stopped waiting.
std::atomic<std::uint32_t> replay_signal{0};

// ---- Storage -------------------------------------------------------------

void reset_storage(Engine& e)
{
    e.free_splits = nullptr;
    for (int i = e.split_records - 1; i >= 0; --i) {
        e.split_storage[i].next_free = e.free_splits;
        e.free_splits = &e.split_storage[i];
    }
    e.free_split_count = e.split_records;
    e.free_lists = nullptr;
    for (int i = e.list_records - 1; i >= 0; --i) {
        e.list_storage[i].next_free = e.free_lists;
        e.free_lists = &e.list_storage[i];
    }
    e.free_list_count = e.list_records;
}

ListRecord* take_list(Engine& e)
{
    ListRecord* record = e.free_lists;
    e.free_lists = record->next_free;
    --e.free_list_count;
    return record;
}

void give_back_list(Engine& e, ListRecord* record)
{
    record->next_free = e.free_lists;
    e.free_lists = record;
    ++e.free_list_count;
}

void give_back_split(Engine& e, SplitNode* node)
{
    node->next_free = e.free_splits;
    e.free_splits = node;
    ++e.free_split_count;
}

// ---- Positions -----------------------------------------------------------

int weight_of(Mask squares)
{
    int sum = 0;
    for (int square = 0; square < BOARD_CELLS; ++square) {
        if ((squares & bitboard::square_bit(square)) != 0) {
            sum += SquareWeights[square];
        }
    }
    return sum;
}

template <int... D>
Mask turned_discs(int target, Mask own, Mask opposing, std::integer_sequence<int, D...>)
{
    return (bitboard::flips_in_direction<D>(target, own, opposing) | ...);
}

// Lists the node's legal moves in square order, each with the position after
// it.
void list_moves(SplitNode& node)
{
    const bool human = node.side == Side::Human;
    node.own = human ? node.position.human : node.position.computer;
    node.opposing = human ? node.position.computer : node.position.human;
    Mask by_direction[DIRECTIONS];
    const Mask moves = bitboard::moves_by_direction(node.own, node.opposing, by_direction);
    node.moves = 0;
    for (int target = 0; target < BOARD_CELLS; ++target) {
        if ((moves & bitboard::square_bit(target)) == 0) {
            continue;
        }
        const Mask flips =
            turned_discs(target, node.own, node.opposing, std::make_integer_sequence<int, DIRECTIONS>{});
        const Mask placed = bitboard::square_bit(target) | flips;
        const int gain = SquareWeights[target] + 2 * weight_of(flips);
        SearchPosition child;
        if (human) {
            child.human = node.position.human | placed;
            child.computer = node.position.computer & ~flips;
            child.score = static_cast<std::int16_t>(node.position.score + gain);
        } else {
            child.computer = node.position.computer | placed;
            child.human = node.position.human & ~flips;
            child.score = static_cast<std::int16_t>(node.position.score - gain);
        }
        ChildSlot& slot = node.slots[node.moves++];
        slot = ChildSlot{};
        slot.position = child;
        slot.square = target;
    }
}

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
    list_moves(node);
}

// ---- Replay ----------------------------------------------------------------

// The node of `side` whose children are `list`, with its parent's best so
// far `bound`: its value and counts, its own node included, when the list
// tells them.
bool replay(const ChildList& list, Side side, std::int16_t bound, SubtreeCount& out)
{
    SubtreeCount total{0, 1, side == Side::Human ? 1u : 0u};
    const std::int16_t start = start_value(side);
    std::int16_t best = start;
    for (int k = 0; k < list.count; ++k) {
        const SubtreeCount& child = list.children[k];
        total.nodes += child.nodes;
        total.polls += child.polls;
        if (is_better(side, child.value, bound)) {
            total.value = cut_off_value(side);
            out = total;
            return true;
        }
        if (is_better(side, child.value, best)) {
            best = child.value;
        }
    }
    if (!list.all_tried) {
        return false;
    }
    if (best == start) {
        total.nodes += list.without_move.nodes;
        total.polls += list.without_move.polls;
        best = list.without_move.value;
    }
    total.value = best;
    out = total;
    return true;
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
        return replay(slot.list->list, other_side(node.side), node.best, out);
    case SlotState::Split:
        return replay(slot.split->replayed, slot.split->side, node.best, out);
    default:
        return false;
    }
}

bool on_replay_path(const SplitNode& node)
{
    return node.parent == nullptr || (node.parent->next == node.index && on_replay_path(*node.parent));
}

void drop_unneeded(Engine& e, SplitNode& node);

// Gives back a released node that nothing holds any more, and its parent
// after it when that was the last thing holding the parent.
void free_if_done(Engine& e, SplitNode* node)
{
    while (node != nullptr && node->parent != nullptr && node->released && node->refs == 0 && !node->freed) {
        SplitNode* parent = node->parent;
        node->freed = true;
        give_back_split(e, node);
        --parent->refs;
        node = parent;
    }
}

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
        give_back_list(e, slot.list);
        break;
    case SlotState::Split:
        release(e, *slot.split);
        break;
    default:
        break;
    }
    slot.state = SlotState::Dropped;
}

constexpr int PASS_INDEX = -1;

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

bool stopped(const SplitNode& node)
{
    return node.cut || node.finished || node.released;
}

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

void settle(Engine& e, SplitNode& node);

// The node's value when none of its children's values was taken, once all
// are replayed.
void finish_without_move(SplitNode& node)
{
    const SearchPosition& position = node.position;
    if (node.best != start_value(node.side)) {
        node.replayed.without_move = {node.best, 0, 0};
    } else if ((position.human | position.computer) == bitboard::BOARD_MASK) {
        node.replayed.without_move = {position.score, 0, 0};
    } else if (node.own == 0) {
        node.replayed.without_move = {start_value(node.side), 0, 0};
    } else if (node.pass.state == SlotState::Counted) {
        node.replayed.without_move = node.pass.count;
    } else {
        node.pass_needed = true;
        return;
    }
    node.replayed.all_tried = true;
    node.finished = true;
}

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
            give_back_list(e, slot.list);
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

// ---- Scheduling --------------------------------------------------------------

void open_split_child(Engine& e, SplitNode& node, int i)
{
    SplitNode* child = e.free_splits;
    e.free_splits = child->next_free;
    --e.free_split_count;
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
    task = {&node, i, kind, node.best, kind == TaskKind::Listed ? take_list(e) : nullptr};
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
            if (!bound_known && e.free_list_count == 0) {
                break;
            }
            start_task(e, node, i, bound_known ? TaskKind::Counted : TaskKind::Listed, task);
            return true;
        }
        if (e.free_split_count == 0 && bound_known) {
            // No record to split it with: the child is searched where it
            // stands, in one task, as the main line's search would.
            start_task(e, node, i, TaskKind::Counted, task);
            return true;
        }
        if (e.free_split_count == 0 || (e.free_split_count <= RESERVED_SPLITS && !(bound_known && on_replay_path(node)))) {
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

// ---- Search threads ----------------------------------------------------------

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
            give_back_list(e, task.list);
        }
        if (wanted) {
            slot.state = SlotState::Counted;
            slot.count = count;
        } else if (slot.state == SlotState::Running) {
            slot.state = SlotState::Dropped;
        }
    }
    e.entered += worker.context->nodes;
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

// ---- The main line -----------------------------------------------------------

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

// The root's polling points of one subtree, as the main line's search makes
// them, with the stop test after each batch.
void make_polls(Engine& e, const SearchHooks& hooks, std::uint64_t count)
{
    while (count > 0) {
        const auto asked = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
        count -= platform::poll_batch(asked);
        stop_if_asked(e, hooks);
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
    e.split_records = std::max(storage.split_nodes, 0);
    e.list_records = std::max(storage.child_lists, 0);
    e.split_storage = std::make_unique<SplitNode[]>(static_cast<std::size_t>(e.split_records));
    e.list_storage = std::make_unique<ListRecord[]>(static_cast<std::size_t>(e.list_records));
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

int count()
{
    return engine != nullptr ? engine->worker_count : 1;
}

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
        reset_storage(e);
        e.entered = 1;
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
        make_polls(e, hooks, count.polls);
        result.nodes += count.nodes;
        computer_player.nodes = nodes_before + result.nodes;
        const bool takes = is_better(Side::Computer, count.value, best) ||
                           (count.value == best && (timer.TieBreakCounter & 1) != 0);
        if (takes) {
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
        make_polls(e, hooks, without_move.polls);
        result.nodes += without_move.nodes;
        best = without_move.value;
    }
    result.value = best;
    computer_player.nodes = nodes_before + result.nodes;
    computer_player.search_depth = 0;
    return true;
}

} // namespace kalonde::split_search
