// The control panel: pixel-art sprites of shade codes, drawn with a signed
// brightness, the two level buttons and the progress bar.
#pragma once

#include "ui/panel_layout.h"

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
// The panel's brightness, -51 at the start of the fly-in, 0 when it is fully
// shown; it goes up by one each frame.
void set_panel_brightness(std::int8_t brightness);
void brighten_panel();
// The pressed look of new game or quit (BUTTON_NEW_GAME, BUTTON_QUIT), shown
// at the next drawing of the panel.
void show_button_pressed(std::uint16_t button, bool pressed);

void draw_panel_sprite(const PanelSprite& sprite, int x, int y);
void draw_number(std::uint16_t value, int x, int y);
void draw_panel();
// Draws the panel into another 320 x 200 buffer (a frame being composed),
// then points it back at the screen.
void draw_panel_into(std::uint8_t* buffer);
void handle_level_buttons();
// The progress bar in the trough, `done` of `total` root moves begun, drawn
// straight onto the screen with the cursor hidden around it. It only grows:
// the trough shows empty again when the panel is next drawn.
void draw_progress_bar(std::uint16_t done, std::uint16_t total);

} // namespace kalonde
