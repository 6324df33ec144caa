// The decision search's transposition table: what is known of the value of
// positions met before in the same search, found again by their full key
// (both sides' discs, the side to move and the plies left), so that an entry
// is never taken for another position. A node's value depends on nothing
// else, so whatever search stored a bound, it holds; each search still
// starts with the table empty (a new generation), so that the nodes a search
// visits depend only on its own position and level.
#pragma once

#include "game/bitboard.h"

#include <cstdint>

namespace kalonde::search_table {

struct Key {
    bitboard::Mask human = 0;
    bitboard::Mask computer = 0;
    std::uint8_t side_and_plies = 0; // plies left, and 8 for the computer to move
};

// What is known of a node's value V: lower <= V <= upper, and the move that
// was best or cut it off (-1: none).
struct Bounds {
    std::int16_t lower = 0;
    std::int16_t upper = 0;
    std::int8_t move = -1;
};

// 2^17 entries of 40 bytes: 5 MB, in memory the system gives zeroed and maps
// as it is first written.
inline constexpr int ENTRY_BITS = 17;

// Empties the table for a new search.
void begin_search();
// What the table knows of the node; false when it holds nothing of it.
bool probe(const Key& key, Bounds& bounds);
// Notes what a search found of the node; what is already known of it in
// this search is kept where it is tighter.
void store(const Key& key, std::int16_t lower, std::int16_t upper, int move);

} // namespace kalonde::search_table
