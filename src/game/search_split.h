// The records of the split search on threads (search_threads.h), shared by
// its pieces: the storage of split nodes and child lists (RecordStore, and
// the opening of a split node in search_split_node.cpp), the in-order replay that settles split nodes
// (search_split_replay.cpp), the task queue and the search threads
// (search_workers.cpp), and the main line's replay of the root
// (search_threads.cpp). Every record here is changed only under the engine's
// lock, but for what a running task writes into its own list and context.
#pragma once

#include "game/search_context.h"
#include "game/thread_count.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace kalonde::split_search {

using bitboard::Mask;

// The deepest split nodes lie this many plies above the scoring depth at
// least, and at most this deep: a task then has about four plies below it.
inline constexpr int PLIES_BELOW_TASKS = 4;
inline constexpr int MIN_PLIES_BELOW_TASKS = 3;
inline constexpr int DEEPEST_TASK = 3;
inline constexpr int MAX_THREADS = MAX_SEARCH_THREADS;

// A few split nodes are kept for the nodes the root's replay waits on.
inline constexpr int RESERVED_SPLITS = DEEPEST_TASK;

// The slot index of a node's pass.
inline constexpr int PASS_INDEX = -1;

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

// Records of one kind, made once with the threads and handed out through a
// free list; `take` returns null when none is free.
template <class Record>
struct RecordStore {
    std::unique_ptr<Record[]> records;
    int size = 0;
    Record* free = nullptr;
    int free_count = 0;

    void make(int count)
    {
        size = std::max(count, 0);
        records = std::make_unique<Record[]>(static_cast<std::size_t>(size));
    }
    // Every record free again, for a new search.
    void reset()
    {
        free = nullptr;
        for (int i = size - 1; i >= 0; --i) {
            records[i].next_free = free;
            free = &records[i];
        }
        free_count = size;
    }
    Record* take()
    {
        Record* record = free;
        if (record != nullptr) {
            free = record->next_free;
            --free_count;
        }
        return record;
    }
    void give_back(Record* record)
    {
        record->next_free = free;
        free = record;
        ++free_count;
    }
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
    MemoCounts memo_counts{};  // what the memo did on the threads, dropped tasks' included
    SplitNode root{};
    RecordStore<SplitNode> splits; // the split nodes below the root
    RecordStore<ListRecord> lists;
    int worker_count = 0;
    std::unique_ptr<Worker[]> workers;
};

// The engine the threads were started with, or null.
extern Engine* engine;

// The main line's wake-up: raised whenever the root's replay can go on. It
// outlives every engine, as the machine's wait may watch it after the main
// line has stopped waiting.
extern std::atomic<std::uint32_t> replay_signal;

// ---- Split nodes (search_split_node.cpp)

// Opens the record of a split node of `side` at `depth` with the position,
// its legal moves listed in square order with the position after each.
void open_node(SplitNode& node, SplitNode* parent, int index, Side side, int depth, const SearchPosition& position);

// ---- Replay (search_split_replay.cpp)

// Replays the node's children in order as far as they are known, and its
// parent's after it when that changed anything; at the root it raises
// replay_signal.
void settle(Engine& e, SplitNode& node);
// Whether the node has stopped: cut off, finished, or no longer needed.
bool stopped(const SplitNode& node);
// Whether the node's parents all wait on it, up to the root.
bool on_replay_path(const SplitNode& node);
// Gives back a released node that nothing holds any more, and its parent
// after it when that was the last thing holding the parent.
void free_if_done(Engine& e, SplitNode* node);

} // namespace kalonde::split_search
