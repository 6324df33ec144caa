// What the page's test hook (window.kalonde) reads: the screen memory, the
// colour registers, the game's state line, where a square shows and where
// the game's pointer stands.
#include "game/board.h"
#include "game/inspection.h"
#include "ui/mouse_cursor.h"
#include "platform/platform.h"
#include "platform/web/web_machine.h"

#include <emscripten.h>

namespace {

char state_line[kalonde::STATE_LINE_CAPACITY];

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kalonde_hook_screen()
{
    return platform::screen_memory();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kalonde_hook_palette()
{
    return platform::web::colour_registers();
}

EMSCRIPTEN_KEEPALIVE const char* kalonde_hook_state()
{
    kalonde::format_state(state_line, sizeof state_line);
    return state_line;
}

// The centre of a board square in screen pixels, as x * 1000 + y.
EMSCRIPTEN_KEEPALIVE int kalonde_hook_square(int row, int column)
{
    int x = 0;
    int y = 0;
    if (row >= 0 && row < kalonde::BOARD_SIDE && column >= 0 && column < kalonde::BOARD_SIDE) {
        kalonde::square_centre(row, column, x, y);
    }
    return x * 1000 + y;
}

// The game's pointer (the mouse call-back's position, where the cursor is
// drawn) in screen pixels, as x * 1000 + y.
EMSCRIPTEN_KEEPALIVE int kalonde_hook_pointer()
{
    return kalonde::mouse.mouse_x * 1000 + kalonde::mouse.mouse_y;
}
}
