// The memo of subtrees: for a node with MIN_PLIES or more plies left, the
// list of its children's results in square order (each child's value for the
// node's own best so far, with the node searches and polling points of its
// subtree) and, when every move was tried, what the node is worth without a
// move. A
// node's children's results do not depend on the bound its parent hands it,
// so the list, once known, is replayed under any bound (replay_memo_children
// in search_nodes.inl) and gives the same value and counts as the search.
//
// One table for every thread, made once at start-up with a fixed size, in
// buckets of four entries. Each entry is published on its own: a version,
// odd while the entry is written, read before and after the entry is copied
// out; an entry being written is missed, never half read. A search starts a
// new generation, which makes every entry of the last one free.
#pragma once

#include "game/search_context.h"

#include <cstddef>
#include <cstdint>

namespace kalonde::memo {

// The fewest plies left below a node that the memo keeps: the subtrees of
// nodes with two plies left are too cheap for a lookup in a large table.
inline constexpr int MIN_PLIES = 3;
// The most children an entry holds; a node with more replays these and
// searches the others every time.
inline constexpr int MAX_CHILDREN = MEMO_CHILDREN;

// Whether prefetch starts reading memory ahead: not in WebAssembly, where it
// compiles to nothing, so that finding the next child's key only to
// prefetch its entry would be wasted.
#if defined(__wasm__)
inline constexpr bool PREFETCH_READS_AHEAD = false;
#else
inline constexpr bool PREFETCH_READS_AHEAD = true;
#endif

// A node's full key and its place in the table.
struct Key {
    std::uint64_t words[4];
    std::uint64_t hash;
};

// The key of a node of `side` at `position` with `plies` plies left.
Key key_of(const SearchPosition& position, Side side, int plies);

// Makes the table of `bytes` (none when too small for one bucket), keeping at
// most `children` children an entry (1 to MAX_CHILDREN); nothing is made
// again when the sizes are the ones in use. Not while a search runs.
void make_table(std::size_t bytes, int children);
bool in_use();
// The entries the table holds.
std::size_t entries();

// A new search: no entry of an earlier one is found again.
void begin_search();

// Starts reading the bucket of `key` from memory.
void prefetch(const Key& key);
// The entry of `key` into `list` (children, last square, whether complete);
// false when there is none.
bool find(const Key& key, ChildList& list);
// Keeps the node's list, as far as it fits, in place of what the table held
// for it; nothing is kept when another thread is writing the same entry or a
// count does not fit an entry's fields.
void store(const Key& key, const ChildList& list);

} // namespace kalonde::memo
