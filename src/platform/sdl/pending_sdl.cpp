// Placeholder window backend until it is written. Delete when replaced.
#include "platform/platform.h"
#include <cstdio>
#include <string>
namespace platform {
// Defines platform functions under the same names as the headless backend, so a program links one
// of the two. The screen and the tick handler are its state, and control passes from idle()
// straight into the handler last stored.
static std::uint8_t screen[SCREEN_BYTES];
static void nothing() {}
static TickHandler vector = nothing;
std::uint8_t* screen_memory() { return screen; }
void set_graphics_mode() {}
void set_text_mode() {}
void set_palette(const std::uint8_t*) {}
void write_colour_index(std::uint8_t) {}
void write_colour_data(std::uint8_t) {}
bool mouse_reset() { return true; }
void mouse_hide_driver_cursor() {}
void mouse_set_horizontal_range(std::uint16_t, std::uint16_t) {}
void mouse_set_vertical_range(std::uint16_t, std::uint16_t) {}
void mouse_set_position(std::uint16_t, std::uint16_t) {}
void mouse_install_callback(std::uint16_t, MouseCallback) {}
void mouse_get_position(std::uint16_t& x, std::uint16_t& y, std::uint16_t& b) { x = y = b = 0; }
TickHandler get_tick_vector() { return vector; }
void set_tick_vector(TickHandler h) { vector = h; }
// Each call counts as one tick: a loop waiting for its handler to count to 3 ends after three
// calls, however little time has passed.
void idle() { vector(); }
void poll() {}
int file_open(const char* path) { FILE* f = std::fopen(path, "rb"); return f ? fileno(f) : NO_FILE; }
bool file_read(int, std::size_t, void*, std::size_t& n) { n = 0; return true; }
bool file_seek_end(int, std::uint32_t& p) { p = 0; return true; }
bool file_seek_start(int) { return true; }
bool file_close(int) { return true; }
void print_text(const char*, TextStream) {}
// The throw keeps the [[noreturn]] promise and runs destructors on the way to the catch.
void terminate(int code) { throw ProgramTerminated{code}; }
void set_close_handler(CloseHandler) {}
} // namespace platform
