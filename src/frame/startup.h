// The program's entry, its data files, the restart point and the two exits.
#pragma once

#include "shared_constants.h"

#include <cstddef>
#include <cstdint>

namespace kalonde {


// Thrown to go back to the restart point: abandons every call in progress,
// however deep; caught only by the loop that runs the game flow.
struct RestartGame {};

// What went wrong with a data file, for the line that follows the message.
enum class DataFileFault { Missing, Unreadable, Damaged };

struct StartUp {
    const char* command_tail = ""; // the first command-line argument, or ""
    int file_handle = -1;          // the one open data file
    const char* file_path = "";    // the data file last opened or tried
    DataFileFault file_fault = DataFileFault::Missing;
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
void open_data_file(const char* path);
void read_data_file(std::size_t count, void* destination);
void close_data_file();
void set_game_video_mode();
[[noreturn]] void exit_to_dos();
[[noreturn]] void data_file_error_exit();
// The same exit for a file that was read but holds what cannot be used.
[[noreturn]] void damaged_data_file_exit(const char* path);

// The credits box printed on quit, code page 437 bytes ended by '$'.
const char* credits_box();

} // namespace kalonde
