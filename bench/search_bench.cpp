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
// Each benchmark searches the whole suite once per iteration, with the game's
// decision search ("decision") or the node-exact search ("exact"), and
// reports:
//   nodes             the nodes the search entered over the suite,
//   suite_ms          the whole suite's time,
//   slowest_ms        the longest single search of the suite,
//   slowest_line      its line in the positions file,
//   over_turn_minimum the searches that took longer than the computer's
//                     shortest turn (12 ticks, 659 ms).
// The exact search at level 7 takes many minutes; pick runs with
// --benchmark_filter, e.g. --benchmark_filter='decision' or 'exact/level:5'.
#include "frame/timer.h"
#include "game/board.h"
#include "game/search.h"
#include "platform/headless/headless.h"
#include "ui/mouse_cursor.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// One computer turn's searches; returns the nodes the search entered.
template <SearchKind Kind>
std::uint64_t search_position(const SuitePosition& position, int level)
{
    rules.board = position.board;
    timer.TieBreakCounter = position.tie_bit;
    const SearchHooks hooks;
    count_root_moves(hooks);
    const SearchResult result = choose_computer_move(level, hooks, Kind);
    benchmark::DoNotOptimize(result);
    return result.nodes;
}

template <SearchKind Kind>
void search_suite(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    // No tick handler is installed, so the tie-break bit stays as set.
    platform::headless::reset_machine();
    mouse.PendingButton = BUTTON_NONE;
    std::uint64_t nodes = 0;
    double total = 0;
    double slowest = 0;
    std::size_t slowest_line = 0;
    int over_turn_minimum = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < suite().size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            nodes += search_position<Kind>(suite()[i], level);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            total += took.count();
            over_turn_minimum += took.count() > TURN_MINIMUM_MS;
            if (took.count() > slowest) {
                slowest = took.count();
                slowest_line = i + 1;
            }
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(nodes) / runs;
    state.counters["suite_ms"] = total / runs;
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_line"] = static_cast<double>(slowest_line);
    state.counters["positions"] = static_cast<double>(suite().size());
    state.counters["over_turn_minimum"] = over_turn_minimum;
}

BENCHMARK(search_suite<SearchKind::Decision>)->Name("search/decision")->ArgName("level")->DenseRange(1, 7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(search_suite<SearchKind::Exact>)->Name("search/exact")->ArgName("level")->Arg(5)->Arg(6)->Arg(7)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
