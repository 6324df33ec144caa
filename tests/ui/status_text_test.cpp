// The game's state in words: the text of each state and event, what has
// just happened at each change of the title, and that only a changed text
// reaches the host.
#include "ui_fixture.h"

#include "ui/status_text.h"

#include <string>

namespace {

using kalonde::StatusEvent;
using kalonde::StatusFacts;
using kalonde::TitleState;

using StatusTextTest = ui_test::UiTest;

// Each row fixes the whole sentence, so word order, spacing and punctuation are part of what is
// checked. An event, when there is one, comes first, then the state, the score and the level.
TEST_F(StatusTextTest, TellsTheStateTheScoreTheLevelAndWhatHasJustHappened)
{
    // The facts are filled by position: state, event, row, column, level, the human's count, the
    // computer's count. Row and column are held from 0, so 3, 6 reads as "row 4, column 7". With
    // event None they are left at 0 and do not show in the text. Over has no separate states for
    // its result: the counts decide it, 52 to 48 won, 0 to 5 lost, 50 to 50 a draw.
    struct Case {
        StatusFacts facts;
        std::string expected;
    } cases[] = {
        {{TitleState::Plain, StatusEvent::None, 0, 0, 3, 2, 2}, "A game starts. Score: you 2, the computer 2. Level 3."},
        {{TitleState::HumanToMove, StatusEvent::None, 0, 0, 3, 2, 2}, "Your move. Score: you 2, the computer 2. Level 3."},
        // Rows and columns count from 1 at the top left: the corners and a square off the diagonal.
        {{TitleState::HumanToMove, StatusEvent::ComputerMoved, 0, 0, 1, 3, 3},
         "The computer played row 1, column 1. Your move. Score: you 3, the computer 3. Level 1."},
        {{TitleState::HumanToMove, StatusEvent::ComputerMoved, 9, 9, 7, 40, 57},
         "The computer played row 10, column 10. Your move. Score: you 40, the computer 57. Level 7."},
        {{TitleState::HumanPasses, StatusEvent::ComputerMoved, 3, 6, 3, 10, 30},
         "The computer played row 4, column 7. You have no move: you pass. Score: you 10, the computer 30. Level 3."},
        {{TitleState::Thinking, StatusEvent::None, 0, 0, 7, 4, 1},
         "The computer is thinking. Score: you 4, the computer 1. Level 7."},
        {{TitleState::ComputerPasses, StatusEvent::None, 0, 0, 3, 30, 10},
         "The computer has no move: it passes. Score: you 30, the computer 10. Level 3."},
        {{TitleState::HumanToMove, StatusEvent::ComputerPassed, 0, 0, 3, 31, 10},
         "The computer passed. Your move. Score: you 31, the computer 10. Level 3."},
        {{TitleState::HumanToMove, StatusEvent::TakenBack, 0, 0, 2, 2, 2},
         "Your last turn is taken back. Your move. Score: you 2, the computer 2. Level 2."},
        {{TitleState::Over, StatusEvent::None, 0, 0, 3, 52, 48}, "The game is over: you won. Score: you 52, the computer 48. Level 3."},
        {{TitleState::Over, StatusEvent::ComputerMoved, 5, 4, 3, 0, 5},
         "The computer played row 6, column 5. The game is over: you lost. Score: you 0, the computer 5. Level 3."},
        {{TitleState::Over, StatusEvent::None, 0, 0, 3, 50, 50}, "The game is over: a draw. Score: you 50, the computer 50. Level 3."},
        {{TitleState::Over, StatusEvent::ComputerMoved, 9, 9, 7, 100, 100},
         "The computer played row 10, column 10. The game is over: a draw. Score: you 100, the computer 100. Level 7."},
    };
    for (const Case& c : cases) {
        // STATUS_BYTES must hold the longest text and its terminator. The last case is the longest
        // here, 107 characters, with two-digit squares and three-digit scores on both sides.
        char text[kalonde::STATUS_BYTES];
        kalonde::format_status(c.facts, text);
        // The expected side is a std::string, so this compares characters; two plain char pointers
        // would be compared as addresses.
        EXPECT_EQ(text, c.expected);
    }
}

// The event is worked out from the old and new title alone, so the direction matters: Thinking to
// Over reports the computer's move, while HumanToMove to Over reports nothing.
TEST_F(StatusTextTest, WhatHasJustHappenedWhenTheTitleChanges)
{
    struct Case {
        TitleState before, now;
        StatusEvent expected;
    } cases[] = {
        {TitleState::Plain, TitleState::HumanToMove, StatusEvent::None},
        {TitleState::HumanToMove, TitleState::Thinking, StatusEvent::None},
        {TitleState::HumanPasses, TitleState::Thinking, StatusEvent::None},
        {TitleState::Thinking, TitleState::HumanToMove, StatusEvent::ComputerMoved},
        {TitleState::Thinking, TitleState::HumanPasses, StatusEvent::ComputerMoved},
        {TitleState::Thinking, TitleState::Over, StatusEvent::ComputerMoved},
        {TitleState::Thinking, TitleState::ComputerPasses, StatusEvent::None}, // the pass says so itself
        {TitleState::ComputerPasses, TitleState::HumanToMove, StatusEvent::ComputerPassed},
        {TitleState::ComputerPasses, TitleState::HumanPasses, StatusEvent::ComputerPassed},
        {TitleState::HumanPasses, TitleState::Over, StatusEvent::None},
        {TitleState::HumanToMove, TitleState::Over, StatusEvent::None}, // the human's move ended it
        {TitleState::Over, TitleState::HumanToMove, StatusEvent::TakenBack},
        // A new game starts with nothing, whenever it is pressed.
        {TitleState::Thinking, TitleState::Plain, StatusEvent::None},
        {TitleState::Over, TitleState::Plain, StatusEvent::None},
    };
    for (const Case& c : cases) {
        // The states are cast to int because a scoped enum has no stream output of its own.
        EXPECT_EQ(kalonde::event_between(c.before, c.now), c.expected)
            << static_cast<int>(c.before) << " to " << static_cast<int>(c.now);
    }
}

// The steps build on each other: the count of texts sent runs on through the test, so a step added
// in between shifts the later numbers.
TEST_F(StatusTextTest, ReachesTheHostOnlyWhenItChanges)
{
    using platform::headless::status_text;
    using platform::headless::status_text_sets;
    EXPECT_STREQ(status_text(), "");
    // The counts go in before the title is shown, since the text is made from them at that moment.
    kalonde::rules.human_count = 2;
    kalonde::rules.computer_count = 2;
    kalonde::show_title(TitleState::HumanToMove);
    EXPECT_STREQ(status_text(), "Your move. Score: you 2, the computer 2. Level 3.");
    EXPECT_EQ(status_text_sets(), 1U);
    // The same state again, from the title or from a refresh: nothing new for the host.
    kalonde::show_title(TitleState::HumanToMove);
    kalonde::show_status(StatusEvent::None);
    EXPECT_EQ(status_text_sets(), 1U);
    // The state stays the same and only the level goes from 3 to 4, which is enough to make a new
    // text.
    kalonde::change_search_level(+1);
    kalonde::show_status(StatusEvent::None);
    EXPECT_STREQ(status_text(), "Your move. Score: you 2, the computer 2. Level 4.");
    EXPECT_EQ(status_text_sets(), 2U);
    // The computer's move as the rules recorded it.
    kalonde::show_title(TitleState::Thinking);
    // The square is recorded before the title leaves Thinking, because that change is what puts
    // the move into words. Row 5 and column 4 differ, so swapping them would fail the test.
    kalonde::rules.move_column = 4;
    kalonde::rules.move_row = 5;
    kalonde::show_title(TitleState::HumanToMove);
    EXPECT_STREQ(status_text(),
                 "The computer played row 6, column 5. Your move. Score: you 2, the computer 2. Level 4.");
    // The game's own copy of the text must match what the host received. The qualified name is
    // needed, as the plain one means the host's function here.
    EXPECT_STREQ(kalonde::status_text.text, status_text());
    // The four are the first title, the new level, Thinking and the computer's move.
    EXPECT_EQ(status_text_sets(), 4U);
}

} // namespace
