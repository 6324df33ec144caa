// Play from the keyboard: each key becomes one mouse event at the place it
// acts, delivered through the mouse driver like the mouse's own. The arrows
// move the cursor from square to square, to each square's centre as picking
// sees it in the current view, and between the board and the panel's
// buttons; Enter and Space press where the cursor is; N and F2 press new
// game, Q quits, + and - press the level arrows.
//
// Take back (U, Backspace, Ctrl+Z) and hint (H) are no mouse events: the key
// handler records them as a request, only while the cursor is shown (as a
// press is registered), and the game flow reads the request in its waits
// for the player, dropping one made before a wait began.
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

enum KeyRequestValue : std::uint16_t { REQUEST_NONE = 0, REQUEST_TAKE_BACK = 1, REQUEST_HINT = 2 };

struct KeyRequests {
    std::uint16_t pending = REQUEST_NONE; // the latest asked for
};
extern KeyRequests key_requests;
// Puts the record back as a fresh process has it.
void reset_key_requests();
// A request made so far is dropped.
void drop_key_request();
// The pending request (REQUEST_NONE when there is none), taken off.
std::uint16_t take_key_request();

// The key handler installed at start-up (platform::KeyHandler).
bool key_to_mouse_event(platform::Key key, std::uint16_t& events, std::uint16_t& x, std::uint16_t& y);

// Moves the shown cursor to a target's point, as an arrow key does: the
// mouse driver's position and the cursor on the screen.
void move_cursor_to_target(int target);

// Where a target lies on the screen: a square's centre from the last frame
// shown, a button's centre.
ScreenPoint target_point(int target);
// The target whose point lies nearest to a screen position.
int nearest_target(ScreenPoint at);
// Where an arrow leads from a target (the same target at an edge).
int target_after(int target, platform::Key arrow);

} // namespace kalonde
