// Shared between the window backend's files.
#pragma once

namespace platform::sdl {

// Closes the window and shuts the window system down (before terminating).
void shut_down();

// Writes one line about a window-system problem to the terminal's error
// stream, starting a new line first if the output stands mid-line.
void report_problem(const char* what, const char* detail);

} // namespace platform::sdl
