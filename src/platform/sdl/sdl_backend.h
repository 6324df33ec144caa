// What the window backend's files give each other. Each file owns its own
// record; the others reach it only through these operations.
#pragma once

#include "platform/common/tick_clock.h"
#include "platform/common/wait_loops.h"

#include <cstdint>

struct SDL_Window;
union SDL_Event;

namespace platform::sdl {

using common::Nanos;

// ---- The video driver (sdl_video.cpp) ---------------------------------------------

// Starts the window system on first need, with a driver that can show a
// window here; false when none can (then missing_display_cause() says why).
bool start_video();
bool video_ready();
const char* missing_display_cause();
// Shuts the window system down.
void stop_video();

// ---- The window (sdl_window.cpp) ----------------------------------------------------

// The open window; none in text mode or when it could not be opened.
SDL_Window* window();
// Shows the screen when it changed (or must be drawn again), at a limited
// rate, lower from inside long computations; picture_due() is when a change
// held back by that limit may be shown, or common::NEVER.
void present_if_changed(Nanos now, common::From from);
Nanos picture_due();
// The whole window must be drawn again at the next present.
void redraw_window();
void toggle_window_fullscreen();
// The renderer lost its textures with its device: they are made again.
void recreate_textures();
// Another client destroyed the window: nothing is drawn in it any more,
// and the program is told as if the user had closed it.
void window_destroyed();
// Closes the window and shuts the window system down (before terminating).
void shut_down();

// ---- The window system's events (sdl_events.cpp) ---------------------------------------

// Takes everything the window system has for the program, without waiting.
void pump_events();
// One event taken from the window system by a wait.
void take_event(const SDL_Event& event);
// The program is to be told, at its next polling point, that the window
// was closed.
void request_close();
// Drops the input waiting for the program (the window went away).
void clear_input();

// ---- The clock and the waits (sdl_waits.cpp) ----------------------------------------------

// Time since the clock started, which is the first time anyone asks.
Nanos elapsed();

// ---- The title (sdl_title.cpp) ----------------------------------------------------------

// The window's title: the one the program set, or the program's name.
const char* window_title();

// ---- Text (sdl_text.cpp) ------------------------------------------------------------------

// Writes one line about a window-system problem to the terminal's error
// stream, starting a new line first if the output stands mid-line.
void report_problem(const char* what, const char* detail);

// ---- Fullscreen (sdl_fullscreen.cpp) and X (sdl_x11.cpp) -----------------------------------

// Switches the window between its place on the desktop and fullscreen;
// forget_fullscreen() drops what it kept of a window that has been closed.
void toggle_fullscreen(SDL_Window* window);
void forget_fullscreen();

// On X: whether a window manager takes fullscreen requests (true elsewhere,
// and when it cannot be told), and the window's names set to a UTF-8 title
// (nothing elsewhere, where SDL's own title is enough).
bool window_manager_takes_fullscreen(SDL_Window* window);
void name_window(SDL_Window* window, const char* title);
// On X: failures of requests on the window, which the X library would end
// the process for, are taken as the window destroyed by another client
// (window_destroyed()); after stop_watching_window_system(), while the
// window is being closed, they are expected and ignored, up to the end of
// the program. take_window_system_errors() puts the handler in place, before
// SDL opens the display. Nothing elsewhere.
void take_window_system_errors();
void watch_window_system(SDL_Window* window);
void stop_watching_window_system();

} // namespace platform::sdl
