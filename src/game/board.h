// The board, its cells and weights, the flip rule, the legality test, the
// counts and the end test.
#pragma once

#include <array>
#include <cstdint>

namespace kalonde {

inline constexpr int BOARD_SIDE = 10;
inline constexpr int BOARD_CELLS = 100;
inline constexpr int DIRECTIONS = 8;

enum Cell : std::uint8_t { Empty = 0, ComputerDisc = 1, HumanDisc = 2 };

using Board = std::array<std::uint8_t, BOARD_CELLS>;
using ScoreBoard = std::array<std::int16_t, BOARD_CELLS>;
using FlipCounts = std::array<std::int16_t, DIRECTIONS>;

enum class Side { Human, Computer };

struct DirectionStep {
    std::int8_t column_change;
    std::int8_t row_change;
    std::int8_t index_step;
};

extern const Board StartingBoard;
extern const std::array<std::int16_t, BOARD_CELLS> SquareWeights;
extern const std::array<DirectionStep, DIRECTIONS> DirectionSteps;

struct Rules {
    Board board{};
    FlipCounts human_flips{};
    FlipCounts best_flips{};
    std::int16_t move_column = -1;
    std::int16_t move_row = 0;
    std::uint16_t human_count = 0;
    std::uint16_t computer_count = 0;
    ScoreBoard test_score_board{}; // the legality test's own ScoreBoard
};
extern Rules rules;
// Puts the record back as a fresh process has it.
void reset_rules();

void build_score_board(ScoreBoard& destination);
FlipCounts scan_move(const ScoreBoard& position, int column, int row, Side side);
std::int16_t test_human_move(int column, int row); // 0 legal, -1 not
// Puts a disc of the given code on the board (a new one, or one turned).
void put_disc(int index, std::uint8_t code);
// The starting position, with its counts.
void set_up_starting_board();
// A position taken back, with its counts.
void set_board(const Board& board);
// The move about to be played, in move_column and move_row: the human's
// picked square, whose turned-disc counts the legality test left, or the
// computer's move with its counts as its search found them. A computer
// column of -1 records none, and the row and counts are kept.
void record_human_move(std::int16_t column, std::int16_t row);
void record_computer_move(std::int16_t column, std::int16_t row, const FlipCounts& flips);
// The turned-disc counts of the move about to be played (the human's from
// the legality test, the computer's from the search), used up: the record
// keeps zeros.
FlipCounts take_flips(Side side);
void count_discs();
int game_is_over(); // 1 over, 0 not

} // namespace kalonde
