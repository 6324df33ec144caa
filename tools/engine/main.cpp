// kalonde-engine: runs the computer player on positions read from standard
// input, one a line, and prints its answer to each (see the usage below).
// A malformed line gets an error line on standard error; the exit code is 1
// when there was any.
#include "game/board.h"
#include "game/search.h"
#include "game/thread_count.h"
#include "frame/timer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#ifndef KALONDE_VERSION
// Stands in only when the build passes no version of its own.
#define KALONDE_VERSION "1.0.0"
#endif

namespace {

constexpr const char* USAGE =
    "Usage: kalonde-engine [--threads N] [--memo MB] [--small-memo KB] < POSITIONS\n"
    "Runs the computer player on positions read from standard input and prints\n"
    "its answer to each, one line for each line read.\n"
    "\n"
    "Input, one position a line, three fields separated by blanks:\n"
    "  CELLS  100 digits, one per square, index row * 10 + column (row 0 first):\n"
    "         0 empty, 1 a computer disc, 2 a human disc\n"
    "  LEVEL  the look-ahead depth, 1 to 7\n"
    "  BIT    the tie-break bit, 0 or 1: between moves of equal value, 0 keeps\n"
    "         the first in square order, 1 takes the last\n"
    "The computer is to move.\n"
    "\n"
    "Output, one line a position: ROW COL VALUE NODES\n"
    "  ROW COL  the move the computer plays; -1 -1 when it passes (no legal move)\n"
    "  VALUE    the search's value: the human's weighted discs minus the\n"
    "           computer's, or +10000 / -10000 for a side left without discs\n"
    "  NODES    the node searches the search entered, the root included\n"
    "\n"
    "Options:\n"
    "  --threads N  search on N threads, 1 to 256 (default 1); the answer is the\n"
    "               same on any number\n"
    "  --memo MB    the memo of subtrees' table in megabytes, 0 for none\n"
    "               (default 64, in the browser build 8); the answer is the same\n"
    "  --small-memo KB  the small memo's table in kilobytes, for the search on\n"
    "               one thread, 0 for none (default 4096, in the browser build\n"
    "               2048); the answer is the same\n"
    "  --help       shows this text\n"
    "  --version    shows the version\n"
    "\n"
    "Exit code: 0 when every line was read, 1 when a line was malformed (an\n"
    "error line on standard error names it), 2 for a wrong option.\n";

// The usage text and the --threads error message both spell the limit out as 256, so a changed
// limit stops the build until the two texts are brought in line.
static_assert(kalonde::MAX_SEARCH_THREADS == 256, "the usage names the limit");

// 1048576, spelled out in the --small-memo error message. It has seven digits, the longest number
// parse_number accepts.
constexpr int MOST_SMALL_MEMO_KILOBYTES = 1 << 20;

constexpr int EXIT_MALFORMED_LINE = 1;
constexpr int EXIT_WRONG_OPTION = 2;

// parse_line fills this field by field, so after an error it may be half filled. main makes a new
// one for each line, and nothing carries over from the line before.
struct Position {
    kalonde::Board board{};
    int level = 0;
    int tie_bit = 0;
};

// Takes decimal digits only: a sign, a blank or a point makes it fail. The range includes both
// ends. On failure value may already be changed: "8" with the range 1 to 7 leaves 8 there and
// returns false, so callers must not use it then.
bool parse_number(const std::string& text, int low, int high, int& value)
{
    // Seven digits give at most 9999999, so the sum below cannot overflow an int. Leading zeros
    // count as digits too: "00000001" is refused.
    if (text.empty() || text.size() > 7) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// Returns an empty string on success, else what is wrong with the line.
std::string parse_line(const std::string& line, Position& position)
{
    // Extraction skips blanks and tabs, so extra ones around the fields do no harm. An empty line
    // fails at the first field and is reported like any other malformed line.
    std::istringstream fields(line);
    std::string cells, level, bit, extra;
    if (!(fields >> cells >> level >> bit)) {
        return "expected 100 cells, a level and a tie-break bit";
    }
    if (fields >> extra) {
        return "unexpected text after the tie-break bit";
    }
    // Must come before the loop, which reads one character for each square without looking at the
    // string's length.
    if (cells.size() != kalonde::BOARD_CELLS) {
        return "the board needs exactly 100 cells";
    }
    for (int i = 0; i < kalonde::BOARD_CELLS; ++i) {
        if (cells[i] < '0' || cells[i] > '2') {
            return "cells are 0 (empty), 1 (computer) or 2 (human)";
        }
        // The digit's value is the cell's code, and the character's place is the square's index:
        // character 34 is row 3, column 4.
        position.board[i] = static_cast<std::uint8_t>(cells[i] - '0');
    }
    if (!parse_number(level, kalonde::MIN_SEARCH_LEVEL, kalonde::MAX_SEARCH_LEVEL, position.level)) {
        return "the level must be 1 to 7";
    }
    if (!parse_number(bit, 0, 1, position.tie_bit)) {
        return "the tie-break bit must be 0 or 1";
    }
    return {};
}

// The search calls take only hooks and the level as arguments. The board and the tie-break bit
// reach them through the shared rules and timer objects, so both must be set before the first
// call.
void run_position(const Position& position)
{
    using namespace kalonde;
    rules.board = position.board;
    // No tick handler runs here, so the held bit stays as it is.
    timer.TieBreakCounter = static_cast<std::uint16_t>(position.tie_bit);
    // Nothing stops these searches, and no bar is drawn.
    const SearchHooks hooks;
    count_root_moves(hooks); // as in a real turn
    const SearchResult result = choose_computer_move(position.level, hooks);
    // Column -1 marks a pass. The row is then forced to -1 as well, so that a pass always reads
    // "-1 -1", whatever the result holds as its row.
    const int row = result.column == -1 ? -1 : result.row;
    // printf does not convert its arguments to suit the format, so the casts must match %d and
    // %llu.
    std::printf("%d %d %d %llu\n", row, static_cast<int>(result.column), static_cast<int>(result.value),
                static_cast<unsigned long long>(result.nodes));
    // Output to a pipe is held back in a buffer. Flushing after each answer lets a program that
    // sends one position at a time read the reply before it sends the next.
    std::fflush(stdout);
}

// Returns the exit code instead of exiting, so that main can report the error and leave in one
// statement.
int wrong_option(const char* message, const char* argument)
{
    std::fprintf(stderr, "kalonde-engine: %s: %s\nTry 'kalonde-engine --help'.\n", message, argument);
    return EXIT_WRONG_OPTION;
}

} // namespace

int main(int argc, char** argv)
{
    int threads = 1;
#ifdef __EMSCRIPTEN__
    // The defaults are kept in the units of the options, so that a default and a given size go the
    // same way back to bytes below. The shift drops any part of a megabyte or kilobyte.
    int memo_megabytes = static_cast<int>(kalonde::PAGE_MEMO_BYTES >> 20);
    int small_memo_kilobytes = static_cast<int>(kalonde::PAGE_SMALL_MEMO_BYTES >> 10);
#else
    int memo_megabytes = static_cast<int>(kalonde::NATIVE_MEMO_BYTES >> 20);
    int small_memo_kilobytes = static_cast<int>(kalonde::NATIVE_SMALL_MEMO_BYTES >> 10);
#endif
    // Arguments take effect from left to right: the last of a repeated option wins, and --help or
    // --version ends the program before later arguments are checked.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kalonde-engine %s\n", KALONDE_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--threads") == 0) {
            // The test for a last argument comes first, so that the value is read only when there
            // is one.
            if (i + 1 == argc || kalonde::read_thread_count(argv[i + 1], threads) != kalonde::ThreadCountText::Count) {
                return wrong_option("--threads needs a whole number from 1 to 256",
                                    i + 1 < argc ? argv[i + 1] : "");
            }
            // Steps over the value, which would otherwise be taken for an option on the next
            // round.
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--memo") == 0) {
            if (i + 1 == argc || !parse_number(argv[i + 1], 0, 999, memo_megabytes)) {
                return wrong_option("--memo needs a size from 0 to 999 megabytes", i + 1 < argc ? argv[i + 1] : "");
            }
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--small-memo") == 0) {
            if (i + 1 == argc || !parse_number(argv[i + 1], 0, MOST_SMALL_MEMO_KILOBYTES, small_memo_kilobytes)) {
                return wrong_option("--small-memo needs a size from 0 to 1048576 kilobytes",
                                    i + 1 < argc ? argv[i + 1] : "");
            }
            ++i;
            continue;
        }
        return wrong_option("unknown argument", argv[i]);
    }
    platform::headless::reset_machine();
    kalonde::SearchStorage storage;
    // The largest sizes, 999 << 20 = 1047527424 and 1048576 << 10 = 1073741824, fit a 32-bit
    // size_t too.
    storage.memo_bytes = static_cast<std::size_t>(memo_megabytes) << 20;
    storage.small_memo_bytes = static_cast<std::size_t>(small_memo_kilobytes) << 10;
    kalonde::start_search_threads(threads, storage);
    int status = 0;
    std::string line;
    unsigned long line_number = 0;
    while (std::getline(std::cin, line)) {
        // Counts empty and malformed lines too, so the number in an error message is the line's
        // place in the input.
        ++line_number;
        // getline removes only the newline, so a line from a file with Windows line ends still
        // carries the carriage return.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Position position;
        const std::string error = parse_line(line, position);
        if (!error.empty()) {
            std::fprintf(stderr, "kalonde-engine: line %lu: %s\n", line_number, error.c_str());
            std::fflush(stderr);
            // Reading goes on after a malformed line. The status is never set back to 0, so one
            // such line decides the exit code even when all later ones are good.
            status = EXIT_MALFORMED_LINE;
            continue;
        }
        try {
            run_position(position);
        } catch (const platform::ProgramTerminated& end) {
            // The machine's own end of program wins over the status gathered so far, and the
            // remaining lines are not read.
            return end.code;
        }
    }
    return status;
}
