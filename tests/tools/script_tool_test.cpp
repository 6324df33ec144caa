// kalonde-script run as a process: a whole game driven through the pipe,
// stored scripts, the shots and the refusal of bad commands.
#include "script_support.h"

#include "game/flow.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace script_test {
namespace {

// Reads exactly one line, so call it once for each "state" sent. The checks are EXPECT because
// ASSERT returns without a value and so needs a void function. After a failed read or parse a
// State still comes back, and the caller has to look at HasFailure() before relying on it.
State read_state(ScriptProcess& process)
{
    std::string line;
    State state;
    EXPECT_TRUE(process.read_line(line)) << process.errors();
    EXPECT_TRUE(parse_state(line, state)) << line;
    return state;
}

// Recounts the discs on the printed board, so counts that drift away from the cells show up at the
// state where it happens.
void expect_counts_match(const State& state)
{
    EXPECT_EQ(state.human, count_cells(state.board, HUMAN));
    EXPECT_EQ(state.computer, count_cells(state.board, COMPUTER));
}

// Lines that do not parse, such as the closing "exit=28", are dropped without a failure. Callers
// therefore check how many states came back before they index into them.
std::vector<State> states_in(const std::string& out)
{
    std::vector<State> states;
    for (const std::string& line : split_lines(out)) {
        State state;
        if (parse_state(line, state)) {
            states.push_back(state);
        }
    }
    return states;
}

// Plays a whole game command by command, each move chosen from the state
// the tool has just printed, then quits.
TEST(ScriptTool, PlaysAWholeGameThroughThePipeAndQuits)
{
    ScriptProcess process({"--tie-bit", "0", "-"});
    // The fixed seed and the held tie bit make the game repeat from run to run. The move is picked
    // with % because the sequence of mt19937 is laid down by the standard, while the results of
    // the library's distributions are not.
    std::mt19937 random(7);
    State state;
    int moves = 0;
    // Each move of the human fills an empty square and a game starts with four discs, so a proper
    // game leaves the loop by the break. The bound only ends a game that never reaches "over". The
    // break comes before the increment, so moves counts the squares the human really played.
    for (; moves < CELLS; ++moves) {
        process.send("wait");
        process.send("state");
        state = read_state(process);
        expect_counts_match(state);
        // read_state and expect_counts_match only record their failures, so the loop has to stop
        // here itself; otherwise it would go on choosing moves from a state it could not read.
        if (state.phase == "over" || HasFailure()) {
            break;
        }
        ASSERT_EQ(state.phase, "human");
        const std::vector<int> legal = reference_moves(state.board, HUMAN);
        ASSERT_FALSE(legal.empty()) << "the program waits for a human who cannot move";
        const int move = legal[random() % legal.size()];
        // A cell index is row * 10 + column: index 35 is sent as "square 3 5".
        process.send("square " + std::to_string(move / SIDE) + " " + std::to_string(move % SIDE));
    }
    ASSERT_EQ(state.phase, "over");
    // The game this seed leads to has to end with a full board or with one side wiped out. An end
    // with empty squares and both colours left has its own test, ABlockedBoardEndsTheGame.
    const bool ended = count_cells(state.board, EMPTY) == 0 || state.human == 0 || state.computer == 0;
    EXPECT_TRUE(ended) << "the game ended with moves left";
    // An equal count also gets face 2: 50 to 50 expects 2, 49 to 51 expects 3.
    EXPECT_EQ(state.cursor, state.human >= state.computer ? 2 : 3);
    EXPECT_GT(moves, 10);

    process.send("click " + std::to_string(QUIT_X) + " " + std::to_string(QUIT_Y));
    process.send("wait");
    // Two codes are in play: the tool itself ends with 0, while the game's own exit code is
    // printed as "exit=28". finish() has to come first, since it collects the output that rest()
    // returns.
    EXPECT_EQ(process.finish(), 0) << process.errors();
    EXPECT_NE(process.rest().find("**KALONDE**"), std::string::npos) << process.rest();
    EXPECT_TRUE(process.rest().ends_with("exit=28\n")) << process.rest();
}

TEST(ScriptTool, IllegalClicksChangeNothing)
{
    // The second state is taken 40 ticks after the last wait, so a click wrongly accepted as a
    // move has time to show. The level digit lies between the two level buttons, at x 233 and 281,
    // which is why the level is compared as well.
    const ScriptResult run = run_tool({"--tie-bit", "0"}, "wait\n"
                                                          "state\n"
                                                          "square 4 4\n"   // own disc
                                                          "square 4 5\n"   // the computer's disc
                                                          "square 0 0\n"   // empty, brackets nothing
                                                          "square 9 9\n"
                                                          "click 160 42\n" // above the board
                                                          "click 5 100\n"  // beside it
                                                          "click 257 23\n" // the level digit
                                                          "wait\n"
                                                          "ticks 40\n"
                                                          "state\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<State> states = states_in(run.out);
    ASSERT_EQ(states.size(), 2u) << run.out;
    EXPECT_EQ(states[0].board, starting_cells());
    EXPECT_EQ(states[1].board, states[0].board);
    EXPECT_EQ(states[1].level, 3);
    EXPECT_EQ(states[1].phase, "human");
}

// The computer's answer to the opening at row 3, column 5 at level 1: all
// three answers score the same, so the held bit picks the first or the last.
TEST(ScriptTool, HeldTieBitDecidesBetweenEqualMoves)
{
    // The answers are cell indexes: 34 for bit 0 and 56 for bit 1. The two clicks on the lower
    // button bring the level from 3 to 1.
    const struct {
        const char* bit;
        int answer;
    } cases[] = {{"0", 3 * SIDE + 4}, {"1", 5 * SIDE + 6}};
    for (const auto& c : cases) {
        const ScriptResult run = run_tool({"--tie-bit", c.bit}, "wait\nclick 233 23\nwait\nclick 233 23\nwait\n"
                                                                "square 3 5\nwait\nstate\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<State> states = states_in(run.out);
        ASSERT_EQ(states.size(), 1u) << run.out;
        EXPECT_EQ(states[0].level, 1);
        EXPECT_EQ(states[0].board[c.answer], COMPUTER) << "tie bit " << c.bit;
        // The human's opening turns one of the computer's two discs, leaving it one; its answer
        // adds a disc and turns one back, which makes three.
        EXPECT_EQ(states[0].computer, 3) << "tie bit " << c.bit;
    }
}

// The keys by name: the level keys, take back (u, BackSpace, ctrl+z), the
// hint (h) played with Return, and quit (q).
TEST(ScriptTool, KeysTakeBackAndHint)
{
    // The minus and plus keys cancel out, so every state is expected at level 3. The second
    // take-back finds no turn left and must leave the starting board alone.
    const ScriptResult run = run_tool({"--tie-bit", "0"}, "wait\n"
                                                          "key minus\nwait\nkey plus\nwait\n"
                                                          "square 3 5\nwait\nstate\n"
                                                          "key u\nwait\nstate\n"
                                                          "key BackSpace\nwait\nstate\n" // nothing left to take back
                                                          "key h\nwait\nkey Return\nwait\nstate\n"
                                                          "key ctrl+z\nwait\nstate\n"
                                                          "key q\nwait\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<State> states = states_in(run.out);
    ASSERT_EQ(states.size(), 5u) << run.out;
    // Four starting discs, the human's move and the computer's answer make six. One take-back
    // removes both of the added discs, so the states after it are back at the start.
    EXPECT_EQ(states[0].human + states[0].computer, 6);
    for (int k : {1, 2, 4}) {
        EXPECT_EQ(states[k].board, starting_cells()) << "state " << k;
        EXPECT_EQ(states[k].human, 2) << "state " << k;
        EXPECT_EQ(states[k].phase, "human") << "state " << k;
    }
    EXPECT_EQ(states[3].human + states[3].computer, 6) << "the hint's square was played, and answered";
    for (const State& state : states) {
        EXPECT_EQ(state.level, 3);
    }
    EXPECT_TRUE(run.out.ends_with("exit=28\n")) << run.out;
}

// The last state line of a stored script played with the tie bit held at 0.
State last_state_of(const std::string& name)
{
    const std::string script = read_text(data_file(name));
    EXPECT_FALSE(script.empty()) << name;
    // The stored squares fit only the answers the computer gives with this bit. A change to its
    // search or its tie-break can lead to other boards and fail the tests built on these scripts,
    // even when passing and ending still work.
    const ScriptResult run = run_tool({"--tie-bit", "0"}, script);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<State> states = states_in(run.out);
    EXPECT_FALSE(states.empty()) << run.out;
    // Calling back() on an empty vector is undefined, so a run without states yields a default
    // State, whose empty phase then fails the caller's check.
    return states.empty() ? State{} : states.back();
}

// A stored game in which the computer has to pass after the human's 15th
// move; its last command stops on the pass notice.
TEST(ScriptTool, ComputerWithoutAMoveShowsThePassNotice)
{
    const State last = last_state_of("pass.script");
    EXPECT_EQ(last.phase, "pass");
    EXPECT_EQ(last.cursor, 1);
    expect_counts_match(last);
    EXPECT_TRUE(reference_moves(last.board, COMPUTER).empty());
    // With empty squares and discs of its own left, the computer's lack of a move is a real pass,
    // not the result of a full board or of having been wiped out.
    EXPECT_GT(count_cells(last.board, EMPTY), 0);
    EXPECT_GT(last.computer, 0);
}

// A stored game that reaches a board on which neither side can move while
// squares are empty: both sides pass and the game is over, with the face
// by the counts.
TEST(ScriptTool, ABlockedBoardEndsTheGame)
{
    const State last = last_state_of("blocked.script");
    EXPECT_EQ(last.phase, "over");
    EXPECT_EQ(last.cursor, last.human >= last.computer ? 2 : 3);
    expect_counts_match(last);
    EXPECT_TRUE(reference_moves(last.board, HUMAN).empty());
    EXPECT_TRUE(reference_moves(last.board, COMPUTER).empty());
    // These three checks rule out the ordinary endings, so only a board blocked for both sides
    // passes.
    EXPECT_GT(count_cells(last.board, EMPTY), 0);
    EXPECT_GT(last.human, 0);
    EXPECT_GT(last.computer, 0);
}

TEST(ScriptTool, RefusesBadCommandsWithStatusTwo)
{
    const std::string long_line(300, 'x');
    // The numbers probe the edges: 4294967296 is one past the largest 32-bit count, and the
    // 30-digit one does not fit 64 bits either, yet both must be called out of range and not wrap
    // round. "key U" is refused because key names are case-sensitive. long_line has to outlive the
    // table, which keeps only a pointer to its text.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"jump", "unknown command"},
        {"click 320 10", "click: x: out of range (0 to 319)"},
        {"move 10 200", "move: y: out of range (0 to 199)"},
        {"click 10", "missing"},
        {"move 10 20 30", "unexpected text"},
        {"square 10 0", "square: the row: out of range (0 to 9)"},
        {"square 1 x", "not a number"},
        {"ticks -5", "ticks: the count: out of range (0 to 4294967295)"},
        {"ticks 4294967296", "out of range (0 to 4294967295)"},
        {"ticks 123456789012345678901234567890", "out of range (0 to 4294967295)"},
        {"ticks --5", "not a number"},
        {"ticks 5x", "not a number"},
        {"wait now", "unexpected text"},
        {"state please", "unexpected text"},
        {"shot", "missing"},
        {"key", "key: the name is missing"},
        {"key Escape", "key: not a key of the game: Escape"},
        {"key U", "key: not a key of the game"},
        {"key u now", "unexpected text"},
        {"shot ../escaped", "plain file name"},
        {"shot sub/name", "plain file name"},
        {long_line.c_str(), "too long"},
    };
    test_support::ScratchDir scratch;
    const std::string out = (scratch.path() / "shots").string();
    for (const auto& c : cases) {
        const ScriptResult run = run_tool({"--out", out}, std::string("wait\n") + c.line + "\nstate\n");
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << ": " << run.err;
        EXPECT_EQ(run.out.find("board="), std::string::npos) << "went on after " << c.line;
    }
    // Shots go to the "shots" folder inside the scratch folder, so "../escaped" would have landed
    // here.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "escaped.png"));
}

// The help names every field of the state line and every phase it can show.
TEST(ScriptTool, HelpDescribesTheStateLineFieldByField)
{
    ScriptProcess help({"--help"});
    std::string text;
    for (std::string line; help.read_line(line);) {
        text += line + "\n";
    }
    EXPECT_EQ(help.finish(), 0);
    // The fields come from a real state line and not from a list kept here, so a new field fails
    // this test until the help describes it.
    const ScriptResult run = run_tool({}, "wait\nstate\n");
    const std::vector<std::string> lines = split_lines(run.out);
    ASSERT_FALSE(lines.empty());
    std::string_view state = lines.front();
    while (!state.empty()) {
        const std::size_t end = state.find(' ');
        const std::string_view field = state.substr(0, state.find('='));
        // The line break, the two spaces and the space after the name match only an entry of the
        // help's list, not the same word in running text or the start of a longer name.
        EXPECT_NE(text.find("\n  " + std::string(field) + " "), std::string::npos) << field;
        // For "a=1 b=2" the first pass removes four characters and leaves "b=2"; the second finds
        // no space and removes the rest. The npos case needs its own branch: npos + 1 wraps to 0,
        // nothing would be removed and the loop would not end.
        state.remove_prefix(end == std::string_view::npos ? state.size() : end + 1);
    }
    // Relies on the phases being numbered without gaps from 0, with Over as the last; one added
    // after Over would not be checked.
    for (int phase = 0; phase <= static_cast<int>(kalonde::Phase::Over); ++phase) {
        const std::string name = kalonde::phase_name(static_cast<kalonde::Phase>(phase));
        EXPECT_NE(text.find(name + " ("), std::string::npos) << name;
    }
}

// find-game's help is its whole description: what each goal and each policy
// of the human means.
TEST(FindGame, HelpTellsEveryGoalAndPolicy)
{
    const std::string command = "python3 " + std::string(KALONDE_SOURCE_DIR) + "/tools/script/find-game --help";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[4096];
    // Reads until fread returns 0 before closing: a pipe closed early could end the child while it
    // is still writing and spoil its exit status.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        text.append(chunk, n);
    }
    EXPECT_EQ(pclose(pipe), 0);
    for (const char* word : {"smile", "frown", "blocked", "pass", "any", "random", "greedy", "starve"}) {
        EXPECT_NE(text.find("\n  " + std::string(word) + "  "), std::string::npos) << word << "\n" << text;
    }
    EXPECT_NE(text.find("--tie-bit"), std::string::npos);
}

TEST(ScriptTool, RefusesBadArguments)
{
    // In turn: no arguments at all, a tie bit other than 0 or 1, an option without its value, and
    // an unknown option.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"--tie-bit", "2", "-"}, {"--tail"}, {"--frobnicate", "-"}}) {
        ScriptProcess process(arguments);
        EXPECT_EQ(process.finish(), 2);
        EXPECT_NE(process.errors().find("Usage"), std::string::npos);
    }
}

// The PNG shows the screen in the colours of the registers; the raw files
// hold the indexes and the registers themselves.
TEST(ScriptTool, ShotWritesThePictureItsIndexesAndThePalette)
{
    test_support::ScratchDir scratch;
    // Neither "made" nor "here" exists yet, so the tool has to create nested folders.
    const std::filesystem::path out = scratch.path() / "made" / "here";
    const ScriptResult run = run_tool({"--out", out.string()}, "wait\nshot rest\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const test_support::Bytes indexes = test_support::read_file(out / "rest.idx");
    const test_support::Bytes registers = test_support::read_file(out / "rest.pal");
    // One byte for each of the 320 * 200 pixels, and three for each of the 256 colours. The sizes
    // are asserted because the loop below indexes both buffers.
    ASSERT_EQ(indexes.size(), 64000u);
    ASSERT_EQ(registers.size(), 768u);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, (out / "rest.png").c_str()), 0) << image.message;
    // The format is set after the begin call, which fills in the file's own, and before
    // PNG_IMAGE_SIZE, which depends on it: 320 * 200 * 3 = 192000 bytes.
    image.format = PNG_FORMAT_RGB;
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;

    int distinct = 0;
    bool seen[256] = {};
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // Must run before seen is set, or no colour would ever count as new.
        distinct += !seen[indexes[i]];
        seen[indexes[i]] = true;
        for (int c = 0; c < 3; ++c) {
            const int value = registers[indexes[i] * 3 + c];
            ASSERT_LE(value, 63);
            // Scales 0 to 63 up to 0 to 255, with the added 31 rounding to the nearest: 32 gives
            // 8191 / 63 = 130 (129.5 before rounding), and 63 gives 255.
            ASSERT_EQ(rgb[i * 3 + c], (value * 255 + 31) / 63) << "pixel " << i;
        }
    }
    // A blank screen would pass every check above, since the picture and the raw files would still
    // agree.
    EXPECT_GT(distinct, 20) << "the board at rest should be in the picture";
}

} // namespace
} // namespace script_test
