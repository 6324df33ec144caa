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

// On X (sdl_x11.cpp): whether a window manager takes fullscreen requests
// (true elsewhere, and when it cannot be told), and the window's names set
// to a UTF-8 title (nothing elsewhere, where SDL's own title is enough).
bool window_manager_takes_fullscreen(SDL_Window* window);
void name_window(SDL_Window* window, const char* title);

} // namespace platform::sdl
