/*
 * Sets up positions and a fresh machine for the game tests. The move helpers work on the global
 * rules.board: random_position starts it from StartingBoard, alternates count_legal_moves and
 * play_nth_move on it, then copies the result out and puts the caller's board back. Those two walk
 * the squares in the same order with the same flip test, so a number below the count always names
 * an existing move.
 */
#include "game_fixture.h"

#include "frame/program_state.h"
#include "frame/startup.h"
#include "platform/headless/headless.h"
#include "render/geometry.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "render/projection.h"
#include "support/run_dir.h"
#include "ui/picking.h"

#include <unistd.h>

namespace game_test {

using namespace kalonde;

Board board_with(std::initializer_list<Disc> discs)
{
    Board board{};
    for (const Disc& disc : discs) {
        board[disc.row * BOARD_SIDE + disc.column] = disc.cell;
    }
    return board;
}

int count_legal_moves(Side side)
{
    ScoreBoard position{};
    build_score_board(position);
    int moves = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, side);
        for (std::int16_t count : flips) {
            if (count != 0) {
                ++moves;
                // One direction that turns discs makes the square legal; without the break, a move
                // turning discs in three directions would count three times.
                break;
            }
        }
    }
    return moves;
}

namespace {

// Plays the side's k-th legal move straight on the board, without animation.
void play_nth_move(Side side, int k)
{
    ScoreBoard position{};
    build_score_board(position);
    const std::uint8_t code = side == Side::Human ? HumanDisc : ComputerDisc;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, side);
        bool legal = false;
        for (std::int16_t count : flips) {
            legal = legal || count != 0;
        }
        // k goes down only at a legal square, because || skips the decrement otherwise: with k =
        // 2, two legal squares are passed over and the third is played.
        if (!legal || k-- != 0) {
            continue;
        }
        rules.board[i] = code;
        for (int d = 0; d < DIRECTIONS; ++d) {
            int index = i;
            // Steps before writing, so a count of 2 recolours the two squares after i and leaves
            // the disc closing the line alone.
            for (int n = 0; n < flips[d]; ++n) {
                index += DirectionSteps[d].index_step;
                rules.board[index] = code;
            }
        }
        return;
    }
}

} // namespace

Board random_position(unsigned seed, int plies)
{
    const Board saved = rules.board;
    rules.board = StartingBoard;
    std::uint32_t state = seed * 2654435761u + 1;
    Side side = Side::Human;
    for (int ply = 0; ply < plies; ++ply) {
        const int moves = count_legal_moves(side);
        // A side without a move passes: the ply is still used up, no random number is drawn, and
        // the remainder by zero is avoided.
        if (moves != 0) {
            state = state * 1103515245u + 12345u;
            // The low bits of such a generator repeat quickly, so the upper half is used. Seed 0
            // starts at state 1 and first draws 16838, which among four moves picks k = 2.
            play_nth_move(side, static_cast<int>((state >> 16) % moves));
        }
        side = side == Side::Human ? Side::Computer : Side::Human;
    }
    const Board result = rules.board;
    rules.board = saved;
    return result;
}

void prepare_scene()
{
    ASSERT_EQ(chdir(test_support::run_dir()), 0);
    load_data_files();
    textured::build_shade_table();
    shaded::build_shade_table();
    build_board_vertices();
    build_board_faces();
}

void GameTest::SetUp()
{
    platform::headless::reset_machine();
    reset_program_state();
    reset_panel_buttons();
    // The waits of the move animation and the button dispatch need the tick.
    install_tick_timer();
}

// Runs even after a fatal assertion has cut a test short, so a hook the test left set cannot fire
// in the next one.
void GameTest::TearDown()
{
    platform::headless::set_polling_hook(nullptr);
    platform::headless::set_tick_hook(nullptr);
    platform::headless::reset_machine();
}

} // namespace game_test
