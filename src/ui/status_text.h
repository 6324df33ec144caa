// The game's state in words, for players who cannot see the picture: what
// the window's title tells (whose turn it is, a pass, the end and its
// result) with both disc counts, the level and what has just happened (the
// computer's move as row and column, its pass, a turn taken back). It goes
// to the host only when it changes: "The computer played row 4, column 6.
// Your move. Score: you 3, the computer 3. Level 3."
#pragma once

#include "ui/window_title.h"

#include <cstddef>

namespace kalonde {

enum class StatusEvent { None, ComputerMoved, ComputerPassed, TakenBack };

inline constexpr std::size_t STATUS_BYTES = 192;

// What the text is made of. Rows and columns count from 0 at the board's
// top left as the player sees it (the text counts them from 1).
struct StatusFacts {
    TitleState state = TitleState::Plain;
    StatusEvent event = StatusEvent::None;
    int row = 0;
    int column = 0; // of the computer's move
    int level = 0;
    int human_count = 0;
    int computer_count = 0;
};

struct StatusText {
    char text[STATUS_BYTES] = {}; // the text last handed to the host
};
extern StatusText status_text;

void reset_status_text();

// What has just happened when the title goes from `before` to `now`: the
// computer's turn ended in a move or a pass, or the end of a game was left
// by a take back. A new game starts with nothing.
StatusEvent event_between(TitleState before, TitleState now);

// The text for the title's state now, with the event (a move at the one the
// rules recorded last), the level and the counts as they are now; handed to
// the host when it differs from the text last handed.
void show_status(StatusEvent event);

// The text for the facts, into text (at least STATUS_BYTES).
void format_status(const StatusFacts& facts, char* text);

} // namespace kalonde
