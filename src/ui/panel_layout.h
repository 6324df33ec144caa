// Where the panel's elements lie on the screen, for the panel that draws
// them and for the mouse call-back and the keys that act on them.
#pragma once

#include <cstdint>

namespace kalonde {

// Where the panel's buttons lie (top-left corners and sizes, in pixels). The
// mouse call-back tests the new-game and quit rectangles.
inline constexpr int BUTTON_X = 15;
inline constexpr int NEW_GAME_BUTTON_Y = 7;
inline constexpr int QUIT_BUTTON_Y = 22;
inline constexpr int BUTTON_WIDTH = 40;
inline constexpr int BUTTON_HEIGHT = 12;
inline constexpr int LEVEL_DOWN_X = 223;
inline constexpr int LEVEL_UP_X = 271;
inline constexpr int LEVEL_BUTTON_Y = 18;
inline constexpr int LEVEL_BUTTON_WIDTH = 21;
inline constexpr int LEVEL_BUTTON_HEIGHT = 11;

// The trough of the progress bar: a row of segments along the panel's top,
// which the bar fills while the computer thinks.
inline constexpr int TROUGH_X = 87;
inline constexpr int TROUGH_Y = 3;
inline constexpr int TROUGH_SEGMENTS = 27;
inline constexpr int TROUGH_SEGMENT_WIDTH = 8;
inline constexpr int TROUGH_HEIGHT = 3;
inline constexpr int TROUGH_LENGTH = TROUGH_SEGMENTS * TROUGH_SEGMENT_WIDTH;

// How long a pressed panel button shows pressed.
inline constexpr std::uint16_t PRESS_TICKS = 3;

} // namespace kalonde
