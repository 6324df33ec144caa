// kalonde-engine: runs the computer player on positions read from standard
// input, one a line: 100 digits 0/1/2 (cell index row * 10 + column; 1 the
// computer's disc, 2 the human's), the level 1..7 and the tie-break bit, all
// separated by whitespace. For each position the computer moves, and the tool
// prints "row col value nodes": the recorded move (-1 -1 when none), the root
// search's value and the node searches entered, the root included.
// A malformed line gets an error line on standard error; the exit code is 1
// when there was any.
#include "game/board.h"
#include "game/search.h"
#include "frame/timer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct Position {
    kalonde::Board board{};
    int level = 0;
    int tie_bit = 0;
};

bool parse_number(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 2) {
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
    if (!parse_number(bit, 0, 1, position.tie_bit)) {
        return "the tie-break bit must be 0 or 1";
    }
    return {};
}

void run_position(const Position& position)
{
    using namespace kalonde;
    rules.board = position.board;
    search.SearchLevel = static_cast<std::int16_t>(position.level);
    // No tick handler runs here, so the held bit stays as it is.
    timer.TieBreakCounter = static_cast<std::uint16_t>(position.tie_bit);
    mouse.PendingButton = BUTTON_NONE;
    count_root_moves(); // the progress bar's total, as in a real turn
    search.nodes = 0;
    const std::int16_t value = choose_computer_move();
    const int row = rules.move_column == -1 ? -1 : rules.move_row;
    std::printf("%d %d %d %llu\n", row, static_cast<int>(rules.move_column), static_cast<int>(value),
                static_cast<unsigned long long>(search.nodes));
    std::fflush(stdout);
}

} // namespace

int main()
{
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
            status = 1;
            continue;
        }
        try {
            run_position(position);
        } catch (const platform::ProgramTerminated& end) {
            return end.code;
        }
    }
    return status;
}
