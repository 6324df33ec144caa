// Placeholder definitions until the module is written. Delete when replaced.
#include "ui/mouse_cursor.h"
#include "ui/panel.h"
#include "ui/picking.h"
namespace kalonde {
// Gives the linker records, sprites and functions that do no work: each function returns at once
// without drawing or touching mouse, picking or panel, and the sprites share one zero byte or are
// left value-initialised.
const CursorImage CursorImages[4]{};
MouseState mouse;
BoardPicking picking;
ControlPanel panel;
// Static storage keeps the address the sprites take valid for the whole run.
static const std::uint8_t no_codes[1]{};
const PanelSprite SPRITE_NEW_GAME{1, 1, no_codes}, SPRITE_NEW_GAME_PRESSED{1, 1, no_codes};
const PanelSprite SPRITE_QUIT{1, 1, no_codes}, SPRITE_QUIT_PRESSED{1, 1, no_codes};
const PanelSprite SPRITE_SCORE_CAPTION{1, 1, no_codes}, SPRITE_LEVEL_CAPTION{1, 1, no_codes};
const PanelSprite SPRITE_FRAME_LEFT{1, 1, no_codes}, SPRITE_FRAME_RIGHT{1, 1, no_codes}, SPRITE_FRAME_RULE{1, 1, no_codes};
const PanelSprite SPRITE_LEVEL_DOWN{1, 1, no_codes}, SPRITE_LEVEL_DOWN_PRESSED{1, 1, no_codes};
const PanelSprite SPRITE_LEVEL_UP{1, 1, no_codes}, SPRITE_LEVEL_UP_PRESSED{1, 1, no_codes};
const PanelSprite SPRITE_DIGIT[10]{};
const PanelSprite SPRITE_TROUGH{1, 1, no_codes}, SPRITE_COLON{1, 1, no_codes};
void mouse_event(std::uint16_t, std::uint16_t, std::uint16_t) {}
void hit_test_buttons() {}
void hide_cursor() {}
void show_cursor() {}
void save_and_draw_cursor() {}
void restore_cursor_background() {}
// picked_column keeps its value, at first -1, which stands for no square.
void pick_square() {}
// On is neither Left nor Right, so a caller's test for either side fails.
LineSide column_line_side(std::int16_t, std::int16_t) { return LineSide::On; }
void draw_panel_sprite(const PanelSprite&, int, int) {}
void draw_number(std::uint16_t, int, int) {}
void draw_panel() {}
void handle_level_buttons() {}
} // namespace kalonde
