// The game flow: reset, fly-in, the camera option, the two turns, passes,
// the end of a game and the panel buttons.
#pragma once

#include <cstdint>

namespace kalonde {

inline constexpr std::uint16_t INTRO_FRAMES = 51;
inline constexpr std::uint16_t PASS_TICKS = 25;
inline constexpr std::uint16_t THINK_MIN_TICKS = 12;
inline constexpr std::uint16_t PRESS_TICKS = 3;

// What the game is doing, for tools and tests that drive it.
enum class Phase { Title, Intro, Human, Thinking, Computer, Pass, Over };

struct GameFlow {
    std::uint16_t intro_frame = 0;
    std::uint16_t zoom_steps = 0;
    std::uint16_t zoom_frame = 0;
    std::int16_t light_offset = 0;
    Phase phase = Phase::Title;
    bool awaiting_input = false; // inside the human's click wait or the end wait
    bool last_turn_passed = false; // the other side passed on its last turn
};
extern GameFlow flow;
// Puts the record back as a fresh process has it.
void reset_flow();

[[noreturn]] void run_game();
void reset_game();
void fly_in();
void apply_zoom_option();
// The two turns return true when the game is over after them: the move
// played ended it, or this side passed right after the other side did.
bool human_turn();
bool computer_turn();
void show_pass();
[[noreturn]] void end_of_game();
[[noreturn]] void dispatch_button();

const char* phase_name(Phase phase);

} // namespace kalonde
