// The mouse call-back and the program's own cursor, drawn straight onto the
// screen; the cursor doubles as the message display.
#pragma once

#include <cstdint>

namespace kalonde {

inline constexpr int CURSOR_WIDTH = 27;
inline constexpr int CURSOR_HEIGHT = 12;
inline constexpr std::uint8_t CURSOR_TRANSPARENT = 255;

enum CursorShapeValue : std::uint16_t { CURSOR_ARROW = 0, CURSOR_PASS = 1, CURSOR_SMILE = 2, CURSOR_FROWN = 3 };
// BUTTON_CLOSE is the window closed: a quit that no press replaces, taken
// at once wherever the game stands.
enum PendingButtonValue : std::uint16_t { BUTTON_NONE = 0, BUTTON_NEW_GAME = 1, BUTTON_QUIT = 2, BUTTON_CLOSE = 3 };

using CursorImage = std::uint8_t[CURSOR_HEIGHT][CURSOR_WIDTH];
extern const CursorImage (&CursorImages)[4]; // arrow, pass, smile, frown, by CursorShape

struct MouseState {
    std::uint16_t mouse_x = 0;
    std::uint16_t mouse_y = 0;
    std::uint16_t cursor_shown = 0;
    std::uint16_t click_flag = 0;
    std::uint16_t PendingButton = BUTTON_NONE;
    std::uint16_t CursorShape = CURSOR_ARROW;
    std::uint16_t saved_valid = 0;
    std::uint16_t saved_x = 0;
    std::uint16_t saved_y = 0;
    std::uint8_t saved_pixels[CURSOR_HEIGHT][CURSOR_WIDTH]{};
};
extern MouseState mouse;
// Puts the record back as a fresh process has it.
void reset_mouse();
// At every new game: the arrow, no button pending, no click, the cursor
// hidden with nothing saved under it. The position is kept.
void reset_cursor();
// The cursor's picture: changed while the cursor is hidden, so that it is
// drawn with the new one when it is shown again.
void change_cursor_shape(std::uint16_t shape);
// The same while the cursor is already hidden: it shows the new picture at
// the next show_cursor.
void set_hidden_cursor_shape(std::uint16_t shape);
// A click registered so far is dropped.
void drop_click();
// The pending panel button (BUTTON_NONE when there is none), taken off.
std::uint16_t take_pending_button();
// The close handler: the window was closed, and the game quits at its next
// look at the pending button (BUTTON_CLOSE); it returns to the polling point.
void window_close_handler();

void mouse_event(std::uint16_t events, std::uint16_t x, std::uint16_t y);
void hit_test_buttons();
void hide_cursor();
void show_cursor();
void save_and_draw_cursor();
void restore_cursor_background();

} // namespace kalonde
