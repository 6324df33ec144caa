// The computer's search spread over threads, with exactly the result of the
// main line's search: the same move, value and node count, and on the main
// line the same polling points, progress-bar drawings and tie-break reads in
// the same order.
//
// The nodes near the root are split: their children are searched as tasks by
// the search threads, in the order the main line's search would reach them,
// often before the bound their parent will hand them is known. A node's
// children's values never depend on that bound, only where the node stops
// does, so a task searched with a looser bound lists its children's values
// and counts, and the split node replays the list in square order with the
// true bound once it is known. Bounds only ever get tighter, and a task is
// dropped only once its parent has provably stopped before it. The main line
// replays the root's children in order as they are known: it draws the
// progress bar, makes their polling points and compares their values (the
// tie-break bit read then), and sleeps while it waits.
#pragma once

#include "game/search_context.h"

namespace kalonde::split_search {

// Makes `count` search threads with all their storage (none when count < 2);
// replaces those made before. Returns the number made.
int start(int count, const SearchStorage& storage);
int count();
// The node searches the threads entered in the last split search, those of
// tasks that were dropped or replayed only in part included (benchmarks).
std::uint64_t nodes_entered();
// What the memo did on the threads in the last split search.
MemoCounts memo_counts();

// The computer's search from `root` at `level` on the search threads, into
// `result`; false when this search is not split (too shallow, no legal move
// at the root, or no threads), and the caller searches on the main line.
// When the stop flag of `hooks` is found set at a polling point, the threads
// stop and their running tasks are waited for before `stop` is called.
bool search_computer_root(const SearchPosition& root, int level, const SearchHooks& hooks, SearchResult& result);

} // namespace kalonde::split_search
