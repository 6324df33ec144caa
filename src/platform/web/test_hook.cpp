// What the page's test hook (window.kalonde) reads: the screen memory, the
// colour registers and the game's state line.
#include "game/state_line.h"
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
}
