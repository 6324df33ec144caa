// The game flow: reset, fly-in, the camera option, the two turns, passes,
// the end of a game and the panel buttons.
#pragma once

#include "game/flow_state.h"

#include <cstdint>

namespace kalonde {

inline constexpr std::uint16_t INTRO_FRAMES = 51;
inline constexpr std::uint16_t PASS_TICKS = 25;
inline constexpr std::uint16_t THINK_MIN_TICKS = 12;

[[noreturn]] void run_game();
void reset_game();
void fly_in();
void apply_zoom_option();
// The two turns return true when the game is over after them: the move
// played ended it, or this side passed right after the other side did.
bool human_turn();
bool computer_turn();
void show_pass();
// Waits for a panel button; returns only when a take back takes back the
// last turn.
void end_of_game();
[[noreturn]] void dispatch_button();

const char* phase_name(Phase phase);

} // namespace kalonde
