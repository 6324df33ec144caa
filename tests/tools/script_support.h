// Shared by the script tests: a plain reference for the board rules, the
// runner's command source and sink for in-process runs, and kalonde-script
// run as a child process behind pipes.
#pragma once

#include "script_runner.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace script_test {

inline constexpr int SIDE = 10;
inline constexpr int CELLS = 100;
inline constexpr std::uint8_t EMPTY = 0, COMPUTER = 1, HUMAN = 2;

using Cells = std::array<std::uint8_t, CELLS>;

Cells starting_cells();
// The cells a move of side at index turns over; empty when it is illegal.
std::vector<int> reference_flips(const Cells& board, int index, std::uint8_t side);
std::vector<int> reference_moves(const Cells& board, std::uint8_t side);
Cells reference_play(const Cells& board, int index, std::uint8_t side);
int count_cells(const Cells& board, std::uint8_t side);

// Screen points of the panel's buttons.
inline constexpr int NEW_GAME_X = 35, NEW_GAME_Y = 12;
inline constexpr int QUIT_X = 35, QUIT_Y = 27;
inline constexpr int LEVEL_DOWN_X = 233, LEVEL_UP_X = 281, LEVEL_Y = 23;

// A parsed `state` line.
struct State {
    Cells board{};
    int human = -1;
    int computer = -1;
    int level = -1;
    int cursor = -1;
    std::string phase;
};
bool parse_state(std::string_view line, State& state);

// Commands from a function, asked one at a time; it returns false to end.
class FunctionSource final : public kalonde::script::CommandSource {
public:
    explicit FunctionSource(std::function<bool(std::string&)> next) : next_(std::move(next)) {}
    bool next(std::string_view& line, bool& too_long) override;

private:
    std::function<bool(std::string&)> next_;
    std::string line_;
};

// The lines of a fixed script.
class LinesSource final : public kalonde::script::CommandSource {
public:
    explicit LinesSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool next(std::string_view& line, bool& too_long) override;

private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

class StringSink final : public kalonde::script::OutputSink {
public:
    void output(std::string_view text) override { out.append(text); }
    void error(std::string_view text) override { err.append(text); }
    std::string out;
    std::string err;
};

std::vector<std::string> split_lines(const std::string& text);

// kalonde-script as a child process in the build folder, its standard input
// and output behind pipes.
class ScriptProcess {
public:
    explicit ScriptProcess(const std::vector<std::string>& arguments);
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    void send(std::string_view line);
    // The next line of standard output without its '\n'; false at its end.
    bool read_line(std::string& line);
    // Closes standard input, reads everything left and returns the exit
    // status (-1 when the process did not exit normally).
    int finish();
    const std::string& rest() const { return rest_; }
    const std::string& errors() const { return errors_; }

private:
    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    int errors_from_child_ = -1;
    std::string buffer_;
    std::string rest_;
    std::string errors_;
};

struct ScriptResult {
    int status = -1;
    std::string out;
    std::string err;
};
// Runs kalonde-script on a whole script given on standard input.
ScriptResult run_tool(const std::vector<std::string>& arguments, const std::string& script);

std::string data_file(const std::string& name); // tests/tools/data/<name>
std::string read_text(const std::string& path);

} // namespace script_test
