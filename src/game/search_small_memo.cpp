// The small memo's tables (search_small_memo.h).
#include "game/search_small_memo.h"

namespace kalonde::small_memo {

namespace {

// The header word holds the child count in bits 0 to 7, the complete flag in bit 8, the last kept
// child's square from bit 16, and the value, nodes and polls without a move from bits 32, 48 and
// 56.
constexpr std::uint64_t COMPLETE_BIT = 0x100;
constexpr int LAST_SQUARE_SHIFT = 16;
constexpr int WITHOUT_VALUE_SHIFT = 32;
constexpr int WITHOUT_NODES_SHIFT = 48;
constexpr int WITHOUT_POLLS_SHIFT = 56;
constexpr int CHILD_NODES_SHIFT = 16;
constexpr int CHILD_POLLS_SHIFT = 24;

// A larger count would spill into the neighbouring field, so store checks this before it packs
// anything.
bool fits(const SubtreeCount& count)
{
    return count.nodes <= MOST_IN_CHILD && count.polls <= MOST_IN_CHILD;
}

std::uint32_t child_word(const SubtreeCount& count)
{
    // Going through uint16_t keeps a negative value's sign bits out of the counts: value -2 with 3
    // nodes and 1 poll packs to 0x0103fffe.
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(count.value)) |
           static_cast<std::uint32_t>(count.nodes << CHILD_NODES_SHIFT) |
           static_cast<std::uint32_t>(count.polls << CHILD_POLLS_SHIFT);
}

SubtreeCount child_of(std::uint32_t word)
{
    return {static_cast<std::int16_t>(static_cast<std::uint16_t>(word)), (word >> CHILD_NODES_SHIFT) & MOST_IN_CHILD,
            word >> CHILD_POLLS_SHIFT};
}

} // namespace

void Table::make(std::size_t bytes)
{
    if (bytes == bytes_) {
        return;
    }
    std::size_t count = 0;
    if (bytes >= sizeof(Entry)) {
        count = 1;
        // The count is the largest power of two that fits, so that count - 1 has all its low bits
        // set: room for 100 entries gives 64 and mask 63.
        while (count * 2 <= bytes / sizeof(Entry)) {
            count *= 2;
        }
    }
    entries_.make(count);
    mask_ = count == 0 ? 0 : count - 1;
    bytes_ = bytes;
}

bool Table::find(const memo::Key& key, ChildList& list) const
{
    const Entry& entry = slot(key);
    // The whole key is compared, because the slot may hold another node's list.
    for (int w = 0; w < 4; ++w) {
        if (entry.key[w] != key.words[w]) {
            return false;
        }
    }
    const std::uint64_t header = entry.header;
    const int count = static_cast<int>(header & 0xff);
    for (int k = 0; k < count; ++k) {
        list.children[k] = child_of(entry.children[k]);
    }
    list.count = count;
    list.all_tried = (header & COMPLETE_BIT) != 0;
    // Only the last child's square is kept; the list's other squares stay as the caller left them.
    if (count > 0) {
        list.squares[count - 1] = static_cast<std::uint8_t>(header >> LAST_SQUARE_SHIFT);
    }
    list.without_move = {static_cast<std::int16_t>(static_cast<std::uint16_t>(header >> WITHOUT_VALUE_SHIFT)),
                         (header >> WITHOUT_NODES_SHIFT) & MOST_IN_CHILD, header >> WITHOUT_POLLS_SHIFT};
    return true;
}

void Table::store(const memo::Key& key, const ChildList& list)
{
    int count = 0;
    // Stopping at the first child that does not fit keeps an unbroken run from the start, which
    // walk_children needs to replay them in order: if the third of five is too large, two are
    // kept.
    while (count < list.count && count < CHILDREN && fits(list.children[count])) {
        ++count;
    }
    // A shortened list must not count as complete, or replay_children would take its best value as
    // final without the dropped children.
    const bool complete = list.all_tried && count == list.count && fits(list.without_move);
    // An empty list still tells something when complete: the node's value without a move.
    if (count == 0 && !complete) {
        return;
    }
    // Whatever the slot held is replaced, with no comparison of depth.
    Entry& entry = slot(key);
    for (int w = 0; w < 4; ++w) {
        entry.key[w] = key.words[w];
    }
    for (int k = 0; k < count; ++k) {
        entry.children[k] = child_word(list.children[k]);
    }
    std::uint64_t header = static_cast<std::uint64_t>(count);
    if (count > 0) {
        header |= static_cast<std::uint64_t>(list.squares[count - 1]) << LAST_SQUARE_SHIFT;
    }
    if (complete) {
        const auto value = static_cast<std::uint64_t>(static_cast<std::uint16_t>(list.without_move.value));
        header |= COMPLETE_BIT | value << WITHOUT_VALUE_SHIFT | list.without_move.nodes << WITHOUT_NODES_SHIFT |
                  list.without_move.polls << WITHOUT_POLLS_SHIFT;
    }
    entry.header = header;
}

} // namespace kalonde::small_memo
