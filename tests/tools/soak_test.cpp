// The soak: hundreds of complete games through the in-process script runner
// with seeded random input (legal and illegal clicks, clicks off the board,
// level changes, new game in every phase, quit at the end). Whenever the
// board is at rest, the counts must match it and any change must be exactly
// one legal move; a human move must be the square the player clicked.
#include "script_support.h"

#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "platform/headless/headless.h"
#include "render/projection.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace script_test {
namespace {

using kalonde::Phase;

constexpr int GAMES_PER_RUN = 30;
constexpr int RUNS = 10; // 300 complete games, in runs that can go side by side
constexpr std::uint64_t TICKS_PER_GAME_LIMIT = 200000;
// Size of the table that is indexed by the phase number, so it has to cover each phase that
// choose_action handles.
constexpr int PHASES = 7;
constexpr int ABANDON_EVERY = 8; // two games in eight are left early
constexpr int DEEP_EVERY = 16;   // one in sixteen is taken to level 7
constexpr int PASS_PRESS_PERCENT = 20;
// Also the mark by which act tells a passing tick from a click, so the waiting command must be
// exactly this string.
const std::string TICK = "ticks 1";
// A slower machine than the default: even a short search spans some ticks,
// so presses and ticks also fall inside the computer's search.
constexpr std::uint32_t SLOW_POLLS_PER_STEP = 16;
// 1000000 nanoseconds, one millisecond for each step.
constexpr platform::headless::Nanos SLOW_POLL_STEP = 1000000;

std::string click(int x, int y)
{
    return "click " + std::to_string(x) + " " + std::to_string(y);
}

std::string square(int index)
{
    return "square " + std::to_string(index / SIDE) + " " + std::to_string(index % SIDE);
}

Cells board_now()
{
    return kalonde::rules.board;
}

// Both the player and the referee of the soak. It runs in the same process as the game and reads
// the game's globals directly. Before each command it checks what the previous one led to, then
// chooses the next from the current phase. The members without an underscore at the end are
// results for the test to read afterwards.
class SoakPlayer {
public:
    SoakPlayer(unsigned seed, int games) : random_(seed), games_wanted_(games) {}

    bool next(std::string& line)
    {
        if (calls_++ == 0) {
            platform::headless::set_poll_cost(SLOW_POLLS_PER_STEP, SLOW_POLL_STEP);
        }
        // Has to come before act: check_move compares a new disc with last_click_, which act may
        // overwrite with the next click.
        observe();
        // The first fault ends the script, so later faults that merely follow from it do not bury
        // it.
        if (!faults.empty()) {
            return false;
        }
        line = act();
        return true;
    }

    int complete_games = 0;
    // Counts each new game except the first, so also the one started after a finished game.
    int restarts = 0;
    int human_moves = 0;
    int computer_moves = 0;
    int passes = 0;
    int deep_presses = 0;
    // Counts presses on the new game and quit buttons only; level and board clicks do not go
    // through press.
    int presses_by_phase[PHASES] = {};
    std::vector<std::string> faults;

private:
    bool roll(int percent) { return static_cast<int>(random_() % 100) < percent; }
    // Gives 0 to n - 1; n must be above zero.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    void fault(const std::string& what)
    {
        std::ostringstream text;
        text << what << " (game " << complete_games + restarts << ", phase "
             << kalonde::phase_name(kalonde::flow.phase) << ")";
        faults.push_back(text.str());
    }

    // Both are needed: a click sent while the cursor is hidden is lost even if the phase already
    // looks right.
    bool waiting() const { return kalonde::flow.awaiting_input && kalonde::mouse.cursor_shown != 0; }

    // Tells when the board may be compared. Human and Over count only once the program waits for
    // the player; Title and Computer never do.
    bool at_rest(Phase phase) const
    {
        return phase == Phase::Intro || phase == Phase::Thinking || phase == Phase::Pass ||
               ((phase == Phase::Human || phase == Phase::Over) && waiting());
    }

    // Called once on entering Intro: checks the fresh position and level, then resets whatever the
    // player remembers about the previous game.
    void start_game()
    {
        if (kalonde::rules.board != starting_cells()) {
            fault("a new game does not start from the starting position");
        }
        if (kalonde::search.SearchLevel != 3) {
            fault("a new game does not start at level 3");
        }
        // The first move of the game is judged against this position.
        last_rest_ = starting_cells();
        expected_level_ = 3;
        game_start_ticks_ = platform::headless::ticks_delivered();
        counted_ = false;
        // Some games are left with a new game: in the human's wait, in the
        // computer's thinking, or at level 7 inside its search. Which games
        // follows a fixed pattern, so that every run has some of each.
        const int game = complete_games + restarts;
        // The number goes up by two after a finished game, since both counters move, and by one
        // after a game that was left. With only the planned restarts it can run 0, 2, 3, 5, 6, 8:
        // 2 is left in the human's wait, 5 in the thinking, and 8 is the deep game.
        abandon_ = game % ABANDON_EVERY == 2 ? Abandon::Human
                   : game % ABANDON_EVERY == 5 ? Abandon::Thinking
                                               : Abandon::None;
        deep_game_ = game % DEEP_EVERY == DEEP_EVERY / 2;
        // The game is left once 0 to 39 moves have been seen in it.
        abandon_after_ = pick(40);
        game_moves_ = 0;
        last_click_ = -1;
        quiet_passes_ = 0;
    }

    // Works out the move from two positions at rest. From the start to a board with a new human
    // disc at 35, placed is 35 and the reference must turn exactly 45 as well.
    void check_move(const Cells& now)
    {
        int placed = -1;
        for (int i = 0; i < CELLS; ++i) {
            if (last_rest_[i] == EMPTY && now[i] != EMPTY) {
                if (placed != -1) {
                    fault("two discs placed between two positions at rest");
                    return;
                }
                placed = i;
            }
        }
        if (placed == -1) {
            fault("discs changed without a new disc");
            return;
        }
        const std::uint8_t side = now[placed];
        // The flips are asked for separately because reference_play also accepts a disc that turns
        // nothing over, and its result would then match.
        if (reference_play(last_rest_, placed, side) != now || reference_flips(last_rest_, placed, side).empty()) {
            fault("the board changed by something other than one legal move at " + std::to_string(placed));
            return;
        }
        if (side == HUMAN) {
            if (placed != last_click_) {
                fault("a human move at a square the player did not click: " + std::to_string(placed));
            }
            ++human_moves;
        } else {
            ++computer_moves;
        }
        // The click is used up, so a second human move without a new click is reported.
        last_click_ = -1;
        ++game_moves_;
    }

    void observe()
    {
        const Phase phase = kalonde::flow.phase;
        // Compares with the phase seen last, so the start of a game is handled once and not at
        // every command during the intro. The first game comes from Title and needs no press.
        if (phase == Phase::Intro && last_phase_ != Phase::Intro) {
            if (last_phase_ != Phase::Title) {
                ++restarts;
                if (!valid_press_) {
                    fault("a new game that nobody pressed while the cursor was shown");
                }
            }
            // Each press allows one new game; without this reset a later unasked restart would go
            // unnoticed.
            valid_press_ = false;
            start_game();
        }
        if (phase == Phase::Pass && last_phase_ != Phase::Pass) {
            ++passes;
            ++quiet_passes_;
            // Drawn once for each pass, so the percentage is per pass and not per command while
            // the notice is up.
            press_in_pass_ = roll(PASS_PRESS_PERCENT);
            // Two passes in a row mean that both sides are blocked, and a third without a change
            // of the board is wrong. A move sets the count back to zero.
            if (quiet_passes_ > 2) {
                fault("a side passed after both sides had passed");
            }
        }
        // Stored before the early return below, so that changes of phase are also noticed while
        // the board is not at rest.
        last_phase_ = phase;
        if (phase == Phase::Title || !at_rest(phase)) {
            return;
        }
        const Cells now = board_now();
        if (kalonde::rules.human_count != count_cells(now, HUMAN) ||
            kalonde::rules.computer_count != count_cells(now, COMPUTER)) {
            fault("the disc counts do not match the board");
        }
        if (now != last_rest_) {
            check_move(now);
            last_rest_ = now;
            quiet_passes_ = 0;
        }
        // Checked only in Human and Over. Clicks on the level buttons while the computer thinks do
        // not change expected_level_, so this also proves that they had no effect.
        if ((phase == Phase::Human || phase == Phase::Over) && kalonde::search.SearchLevel != expected_level_) {
            fault("the level changed without a click on - or +");
        }
        // The player stays in Over for several commands; counted_ makes the game count once.
        if (phase == Phase::Over && !counted_) {
            counted_ = true;
            ++complete_games;
            const bool blocked = reference_moves(now, HUMAN).empty() && reference_moves(now, COMPUTER).empty();
            const bool over = count_cells(now, EMPTY) == 0 || count_cells(now, HUMAN) == 0 ||
                              count_cells(now, COMPUTER) == 0 || blocked;
            if (!over) {
                fault("the game ended while it was not over");
            }
            // A draw shows the smile, since equal counts meet the condition.
            const int face = count_cells(now, HUMAN) >= count_cells(now, COMPUTER) ? kalonde::CURSOR_SMILE
                                                                                      : kalonde::CURSOR_FROWN;
            if (kalonde::mouse.CursorShape != face) {
                fault("the wrong end face");
            }
        }
        if (phase != Phase::Over && platform::headless::ticks_delivered() - game_start_ticks_ > TICKS_PER_GAME_LIMIT) {
            fault("a game that does not end");
        }
    }

    // A press on one of the panel buttons; it counts only while the cursor
    // is shown (the event is delivered at this very polling point).
    std::string press(int x, int y)
    {
        // Counted before the cursor is looked at, so lost presses are included.
        ++presses_by_phase[static_cast<int>(kalonde::flow.phase)];
        if (kalonde::mouse.cursor_shown != 0) {
            valid_press_ = true;
        }
        return click(x, y);
    }

    std::string new_game() { return press(NEW_GAME_X, NEW_GAME_Y); }

    // For clicks that are expected to work. The clamp mirrors the buttons' limits: a click on + at
    // level 7 leaves 7.
    std::string level_click(int step)
    {
        expected_level_ = std::clamp(expected_level_ + step, 1, 7);
        return click(step < 0 ? LEVEL_DOWN_X : LEVEL_UP_X, LEVEL_Y);
    }

    std::string off_board_click()
    {
        const int top = kalonde::view.projected_board[0].y >> 8;
        // Picks a row 1 to 10 above the top of the board but not less than 34, which keeps it
        // below the panel's buttons at 12 to 27. With a top of 45 the rows are 35 to 44.
        const int y = std::max(34, top - 1 - pick(10));
        return click(pick(320), y);
    }

    std::string human_action()
    {
        const Cells now = board_now();
        // A deep game first clicks + until level 7, four clicks from level 3, before it plays
        // anything.
        if (deep_game_ && kalonde::search.SearchLevel < 7) {
            return level_click(+1);
        }
        // One draw splits the actions: 11 in 100 an illegal square, 5 off the board, 6 a level
        // change, 2 the level digit and the rest a legal move. In a deep game the level share
        // falls through to the digit, so the level stays at 7.
        const int r = pick(100);
        if (abandon_ == Abandon::Human && game_moves_ >= abandon_after_) {
            abandon_ = Abandon::None;
            return new_game();
        }
        if (r < 11) {
            std::vector<int> illegal;
            for (int i = 0; i < CELLS; ++i) {
                // Occupied squares have no flips either, so the list is never empty and pick gets
                // a valid size.
                if (reference_flips(now, i, HUMAN).empty()) {
                    illegal.push_back(i);
                }
            }
            return square(illegal[pick(static_cast<int>(illegal.size()))]);
        }
        if (r < 16) {
            return off_board_click();
        }
        if (r < 22 && !deep_game_) {
            const int level = kalonde::search.SearchLevel;
            // Goes down from 3 or more, up from 1, and either way from 2, so ordinary games stay
            // at levels 1 to 3 and their searches stay short.
            return level_click(level >= 3 || (level > 1 && roll(50)) ? -1 : +1);
        }
        if (r < 24) {
            return click(257, LEVEL_Y); // the level digit: nothing
        }
        const std::vector<int> legal = reference_moves(now, HUMAN);
        if (legal.empty()) {
            fault("the human waits without a legal move");
            // A harmless command to return; the fault just recorded ends the script at the next
            // call.
            return "state";
        }
        // Remembered so that check_move can tell whether the human's disc went where the player
        // clicked.
        last_click_ = legal[pick(static_cast<int>(legal.size()))];
        return square(last_click_);
    }

    // Outside the two waits a click is followed by time passing, so that
    // clicks never pile up at one moment of virtual time.
    std::string act()
    {
        const bool waits = waiting();
        if (!waits && clicked_) {
            clicked_ = false;
            return TICK;
        }
        std::string line = choose_action();
        // Remembers that a click was sent outside a wait, so the next command there is a tick.
        // During a wait, clicks may follow each other directly.
        clicked_ = !waits && line != TICK;
        return line;
    }

    std::string choose_action()
    {
        const Phase phase = kalonde::flow.phase;
        switch (phase) {
        case Phase::Human:
            if (waiting()) {
                return human_action();
            }
            break;
        case Phase::Thinking: {
            const bool searching = kalonde::search.search_depth > 0 && kalonde::search.progress_counting == 0;
            if (deep_game_ && kalonde::search.SearchLevel == 7 && searching) {
                ++deep_presses;
                // Cleared so that the deep press is sent once; the new game draws its own plan.
                deep_game_ = false;
                return new_game();
            }
            if (abandon_ == Abandon::Thinking && game_moves_ >= abandon_after_) {
                abandon_ = Abandon::None;
                return new_game();
            }
            if (roll(2)) {
                last_click_ = -1; // a click now must not become the next move
                return square(pick(CELLS));
            }
            if (roll(2)) {
                // Uses click and not level_click on purpose: the level must not change here, so
                // expected_level_ stays as it is.
                return click(roll(50) ? LEVEL_DOWN_X : LEVEL_UP_X, LEVEL_Y);
            }
            break;
        }
        case Phase::Pass:
            // Cleared at once, so a pass gets at most one press.
            if (press_in_pass_) {
                press_in_pass_ = false;
                return new_game();
            }
            break;
        case Phase::Over:
            if (!waiting()) {
                break;
            }
            // Quits only from the end of a finished game, so the count stops exactly at the number
            // asked for.
            if (complete_games >= games_wanted_) {
                return press(QUIT_X, QUIT_Y);
            }
            if (roll(30)) {
                // Clicks on the board and on the level buttons after the end must do nothing;
                // observe checks the board and the level again at the next command.
                return roll(50) ? square(pick(CELLS)) : click(roll(50) ? LEVEL_DOWN_X : LEVEL_UP_X, LEVEL_Y);
            }
            return new_game();
        case Phase::Title:
        case Phase::Intro:
        case Phase::Computer:
            if (roll(2)) {
                // press leaves valid_press_ alone while the cursor is hidden, so a restart caused
                // by this click would be reported as a fault.
                return new_game(); // the cursor is hidden: lost
            }
            break;
        }
        return TICK;
    }

    std::mt19937 random_;
    int games_wanted_;
    std::uint64_t calls_ = 0;
    // Starts at Title so that the first Intro is not taken for a restart.
    Phase last_phase_ = Phase::Title;
    // The board at the last moment of rest, against which the next change is judged.
    Cells last_rest_{};
    int expected_level_ = 3;
    std::uint64_t game_start_ticks_ = 0;
    bool counted_ = false;
    bool deep_game_ = false;
    enum class Abandon { None, Human, Thinking } abandon_ = Abandon::None;
    int abandon_after_ = 0;
    int game_moves_ = 0;
    bool press_in_pass_ = false;
    // Set by a press while the cursor is shown and cleared when the next game starts.
    bool valid_press_ = false;
    // The square of the last legal click that has not yet become a move, or -1.
    int last_click_ = -1;
    int quiet_passes_ = 0;
    bool clicked_ = false;
};

class Soak : public ::testing::TestWithParam<unsigned> {};

TEST_P(Soak, CompleteGamesWithRandomInput)
{
    SoakPlayer player(GetParam(), GAMES_PER_RUN);
    FunctionSource source([&](std::string& line) { return player.next(line); });
    StringSink sink;
    kalonde::script::Options options;
    // Odd seeds hold the tie bit at 1 and even seeds at 0, so the ten runs cover both values.
    options.tie_bit = static_cast<int>(GetParam() % 2);
    const kalonde::script::Outcome outcome = kalonde::script::run_script(options, source, sink);

    // Checked first and fatally: a fault cuts the script short, and the checks below would then
    // fail only as a result of it.
    ASSERT_TRUE(player.faults.empty()) << player.faults.front();
    EXPECT_EQ(outcome.status, 0) << sink.err;
    EXPECT_TRUE(outcome.program_ended);
    EXPECT_EQ(outcome.exit_code, 28);
    EXPECT_NE(sink.out.find("**KALONDE**"), std::string::npos);
    EXPECT_EQ(player.complete_games, GAMES_PER_RUN);
    EXPECT_GT(player.restarts, 0);
    // An average of more than 20 moves a game for each side, 600 in a run of 30, shows that real
    // games were played.
    EXPECT_GT(player.human_moves, 20 * GAMES_PER_RUN);
    EXPECT_GT(player.computer_moves, 20 * GAMES_PER_RUN);
    EXPECT_GT(player.deep_presses, 0);
    // Makes sure that the random input reached these phases; Title and Pass are not demanded.
    for (Phase phase : {Phase::Intro, Phase::Human, Phase::Thinking, Phase::Computer, Phase::Over}) {
        EXPECT_GT(player.presses_by_phase[static_cast<int>(phase)], 0) << kalonde::phase_name(phase);
    }
    std::printf("seed %u: %d games, %d new games, %d human and %d computer moves, %d passes, "
                "%d presses in a level-7 search\n",
                GetParam(), player.complete_games, player.restarts, player.human_moves, player.computer_moves,
                player.passes, player.deep_presses);
}

// The end of Range is not included, so the seeds are 1 to 10.
INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Range(1u, 1u + RUNS));

} // namespace
} // namespace script_test
