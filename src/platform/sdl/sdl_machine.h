// Shared between the window backend's files.
#pragma once

struct SDL_Window;

namespace platform::sdl {

// Closes the window and shuts the window system down (before terminating).
void shut_down();

// Writes one line about a window-system problem to the terminal's error
// stream, starting a new line first if the output stands mid-line.
void report_problem(const char* what, const char* detail);

// Switches the window between its place on the desktop and fullscreen
// (sdl_fullscreen.cpp); forget_fullscreen() drops what it kept of a
// window that has been closed.
void toggle_fullscreen(SDL_Window* window);
void forget_fullscreen();

} // namespace platform::sdl
