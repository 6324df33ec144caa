// The script runner: the whole program, from start-up, on the headless
// machine, driven by text commands that run at its polling points. Used by
// kalonde-script and, in-process, by the tests.
//
// Commands, one a line (blank lines and lines starting with '#' are skipped):
//   wait          run until the program waits for input (the human's click
//                 wait or the end-of-game wait); gives up after 100,000 ticks
//   ticks N       let N ticks pass
//   move X Y      the mouse moves to screen pixel (X, Y)
//   click X Y     the same, with the left button pressed there
//   square R C    click the centre of board square (row R, column C) as the
//                 last frame projected it
//   key NAME      press a key of the game, by its name: Left, Right, Up,
//                 Down, Return, space, plus, minus, n, F2, q, u, BackSpace,
//                 ctrl+z, h
//   shot NAME     write the visible screen as NAME.png, NAME.idx, NAME.pal
//   state         print the board, the counts, the level, the cursor, the phase
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kalonde::script {

inline constexpr std::uint64_t WAIT_LIMIT_TICKS = 100000;
inline constexpr int STATUS_OK = 0;
inline constexpr int STATUS_FAILED = 1;       // a shot could not be written
inline constexpr int STATUS_SCRIPT_ERROR = 2; // unknown or malformed command
inline constexpr int NO_TIE_BIT = -1;
inline constexpr std::size_t MAX_LINE = 256;

struct Options {
    std::string command_tail;   // the program's first argument ("" for none)
    int tie_bit = NO_TIE_BIT;   // 0 or 1 holds the tie-break bit there
    std::string out_dir = ".";  // where shots go; made when missing
};

// Where the commands come from. next() is asked for one command at a time,
// only when the runner needs it; the view stays valid until the next call.
class CommandSource {
public:
    virtual ~CommandSource() = default;
    // False at the end of the script. A line that does not fit sets too_long.
    virtual bool next(std::string_view& line, bool& too_long) = 0;
};

// Reads lines from a file (or standard input) as they are needed.
class FileCommandSource final : public CommandSource {
public:
    explicit FileCommandSource(std::FILE* file) : file_(file) {}
    bool next(std::string_view& line, bool& too_long) override;

private:
    std::FILE* file_;
    char buffer_[MAX_LINE + 2] = {};
};

// Where the lines go. Each call is one line (with its '\n') or a block of
// the program's text; a file sink flushes after each.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void output(std::string_view text) = 0;
    virtual void error(std::string_view text) = 0;
};

class FileOutputSink final : public OutputSink {
public:
    FileOutputSink(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
    void output(std::string_view text) override;
    void error(std::string_view text) override;

private:
    std::FILE* out_;
    std::FILE* err_;
};

struct Outcome {
    int status = STATUS_OK;   // the tool's exit status
    bool program_ended = false;
    int exit_code = 0;        // the program's, when it ended
};

// Runs the program on a freshly reset headless machine (in the current
// folder, which holds resource/) until the script or the program ends.
Outcome run_script(const Options& options, CommandSource& source, OutputSink& sink);

// The centre of board square (row, column) in screen pixels, from the last
// frame's projection of the board grid, kept on the screen.
void square_centre(int row, int column, int& x, int& y);

// The game's key named NAME in a script; false for any other name.
bool key_by_name(std::string_view name, platform::Key& key);

// A plain file name: not empty, no '/' or '\\', no "..", no control bytes.
bool plain_file_name(std::string_view name);

// Writes screen (64,000 palette indexes) and registers (768 values 0..63)
// as dir/name.png, dir/name.idx and dir/name.pal; false with a reason.
bool write_shot(const std::string& dir, std::string_view name, const std::uint8_t* screen,
                const std::uint8_t* registers, std::string& reason);

} // namespace kalonde::script
