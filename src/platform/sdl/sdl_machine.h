// Shared between the window backend's files.
#pragma once

namespace platform::sdl {

// Closes the window and shuts the window system down (before terminating).
void shut_down();

} // namespace platform::sdl
