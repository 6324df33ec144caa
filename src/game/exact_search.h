// The node-exact search: the original search as it was made, node by node,
// kept as the reference the game's search is held to and for
// `kalonde-engine --exact`. It tries every square in index order with the
// flip rule, copies the parent's 100 cells into each node, scores a leaf by
// adding all 100 cells, takes a move back by copying the parent's cells
// again, and stops a node at the first answer that beats its parent's best
// so far. Its node count is the original search's.
#pragma once

#include "game/search.h"

namespace kalonde::exact {

// The search of `side` to move on `root` at `level` (1 to 7); it writes the
// progress and where it stands into the search's record.
SearchResult search_root(Side side, const ScoreBoard& root, int level, const SearchHooks& hooks);

} // namespace kalonde::exact
