// Playing a move on the screen: the new disc, then each turned disc, one
// frame each.
#pragma once

#include <cstdint>

namespace kalonde {

inline constexpr std::uint16_t PLACE_WAIT_TICKS = 5;
inline constexpr std::uint16_t FLIP_WAIT_TICKS = 2;

// Plays the move at (move_column, move_row) with the side's turned-disc
// counts, which are used up.
void play_human_move();
void play_computer_move();

} // namespace kalonde
