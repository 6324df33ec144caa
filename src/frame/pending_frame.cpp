// Placeholder definitions until the module is written. Delete when replaced.
#include "frame/startup.h"
#include "frame/timer.h"
#include "frame/title.h"
#include "platform/platform.h"
namespace kalonde {
// Lets code that uses the frame headers link, with three default records and functions that mostly
// do nothing. Those that must not come back to their caller, such as data_file_error_exit, call
// terminate instead, and the credits text is just its end mark.
TickTimer timer;
StartUp startup;
TitlePicture title;
void install_tick_timer() {}
void remove_tick_timer() {}
void tick_handler() {}
void wait_ticks(std::uint16_t) {}
void pause_ticks(std::uint16_t) {}
void start_up(const char*) { platform::terminate(EXIT_CODE); }
void set_up_mouse() {}
void load_data_files() {}
void open_data_file(const char*) {}
void read_data_file(std::size_t, void*) {}
void close_data_file() {}
void set_game_video_mode() {}
void exit_to_dos() { platform::terminate(EXIT_CODE); }
void data_file_error_exit() { platform::terminate(EXIT_CODE); }
const char* credits_box() { return "$"; }
void show_title_picture() {}
void set_faded_palette(int) {}
void decode_title_pixels(const std::uint8_t*, std::size_t, std::uint8_t*) {}
} // namespace kalonde
