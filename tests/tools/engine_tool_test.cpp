// kalonde-engine as a user runs it: its help and version, the same answers
// from the game's search and the node-exact one, tie-break bits in sequence,
// the move it plays when every move is lost, and its errors.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct EngineRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the tool with the arguments (given to the shell as they stand) and
// the input on its standard input.
EngineRun run_engine(const std::string& arguments, const std::string& input)
{
    const test_support::ScratchDir scratch;
    std::ofstream(scratch.path() / "in") << input;
    const std::string command = std::string(KALONDE_TOOLS_DIR) + "/engine/kalonde-engine " + arguments + " < " +
                                (scratch.path() / "in").string() + " > " + (scratch.path() / "out").string() +
                                " 2> " + (scratch.path() / "err").string();
    EngineRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp((scratch.path() / "out").string());
    run.err = slurp((scratch.path() / "err").string());
    return run;
}

// A position with the computer to move: 100 cells, a level and a bit.
std::string position_line(const std::string& cells, int level, int bit)
{
    return cells + " " + std::to_string(level) + " " + std::to_string(bit) + "\n";
}

std::string starting_cells_after_opening()
{
    std::string cells(100, '0');
    cells[35] = '2';
    cells[44] = '2';
    cells[45] = '2';
    cells[54] = '1';
    cells[55] = '2';
    return cells;
}

TEST(EngineTool, HelpAndVersionAnswerAtOnce)
{
    const EngineRun help = run_engine("--help", "");
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"100 digits", "row * 10 + column", "1 to 7", "tie-break bit", "s followed by",
                             "ROW COL VALUE NODES", "-1 -1", "+10000", "Exit code", "--exact"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const EngineRun version = run_engine("--version", "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kalonde-engine ", 0), 0u) << version.out;

    for (const char* wrong : {"--frobnicate", "--threads 4"}) {
        const EngineRun refused = run_engine(wrong, "");
        EXPECT_EQ(refused.status, 2) << wrong;
        EXPECT_NE(refused.err.find("--help"), std::string::npos) << wrong;
    }
}

// Moves and values are the same from both searches; the node counts are
// each search's own (the node-exact one's those of the original search).
TEST(EngineTool, ExactSearchGivesTheSameMovesAndValues)
{
    std::string input;
    for (int level = 1; level <= 6; ++level) {
        input += position_line(starting_cells_after_opening(), level, level % 2);
    }
    const EngineRun decision = run_engine("", input);
    const EngineRun exact = run_engine("--exact", input);
    EXPECT_EQ(decision.status, 0);
    EXPECT_EQ(exact.status, 0);
    std::istringstream a(decision.out), b(exact.out);
    int lines = 0;
    for (std::string x, y; std::getline(a, x) && std::getline(b, y); ++lines) {
        EXPECT_EQ(x.substr(0, x.rfind(' ')), y.substr(0, y.rfind(' '))) << "level " << lines + 1;
    }
    EXPECT_EQ(lines, 6);
    // Level 2, bit 0: the original search enters 18 nodes.
    EXPECT_NE(exact.out.find("\n3 6 12 18\n"), std::string::npos) << exact.out;
}

// At level 1 the three answers to the opening are equal: the first is taken
// at once, and the second and third comparisons read the bits in turn.
TEST(EngineTool, TieBreakBitsInSequence)
{
    const std::string cells = starting_cells_after_opening();
    const std::string input = cells + " 1 s01\n" + cells + " 1 s10\n" + cells + " 1 s1\n" + cells + " 1 s0\n";
    for (const char* search : {"", "--exact"}) {
        const EngineRun run = run_engine(search, input);
        EXPECT_EQ(run.status, 0) << search;
        EXPECT_EQ(run.out, "5 6 0 4\n3 6 0 4\n5 6 0 4\n3 4 0 4\n") << search;
    }
}

TEST(EngineTool, EveryMoveLostStillPlaysTheFirst)
{
    // The computer's moves (1, 3) and (3, 1) both lose all its discs.
    std::string cells(100, '0');
    cells[11] = '1';
    cells[12] = cells[21] = cells[14] = cells[41] = '2';
    const EngineRun run = run_engine("", position_line(cells, 3, 0) + position_line(cells, 3, 1));
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    int row = 0, column = 0, value = 0;
    unsigned long long nodes = 0;
    ASSERT_TRUE(lines >> row >> column >> value >> nodes);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 3);
    ASSERT_TRUE(lines >> row >> column >> value >> nodes);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(value, 10000);
}

TEST(EngineTool, MalformedLinesAreNamed)
{
    const std::string cells = starting_cells_after_opening();
    const EngineRun run = run_engine("", "123 3 0\n" + position_line(cells, 9, 0) + cells + " 2 s\n" + cells +
                                             " 2 s012\n" + cells + " 2 " + "s" + std::string(65, '1') + "\n" +
                                             position_line(cells, 2, 0));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 1: the board needs exactly 100 cells"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 2: the level must be 1 to 7"), std::string::npos) << run.err;
    for (const char* line : {"line 3: the tie-break bit", "line 4: the tie-break bit", "line 5: the tie-break bit"}) {
        EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.out.substr(0, run.out.rfind(' ')), "3 6 12");
}

} // namespace
