// Drawing the control panel and the progress bar in its trough, and handling
// its two level buttons.
#include "ui/panel.h"

#include "frame/timer.h"
#include "game/board.h"
#include "game/search.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"

#include <algorithm>

namespace kalonde {

// Keeps the panel's state in one record and paints the panel from it, the two piece counts and the
// search level. A changed flag, count or level therefore shows only at the next draw_panel, which
// repaints everything sprite by sprite into the current target. A click on a level button runs the
// whole cycle: pressed flag, redraw, pause, new level, redraw. The progress bar bypasses the
// target and writes to the screen itself. Both of these hide the cursor first and show it
// afterwards, because it is painted on the same pixels.
ControlPanel panel;

void reset_panel()
{
    // This leaves the target null, and target() then falls back to the screen until one is set.
    panel = ControlPanel{};
}

void reset_panel_buttons()
{
    panel.panel_target = platform::screen_memory();
    panel.new_game_pressed = 0;
    panel.quit_pressed = 0;
    panel.level_down_pressed = 0;
    panel.level_up_pressed = 0;
}

namespace {

constexpr int TARGET_WIDTH = platform::SCREEN_WIDTH;

// Engraved frames: a left end, a right end and two rules between them.
constexpr int FRAME_TOP_Y = 11;
// The frame's ends are 23 rows high from y 11, so they finish on row 33, and this two-row rule
// covers rows 32 and 33.
constexpr int FRAME_BOTTOM_RULE_Y = 32;
constexpr int SCORE_FRAME_X = 85;
constexpr int LEVEL_FRAME_X = 210;

constexpr int CAPTION_Y = 10;
constexpr int SCORE_CAPTION_X = 121;
constexpr int LEVEL_CAPTION_X = 239;

constexpr int COLON_X = 132;
constexpr int COLON_Y = 19;
constexpr int NUMBER_Y = 17;
constexpr int HUMAN_COUNT_X = 98;
constexpr int COMPUTER_COUNT_X = 138;
constexpr int LEVEL_DIGIT_X = 253;
constexpr int DIGIT_STEP = 10;
constexpr std::uint16_t NUMBER_LIMIT = 1000;

// The bar's colours: its top and bottom rows, and the rows between.
constexpr std::uint8_t PROGRESS_EDGE_COLOUR = 246;
constexpr std::uint8_t PROGRESS_MIDDLE_COLOUR = 248;

std::uint8_t* target()
{
    return panel.panel_target != nullptr ? panel.panel_target : platform::screen_memory();
}

// The pieces are placed by the sprites' own widths, 3 and 90: for the score frame they start at x
// 85, 88 and 178.
void draw_engraved_frame(int left_x)
{
    const int rule_x = left_x + SPRITE_FRAME_LEFT.width;
    draw_panel_sprite(SPRITE_FRAME_LEFT, left_x, FRAME_TOP_Y);
    draw_panel_sprite(SPRITE_FRAME_RIGHT, rule_x + SPRITE_FRAME_RULE.width, FRAME_TOP_Y);
    draw_panel_sprite(SPRITE_FRAME_RULE, rule_x, FRAME_TOP_Y);
    draw_panel_sprite(SPRITE_FRAME_RULE, rule_x, FRAME_BOTTOM_RULE_Y);
}

// The pressed look for PRESS_TICKS, then the new level.
void press_level_button(std::uint16_t& pressed_flag, int step)
{
    // Hiding puts the saved background back before the panel is painted over it; show_cursor later
    // saves a new block from the finished panel.
    hide_cursor();
    pressed_flag = 1;
    draw_panel();
    pause_ticks(PRESS_TICKS);
    pressed_flag = 0;
    // Changed before the second drawing, so the raised button and the new digit appear together.
    change_search_level(step);
    draw_panel();
    show_cursor();
}

} // namespace

// Each code is shifted by the brightness and held to 6: code 4 at brightness -2 gives shade 2,
// colour 245. Code 0 at brightness 0 becomes shade 1, colour 244. Nothing is clipped at the edges,
// so the caller must keep the whole sprite inside the buffer.
void draw_panel_sprite(const PanelSprite& sprite, int x, int y)
{
    std::uint8_t* destination = target();
    const int brightness = panel.panel_brightness;
    const std::uint8_t* code = sprite.codes;
    for (int r = 0; r < sprite.height; ++r) {
        std::uint8_t* row = destination + (y + r) * TARGET_WIDTH + x;
        for (int c = 0; c < sprite.width; ++c, ++code) {
            int shade = *code + brightness;
            if (shade > PANEL_MAX_SHADE) {
                shade = PANEL_MAX_SHADE;
            } else if (shade < 1) {
                // Faded below the darkest colour: left out, except at full
                // brightness, where the sprite is an opaque rectangle.
                if (brightness != 0) {
                    continue;
                }
                shade = 1;
            }
            row[c] = static_cast<std::uint8_t>(PANEL_COLOUR_BASE + shade);
        }
    }
}

void draw_number(std::uint16_t value, int x, int y)
{
    // Only three digits are shown; the thousands are dropped.
    unsigned rest = value % NUMBER_LIMIT;
    // Repeated subtraction finds each digit: 1234 has become 234 and is drawn as 2, 3, 4. Leading
    // zeros are drawn too, so 7 shows as 007 and covers whatever three digits stood there.
    for (unsigned divisor : {100u, 10u, 1u}) {
        unsigned digit = 0;
        while (rest >= divisor) {
            rest -= divisor;
            ++digit;
        }
        draw_panel_sprite(SPRITE_DIGIT[digit], x, y);
        x += DIGIT_STEP;
    }
}

void draw_panel()
{
    draw_panel_sprite(panel.new_game_pressed != 0 ? SPRITE_NEW_GAME_PRESSED : SPRITE_NEW_GAME, BUTTON_X,
                      NEW_GAME_BUTTON_Y);
    draw_panel_sprite(panel.quit_pressed != 0 ? SPRITE_QUIT_PRESSED : SPRITE_QUIT, BUTTON_X, QUIT_BUTTON_Y);

    draw_engraved_frame(SCORE_FRAME_X);
    // Drawn after its frame, because the caption's rows 10 to 14 lie across the frame's top rule
    // on rows 11 and 12.
    draw_panel_sprite(SPRITE_SCORE_CAPTION, SCORE_CAPTION_X, CAPTION_Y);
    draw_engraved_frame(LEVEL_FRAME_X);
    draw_panel_sprite(SPRITE_LEVEL_CAPTION, LEVEL_CAPTION_X, CAPTION_Y);

    draw_panel_sprite(panel.level_down_pressed != 0 ? SPRITE_LEVEL_DOWN_PRESSED : SPRITE_LEVEL_DOWN, LEVEL_DOWN_X,
                      LEVEL_BUTTON_Y);
    draw_panel_sprite(panel.level_up_pressed != 0 ? SPRITE_LEVEL_UP_PRESSED : SPRITE_LEVEL_UP, LEVEL_UP_X,
                      LEVEL_BUTTON_Y);

    for (int i = 0; i < TROUGH_SEGMENTS; ++i) {
        draw_panel_sprite(SPRITE_TROUGH, TROUGH_X + i * SPRITE_TROUGH.width, TROUGH_Y);
    }

    draw_panel_sprite(SPRITE_COLON, COLON_X, COLON_Y);
    draw_number(rules.human_count, HUMAN_COUNT_X, NUMBER_Y);
    draw_number(rules.computer_count, COMPUTER_COUNT_X, NUMBER_Y);
    // The level indexes the ten digit sprites directly, so it must stay within 0 to 9.
    draw_panel_sprite(SPRITE_DIGIT[search.SearchLevel], LEVEL_DIGIT_X, NUMBER_Y);
}

void set_panel_brightness(std::int8_t brightness)
{
    panel.panel_brightness = brightness;
}

void brighten_panel()
{
    ++panel.panel_brightness;
}

void show_button_pressed(std::uint16_t button, bool pressed)
{
    // Any value other than BUTTON_QUIT selects the new-game flag, BUTTON_NONE included.
    std::uint16_t& flag = button == BUTTON_QUIT ? panel.quit_pressed : panel.new_game_pressed;
    flag = pressed ? 1 : 0;
}

void draw_panel_into(std::uint8_t* buffer)
{
    panel.panel_target = buffer;
    draw_panel();
    // Later direct drawing, such as a level button's press, relies on the target being the screen
    // again.
    panel.panel_target = platform::screen_memory();
}

void handle_level_buttons()
{
    const int x = mouse.mouse_x;
    const int y = mouse.mouse_y;
    if (y < LEVEL_BUTTON_Y || y > LEVEL_BUTTON_Y + LEVEL_BUTTON_HEIGHT - 1) {
        return;
    }
    if (x < LEVEL_DOWN_X || x > LEVEL_UP_X + LEVEL_BUTTON_WIDTH - 1) {
        return;
    }
    // The left button covers x 223 to 243 and the right one 271 to 291. At the end of the level
    // range a click does nothing, not even the pressed look.
    if (x <= LEVEL_DOWN_X + LEVEL_BUTTON_WIDTH - 1) {
        if (search.SearchLevel > MIN_SEARCH_LEVEL) {
            press_level_button(panel.level_down_pressed, -1);
        }
    } else if (x >= LEVEL_UP_X) {
        if (search.SearchLevel < MAX_SEARCH_LEVEL) {
            press_level_button(panel.level_up_pressed, +1);
        }
    }
    // Between the buttons lies the level digit: nothing.
}

// With 10 of 40 begun the bar is 10 * 216 / 40 = 54 pixels long. The product is taken in 32 bits,
// since 304 * 216 already exceeds 16.
void draw_progress_bar(std::uint16_t done, std::uint16_t total)
{
    hide_cursor();
    // Nothing counted, nothing shown; never beyond the trough.
    const std::uint32_t length =
        total == 0 ? 0 : std::min<std::uint32_t>(static_cast<std::uint32_t>(done) * TROUGH_LENGTH / total, TROUGH_LENGTH);
    std::uint8_t* screen = platform::screen_memory();
    for (int r = 0; r < TROUGH_HEIGHT; ++r) {
        const bool edge = r == 0 || r == TROUGH_HEIGHT - 1;
        std::uint8_t* row = screen + (TROUGH_Y + r) * platform::SCREEN_WIDTH + TROUGH_X;
        std::fill_n(row, length, edge ? PROGRESS_EDGE_COLOUR : PROGRESS_MIDDLE_COLOUR);
    }
    show_cursor();
}

} // namespace kalonde
