// The small memo: the nodes with two plies left, in a table of the main
// line's search. Their subtrees are cheap (the last ply is entered in one
// go), so a lookup pays only when it costs little: the table is small enough
// to stay in the processor's cache, one thread's own (no version to read, no
// entry shared), and each entry is two cache lines that the parent starts
// reading one sibling ahead. Most of these positions come again within a few
// plies of the first time (two moves of one side taken in the other order),
// which a small table still holds. The search threads keep none: there it
// measured no faster on two threads and slower on fifteen.
//
// An entry is the node's ChildList as the memo of subtrees keeps it
// (search_memo.h) and is replayed the same way. Its children are last-ply
// nodes, whose node searches and polling points fit a byte each; a list is
// kept as far as its children fit. A node's list depends only on its
// position, its side and its two plies (not on the bound, the level, the
// depth or the search), so whatever entry a key finds is right; the key
// still carries the memo's generation, so that each search starts afresh.
#pragma once

#include "game/search_context.h"
#include "game/search_memo.h"
#include "game/zeroed_table.h"

#include <cstddef>
#include <cstdint>

namespace kalonde::small_memo {

// The plies left below the nodes this memo keeps.
inline constexpr int PLIES = 2;
// The most children an entry holds.
inline constexpr int CHILDREN = 22;
// The largest node searches and polling points a kept child's subtree has.
inline constexpr std::uint64_t MOST_IN_CHILD = 0xff;

struct alignas(128) Entry {
    std::uint64_t key[4];
    // The children kept, whether the list is complete, the last child's
    // square, and the value, node searches and polls without a move.
    std::uint64_t header;
    // Each child's value, node searches and polls (16, 8 and 8 bits).
    std::uint32_t children[CHILDREN];
};
static_assert(sizeof(Entry) == 128, "an entry is two cache lines");

// A table: a power of two of entries, each key in one place.
class Table {
public:
    // Makes the table in `bytes` (none when less than one entry); nothing is
    // made again when the size is the one in use.
    void make(std::size_t bytes);
    bool in_use() const { return entries_.get() != nullptr; }

    void prefetch(const memo::Key& key) const
    {
        const Entry& entry = slot(key);
        __builtin_prefetch(&entry);
        __builtin_prefetch(reinterpret_cast<const char*>(&entry) + 64);
    }
    bool find(const memo::Key& key, ChildList& list) const;
    void store(const memo::Key& key, const ChildList& list);

private:
    Entry& slot(const memo::Key& key) const { return entries_[key.hash & mask_]; }

    // An entry of zeros holds no key.
    ZeroedTable<Entry> entries_;
    std::uint64_t mask_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace kalonde::small_memo
