// Play from the keyboard: each key becomes one mouse event at the place it
// acts, delivered through the mouse driver like the mouse's own. The arrows
// move the cursor from square to square, to each square's centre as picking
// sees it in the current view, and between the board and the panel's
// buttons; Enter and Space press where the cursor is; N and F2 press new
// game, Q quits, + and - press the level arrows.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace kalonde {

// A place the arrows can take the cursor to: a square (row * 10 + column)
// or one of the panel's buttons after the squares.
enum KeyTarget : int {
    TARGET_NEW_GAME = 100,
    TARGET_QUIT = 101,
    TARGET_LEVEL_DOWN = 102,
    TARGET_LEVEL_UP = 103,
    TARGET_COUNT = 104
};

struct ScreenPoint {
    int x, y;
};

// The key handler installed at start-up (platform::KeyHandler).
bool key_to_mouse_event(platform::Key key, std::uint16_t& events, std::uint16_t& x, std::uint16_t& y);

// Where a target lies on the screen: a square's centre from the last frame
// shown, a button's centre.
ScreenPoint target_point(int target);
// The target whose point lies nearest to a screen position.
int nearest_target(ScreenPoint at);
// Where an arrow leads from a target (the same target at an edge).
int target_after(int target, platform::Key arrow);

} // namespace kalonde
