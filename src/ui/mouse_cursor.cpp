// The mouse call-back and the program's own cursor. The cursor is drawn
// straight onto the visible screen; the block under it is kept so that it can
// be put back before the next draw.
#include "ui/mouse_cursor.h"

#include "platform/platform.h"
#include "ui/panel_layout.h"

namespace kalonde {

MouseState mouse;

void reset_mouse()
{
    mouse = MouseState{};
}

void reset_cursor()
{
    mouse.CursorShape = CURSOR_ARROW;
    mouse.PendingButton = BUTTON_NONE;
    mouse.click_flag = 0;
    mouse.saved_valid = 0;
    mouse.cursor_shown = 0;
}

namespace {

constexpr int SCREEN_W = platform::SCREEN_WIDTH;
constexpr int SCREEN_H = platform::SCREEN_HEIGHT;

// A cursor pixel at (x, y) is on the screen; the block is clipped at the
// right and bottom edges only, since positions are never negative.
bool on_screen(int x, int y)
{
    return x < SCREEN_W && y < SCREEN_H;
}

const CursorImage& selected_image()
{
    const std::uint16_t shape = mouse.CursorShape;
    return CursorImages[shape <= CURSOR_SMILE ? shape : std::uint16_t{CURSOR_FROWN}];
}

// Takes the position, registers a press while the cursor is shown, and moves
// the cursor.
void take_event(std::uint16_t events, std::uint16_t x, std::uint16_t y)
{
    mouse.mouse_x = static_cast<std::uint16_t>(x >> 1);
    mouse.mouse_y = y;
    if (mouse.cursor_shown == 0) {
        return;
    }
    if ((events & platform::MOUSE_LEFT_PRESSED) != 0) {
        hit_test_buttons();
        mouse.click_flag = 1;
    }
    restore_cursor_background();
    save_and_draw_cursor();
}

} // namespace

// The call-back runs only at the main line's polling points, never while
// the cursor is being hidden or shown, so it needs no guard against them.
void mouse_event(std::uint16_t events, std::uint16_t x, std::uint16_t y)
{
    take_event(events, x, y);
}

void hit_test_buttons()
{
    const int x = mouse.mouse_x;
    const int y = mouse.mouse_y;
    if (x < BUTTON_X || x > BUTTON_X + BUTTON_WIDTH - 1) {
        return;
    }
    if (y < NEW_GAME_BUTTON_Y || y > QUIT_BUTTON_Y + BUTTON_HEIGHT - 1) {
        return;
    }
    if (mouse.PendingButton == BUTTON_CLOSE) {
        return; // the window is going: a press changes nothing
    }
    if (y <= NEW_GAME_BUTTON_Y + BUTTON_HEIGHT - 1) {
        mouse.PendingButton = BUTTON_NEW_GAME;
    } else if (y >= QUIT_BUTTON_Y) {
        mouse.PendingButton = BUTTON_QUIT;
    }
}

void save_and_draw_cursor()
{
    mouse.saved_valid = 1;
    mouse.saved_x = mouse.mouse_x;
    mouse.saved_y = mouse.mouse_y;

    std::uint8_t* screen = platform::screen_memory();
    const int left = mouse.mouse_x;
    const int top = mouse.mouse_y;
    for (int r = 0; r < CURSOR_HEIGHT; ++r) {
        for (int c = 0; c < CURSOR_WIDTH; ++c) {
            if (on_screen(left + c, top + r)) {
                mouse.saved_pixels[r][c] = screen[(top + r) * SCREEN_W + left + c];
            }
        }
    }

    const CursorImage& image = selected_image();
    for (int r = 0; r < CURSOR_HEIGHT; ++r) {
        for (int c = 0; c < CURSOR_WIDTH; ++c) {
            const std::uint8_t colour = image[r][c];
            if (colour != CURSOR_TRANSPARENT && on_screen(left + c, top + r)) {
                screen[(top + r) * SCREEN_W + left + c] = colour;
            }
        }
    }
}

void restore_cursor_background()
{
    if (mouse.saved_valid == 0) {
        return;
    }
    std::uint8_t* screen = platform::screen_memory();
    const int left = mouse.saved_x;
    const int top = mouse.saved_y;
    for (int r = 0; r < CURSOR_HEIGHT; ++r) {
        for (int c = 0; c < CURSOR_WIDTH; ++c) {
            if (on_screen(left + c, top + r)) {
                screen[(top + r) * SCREEN_W + left + c] = mouse.saved_pixels[r][c];
            }
        }
    }
}

void change_cursor_shape(std::uint16_t shape)
{
    hide_cursor();
    mouse.CursorShape = shape;
    show_cursor();
}

void set_hidden_cursor_shape(std::uint16_t shape)
{
    mouse.CursorShape = shape;
}

void drop_click()
{
    mouse.click_flag = 0;
}

void window_close_handler()
{
    mouse.PendingButton = BUTTON_CLOSE;
}

std::uint16_t take_pending_button()
{
    const std::uint16_t button = mouse.PendingButton;
    mouse.PendingButton = BUTTON_NONE;
    return button;
}

void hide_cursor()
{
    mouse.cursor_shown = 0;
    restore_cursor_background();
}

void show_cursor()
{
    mouse.cursor_shown = 1;
    // The saved block belongs to a screen redrawn since: drop it.
    mouse.saved_valid = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t buttons = 0;
    platform::mouse_get_position(x, y, buttons);
    take_event(0, x, y);
}

} // namespace kalonde
