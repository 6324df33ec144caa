// Control of the headless machine, for tests and tools. Time is virtual: it
// starts at 0, advances only at polling points, and every run is
// deterministic. idle() jumps at once to the next tick or scripted event.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>

namespace platform::headless {

// Virtual time in nanoseconds. The k-th tick (k = 1, 2, ...; none at time 0)
// falls due at k * 65536e9 / 1193182 ns, rounded down.
using Nanos = std::uint64_t;
Nanos tick_time(std::uint64_t tick_index);

// Puts the machine back to its power-on state: clock 0, no ticks delivered,
// text mode, screen and colour registers zero, the machine's own tick
// handler in the vector, no mouse call-back and no key handler, mouse driver
// present at (0, 0), no scripted events, no hooks, no printed text, no
// window title, all files closed, no program folder.
void reset_machine();

void set_mouse_driver_present(bool present);

// The folder platform::program_folder() names: "" at power-on, as no
// program file belongs to the machine.
void set_program_folder(const char* folder);

// Scripted input. The event is delivered at the first polling point at or
// after the given virtual time, with the driver's position set to (x, y)
// (clamped to the ranges) and the left button down for a press, up
// otherwise. Events queue in time order; events for the same time keep the
// order they were given in. With no mouse driver they are dropped.
void schedule_mouse_event(Nanos at, std::uint16_t events, std::uint16_t x, std::uint16_t y);
// The same, due now (delivered at the next polling point).
void push_mouse_event(std::uint16_t events, std::uint16_t x, std::uint16_t y);
// A key, in the same queue: at its polling point the key handler turns it
// into a mouse event, delivered as the driver's own.
void schedule_key(Nanos at, Key key);
void push_key(Key key);

// Simulates the user closing the window: the close handler runs at the next
// polling point.
void request_close();

// Virtual clock and counters.
Nanos now();
std::uint64_t ticks_delivered();

// At a polling point the due ticks run first (each tick vector call followed
// by the tick hook), then the due events up to and including the first
// press (later ones wait for the next polling point, which then comes at
// once), then a requested close (the close handler, or terminate(28) when
// none is set). idle() first runs the polling
// hook and, if nothing is then due, jumps the clock to the next tick or event.

// How many calls of poll() make one step of virtual time, and how long that
// step is: long computations take virtual time in proportion to their work,
// so ticks and scripted events also fall due inside them. Defaults: 4096
// calls, 1 ms.
void set_poll_cost(std::uint32_t calls_per_step, Nanos step);

// Called at every polling point (idle or the clock-reading poll) before due
// work is delivered; blocking tells which kind. Tools use it to drive the
// program from a script. Throwing from the hook unwinds the program.
using PollingHook = void (*)(bool blocking);
void set_polling_hook(PollingHook hook);
// Called after every tick handler run (used to hold the tie-break bit).
using TickHook = void (*)();
void set_tick_hook(TickHook hook);

// What the machine shows and holds.
const std::uint8_t* colour_registers(); // 768 values, 0..63
bool in_graphics_mode();
std::uint32_t graphics_mode_sets();     // how often the graphics mode was set
const std::string& printed_output();    // raw code page 437 bytes, '$' removed
const std::string& printed_error();
const char* window_title();             // the title last set; empty at power-on
const char* status_text();              // the state in words last set; empty at power-on
std::uint32_t status_text_sets();       // how often it was set since power-on
const std::string& printed_problems();  // print_problem's lines, each with its '\n'
// The record kept for the next run (platform::keep_record): none at
// power-on; a test gives one with platform::keep_record itself.
std::size_t kept_record_size();
const std::uint8_t* kept_record_bytes();
const char* kept_record_note();        // why a kept record was last refused; "" at power-on
bool mouse_callback_installed();
std::uint16_t mouse_event_mask();
std::uint16_t mouse_driver_x();
std::uint16_t mouse_driver_y();
bool tick_vector_is_original();
int open_file_count();

} // namespace platform::headless
