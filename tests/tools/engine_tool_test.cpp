// kalonde-engine as a user runs it: its help and version, its answers on the
// threads and on the main line alike, the move it plays when every move is
// lost, and its errors.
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
    for (const char* part : {"100 digits", "row * 10 + column", "1 to 7", "tie-break bit", "ROW COL VALUE NODES",
                             "-1 -1", "+10000", "Exit code", "--threads"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const EngineRun version = run_engine("--version", "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kalonde-engine ", 0), 0u) << version.out;

    const EngineRun wrong = run_engine("--frobnicate", "");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--help"), std::string::npos);
    // The thread count by the game's rule for KALONDE_THREADS: 1 to 256.
    for (const char* count : {"0", "257", "999", "4x", "-2", ""}) {
        const EngineRun refused = run_engine(std::string("--threads '") + count + "'", "");
        EXPECT_EQ(refused.status, 2) << count;
        EXPECT_NE(refused.err.find("from 1 to 256"), std::string::npos) << count;
    }
    EXPECT_EQ(run_engine("--threads", "").status, 2);
}

TEST(EngineTool, ThreadsGiveTheSameAnswers)
{
    std::string input;
    for (int level = 1; level <= 6; ++level) {
        input += position_line(starting_cells_after_opening(), level, level % 2);
    }
    const EngineRun alone = run_engine("", input);
    const EngineRun threads = run_engine("--threads 4", input);
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(threads.status, 0);
    EXPECT_EQ(threads.out, alone.out);
    // Level 1, bit 1: the last of the three equal answers.
    EXPECT_EQ(alone.out.substr(0, alone.out.find('\n')), "5 6 0 4");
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
    const EngineRun run = run_engine("", "123 3 0\n" + position_line(starting_cells_after_opening(), 9, 0) +
                                             position_line(starting_cells_after_opening(), 2, 0));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 1: the board needs exactly 100 cells"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 2: the level must be 1 to 7"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "3 6 12 18\n");
}

} // namespace
