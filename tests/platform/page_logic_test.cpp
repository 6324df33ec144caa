// The browser backend's bookkeeping, natively: colours for the canvas, the
// pointer through the canvas's box, the clock, the keys and the buttons.
#include "platform/web/page_calls.h"
#include "platform/web/page_logic.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace platform::web;

TEST(PageColours, PixelsAreRgbaInMemory)
{
    std::uint8_t registers[platform::PALETTE_BYTES] = {};
    registers[7 * 3 + 0] = 63; // entry 7: red
    registers[7 * 3 + 2] = 21; //          and a third of blue
    std::uint32_t rgba[256];
    build_rgba_table(registers, rgba);
    unsigned char bytes[4];
    std::memcpy(bytes, &rgba[7], 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 85);
    EXPECT_EQ(bytes[3], 255); // opaque
}

TEST(PagePointer, MapsThroughTheCanvasBoxAndClampsBesideIt)
{
    const platform::common::Rect canvas{200, 0, 800, 600}; // a 1200 x 600 stage
    struct Case {
        int x, y;
        std::uint16_t driver_x, driver_y;
    } cases[] = {
        {200, 0, 0, 0},       // the canvas's top left corner
        {999, 599, 639, 199}, // its last pixel
        {600, 300, 320, 100}, // its centre
        {100, 300, 0, 100},   // the letterbox to the left
        {1150, -20, 639, 0},  // beside it to the right, above the page
        {600, 700, 320, 199}, // below it, over the control bar
    };
    for (const Case& c : cases) {
        const DriverPosition p = page_to_driver(c.x, c.y, canvas);
        EXPECT_EQ(p.x, c.driver_x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.driver_y) << c.x << "," << c.y;
    }
}

TEST(PageClock, ReadsWholeNanosecondsNeverNegative)
{
    EXPECT_EQ(millis_to_nanos(-3.0), 0u);
    EXPECT_EQ(millis_to_nanos(1.5), 1500000u);
}

} // namespace

TEST(PageKeys, MapThePageKeysOntoTheGamesAndOnlyThose)
{
    using platform::Key;
    const struct {
        const char* key;
        const char* code;
        bool known;
        Key expected;
    } cases[] = {
        {"ArrowLeft", "ArrowLeft", true, Key::Left},  {"ArrowDown", "ArrowDown", true, Key::Down},
        {"4", "Numpad4", true, Key::Left},            {"ArrowUp", "Numpad8", true, Key::Up},
        {"Enter", "NumpadEnter", true, Key::Enter},   {" ", "Space", true, Key::Space},
        {"=", "Equal", true, Key::Plus},              {"+", "NumpadAdd", true, Key::Plus},
        {"-", "Minus", true, Key::Minus},             {"N", "KeyN", true, Key::N},
        {"F2", "F2", true, Key::F2},                  {"q", "KeyQ", true, Key::Q},
        {"u", "KeyU", true, Key::U},                  {"Backspace", "Backspace", true, Key::Backspace},
        {"H", "KeyH", true, Key::H},
        {"4", "Digit4", false, Key::Left},            {"x", "KeyX", false, Key::Left},
        {"Escape", "Escape", false, Key::Left},       {"z", "KeyZ", false, Key::Left},
    };
    for (const auto& c : cases) {
        Key key = Key::Left;
        EXPECT_EQ(platform::web::page_key(c.key, c.code, key), c.known) << c.key << " " << c.code;
        if (c.known) {
            EXPECT_EQ(key, c.expected) << c.key << " " << c.code;
        }
    }
    // Z is the take back's only with Ctrl held, as the desktop's undo.
    for (const char* z : {"z", "Z"}) {
        Key key = Key::Left;
        ASSERT_TRUE(platform::web::page_key(z, "KeyZ", key, true)) << z;
        EXPECT_EQ(key, Key::Undo);
    }
    EXPECT_TRUE(platform::web::repeats(Key::Up));
    EXPECT_FALSE(platform::web::repeats(Key::Enter));
}

// Each of the page's buttons presses the key that does what it is named for:
// the panel's buttons the keys that press them through the mouse driver.
TEST(PageButtons, PressTheKeysOfWhatTheyAreNamedFor)
{
    using platform::Key;
    const struct {
        int button;
        Key expected;
    } cases[] = {
        {KALONDE_PAGE_TAKE_BACK_BUTTON, Key::U}, {KALONDE_PAGE_HINT_BUTTON, Key::H},
        {KALONDE_PAGE_NEW_GAME_BUTTON, Key::N},  {KALONDE_PAGE_QUIT_BUTTON, Key::Q},
        {KALONDE_PAGE_LEVEL_DOWN_BUTTON, Key::Minus}, {KALONDE_PAGE_LEVEL_UP_BUTTON, Key::Plus},
    };
    for (const auto& c : cases) {
        Key key = Key::Left;
        ASSERT_TRUE(platform::web::page_button_key(c.button, key)) << c.button;
        EXPECT_EQ(key, c.expected) << c.button;
    }
    Key key = Key::Left;
    EXPECT_FALSE(platform::web::page_button_key(-1, key));
    EXPECT_FALSE(platform::web::page_button_key(KALONDE_PAGE_LEVEL_UP_BUTTON + 1, key));
}
