// The Windows window's keys: each virtual key the game plays with gives its
// key, the layout's own + = - count wherever they sit, and nothing else does.
#include "platform/win32/key_map.h"

#include <gtest/gtest.h>

namespace {

using platform::Key;
using namespace platform::win32;

TEST(Win32Keys, GameKeysFromVirtualKeys)
{
    struct Case {
        std::uint32_t vk;
        char32_t unshifted;
        Key key;
    } cases[] = {
        {VKEY_LEFT, 0, Key::Left},        {VKEY_NUMPAD4, 0, Key::Left},   {VKEY_RIGHT, 0, Key::Right},
        {VKEY_NUMPAD6, 0, Key::Right},    {VKEY_UP, 0, Key::Up},          {VKEY_NUMPAD8, 0, Key::Up},
        {VKEY_DOWN, 0, Key::Down},        {VKEY_NUMPAD2, 0, Key::Down},   {VKEY_RETURN, 0, Key::Enter},
        {VKEY_SPACE, 0, Key::Space},      {VKEY_ADD, 0, Key::Plus},       {VKEY_SUBTRACT, 0, Key::Minus},
        {VKEY_N, 0, Key::N},              {VKEY_F2, 0, Key::F2},          {VKEY_Q, 0, Key::Q},
        {VKEY_U, 0, Key::U},              {VKEY_BACK, 0, Key::Backspace}, {VKEY_H, 0, Key::H},
        {0xBB, U'=', Key::Plus},  // VK_OEM_PLUS on a US keyboard: = without Shift
        {0xBB, U'+', Key::Plus},  // the same key on a German one
        {0xBD, U'-', Key::Minus}, // VK_OEM_MINUS
        {0xBF, U'-', Key::Minus}, // VK_OEM_2, where - sits on a Swedish keyboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        Key key{};
        ASSERT_TRUE(game_key(c.vk, c.unshifted, key));
        EXPECT_EQ(key, c.key);
    }
}

TEST(Win32Keys, OtherKeysDoNothing)
{
    struct Case {
        std::uint32_t vk;
        char32_t unshifted;
    } cases[] = {
        {'A', U'a'}, {0x70, 0},      // F1
        {0x65, 0},                   // the keypad's 5
        {0xBA, U';'}, {0xBB, U'0'},  // layout keys with other characters
        {0x10, 0},                   // Shift
        {'=', U'='},                 // a code outside the layout keys, whatever its character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        Key key{};
        EXPECT_FALSE(game_key(c.vk, c.unshifted, key));
    }
}

// Z is the take back's only with Ctrl held, as the desktop's undo; the
// other keys are the same with it.
TEST(Win32Keys, CtrlZTakesBack)
{
    Key key{};
    EXPECT_FALSE(game_key(VKEY_Z, 0, key));
    ASSERT_TRUE(game_key(VKEY_Z, 0, key, true));
    EXPECT_EQ(key, Key::Undo);
    ASSERT_TRUE(game_key(VKEY_U, 0, key, true));
    EXPECT_EQ(key, Key::U);
}

TEST(Win32Keys, OnlyTheArrowsRepeat)
{
    EXPECT_TRUE(is_arrow(Key::Left));
    EXPECT_TRUE(is_arrow(Key::Down));
    EXPECT_FALSE(is_arrow(Key::Enter));
    EXPECT_FALSE(is_arrow(Key::Plus));
    EXPECT_FALSE(is_arrow(Key::Backspace));
}

} // namespace
