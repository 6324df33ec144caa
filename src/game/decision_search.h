// The game's search: the root's comparisons, made from exact values.
//
// The root tries its moves in square order, as the original search does, and
// compares each move's value V with its best so far B: it takes a better
// value, reads the tie-break bit for an equal one and ignores a worse one.
// Below the root the original search's one-level cut-off returns either the
// exact value V of a child or something strictly worse for the parent than
// B, so which moves it takes, and when it reads the bit, depend only on
// whether V < B, V = B or V > B. This search settles exactly that for each
// root move, with a deep alpha-beta search of V below it (a window of width
// two around B, then the exact value for a move that beats B), and so gives
// the same move, the same value and the same progress under any sequence of
// tie-break bits, in a small fraction of the nodes.
#pragma once

#include "game/search.h"

namespace kalonde::decision {

// The search of `side` to move on `root` at `level` (1 to 7); it writes the
// progress and where it stands into the search's record.
SearchResult search_root(Side side, const ScoreBoard& root, int level, const SearchHooks& hooks);

} // namespace kalonde::decision
