// The script runner in-process: where `square` clicks, the held tie-break
// bit, the command tail, new game during a deep search, and a wait that
// has to give up.
#include "script_support.h"

#include "support/scratch_dir.h"

#include "frame/timer.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "platform/headless/headless.h"
#include "render/projection.h"
#include "ui/mouse_cursor.h"
#include "ui/picking.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace script_test {
namespace {

using kalonde::script::Options;
using kalonde::script::Outcome;
using kalonde::script::run_script;

// Every square's click point lies in that square for the camera of a plain
// start and for the farthest command-line camera move.
TEST(ScriptRunner, SquareClicksTheCentreOfItsSquare)
{
    for (const char* tail : {"", "9"}) {
        Options options;
        options.command_tail = tail;
        int misses = 0;
        bool checked = false;
        FunctionSource source([&](std::string& line) {
            if (!kalonde::flow.awaiting_input) {
                line = "wait";
                return true;
            }
            if (checked) {
                return false;
            }
            const auto saved_x = kalonde::mouse.mouse_x, saved_y = kalonde::mouse.mouse_y;
            for (int row = 0; row < SIDE; ++row) {
                for (int column = 0; column < SIDE; ++column) {
                    int x = 0, y = 0;
                    kalonde::script::square_centre(row, column, x, y);
                    kalonde::mouse.mouse_x = static_cast<std::uint16_t>(x);
                    kalonde::mouse.mouse_y = static_cast<std::uint16_t>(y);
                    kalonde::pick_square();
                    misses += kalonde::picking.picked_column != column || kalonde::picking.picked_row != row;
                }
            }
            kalonde::mouse.mouse_x = saved_x;
            kalonde::mouse.mouse_y = saved_y;
            checked = true;
            line = "state";
            return true;
        });
        StringSink sink;
        const Outcome outcome = run_script(options, source, sink);
        EXPECT_EQ(outcome.status, 0) << sink.err;
        EXPECT_TRUE(checked) << "tail '" << tail << "'";
        EXPECT_EQ(misses, 0) << "tail '" << tail << "'";
        if (tail[0] == '9') {
            EXPECT_EQ(kalonde::view.angle_x, 88) << "the tail reaches the game";
        }
    }
}

// Every key of the game has its name, and only those names are keys.
TEST(ScriptRunner, KeysByName)
{
    using platform::Key;
    const struct {
        const char* name;
        Key key;
    } names[] = {
        {"Left", Key::Left},   {"Right", Key::Right}, {"Up", Key::Up},           {"Down", Key::Down},
        {"Return", Key::Enter}, {"space", Key::Space}, {"plus", Key::Plus},      {"minus", Key::Minus},
        {"n", Key::N},         {"F2", Key::F2},       {"q", Key::Q},             {"u", Key::U},
        {"BackSpace", Key::Backspace}, {"ctrl+z", Key::Undo}, {"h", Key::H},
    };
    for (const auto& n : names) {
        Key key{};
        ASSERT_TRUE(kalonde::script::key_by_name(n.name, key)) << n.name;
        EXPECT_EQ(key, n.key) << n.name;
    }
    for (const char* other : {"", "left", "Enter", "z", "H", "ctrl+u", "Escape"}) {
        Key key{};
        EXPECT_FALSE(kalonde::script::key_by_name(other, key)) << other;
    }
}

TEST(ScriptRunner, HeldTieBitStaysWhileTicksPass)
{
    for (int bit : {0, 1}) {
        Options options;
        options.tie_bit = bit;
        int calls = 0, wrong = 0;
        std::uint16_t first = 0;
        FunctionSource source([&](std::string& line) {
            if (calls == 0) {
                first = kalonde::timer.TieBreakCounter;
            }
            wrong += (kalonde::timer.TieBreakCounter & 1) != bit;
            line = "ticks 3";
            return ++calls < 40;
        });
        StringSink sink;
        run_script(options, source, sink);
        EXPECT_EQ(wrong, 0) << "bit " << bit;
        EXPECT_NE(kalonde::timer.TieBreakCounter, first) << "the counter still counts";
    }
}

constexpr std::uint32_t SLOW_POLLS_PER_STEP = 16;
constexpr platform::headless::Nanos SLOW_POLL_STEP = 1000000;

// New game pressed while the computer searches at level 7: the search is
// left at once, and the board and the level are back to their start.
TEST(ScriptRunner, NewGameDuringADeepSearchRestartsAtOnce)
{
    Options options;
    options.tie_bit = 0;
    std::vector<std::string> opening = {"wait"};
    for (int i = 0; i < 4; ++i) {
        opening.insert(opening.end(), {"click 281 23", "wait"});
    }
    opening.push_back("square 3 5");
    std::size_t at = 0;
    bool pressed = false;
    std::uint64_t nodes_at_press = 0;
    std::uint64_t nodes_after = 0;
    int level_at_press = 0;
    int yields = 0;
    FunctionSource source([&](std::string& line) {
        if (at == 0) {
            // A slower machine: the search spans several ticks.
            platform::headless::set_poll_cost(SLOW_POLLS_PER_STEP, SLOW_POLL_STEP);
        }
        if (at < opening.size()) {
            line = opening[at++];
            return true;
        }
        if (!pressed) {
            if (++yields > 100000) {
                return false; // never caught: the assertion below says so
            }
            // Inside the computer's own search (not the counting of its
            // moves): press new game there.
            const bool searching = kalonde::flow.phase == kalonde::Phase::Thinking &&
                                   kalonde::search.search_depth > 0 && kalonde::search.progress_counting == 0;
            if (!searching) {
                line = "ticks 1";
                return true;
            }
            pressed = true;
            level_at_press = kalonde::search.SearchLevel;
            nodes_at_press = kalonde::search.nodes;
            line = "click 35 12";
            return true;
        }
        if (nodes_after == 0) {
            nodes_after = kalonde::search.nodes;
            line = "wait";
            return true;
        }
        return false;
    });
    StringSink sink;
    const Outcome outcome = run_script(options, source, sink);
    ASSERT_EQ(outcome.status, 0) << sink.err;
    ASSERT_TRUE(pressed) << "the search was never caught running";
    EXPECT_EQ(level_at_press, 7);
    // Left within a few nodes of the press, not searched to its end.
    EXPECT_LT(nodes_after - nodes_at_press, 50u);
    EXPECT_EQ(kalonde::flow.phase, kalonde::Phase::Human);
    EXPECT_EQ(kalonde::search.SearchLevel, 3);
    EXPECT_EQ(kalonde::rules.board, starting_cells());
    EXPECT_EQ(kalonde::rules.human_count, 2);
    EXPECT_EQ(kalonde::rules.computer_count, 2);
}

// After the human's move neither side can move: both pass, the game is over
// and the wait ends in the end-of-game wait, with the smiling face.
TEST(ScriptRunner, WaitEndsAtTheEndOfABlockedGame)
{
    Options options;
    int step = 0;
    FunctionSource source([&](std::string& line) {
        switch (step++) {
        case 0:
            line = "wait";
            return true;
        case 1: {
            Cells board{};
            board[0] = HUMAN;
            board[1] = COMPUTER; // taken by the human's move at column 2
            board[99] = COMPUTER;
            kalonde::rules.board = board;
            line = "square 0 2";
            return true;
        }
        case 2:
            line = "wait";
            return true;
        case 3:
            line = "state";
            return true;
        default:
            return false;
        }
    });
    StringSink sink;
    const Outcome outcome = run_script(options, source, sink);
    EXPECT_EQ(outcome.status, 0) << sink.err;
    EXPECT_FALSE(outcome.program_ended);
    const std::vector<std::string> lines = split_lines(sink.out);
    ASSERT_EQ(lines.size(), 1u) << sink.out;
    State state;
    ASSERT_TRUE(parse_state(lines[0], state)) << lines[0];
    EXPECT_EQ(state.board[2], HUMAN);
    EXPECT_EQ(state.board[1], HUMAN);
    EXPECT_EQ(state.phase, "over");
    EXPECT_EQ(state.cursor, 2);
}

// Without resource/ the program ends at start-up: its message and its exit
// code come out at the end, as for any end of the program.
TEST(ScriptRunner, ReportsHowTheProgramEnded)
{
    test_support::ScratchDir empty_folder;
    LinesSource source({"wait", "state"});
    StringSink sink;
    const Outcome outcome = run_script(Options{}, source, sink);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.program_ended);
    EXPECT_EQ(outcome.exit_code, 28);
    EXPECT_EQ(sink.out, "exit=28\n");
    const std::string folder = std::filesystem::current_path().string() + "/resource";
    EXPECT_EQ(sink.err, "Error: Data file(s) not found\nkalonde: looked for the data files in " + folder +
                            ", where kal3.dat is missing or cannot be opened; make them with kalonde-resources, or "
                            "start the game through ./play or the installed launcher\n");
}

TEST(ScriptRunner, PlainFileNames)
{
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"title", true},   {"end-smile.v2", true}, {"", false},       {"..", false},
                 {"a..b", false},   {"../up", false},       {"sub/name", false}, {"/abs", false},
                 {"back\\slash", false}, {"tab\tname", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(kalonde::script::plain_file_name(c.name), c.plain) << '"' << c.name << '"';
    }
}

} // namespace
} // namespace script_test
