// Play from the keyboard: where the keys take the cursor in the game's real
// views, and the mouse events they make.
#include "ui_fixture.h"

#include "frame/startup.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/projection.h"
#include "support/run_dir.h"
#include "ui/keyboard.h"
#include "ui/mouse_cursor.h"

#include <unistd.h>

namespace {

using namespace kalonde;
using platform::Key;

constexpr std::int32_t ONE = 65536;

// The resting view after the fly-in, moved back by the command line's
// camera steps as the game does (0: no option).
void rest_view(int steps)
{
    view.angle_z = 0;
    view.angle_y = 0;
    view.angle_x = static_cast<std::int16_t>(40 + 4 * steps);
    view.camera_y = -10 * steps * ONE;
    view.camera_z = (-1400 - 40 * steps) * ONE;
    draw_frame();
}

class Keyboard : public ui_test::UiTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(chdir(test_support::run_dir()), 0);
    }

    // The scene as start-up builds it, on the fresh records of every test.
    void SetUp() override
    {
        UiTest::SetUp();
        load_data_files();
        build_board_vertices();
        build_board_faces();
        panel.panel_target = platform::screen_memory();
        rules.board = StartingBoard;
        rest_view(0);
    }

    // The key's mouse event from a cursor at screen pixel (x, y).
    static void press(Key key, int x, int y, std::uint16_t& events, ScreenPoint& at)
    {
        std::uint16_t dx = static_cast<std::uint16_t>(2 * x);
        std::uint16_t dy = static_cast<std::uint16_t>(y);
        EXPECT_TRUE(key_to_mouse_event(key, events, dx, dy));
        at = {dx >> 1, dy};
    }
};

// Every square's centre is picked as that square, and is the target nearest
// to itself, in every view the game rests in.
TEST_F(Keyboard, SquareCentresPickTheirSquaresInEveryView)
{
    for (int steps = 0; steps <= 12; ++steps) {
        SCOPED_TRACE(testing::Message() << steps << " camera steps");
        rest_view(steps);
        for (int t = 0; t < TARGET_COUNT; ++t) {
            const ScreenPoint p = target_point(t);
            EXPECT_EQ(nearest_target(p), t) << "target " << t;
            if (t >= BOARD_CELLS) {
                continue;
            }
            mouse.mouse_x = static_cast<std::uint16_t>(p.x);
            mouse.mouse_y = static_cast<std::uint16_t>(p.y);
            pick_square();
            EXPECT_EQ(picking.picked_row * BOARD_SIDE + picking.picked_column, t) << "at " << p.x << ", " << p.y;
        }
    }
}

TEST_F(Keyboard, ArrowsLeadAcrossTheBoardAndOntoThePanel)
{
    struct Case {
        int from;
        Key arrow;
        int to;
    } cases[] = {
        // On the board, stopping at its edges.
        {44, Key::Left, 43}, {44, Key::Right, 45}, {44, Key::Up, 34}, {44, Key::Down, 54},
        {0, Key::Left, 0}, {9, Key::Right, 9}, {90, Key::Down, 90}, {99, Key::Down, 99},
        // Up from the top row to the lower buttons, the nearest across.
        {0, Key::Up, TARGET_QUIT}, {9, Key::Up, TARGET_LEVEL_DOWN},
        // Between the buttons.
        {TARGET_QUIT, Key::Up, TARGET_NEW_GAME}, {TARGET_NEW_GAME, Key::Down, TARGET_QUIT},
        {TARGET_NEW_GAME, Key::Up, TARGET_NEW_GAME}, {TARGET_NEW_GAME, Key::Left, TARGET_NEW_GAME},
        {TARGET_NEW_GAME, Key::Right, TARGET_LEVEL_DOWN}, {TARGET_QUIT, Key::Right, TARGET_LEVEL_DOWN},
        {TARGET_LEVEL_DOWN, Key::Right, TARGET_LEVEL_UP}, {TARGET_LEVEL_UP, Key::Right, TARGET_LEVEL_UP},
        {TARGET_LEVEL_UP, Key::Left, TARGET_LEVEL_DOWN}, {TARGET_LEVEL_DOWN, Key::Left, TARGET_QUIT},
        {TARGET_LEVEL_UP, Key::Up, TARGET_LEVEL_UP},
        // Down from the lower buttons back to the top row, the nearest across.
        {TARGET_QUIT, Key::Down, 0}, {TARGET_LEVEL_DOWN, Key::Down, 9}, {TARGET_LEVEL_UP, Key::Down, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(target_after(c.from, c.arrow), c.to) << "from " << c.from << ", arrow " << int(c.arrow);
    }
}

TEST_F(Keyboard, KeysBecomeMouseEventsWhereTheyAct)
{
    std::uint16_t events = 0;
    ScreenPoint at{};
    // An arrow starts from the target nearest the cursor, wherever the mouse
    // left it: here a pixel off the centre of square (4, 4).
    const ScreenPoint square44 = target_point(44);
    press(Key::Right, square44.x + 3, square44.y - 2, events, at);
    EXPECT_EQ(events, platform::MOUSE_MOVED);
    EXPECT_EQ(at.x, target_point(45).x);
    EXPECT_EQ(at.y, target_point(45).y);
    // Off the board, just beside its left edge: the nearest square, then one on.
    const ScreenPoint square40 = target_point(40);
    press(Key::Down, square40.x - 15, square40.y, events, at);
    EXPECT_EQ(at.x, target_point(50).x);
    EXPECT_EQ(at.y, target_point(50).y);

    // Enter and Space press where the cursor is, not at a centre.
    for (Key key : {Key::Enter, Key::Space}) {
        press(key, 123, 77, events, at);
        EXPECT_EQ(events, platform::MOUSE_LEFT_PRESSED);
        EXPECT_EQ(at.x, 123);
        EXPECT_EQ(at.y, 77);
    }

    // The panel's keys press inside their buttons, whatever the cursor.
    struct Button {
        Key key;
        int left, top, width, height;
    } buttons[] = {
        {Key::N, BUTTON_X, NEW_GAME_BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT},
        {Key::F2, BUTTON_X, NEW_GAME_BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT},
        {Key::Q, BUTTON_X, QUIT_BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT},
        {Key::Minus, LEVEL_DOWN_X, LEVEL_BUTTON_Y, LEVEL_BUTTON_WIDTH, LEVEL_BUTTON_HEIGHT},
        {Key::Plus, LEVEL_UP_X, LEVEL_BUTTON_Y, LEVEL_BUTTON_WIDTH, LEVEL_BUTTON_HEIGHT},
    };
    for (const Button& b : buttons) {
        press(b.key, 160, 150, events, at);
        EXPECT_EQ(events, platform::MOUSE_LEFT_PRESSED) << int(b.key);
        EXPECT_GE(at.x, b.left + 2) << int(b.key);
        EXPECT_LE(at.x, b.left + b.width - 3) << int(b.key);
        EXPECT_GE(at.y, b.top + 2) << int(b.key);
        EXPECT_LE(at.y, b.top + b.height - 3) << int(b.key);
    }
}

// Take back and hint make no mouse event: they are recorded as the flow's
// request, the latest one, only while the cursor is shown.
TEST_F(Keyboard, TakeBackAndHintAreRequestsWhileTheCursorShows)
{
    const struct {
        Key key;
        std::uint16_t request;
    } cases[] = {
        {Key::U, REQUEST_TAKE_BACK},
        {Key::Backspace, REQUEST_TAKE_BACK},
        {Key::Undo, REQUEST_TAKE_BACK},
        {Key::H, REQUEST_HINT},
    };
    for (const auto& c : cases) {
        for (const std::uint16_t shown : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " shown " << shown);
            mouse.cursor_shown = shown;
            drop_key_request();
            std::uint16_t events = 0;
            std::uint16_t x = 246;
            std::uint16_t y = 77;
            EXPECT_FALSE(key_to_mouse_event(c.key, events, x, y));
            EXPECT_EQ(x, 246);
            EXPECT_EQ(y, 77);
            const std::uint16_t expected = shown != 0 ? c.request : std::uint16_t{REQUEST_NONE};
            EXPECT_EQ(key_requests.pending, expected);
            EXPECT_EQ(take_key_request(), expected);
            EXPECT_EQ(key_requests.pending, REQUEST_NONE);
        }
    }
    mouse.cursor_shown = 1;
    std::uint16_t events = 0, x = 0, y = 0;
    key_to_mouse_event(Key::H, events, x, y);
    key_to_mouse_event(Key::U, events, x, y);
    EXPECT_EQ(take_key_request(), REQUEST_TAKE_BACK);
}

// A grid thrown off the screen (a vertex behind the camera during the
// fly-in): the arrows still lead to places on the screen.
TEST_F(Keyboard, AGridOffTheScreenKeepsTheCursorOnIt)
{
    for (int i = 0; i < BOARD_VERTEX_COUNT; ++i) {
        const std::int32_t far = i % 3 == 0 ? INVALID_VERTEX : (i % 3 == 1 ? -INVALID_VERTEX : 7 * 256);
        view.projected_board[i] = {far, i % 2 == 0 ? -far : far};
    }
    for (Key arrow : {Key::Left, Key::Right, Key::Up, Key::Down}) {
        for (const ScreenPoint from : {ScreenPoint{0, 0}, ScreenPoint{319, 199}, ScreenPoint{160, 100}}) {
            std::uint16_t events = 0;
            ScreenPoint at{};
            press(arrow, from.x, from.y, events, at);
            EXPECT_LT(at.x, platform::SCREEN_WIDTH);
            EXPECT_LT(at.y, platform::SCREEN_HEIGHT);
        }
    }
}

} // namespace
