// The computer player's search on a fixed suite of positions (one a line in
// bench/data/search_positions.txt, in kalonde-engine's input form: 100 cells,
// level, tie-break bit; the level column is replaced by the benchmark's
// level). The suite was drawn from seeded games of random legal moves, each
// position taken after the human's move with the computer to move and at
// least one legal computer move, spread from the first to the last moves of a
// game: for seed s = 1, 2, ... a game from the starting position plays
// 1 + 2 * (7s mod 48) plies, the human first, each side passing when it has
// no move; the move is number (x >> 16) mod n of the side's n legal moves in
// index order, x stepping x := x * 1103515245 + 12345 (32 bits) from
// s * 2654435761 + 0x5bd1e995. A position is kept when the game is not over
// and the computer has a move, until there are 64.
//
// Each benchmark searches the whole suite once per iteration, for the game's
// search ("fast") or the straightforward reference search ("reference"), and
// reports:
//   nodes_per_second  node searches entered per second over the suite,
//   slowest_ms        the longest single search of the suite,
//   slowest_line      its line in the positions file,
//   over_turn_minimum the searches that took longer than the computer's
//                     shortest turn (12 ticks, 659 ms).
// "versus" searches each position with both, one right after the other, and
// reports both rates and their ratio: the fairest comparison on a shared
// machine. "fast" runs on the threads given with kalonde-bench's --threads
// (default 1, the main line alone).
//
// "threads" searches the suite with the game's search on 1, 2, 4 and 8
// threads and on every hardware thread (threads:0), and reports
//   suite_ms          the whole suite's time,
//   slowest_ms        the longest single search, slowest_line its line,
//   nodes             the node searches of the sequential search (the same
//                     for every thread count),
//   entered           the node searches the threads entered, those of
//                     tasks dropped or replayed only in part included,
//   entered_ratio     entered / nodes (replayed nodes included).
// "fast" and "threads" report too what the memo of subtrees did:
//   searched          the nodes actually searched: the sequential search's
//                     less those replayed from the memo,
//   searched_ratio    searched / nodes,
//   memo_hit_rate     the share of the memo's lookups that found an entry.
// The reference at level 7 takes minutes; pick runs with --benchmark_filter,
// e.g. --benchmark_filter='fast' or 'reference/level:5'.
#include "frame/timer.h"
#include "game/board.h"
#include "game/search.h"
#include "game/search_threads.h"
#include "platform/headless/headless.h"
#include "support/reference_search.h"
#include "ui/mouse_cursor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kalonde;

struct SuitePosition {
    Board board{};
    std::uint16_t tie_bit = 0;
};

constexpr double TURN_MINIMUM_MS = 659.0;

std::vector<SuitePosition> load_suite()
{
    const std::string path = std::string(KALONDE_BENCH_DATA) + "/search_positions.txt";
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    std::vector<SuitePosition> suite;
    std::string cells;
    int level = 0;
    int bit = 0;
    while (file >> cells >> level >> bit) {
        if (cells.size() != BOARD_CELLS || (bit != 0 && bit != 1)) {
            throw std::runtime_error("malformed line in " + path);
        }
        SuitePosition position;
        for (int i = 0; i < BOARD_CELLS; ++i) {
            if (cells[i] < '0' || cells[i] > '2') {
                throw std::runtime_error("malformed cell in " + path);
            }
            position.board[i] = static_cast<std::uint8_t>(cells[i] - '0');
        }
        position.tie_bit = static_cast<std::uint16_t>(bit);
        suite.push_back(position);
    }
    return suite;
}

const std::vector<SuitePosition>& suite()
{
    static const std::vector<SuitePosition> positions = load_suite();
    return positions;
}

// What the memo did over the suite: summed over its searches.
struct MemoTotals {
    std::uint64_t lookups = 0;
    std::uint64_t hits = 0;
    std::uint64_t replayed = 0;
};
MemoTotals memo_totals;

// One computer turn's search; returns the nodes it entered.
std::uint64_t fast_search(const SuitePosition& position, int level)
{
    rules.board = position.board;
    timer.TieBreakCounter = position.tie_bit;
    const SearchHooks hooks;
    count_root_moves(hooks);
    const SearchResult result = choose_computer_move(level, hooks);
    benchmark::DoNotOptimize(result);
    const MemoFigures memo = last_memo_figures();
    memo_totals.lookups += memo.lookups;
    memo_totals.hits += memo.hits;
    memo_totals.replayed += memo.replayed_nodes;
    return result.nodes;
}

// The memo's counters over the benchmark's searches: the nodes actually
// searched (those of the sequential search less those replayed from the
// memo) and the share of the memo's lookups that found an entry.
void report_memo(benchmark::State& state, std::uint64_t nodes)
{
    const double runs = static_cast<double>(state.iterations());
    state.counters["searched"] = static_cast<double>(nodes - memo_totals.replayed) / runs;
    state.counters["searched_ratio"] =
        nodes == 0 ? 0.0 : static_cast<double>(nodes - memo_totals.replayed) / static_cast<double>(nodes);
    state.counters["memo_hit_rate"] =
        memo_totals.lookups == 0 ? 0.0 : static_cast<double>(memo_totals.hits) / static_cast<double>(memo_totals.lookups);
    memo_totals = {};
}

std::uint64_t reference_search(const SuitePosition& position, int level)
{
    using test_support::reference;
    rules.board = position.board;
    timer.TieBreakCounter = position.tie_bit;
    reference.SearchLevel = static_cast<std::int16_t>(level);
    test_support::reference_count_root_moves();
    reference.nodes = 0;
    benchmark::DoNotOptimize(test_support::reference_choose_computer_move());
    return reference.nodes;
}

template <std::uint64_t (*Search)(const SuitePosition&, int)>
void search_suite(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    // No tick handler is installed, so the tie-break bit stays as set.
    platform::headless::reset_machine();
    memo_totals = {};
    mouse.PendingButton = BUTTON_NONE;
    std::uint64_t nodes = 0;
    double slowest = 0;
    std::size_t slowest_line = 0;
    int over_turn_minimum = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < suite().size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            nodes += Search(suite()[i], level);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            over_turn_minimum += took.count() > TURN_MINIMUM_MS;
            if (took.count() > slowest) {
                slowest = took.count();
                slowest_line = i + 1;
            }
        }
    }
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_line"] = static_cast<double>(slowest_line);
    state.counters["positions"] = static_cast<double>(suite().size());
    state.counters["over_turn_minimum"] = over_turn_minimum;
    if (Search == fast_search) {
        report_memo(state, nodes);
    }
}

double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The game's search against the reference, position by position: each
// position is searched by one and then by the other, so that a slow spell of
// the shared machine weighs on both alike.
void search_versus_reference(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    platform::headless::reset_machine();
    mouse.PendingButton = BUTTON_NONE;
    std::uint64_t nodes = 0;
    double fast_seconds = 0;
    double reference_seconds = 0;
    for (auto _ : state) {
        for (const SuitePosition& position : suite()) {
            const double start = thread_cpu_seconds();
            const std::uint64_t fast_nodes = fast_search(position, level);
            const double between = thread_cpu_seconds();
            const std::uint64_t reference_nodes = reference_search(position, level);
            fast_seconds += between - start;
            reference_seconds += thread_cpu_seconds() - between;
            if (fast_nodes != reference_nodes) {
                state.SkipWithError("the searches entered different numbers of nodes");
                return;
            }
            nodes += fast_nodes;
        }
    }
    state.counters["fast_nodes_per_second"] = static_cast<double>(nodes) / fast_seconds;
    state.counters["reference_nodes_per_second"] = static_cast<double>(nodes) / reference_seconds;
    state.counters["ratio"] = reference_seconds / fast_seconds;
}

// The suite at a level on a number of threads (0: every hardware thread),
// timed in wall-clock time.
void search_on_threads(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int threads_before = search_threads();
    const int threads = start_search_threads(static_cast<int>(state.range(1)));
    platform::headless::reset_machine();
    mouse.PendingButton = BUTTON_NONE;
    memo_totals = {};
    std::uint64_t nodes = 0;
    std::uint64_t entered = 0;
    double total = 0;
    double slowest = 0;
    std::size_t slowest_line = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < suite().size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const std::uint64_t searched = fast_search(suite()[i], level);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            nodes += searched;
            entered += threads > 1 ? split_search::nodes_entered() : searched;
            total += took.count();
            if (took.count() > slowest) {
                slowest = took.count();
                slowest_line = i + 1;
            }
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
    state.counters["suite_ms"] = total / runs;
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_line"] = static_cast<double>(slowest_line);
    state.counters["nodes"] = static_cast<double>(nodes) / runs;
    state.counters["entered"] = static_cast<double>(entered) / runs;
    state.counters["entered_ratio"] = static_cast<double>(entered) / static_cast<double>(nodes);
    report_memo(state, nodes);
    start_search_threads(threads_before);
}

BENCHMARK(search_suite<fast_search>)->Name("search/fast")->ArgName("level")->Arg(5)->Arg(6)->Arg(7)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(search_suite<reference_search>)->Name("search/reference")->ArgName("level")->Arg(5)->Arg(6)->Arg(7)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(search_versus_reference)->Name("search/versus")->ArgName("level")->Arg(5)->Arg(6)->Arg(7)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(search_on_threads)
    ->Name("search/threads")
    ->ArgNames({"level", "threads"})
    ->ArgsProduct({{6, 7}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
