// The window's title: the text for each state, and that it reaches the window.
#include "ui_fixture.h"

#include "ui/window_title.h"

namespace {

using kalonde::TitleState;

// The UTF-8 bytes of U+2014, spelled as escapes so the expected text does not hang on the source
// file's encoding.
constexpr const char* DASH = "\xE2\x80\x94";

std::string titled(const std::string& what)
{
    // The leading std::string makes each + a concatenation; two bare char pointers cannot be
    // added.
    return std::string("Kalonde ") + DASH + " " + what;
}

using WindowTitleTest = ui_test::UiTest;

TEST_F(WindowTitleTest, TellsWhoseTurnItIsAndHowTheGameEnded)
{
    // The level may show only while thinking and the counts only once the game is over, human
    // count first: 20 and 40 must leave no trace in "you pass".
    struct Case {
        TitleState state;
        int level, humans, computers;
        std::string expected;
    } cases[] = {
        {TitleState::Plain, 3, 2, 2, "Kalonde"},
        {TitleState::HumanToMove, 3, 2, 2, titled("your move")},
        {TitleState::Thinking, 7, 3, 3, titled("thinking (level 7)")},
        {TitleState::Thinking, 1, 3, 3, titled("thinking (level 1)")},
        {TitleState::HumanPasses, 3, 20, 40, titled("you pass")},
        {TitleState::ComputerPasses, 3, 40, 20, titled("the computer passes")},
        {TitleState::Over, 3, 52, 48, titled("you won 52 : 48")},
        {TitleState::Over, 3, 17, 82, titled("you lost 17 : 82")},
        {TitleState::Over, 3, 0, 100, titled("you lost 0 : 100")},
        {TitleState::Over, 3, 50, 50, titled("a draw")},
    };
    for (const Case& c : cases) {
        char text[kalonde::TITLE_BYTES];
        kalonde::format_title(c.state, c.level, c.humans, c.computers, text);
        // The std::string operand makes this compare characters, not addresses.
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(WindowTitleTest, ReachesTheWindowWithTheLevelAndCountsOfNow)
{
    EXPECT_STREQ(platform::headless::window_title(), "");
    // The argument is a step, not a level: from 3 it would be 2, so any starting level ends at 5.
    kalonde::change_search_level(5 - kalonde::search.SearchLevel);
    kalonde::show_title(TitleState::Thinking);
    EXPECT_EQ(platform::headless::window_title(), titled("thinking (level 5)"));
    // Only the counters change here, the board stays as set up, so the title has to come from
    // them.
    kalonde::rules.human_count = 61;
    kalonde::rules.computer_count = 39;
    kalonde::show_title(TitleState::Over);
    EXPECT_EQ(platform::headless::window_title(), titled("you won 61 : 39"));
    EXPECT_EQ(kalonde::window_title.text, titled("you won 61 : 39"));
    EXPECT_EQ(kalonde::window_title.state, TitleState::Over);
}

} // namespace
