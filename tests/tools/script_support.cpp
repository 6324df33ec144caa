/*
 * Gives the script tests a plain reference of the board rules, a reader for state lines, and the
 * tool run as a child process behind three pipes. The reference rests on reference_flips: a move
 * is legal when its list is not empty, and a play applies that list. A ScriptProcess starts its
 * child in the constructor, trades lines through send and read_line, and ends in finish, after
 * which rest and errors hold the complete leftover text. run_tool wraps that whole life for a
 * script known in advance.
 */
#include "script_support.h"

#include "support/run_dir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace script_test {

namespace {

// Row and column steps to the eight neighbours; their order only decides the order in which
// reference_flips lists its cells.
constexpr int DIRECTION_STEPS[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

std::string tool_path()
{
    return std::string(KALONDE_TOOLS_DIR) + "/script/kalonde-script";
}

// Resets the descriptor to -1, so a second call does nothing and poll skips the entry.
void close_fd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Moves whatever the descriptor has into out; false once it is at its end.
bool drain(int fd, std::string& out)
{
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
        out.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // An interrupted read counts as "try again". On the non-blocking error pipe false also means
    // that nothing is waiting just now.
    return n < 0 && errno == EINTR;
}

} // namespace

Cells starting_cells()
{
    Cells cells{};
    cells[44] = HUMAN;
    cells[55] = HUMAN;
    cells[45] = COMPUTER;
    cells[54] = COMPUTER;
    return cells;
}

// Example from the starting cells: HUMAN at 35 steps down to 45 (COMPUTER), then to 55 (HUMAN), so
// 45 is taken.
std::vector<int> reference_flips(const Cells& board, int index, std::uint8_t side)
{
    std::vector<int> taken;
    if (board[index] != EMPTY) {
        return taken;
    }
    const std::uint8_t other = side == HUMAN ? COMPUTER : HUMAN;
    const int row = index / SIDE, column = index % SIDE;
    for (const auto& step : DIRECTION_STEPS) {
        std::vector<int> run;
        int r = row + step[0], c = column + step[1];
        while (r >= 0 && r < SIDE && c >= 0 && c < SIDE && board[r * SIDE + c] == other) {
            run.push_back(r * SIDE + c);
            r += step[0];
            c += step[1];
        }
        // The run counts only if the walk stopped on a disc of side; stopping at the edge or on an
        // empty cell discards it.
        if (!run.empty() && r >= 0 && r < SIDE && c >= 0 && c < SIDE && board[r * SIDE + c] == side) {
            taken.insert(taken.end(), run.begin(), run.end());
        }
    }
    return taken;
}

std::vector<int> reference_moves(const Cells& board, std::uint8_t side)
{
    std::vector<int> moves;
    for (int i = 0; i < CELLS; ++i) {
        if (!reference_flips(board, i, side).empty()) {
            moves.push_back(i);
        }
    }
    return moves;
}

// Does not check legality: an illegal index still gets its disc. The flips come from the untouched
// board, because on the copy the square is already filled and the list would be empty.
Cells reference_play(const Cells& board, int index, std::uint8_t side)
{
    Cells after = board;
    after[index] = side;
    for (int i : reference_flips(board, index, side)) {
        after[i] = side;
    }
    return after;
}

int count_cells(const Cells& board, std::uint8_t side)
{
    int n = 0;
    for (std::uint8_t cell : board) {
        n += cell == side;
    }
    return n;
}

// Lines that are not state lines are refused, which lets callers sift mixed output. After false,
// state may be partly filled.
bool parse_state(std::string_view line, State& state)
{
    std::istringstream fields{std::string(line)};
    std::string field;
    int seen = 0;
    while (fields >> field) {
        const std::size_t eq = field.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        if (key == "board") {
            if (value.size() != CELLS) {
                return false;
            }
            for (int i = 0; i < CELLS; ++i) {
                // The digits '0', '1' and '2' become EMPTY, COMPUTER and HUMAN.
                state.board[i] = static_cast<std::uint8_t>(value[i] - '0');
            }
        } else if (key == "human") {
            state.human = std::stoi(value);
        } else if (key == "computer") {
            state.computer = std::stoi(value);
        } else if (key == "level") {
            state.level = std::stoi(value);
        } else if (key == "cursor") {
            state.cursor = std::stoi(value);
        } else if (key == "phase") {
            state.phase = value;
        } else {
            return false;
        }
        ++seen;
    }
    return seen == 6;
}

// The view points into line_, so it holds only until the next call.
bool FunctionSource::next(std::string_view& line, bool& too_long)
{
    too_long = false;
    if (!next_(line_)) {
        return false;
    }
    line = line_;
    return true;
}

bool LinesSource::next(std::string_view& line, bool& too_long)
{
    too_long = false;
    if (at_ == lines_.size()) {
        return false;
    }
    line = lines_[at_++];
    return true;
}

// A final '\n' adds no empty line: "a\nb\n" gives two entries.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

ScriptProcess::ScriptProcess(const std::vector<std::string>& arguments)
{
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Without this, writing to a child that has exited would kill the test process; now write
    // fails and send returns.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string tool = tool_path();
    // Holds pointers into tool and arguments, which both outlive the execv call; the list must end
    // in a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // A leftover copy of in[1] in the child would keep its own standard input from ever
        // ending.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        // _exit skips the exit handlers copied from the test process; 126 and 127 reach finish as
        // the exit status.
        if (::chdir(test_support::run_dir()) != 0) {
            ::_exit(126);
        }
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    to_child_ = in[1];
    from_child_ = out[0];
    // Made non-blocking so that read_line can empty it without waiting for errors that may never
    // come.
    errors_from_child_ = err[0];
    ::fcntl(errors_from_child_, F_SETFL, O_NONBLOCK);
}

ScriptProcess::~ScriptProcess()
{
    // finish sets pid_ to -1, so the child is waited for once even when a test returns early.
    if (pid_ > 0) {
        finish();
    }
}

void ScriptProcess::send(std::string_view line)
{
    std::string text(line);
    text.push_back('\n');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(to_child_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // the child has gone; its output tells why
        }
        done += static_cast<std::size_t>(n);
    }
}

bool ScriptProcess::read_line(std::string& line)
{
    for (;;) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return true;
        }
        // At the end of output, text without a closing '\n' is handed out as a last line; the
        // following call then returns false.
        if (from_child_ < 0 || !drain(from_child_, buffer_)) {
            close_fd(from_child_);
            line = buffer_;
            buffer_.clear();
            return !line.empty();
        }
        while (drain(errors_from_child_, errors_)) {
        }
    }
}

int ScriptProcess::finish()
{
    close_fd(to_child_);
    // Output already read but not yet asked for comes first in rest_.
    rest_ = buffer_;
    buffer_.clear();
    ::fcntl(errors_from_child_, F_SETFL, 0);
    // Waits on both pipes at once, so the child cannot stall on a full one while the other is
    // being read. The error pipe is blocking again here, so drain returning false means its end or
    // a failure, not a pause.
    pollfd fds[2] = {{from_child_, POLLIN, 0}, {errors_from_child_, POLLIN, 0}};
    while (from_child_ >= 0 || errors_from_child_ >= 0) {
        fds[0].fd = from_child_;
        fds[1].fd = errors_from_child_;
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (from_child_ >= 0 && fds[0].revents != 0 && !drain(from_child_, rest_)) {
            close_fd(from_child_);
        }
        if (errors_from_child_ >= 0 && fds[1].revents != 0 && !drain(errors_from_child_, errors_)) {
            close_fd(errors_from_child_);
        }
    }
    close_fd(from_child_);
    close_fd(errors_from_child_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child killed by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScriptResult run_tool(const std::vector<std::string>& arguments, const std::string& script)
{
    // Sent from a file, so that a long script cannot fill the pipe while the
    // tool's output waits to be read.
    char path[] = "/tmp/kalonde-script-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    const ssize_t written = ::write(fd, script.data(), script.size());
    ::close(fd);
    if (written != static_cast<ssize_t>(script.size())) {
        ::unlink(path);
        throw std::runtime_error("cannot write the script");
    }
    std::vector<std::string> all = arguments;
    // The script's path goes last, after the caller's options.
    all.emplace_back(path);
    ScriptResult result;
    {
        ScriptProcess process(all);
        // Must run before rest and errors are copied; it also makes sure the tool has exited
        // before its script is removed.
        result.status = process.finish();
        result.out = process.rest();
        result.err = process.errors();
    }
    ::unlink(path);
    return result;
}

std::string data_file(const std::string& name)
{
    return std::string(KALONDE_SOURCE_DIR) + "/tests/tools/data/" + name;
}

// A file that cannot be opened gives an empty string, so callers have to check for that.
std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace script_test
