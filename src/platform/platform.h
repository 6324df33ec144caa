// The machine services the game takes from its host: screen memory and video
// modes, the colour registers, the mouse driver and the keys, the periodic
// tick, files, text output and termination, the window's title, the game's
// state in words, and a record kept for the next run where the host can keep
// one. Three backends implement this interface: the SDL2 window
// (src/platform/sdl), the headless machine with a virtual clock
// (src/platform/headless) and the browser page (src/platform/web). Nothing
// outside src/platform includes SDL or knows of the page.
//
// Interrupt-time work is delivered cooperatively on the main thread: the tick
// handler, the key handler and the mouse call-back run only inside idle()
// and poll(). Every service is called from the main thread only.
#pragma once

#include "shared_constants.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// ---- Screen memory and video modes --------------------------------------

using kalonde::PALETTE_BYTES;
using kalonde::SCREEN_BYTES;
using kalonde::SCREEN_HEIGHT;
using kalonde::SCREEN_WIDTH;

// The 64,000 bytes of the 320 x 200 picture, one palette index per pixel,
// row-major. Always valid; what it shows depends on the current mode.
std::uint8_t* screen_memory();

// Graphics mode 13h: 320 x 200, 256 colours, screen cleared to 0, colour
// registers at the mode's default colours. Setting it again keeps the window.
void set_graphics_mode();

// Text mode 3: the window goes away; text goes to the terminal.
void set_text_mode();

// Load all 256 colour registers from 768 bytes (red, green, blue; 0..63).
void set_palette(const std::uint8_t rgb[PALETTE_BYTES]);

// The colour registers written port by port: an index write selects the entry
// and resets the component counter; each data write sets red, green, blue in
// turn and then moves to the next entry. Values are 6-bit (0..63).
void write_colour_index(std::uint8_t index);
void write_colour_data(std::uint8_t value);

// ---- Mouse driver ---------------------------------------------------------

inline constexpr std::uint16_t MOUSE_MOVED = 1;        // event mask bit 0
inline constexpr std::uint16_t MOUSE_LEFT_PRESSED = 2; // event mask bit 1

using MouseCallback = void (*)(std::uint16_t events, std::uint16_t x, std::uint16_t y);

// False when no mouse driver (no window system or pointing device) exists.
bool mouse_reset();
// Why the last mouse_reset() found no driver, as plain text for the user
// (for example which variables that name a display are unset); "" when it
// found one or cannot tell.
const char* mouse_missing_cause();
void mouse_hide_driver_cursor();
void mouse_set_horizontal_range(std::uint16_t min, std::uint16_t max);
void mouse_set_vertical_range(std::uint16_t min, std::uint16_t max);
void mouse_set_position(std::uint16_t x, std::uint16_t y);
// Installs the call-back for the events in mask; mask 0 removes it.
void mouse_install_callback(std::uint16_t mask, MouseCallback callback);
// The driver's current position in driver coordinates (x 0..639, y 0..199).
void mouse_get_position(std::uint16_t& x, std::uint16_t& y, std::uint16_t& buttons);

// ---- Keys ------------------------------------------------------------------

// The keys the program can be played with, as the window system reports
// them: the arrows, Enter and Space, + and - (on either part of the
// keyboard; = counts as +), N, F2 and Q, and the port's take back (U,
// Backspace, and Z held with Ctrl: `Undo`) and hint (H), with or without
// Shift or Ctrl. Keys held with Alt or the system key belong to the desktop
// and are not reported; a held key repeats only for the arrows.
enum class Key : std::uint8_t { Left, Right, Up, Down, Enter, Space, Plus, Minus, N, F2, Q, U, Backspace, Undo, H };

// Turns a key into a mouse event: the call-back's event bits and a position
// in driver coordinates, x and y coming in as the driver's position now.
// False when the key makes no mouse event (it does nothing, or the program
// only records it, as take back and hint). Called at a polling point, in the
// order the input came; the event then goes through the mouse driver as if
// the mouse had made it.
using KeyHandler = bool (*)(Key key, std::uint16_t& events, std::uint16_t& x, std::uint16_t& y);
void set_key_handler(KeyHandler handler);

// ---- Periodic tick --------------------------------------------------------

// 1193182 / 65536 ticks a second. The tick vector holds the handler that runs
// on every tick; the machine's own handler (the one found at start) does
// nothing, so a chained handler may simply call it.
using TickHandler = void (*)();
TickHandler get_tick_vector();
void set_tick_vector(TickHandler handler);

// ---- Waiting ----------------------------------------------------------------

// A polling point of a wait loop: presents a changed screen, then sleeps
// until at least one tick or input event is due and delivers what is due:
// ticks first, in time order, then input in the order it came, up to and
// including the first press. Input after a press waits for the next polling
// point (which then does not sleep), so the program sees every press with
// the pointer where it was pressed. Never busy-waits.
void idle();

// A cheap polling point for long computations: usually only a counter
// increment; now and then it looks at the clock, delivers what is due by
// the same rule as idle() and presents a changed screen, without sleeping.
void poll();

// ---- Files ----------------------------------------------------------------

inline constexpr int NO_FILE = -1;

// Opens a file for reading, path relative to the current directory or
// absolute, folders separated by folder_separator() (or '/').
// Returns a handle, or NO_FILE on failure.
int file_open(const char* path);
// Reads up to count bytes; false only when the read itself fails.
bool file_read(int handle, std::size_t count, void* destination, std::size_t& bytes_read);
// Moves the file pointer to the end and reports the new position (the size).
bool file_seek_end(int handle, std::uint32_t& position);
bool file_seek_start(int handle);
bool file_close(int handle);
// The current folder as an absolute path, for messages about files; ""
// when it cannot be told.
const char* current_folder();
// The folder the running program's file is in, as an absolute path without
// a separator at its end (but a root's); "" when it cannot be told, as in
// the page.
const char* program_folder();
// The separator between folders in the host's own paths: '/' or '\\'.
char folder_separator();
// What the player can do when the data files are missing or damaged, in the
// words of how the game comes on this host (for the line after the data
// file error).
const char* data_files_remedy();

// ---- Text output and termination -------------------------------------------

enum class TextStream { Output, Error };

// Prints code page 437 text ended by '$' (the '$' is not shown). Line feeds
// and carriage returns act as on a DOS screen.
void print_text(const char* text, TextStream stream = TextStream::Output);

// Writes one line of plain UTF-8 text, a newline added, to standard error,
// starting a new line first if the output stands mid-line: what went wrong
// and what to do, for the user, beside the program's own messages.
void print_problem(const char* line);

// Thrown by terminate(); main() catches it and returns the code. Tests and
// tools catch it to see how the program ended.
struct ProgramTerminated {
    int code;
};

// Ends the program with the given exit code: leaves the terminal at the start
// of a line and unwinds to main by throwing ProgramTerminated.
[[noreturn]] void terminate(int code);

// Called by main once terminate() has unwound the program: what the host
// shows at the very end, after every call of the game has been left (the
// Windows text screen, when the program has no console). Returns when that
// is closed; nothing to do on the other hosts.
void program_ended();

// ---- Window events ---------------------------------------------------------

// Called at a polling point when the user closes the window, after the
// ticks and input due there. It may return (the game records the close and
// takes its normal exit once the polling point is over) or not; without a
// handler the polling point ends the program with the exit code.
using CloseHandler = void (*)();
void set_close_handler(CloseHandler handler);

// ---- The game kept for the next run ----------------------------------------

// A host that can keep a little for the program's next run (the page, in the
// browser's storage) keeps the bytes last given it; the program checks them
// itself when it reads them back. The others keep nothing.
inline constexpr std::size_t KEPT_RECORD_CAPACITY = 4096;

// Keeps `size` bytes (at most KEPT_RECORD_CAPACITY) in place of what was
// kept; a size of 0 forgets it.
void keep_record(const std::uint8_t* bytes, std::size_t size);
// What an earlier run kept, copied into `bytes`: its size, or 0 when
// nothing is kept (or it did not fit `capacity`).
std::size_t kept_record(std::uint8_t* bytes, std::size_t capacity);
// A line for whoever looks into the host's log (the page's console), never
// the player's screen: why a kept record was not used.
void note_kept_record_refused(const char* why);

// ---- Window title ----------------------------------------------------------

// The title of the window (or page) that shows the picture: UTF-8 text, kept
// for a window opened later. It does not change the picture.
void set_window_title(const char* text);

// ---- The game's state in words ---------------------------------------------

// What the picture tells of the game, in a few UTF-8 sentences, for players
// who cannot see it: a host with a place for such text (the page, in a
// region that screen readers read out when it changes) shows it; the others
// ignore it. Called only when the text changes.
void set_status_text(const char* text);

} // namespace platform
