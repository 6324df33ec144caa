// The control panel: pixel-art sprites of shade codes, drawn with a signed
// brightness, and the two level buttons.
#pragma once

#include <cstdint>

namespace kalonde {

struct PanelSprite {
    std::uint16_t width;
    std::uint16_t height;
    const std::uint8_t* codes; // width * height shade codes 0..6, row by row
};

extern const PanelSprite SPRITE_NEW_GAME, SPRITE_NEW_GAME_PRESSED;
extern const PanelSprite SPRITE_QUIT, SPRITE_QUIT_PRESSED;
extern const PanelSprite SPRITE_SCORE_CAPTION, SPRITE_LEVEL_CAPTION;
extern const PanelSprite SPRITE_FRAME_LEFT, SPRITE_FRAME_RIGHT, SPRITE_FRAME_RULE;
extern const PanelSprite SPRITE_LEVEL_DOWN, SPRITE_LEVEL_DOWN_PRESSED;
extern const PanelSprite SPRITE_LEVEL_UP, SPRITE_LEVEL_UP_PRESSED;
extern const PanelSprite SPRITE_DIGIT[10];
extern const PanelSprite SPRITE_TROUGH, SPRITE_COLON;

inline constexpr std::uint8_t PANEL_COLOUR_BASE = 243; // code + brightness 1..6 -> 244..249
inline constexpr int PANEL_MAX_SHADE = 6;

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

struct ControlPanel {
    std::int8_t panel_brightness = 0;
    std::uint8_t* panel_target = nullptr; // the screen, or the FrameBuffer during a frame
    std::uint16_t new_game_pressed = 0;
    std::uint16_t quit_pressed = 0;
    std::uint16_t level_down_pressed = 0;
    std::uint16_t level_up_pressed = 0;
};
extern ControlPanel panel;
// Puts the record back as a fresh process has it.
void reset_panel();
// At every new game: drawn onto the screen, no button pressed. The
// brightness is kept.
void reset_panel_buttons();

void draw_panel_sprite(const PanelSprite& sprite, int x, int y);
void draw_number(std::uint16_t value, int x, int y);
void draw_panel();
// Draws the panel into another 320 x 200 buffer (a frame being composed),
// then points it back at the screen.
void draw_panel_into(std::uint8_t* buffer);
void handle_level_buttons();

} // namespace kalonde
