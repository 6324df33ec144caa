// The board, the flip rule, the human's legality test, the disc counts and
// the end test.
#include "game/board.h"

namespace kalonde {

// One shared record holds the current position and the move about to be played, and the functions
// here read and change it. A human move is tested first, which leaves its turned-disc counts in
// the record, while a computer move brings its counts along when it is recorded. Either way the
// counts are then taken out once. Setting a whole board recounts the discs, but placing a single
// disc does not.
Rules rules;

void reset_rules()
{
    rules = Rules{};
}

namespace {

constexpr int HUMAN_START_A = 44;
constexpr int HUMAN_START_B = 55;
constexpr int COMPUTER_START_A = 45;
constexpr int COMPUTER_START_B = 54;

constexpr Board make_starting_board()
{
    Board board{};
    board[HUMAN_START_A] = HumanDisc;
    board[HUMAN_START_B] = HumanDisc;
    board[COMPUTER_START_A] = ComputerDisc;
    board[COMPUTER_START_B] = ComputerDisc;
    return board;
}

bool on_board(int column, int row)
{
    return column >= 0 && column < BOARD_SIDE && row >= 0 && row < BOARD_SIDE;
}

} // namespace

const Board StartingBoard = make_starting_board();

// Each weight is a row factor times a column factor, both from 12, 1, 2, 2, 2, 2, 2, 2, 1, 12, so
// a corner is 12 * 12 = 144. No weight may be zero, because a zero in a ScoreBoard means an empty
// square.
const std::array<std::int16_t, BOARD_CELLS> SquareWeights = {
    144, 12, 24, 24, 24, 24, 24, 24, 12, 144,
    12,  1,  2,  2,  2,  2,  2,  2,  1,  12,
    24,  2,  4,  4,  4,  4,  4,  4,  2,  24,
    24,  2,  4,  4,  4,  4,  4,  4,  2,  24,
    24,  2,  4,  4,  4,  4,  4,  4,  2,  24,
    24,  2,  4,  4,  4,  4,  4,  4,  2,  24,
    24,  2,  4,  4,  4,  4,  4,  4,  2,  24,
    24,  2,  4,  4,  4,  4,  4,  4,  2,  24,
    12,  1,  2,  2,  2,  2,  2,  2,  1,  12,
    144, 12, 24, 24, 24, 24, 24, 24, 12, 144,
};

// The order is shared with STEP in bitboard.h and with the index of FlipCounts, so these must
// change together. The opposite of direction d is (d + 4) % 8.
const std::array<DirectionStep, DIRECTIONS> DirectionSteps = {{
    {+1, 0, +1},
    {+1, +1, +11},
    {0, +1, +10},
    {-1, +1, +9},
    {-1, 0, -1},
    {-1, -1, -11},
    {0, -1, -10},
    {+1, -1, -9},
}};

void build_score_board(ScoreBoard& destination)
{
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const std::uint8_t cell = rules.board[i];
        if (cell == Empty) {
            destination[i] = 0;
        } else if (cell == ComputerDisc) {
            destination[i] = static_cast<std::int16_t>(-SquareWeights[i]);
        } else {
            destination[i] = SquareWeights[i];
        }
    }
}

// The target square itself is not examined, so the caller checks that it is empty. From the
// starting position, a human move on column 6, row 4 meets the computer's disc on 45 and then the
// human's on 44, which gives counts[4] = 1.
FlipCounts scan_move(const ScoreBoard& position, int column, int row, Side side)
{
    // Opposing discs are negative for the human and positive for the computer.
    const auto opposing = [side](std::int16_t cell) { return side == Side::Human ? cell < 0 : cell > 0; };
    FlipCounts counts{};
    for (int d = 0; d < DIRECTIONS; ++d) {
        const DirectionStep& step = DirectionSteps[d];
        int c = column + step.column_change;
        int r = row + step.row_change;
        std::int16_t run = 0;
        // The walk stops at the edge, an empty square or an own disc, so a nonzero cell found
        // there can only be an own disc.
        while (on_board(c, r) && opposing(position[r * BOARD_SIDE + c])) {
            ++run;
            c += step.column_change;
            r += step.row_change;
        }
        // The run counts only when it is closed by an own disc still on the board.
        if (run != 0 && on_board(c, r) && position[r * BOARD_SIDE + c] != 0) {
            counts[d] = run;
        }
    }
    return counts;
}

// An occupied square returns before human_flips is written, leaving the earlier counts in place.
std::int16_t test_human_move(int column, int row)
{
    build_score_board(rules.test_score_board);
    if (rules.test_score_board[row * BOARD_SIDE + column] != 0) {
        return -1;
    }
    rules.human_flips = scan_move(rules.test_score_board, column, row, Side::Human);
    for (std::int16_t count : rules.human_flips) {
        if (count != 0) {
            return 0;
        }
    }
    return -1;
}

void put_disc(int index, std::uint8_t code)
{
    rules.board[index] = code;
}

void set_up_starting_board()
{
    rules.board = StartingBoard;
    count_discs();
}

void set_board(const Board& board)
{
    rules.board = board;
    count_discs();
}

void record_human_move(std::int16_t column, std::int16_t row)
{
    rules.move_column = column;
    rules.move_row = row;
}

void record_computer_move(std::int16_t column, std::int16_t row, const FlipCounts& flips)
{
    rules.move_column = column;
    if (column != -1) {
        rules.move_row = row;
        rules.best_flips = flips;
    }
}

FlipCounts take_flips(Side side)
{
    FlipCounts& counts = side == Side::Human ? rules.human_flips : rules.best_flips;
    const FlipCounts taken = counts;
    counts = FlipCounts{};
    return taken;
}

void count_discs()
{
    rules.human_count = 0;
    rules.computer_count = 0;
    for (std::uint8_t cell : rules.board) {
        if (cell == HumanDisc) {
            ++rules.human_count;
        } else if (cell == ComputerDisc) {
            ++rules.computer_count;
        }
    }
}

// Whether either side can still move is not considered here.
int game_is_over()
{
    bool empty = false;
    bool computer = false;
    bool human = false;
    for (std::uint8_t cell : rules.board) {
        empty = empty || cell == Empty;
        computer = computer || cell == ComputerDisc;
        human = human || cell == HumanDisc;
    }
    return (!empty || !computer || !human) ? 1 : 0;
}

} // namespace kalonde
