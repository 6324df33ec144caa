// kalonde-engine: runs the computer player on positions read from standard
// input, one a line, and prints its answer to each (see the usage below).
// A malformed line gets an error line on standard error; the exit code is 1
// when there was any.
#include "game/board.h"
#include "game/search.h"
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
    "Usage: kalonde-engine [--exact] < POSITIONS\n"
    "Runs the computer player on positions read from standard input and prints\n"
    "its answer to each, one line for each line read.\n"
    "\n"
    "Input, one position a line, three fields separated by blanks:\n"
    "  CELLS  100 digits, one per square, index row * 10 + column (row 0 first):\n"
    "         0 empty, 1 a computer disc, 2 a human disc\n"
    "  LEVEL  the look-ahead depth, 1 to 7\n"
    "  BIT    the tie-break bit, 0 or 1: between moves of equal value, 0 keeps\n"
    "         the first in square order, 1 takes the last; or s followed by up\n"
    "         to 64 binary digits: the k-th comparison of equal values takes the\n"
    "         k-th digit, and after the last digit they start again\n"
    "The computer is to move.\n"
    "\n"
    "Output, one line a position: ROW COL VALUE NODES\n"
    "  ROW COL  the move the computer plays; -1 -1 when it passes (no legal move)\n"
    "  VALUE    the search's value: the human's weighted discs minus the\n"
    "           computer's, or +10000 / -10000 for a side left without discs\n"
    "  NODES    the nodes the search entered, the root included\n"
    "\n"
    "Options:\n"
    "  --exact      answer with the node-exact search, the original search node\n"
    "               by node (much slower): the same move and value, and NODES\n"
    "               its node count\n"
    "  --help       shows this text\n"
    "  --version    shows the version\n"
    "\n"
    "Exit code: 0 when every line was read, 1 when a line was malformed (an\n"
    "error line on standard error names it), 2 for a wrong option.\n";

constexpr int EXIT_MALFORMED_LINE = 1;
constexpr int EXIT_WRONG_OPTION = 2;

constexpr std::size_t MOST_TIE_BITS = 64;

struct Position {
    kalonde::Board board{};
    int level = 0;
    std::string tie_bits; // one digit a comparison, taken in turn
};

// The tie-break bits of the position being searched, and the next to take.
struct TieBits {
    std::string digits = "0";
    std::size_t next = 0;
};
TieBits tie_bits;

std::uint16_t next_tie_bit()
{
    const char digit = tie_bits.digits[tie_bits.next];
    tie_bits.next = (tie_bits.next + 1) % tie_bits.digits.size();
    return digit == '1' ? 1 : 0;
}

// BIT: a lone 0 or 1, or s and one to MOST_TIE_BITS binary digits.
bool parse_tie_bits(const std::string& text, std::string& digits)
{
    if (text == "0" || text == "1") {
        digits = text;
        return true;
    }
    if (text.size() < 2 || text.size() > MOST_TIE_BITS + 1 || text[0] != 's') {
        return false;
    }
    digits = text.substr(1);
    return digits.find_first_not_of("01") == std::string::npos;
}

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
    std::istringstream fields(line);
    std::string cells, level, bit, extra;
    if (!(fields >> cells >> level >> bit)) {
        return "expected 100 cells, a level and a tie-break bit";
    }
    if (fields >> extra) {
        return "unexpected text after the tie-break bit";
    }
    if (cells.size() != kalonde::BOARD_CELLS) {
        return "the board needs exactly 100 cells";
    }
    for (int i = 0; i < kalonde::BOARD_CELLS; ++i) {
        if (cells[i] < '0' || cells[i] > '2') {
            return "cells are 0 (empty), 1 (computer) or 2 (human)";
        }
        position.board[i] = static_cast<std::uint8_t>(cells[i] - '0');
    }
    if (!parse_number(level, kalonde::MIN_SEARCH_LEVEL, kalonde::MAX_SEARCH_LEVEL, position.level)) {
        return "the level must be 1 to 7";
    }
    if (!parse_tie_bits(bit, position.tie_bits)) {
        return "the tie-break bit must be 0, 1, or s and 1 to 64 binary digits";
    }
    return {};
}

void run_position(const Position& position, kalonde::SearchKind kind)
{
    using namespace kalonde;
    rules.board = position.board;
    tie_bits = {position.tie_bits, 0};
    // Nothing stops these searches, and no bar is drawn.
    SearchHooks hooks;
    hooks.tie_bit = next_tie_bit;
    count_root_moves(hooks); // as in a real turn
    const SearchResult result = choose_computer_move(position.level, hooks, kind);
    const int row = result.column == -1 ? -1 : result.row;
    std::printf("%d %d %d %llu\n", row, static_cast<int>(result.column), static_cast<int>(result.value),
                static_cast<unsigned long long>(result.nodes));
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
    kalonde::SearchKind kind = kalonde::SearchKind::Decision;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kalonde-engine %s\n", KALONDE_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--exact") == 0) {
            kind = kalonde::SearchKind::Exact;
            continue;
        }
        return wrong_option("unknown argument", argv[i]);
    }
    platform::headless::reset_machine();
    int status = 0;
    std::string line;
    unsigned long line_number = 0;
    while (std::getline(std::cin, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Position position;
        const std::string error = parse_line(line, position);
        if (!error.empty()) {
            std::fprintf(stderr, "kalonde-engine: line %lu: %s\n", line_number, error.c_str());
            std::fflush(stderr);
            status = EXIT_MALFORMED_LINE;
            continue;
        }
        try {
            run_position(position, kind);
        } catch (const platform::ProgramTerminated& end) {
            return end.code;
        }
    }
    return status;
}
