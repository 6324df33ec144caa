// The program's entry, the loading of its data files, the restart point
// and the exit through quit.
#pragma once

#include "shared_constants.h"

#include <cstddef>
#include <cstdint>

namespace kalonde {


// Thrown to go back to the restart point: abandons every call in progress,
// however deep; caught only by the loop that runs the game flow.
struct RestartGame {};

struct StartUp {
    const char* command_tail = ""; // the first command-line argument, or ""
    std::uint8_t game_palette[PALETTE_BYTES] = {};
};
extern StartUp startup;
// Puts the record back as a fresh process has it.
void reset_startup();

// The program's entry. Runs start-up and the game flow; returns only by
// platform::ProgramTerminated propagating out of it.
[[noreturn]] void start_up(const char* command_tail);

void set_up_mouse();
void load_data_files();
void set_game_video_mode();
// The exit of quit: the text mode, the credits box, the handlers put back,
// the program's end.
[[noreturn]] void exit_to_dos();
// Takes that exit when the window was closed (the close is pending); every
// wait of the game looks here after each polling point, the flow's waits
// and the search through the pending button.
void quit_if_window_closed();

// The credits box printed on quit, code page 437 bytes ended by '$'.
const char* credits_box();

} // namespace kalonde
