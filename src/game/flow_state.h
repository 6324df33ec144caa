// The game flow's record: what the game is doing, the fly-in's frame and
// the camera move's shade offset, which the renderer reads.
#pragma once

#include <cstdint>

namespace kalonde {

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

} // namespace kalonde
