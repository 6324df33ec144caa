// The game's state in words: what just happened, whose turn it is, the
// score and the level, in plain sentences.
#include "ui/status_text.h"

#include "game/board.h"
#include "game/search.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace kalonde {

StatusText status_text;

void reset_status_text()
{
    status_text = StatusText{};
}

namespace {

constexpr std::size_t EVENT_BYTES = 64;

const char* event_words(const StatusFacts& facts, char* buffer, std::size_t size)
{
    switch (facts.event) {
    case StatusEvent::None: return "";
    case StatusEvent::ComputerMoved:
        std::snprintf(buffer, size, "The computer played row %d, column %d. ", facts.row + 1, facts.column + 1);
        return buffer;
    case StatusEvent::ComputerPassed: return "The computer passed. ";
    case StatusEvent::TakenBack: return "Your last turn is taken back. ";
    }
    return "";
}

const char* state_words(const StatusFacts& facts)
{
    switch (facts.state) {
    case TitleState::Plain: return "A game starts.";
    case TitleState::HumanToMove: return "Your move.";
    case TitleState::Thinking: return "The computer is thinking.";
    case TitleState::HumanPasses: return "You have no move: you pass.";
    case TitleState::ComputerPasses: return "The computer has no move: it passes.";
    case TitleState::Over:
        // A drawn game shows the smiling face, as a win does; the words say which.
        return facts.human_count > facts.computer_count   ? "The game is over: you won."
               : facts.human_count < facts.computer_count ? "The game is over: you lost."
                                                          : "The game is over: a draw.";
    }
    return "";
}

} // namespace

StatusEvent event_between(TitleState before, TitleState now)
{
    if (now == TitleState::Plain) {
        return StatusEvent::None;
    }
    switch (before) {
    case TitleState::Thinking:
        // A pass says so itself; anything else after the computer's turn follows its move.
        return now == TitleState::ComputerPasses ? StatusEvent::None : StatusEvent::ComputerMoved;
    case TitleState::ComputerPasses: return StatusEvent::ComputerPassed;
    case TitleState::Over:
        // The end of a game is left only by a take back (or a new game).
        return now == TitleState::HumanToMove ? StatusEvent::TakenBack : StatusEvent::None;
    default: return StatusEvent::None;
    }
}

void format_status(const StatusFacts& facts, char* text)
{
    char move[EVENT_BYTES];
    std::snprintf(text, STATUS_BYTES, "%s%s Score: you %d, the computer %d. Level %d.",
                  event_words(facts, move, sizeof move), state_words(facts), facts.human_count,
                  facts.computer_count, facts.level);
}

void show_status(StatusEvent event)
{
    StatusFacts facts;
    facts.state = window_title.state;
    facts.event = event;
    facts.row = rules.move_row;
    facts.column = rules.move_column;
    facts.level = search.SearchLevel;
    facts.human_count = rules.human_count;
    facts.computer_count = rules.computer_count;
    char text[STATUS_BYTES];
    format_status(facts, text);
    if (std::strcmp(text, status_text.text) == 0) {
        return;
    }
    std::memcpy(status_text.text, text, STATUS_BYTES);
    platform::set_status_text(status_text.text);
}

} // namespace kalonde
