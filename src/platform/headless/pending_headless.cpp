// Placeholder definitions until the backend is written. Delete when replaced.
#include "platform/headless/headless.h"
#include <cstdio>
#include <string>
namespace platform {
// Keeps a zero-filled screen and the current tick handler, and answers most other calls with a
// fixed value or no effect. A handler stored by set_tick_vector() runs once for each idle() call,
// on the caller's stack, with no sleep and no clock read. File opening and termination do real
// work: one reaches the C library, the other throws.
static std::uint8_t screen[SCREEN_BYTES];
static void nothing() {}
// Starts at a function that does nothing rather than at null, because idle() calls through it
// without a check; a handler stored later must be callable too.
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
void idle() { vector(); }
void poll() {}
// A null from fopen() becomes NO_FILE (-1); otherwise the handle is the stream's descriptor
// number.
int file_open(const char* path) { FILE* f = std::fopen(path, "rb"); return f ? fileno(f) : NO_FILE; }
// Success with n = 0 reads as end of file, so a loop that stops at zero bytes ends on its first
// pass.
bool file_read(int, std::size_t, void*, std::size_t& n) { n = 0; return true; }
bool file_seek_end(int, std::uint32_t& p) { p = 0; return true; }
bool file_seek_start(int) { return true; }
bool file_close(int) { return true; }
void print_text(const char*, TextStream) {}
void terminate(int code) { throw ProgramTerminated{code}; }
void set_close_handler(CloseHandler) {}
namespace headless {
// Static storage, since printed_output() and printed_error() return references to it that must
// outlive the call.
static std::string none;
Nanos tick_time(std::uint64_t) { return 0; }
void reset_machine() {}
void set_mouse_driver_present(bool) {}
void schedule_mouse_event(Nanos, std::uint16_t, std::uint16_t, std::uint16_t) {}
void push_mouse_event(std::uint16_t, std::uint16_t, std::uint16_t) {}
void request_close() {}
Nanos now() { return 0; }
std::uint64_t ticks_delivered() { return 0; }
void set_poll_cost(std::uint32_t, Nanos) {}
void set_polling_hook(PollingHook) {}
void set_tick_hook(TickHook) {}
const std::uint8_t* colour_registers() { return screen; }
bool in_graphics_mode() { return false; }
std::uint32_t graphics_mode_sets() { return 0; }
const std::string& printed_output() { return none; }
const std::string& printed_error() { return none; }
bool mouse_callback_installed() { return false; }
std::uint16_t mouse_event_mask() { return 0; }
std::uint16_t mouse_driver_x() { return 0; }
std::uint16_t mouse_driver_y() { return 0; }
bool tick_vector_is_original() { return true; }
int open_file_count() { return 0; }
} // namespace headless
} // namespace platform
