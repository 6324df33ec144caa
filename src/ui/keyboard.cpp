// Play from the keyboard. Nothing is kept between keys: each arrow starts
// from the target nearest the cursor, wherever the mouse or a key left it,
// so the mouse and the keys can be used together.
#include "ui/keyboard.h"

#include "game/board.h"
#include "render/projection.h"
#include "ui/mouse_cursor.h"
#include "ui/panel_layout.h"

#include <cstdint>

namespace kalonde {

KeyRequests key_requests;

void reset_key_requests()
{
    key_requests = KeyRequests{};
}

void drop_key_request()
{
    key_requests.pending = REQUEST_NONE;
}

std::uint16_t take_key_request()
{
    const std::uint16_t request = key_requests.pending;
    key_requests.pending = REQUEST_NONE;
    return request;
}

namespace {

constexpr int LAST_LINE = GRID_SIZE - 1;
constexpr int FRACTION_BITS = 8; // 24.8 screen values
constexpr int SCREEN_W = platform::SCREEN_WIDTH;
constexpr int SCREEN_H = platform::SCREEN_HEIGHT;
constexpr int DRIVER_X_SHIFT = 1; // the driver's x is twice the screen's

// The panel's buttons, by their centres. The lower row (quit and the level
// arrows) is the one the board's top row leads up to.
constexpr ScreenPoint NEW_GAME_CENTRE{BUTTON_X + BUTTON_WIDTH / 2, NEW_GAME_BUTTON_Y + BUTTON_HEIGHT / 2};
constexpr ScreenPoint QUIT_CENTRE{BUTTON_X + BUTTON_WIDTH / 2, QUIT_BUTTON_Y + BUTTON_HEIGHT / 2};
constexpr int LEVEL_CENTRE_Y = LEVEL_BUTTON_Y + LEVEL_BUTTON_HEIGHT / 2;
constexpr ScreenPoint LEVEL_DOWN_CENTRE{LEVEL_DOWN_X + LEVEL_BUTTON_WIDTH / 2, LEVEL_CENTRE_Y};
constexpr ScreenPoint LEVEL_UP_CENTRE{LEVEL_UP_X + LEVEL_BUTTON_WIDTH / 2, LEVEL_CENTRE_Y};
constexpr int BOTTOM_BUTTONS[] = {TARGET_QUIT, TARGET_LEVEL_DOWN, TARGET_LEVEL_UP};
constexpr int TOP_ROW[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; // the squares the lower buttons lead down to

// A grid line's screen pixel, as picking takes it: the integer part of the
// 24.8 value.
int pixel_of(std::int32_t value)
{
    return static_cast<std::int16_t>(value >> FRACTION_BITS);
}

int grid_x(int row, int column)
{
    return pixel_of(view.projected_board[row * GRID_SIZE + column].x);
}

int grid_y(int row)
{
    return pixel_of(view.projected_board[row * GRID_SIZE].y);
}

// Column line k at screen row y: the straight line from its top end to its
// bottom end, both at the heights of column 0's ends.
int column_line_x(int k, int y)
{
    const int top_y = grid_y(0);
    const int span = grid_y(LAST_LINE) - top_y;
    const int top_x = grid_x(0, k);
    if (span == 0) {
        return top_x;
    }
    // Wide enough for a grid thrown far off the screen (a vertex behind the
    // camera), and held to pixels of 16 bits as the grid's are.
    const std::int64_t x = top_x + static_cast<std::int64_t>(grid_x(LAST_LINE, k) - top_x) * (y - top_y) / span;
    return static_cast<int>(x < INT16_MIN ? INT16_MIN : (x > INT16_MAX ? INT16_MAX : x));
}

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

ScreenPoint square_centre(int row, int column)
{
    const int y = (grid_y(row) + grid_y(row + 1)) / 2;
    const int x = (column_line_x(column, y) + column_line_x(column + 1, y)) / 2;
    return {clamp(x, 0, SCREEN_W - 1), clamp(y, 0, SCREEN_H - 1)};
}

int distance_squared(ScreenPoint a, ScreenPoint b)
{
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Of some targets, the one whose point lies nearest to x, across.
template <std::size_t N>
int nearest_across(const int (&targets)[N], int x)
{
    int best = targets[0];
    for (int t : targets) {
        const int d = target_point(t).x - x;
        const int best_d = target_point(best).x - x;
        if (d * d < best_d * best_d) {
            best = t;
        }
    }
    return best;
}

int square_after(int square, platform::Key arrow)
{
    const int row = square / BOARD_SIDE;
    const int column = square % BOARD_SIDE;
    switch (arrow) {
    case platform::Key::Left: return column > 0 ? square - 1 : square;
    case platform::Key::Right: return column < BOARD_SIDE - 1 ? square + 1 : square;
    case platform::Key::Down: return row < BOARD_SIDE - 1 ? square + BOARD_SIDE : square;
    case platform::Key::Up:
        return row > 0 ? square - BOARD_SIDE : nearest_across(BOTTOM_BUTTONS, target_point(square).x);
    default: return square;
    }
}

int button_after(int button, platform::Key arrow)
{
    using platform::Key;
    const bool down_to_board = arrow == Key::Down && button != TARGET_NEW_GAME;
    if (down_to_board) {
        return nearest_across(TOP_ROW, target_point(button).x);
    }
    switch (button) {
    case TARGET_NEW_GAME:
        return arrow == Key::Down ? TARGET_QUIT : arrow == Key::Right ? TARGET_LEVEL_DOWN : button;
    case TARGET_QUIT:
        return arrow == Key::Up ? TARGET_NEW_GAME : arrow == Key::Right ? TARGET_LEVEL_DOWN : button;
    case TARGET_LEVEL_DOWN:
        return arrow == Key::Left ? TARGET_QUIT : arrow == Key::Right ? TARGET_LEVEL_UP : button;
    default: // TARGET_LEVEL_UP
        return arrow == Key::Left ? TARGET_LEVEL_DOWN : button;
    }
}

// Take back and hint make no mouse event; they are asked for only while the
// cursor is shown, as a press counts only then.
bool request(std::uint16_t what)
{
    if (mouse.cursor_shown != 0) {
        key_requests.pending = what;
    }
    return false;
}

std::uint16_t driver_x(int screen_x)
{
    return static_cast<std::uint16_t>(screen_x << DRIVER_X_SHIFT);
}

// A mouse event at a screen position, in driver coordinates.
bool event_at(std::uint16_t bits, ScreenPoint p, std::uint16_t& events, std::uint16_t& x, std::uint16_t& y)
{
    events = bits;
    x = driver_x(p.x);
    y = static_cast<std::uint16_t>(p.y);
    return true;
}

} // namespace

ScreenPoint target_point(int target)
{
    switch (target) {
    case TARGET_NEW_GAME: return NEW_GAME_CENTRE;
    case TARGET_QUIT: return QUIT_CENTRE;
    case TARGET_LEVEL_DOWN: return LEVEL_DOWN_CENTRE;
    case TARGET_LEVEL_UP: return LEVEL_UP_CENTRE;
    default: return square_centre(target / BOARD_SIDE, target % BOARD_SIDE);
    }
}

int nearest_target(ScreenPoint at)
{
    int best = 0;
    int best_distance = distance_squared(at, target_point(0));
    for (int t = 1; t < TARGET_COUNT; ++t) {
        const int d = distance_squared(at, target_point(t));
        if (d < best_distance) {
            best = t;
            best_distance = d;
        }
    }
    return best;
}

int target_after(int target, platform::Key arrow)
{
    return target < BOARD_CELLS ? square_after(target, arrow) : button_after(target, arrow);
}

bool key_to_mouse_event(platform::Key key, std::uint16_t& events, std::uint16_t& x, std::uint16_t& y)
{
    using platform::Key;
    constexpr std::uint16_t PRESS = platform::MOUSE_LEFT_PRESSED;
    switch (key) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
        const ScreenPoint cursor{x >> DRIVER_X_SHIFT, y};
        return event_at(platform::MOUSE_MOVED, target_point(target_after(nearest_target(cursor), key)), events, x, y);
    }
    case Key::Enter:
    case Key::Space:
        events = PRESS; // where the cursor is
        return true;
    case Key::N:
    case Key::F2: return event_at(PRESS, NEW_GAME_CENTRE, events, x, y);
    case Key::Q: return event_at(PRESS, QUIT_CENTRE, events, x, y);
    case Key::Plus: return event_at(PRESS, LEVEL_UP_CENTRE, events, x, y);
    case Key::Minus: return event_at(PRESS, LEVEL_DOWN_CENTRE, events, x, y);
    case Key::U:
    case Key::Backspace:
    case Key::Undo: return request(REQUEST_TAKE_BACK);
    case Key::H: return request(REQUEST_HINT);
    }
    return false;
}

void move_cursor_to_target(int target)
{
    const ScreenPoint p = target_point(target);
    platform::mouse_set_position(driver_x(p.x), static_cast<std::uint16_t>(p.y));
    std::uint16_t x = 0, y = 0, buttons = 0;
    platform::mouse_get_position(x, y, buttons);
    mouse_event(platform::MOUSE_MOVED, x, y);
}

} // namespace kalonde
