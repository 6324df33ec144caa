// Playing a move on the screen: the new disc, then each turned disc, one
// frame each, paced by the tick.
#include "game/move_animation.h"

#include "frame/timer.h"
#include "game/board.h"
#include "render/frame_composition.h"

namespace kalonde {

namespace {

// Draws the board as it now stands and holds the frame for the given ticks.
void show_board_step(std::uint16_t ticks)
{
    paced_step(ticks, [] { draw_frame(); });
}

// Places the side's disc at (move_column, move_row), then turns the counted
// discs one frame each: runs in direction order, each nearest disc first.
void play_move(Side side, std::uint8_t code)
{
    FlipCounts counts = take_flips(side);
    const int placed = rules.move_row * BOARD_SIDE + rules.move_column;
    put_disc(placed, code);
    show_board_step(PLACE_WAIT_TICKS);
    for (int d = 0; d < DIRECTIONS; ++d) {
        int index = placed;
        while (counts[d] != 0) {
            index += DirectionSteps[d].index_step;
            put_disc(index, code);
            show_board_step(FLIP_WAIT_TICKS);
            --counts[d];
        }
    }
}

} // namespace

void play_human_move()
{
    play_move(Side::Human, HumanDisc);
}

void play_computer_move()
{
    play_move(Side::Computer, ComputerDisc);
}

} // namespace kalonde
