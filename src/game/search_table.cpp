/*
 * Keeps a lower and an upper bound and a move for searched keys in one fixed table, for the length
 * of a search. Storing and probing reach an entry through the same hash, and the whole key is
 * compared before it answers. A search must be begun before either, as the stamp starts at 0, like
 * that of unwritten entries.
 */
#include "game/search_table.h"

#include <algorithm>
#include <cstring>

namespace kalonde::search_table {

namespace {

struct Entry {
    std::uint64_t human[2];
    std::uint64_t computer[2];
    std::int16_t lower;
    std::int16_t upper;
    std::uint16_t generation; // 0: never written
    std::uint8_t side_and_plies;
    std::int8_t move;
};
static_assert(sizeof(Entry) == 40);

constexpr std::size_t ENTRIES = std::size_t{1} << ENTRY_BITS;

struct Table {
    Entry entries[ENTRIES];
    std::uint16_t generation;
};
Table table;

std::uint64_t low_word(bitboard::Mask mask)
{
    return static_cast<std::uint64_t>(mask);
}

std::uint64_t high_word(bitboard::Mask mask)
{
    return static_cast<std::uint64_t>(mask >> 64);
}

// Bits must be 1 to 63, as a shift by 64 is undefined.
std::uint64_t rotate(std::uint64_t word, int bits)
{
    return (word << bits) | (word >> (64 - bits));
}

Entry& slot(const Key& key)
{
    std::uint64_t hash = low_word(key.human) * 0x9E3779B97F4A7C15ull;
    hash ^= rotate(high_word(key.human) * 0xC2B2AE3D27D4EB4Full, 17);
    hash ^= rotate(low_word(key.computer) * 0x165667B19E3779F9ull, 31);
    hash ^= rotate(high_word(key.computer) * 0xD6E8FEB86659FD93ull, 47);
    hash ^= key.side_and_plies * 0x27D4EB2F165667C5ull;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    // The top bits index the table; a different key landing here overwrites the entry.
    return table.entries[hash >> (64 - ENTRY_BITS)];
}

bool holds(const Entry& entry, const Key& key)
{
    return entry.generation == table.generation && entry.side_and_plies == key.side_and_plies &&
           entry.human[0] == low_word(key.human) && entry.human[1] == high_word(key.human) &&
           entry.computer[0] == low_word(key.computer) && entry.computer[1] == high_word(key.computer);
}

} // namespace

void begin_search()
{
    // A new stamp empties the table without touching it, until the wrap to 0 would let old stamps
    // match again.
    if (++table.generation == 0) {
        // Once in 65,535 searches the stamps start again from an empty table.
        std::memset(table.entries, 0, sizeof table.entries);
        table.generation = 1;
    }
}

bool probe(const Key& key, Bounds& bounds)
{
    const Entry& entry = slot(key);
    if (!holds(entry, key)) {
        return false;
    }
    bounds = {entry.lower, entry.upper, entry.move};
    return true;
}

void store(const Key& key, std::int16_t lower, std::int16_t upper, int move)
{
    Entry& entry = slot(key);
    if (holds(entry, key)) {
        // Bounds of the same key are intersected: -5 to 20 met by 0 to 30 leaves 0 to 20.
        lower = std::max(lower, entry.lower);
        upper = std::min(upper, entry.upper);
        // A negative move keeps the one already held.
        if (move < 0) {
            move = entry.move;
        }
    }
    entry = {{low_word(key.human), high_word(key.human)},
             {low_word(key.computer), high_word(key.computer)},
             lower,
             upper,
             table.generation,
             key.side_and_plies,
             static_cast<std::int8_t>(move)};
}

} // namespace kalonde::search_table
