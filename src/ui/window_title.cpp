// The window's title: the game's name, then what is going on.
#include "ui/window_title.h"

#include "game/board.h"
#include "game/search.h"
#include "platform/platform.h"
#include "ui/status_text.h"

#include <cstdio>

namespace kalonde {

// Turns a game state into the window's title and passes the change of state on to the status text.
// The state kept here from one call to the next is what lets a move, a pass or a take back be
// recognised.
WindowTitle window_title;

namespace {

constexpr const char* NAME = "Kalonde";
constexpr const char* DASH = "\xE2\x80\x94"; // an em dash, in UTF-8

} // namespace

// The window keeps its old title until the next show_title, which then finds Plain as the state
// before and so reports no event.
void reset_window_title()
{
    window_title = WindowTitle{};
}

void format_title(TitleState state, int level, int human_count, int computer_count, char* text)
{
    const auto with = [&](const char* what) { std::snprintf(text, TITLE_BYTES, "%s %s %s", NAME, DASH, what); };
    switch (state) {
    case TitleState::Plain:
        std::snprintf(text, TITLE_BYTES, "%s", NAME);
        break;
    case TitleState::HumanToMove:
        with("your move");
        break;
    case TitleState::Thinking:
        std::snprintf(text, TITLE_BYTES, "%s %s thinking (level %d)", NAME, DASH, level);
        break;
    case TitleState::HumanPasses:
        with("you pass");
        break;
    case TitleState::ComputerPasses:
        with("the computer passes");
        break;
    case TitleState::Over:
        if (human_count == computer_count) {
            with("a draw");
        } else {
            // The human's count comes first even in a loss: 20 against 44 gives "you lost 20 :
            // 44".
            std::snprintf(text, TITLE_BYTES, "%s %s you %s %d : %d", NAME, DASH,
                          human_count > computer_count ? "won" : "lost", human_count, computer_count);
        }
        break;
    }
}

void show_title(TitleState state)
{
    // Read before the overwrite, or event_between would compare the new state with itself;
    // show_status takes the new one from the record.
    const TitleState before = window_title.state;
    window_title.state = state;
    format_title(state, search.SearchLevel, rules.human_count, rules.computer_count, window_title.text);
    platform::set_window_title(window_title.text);
    show_status(event_between(before, state));
}

} // namespace kalonde
