// The window's title, which tells in words whose turn it is and how the game
// ended: "Kalonde — your move", "Kalonde — thinking (level 7)", ...
#pragma once

#include <cstddef>

namespace kalonde {

enum class TitleState { Plain, HumanToMove, Thinking, HumanPasses, ComputerPasses, Over };

inline constexpr std::size_t TITLE_BYTES = 64;

struct WindowTitle {
    TitleState state = TitleState::Plain;
    char text[TITLE_BYTES] = {}; // the text last handed to the window
};
extern WindowTitle window_title;

void reset_window_title();

// Builds the title for a state from the level and the disc counts as they
// are now, and hands it to the window; the state in words follows it
// (ui/status_text.h).
void show_title(TitleState state);

// The title for a state, level and counts, into text (at least TITLE_BYTES).
void format_title(TitleState state, int level, int human_count, int computer_count, char* text);

} // namespace kalonde
