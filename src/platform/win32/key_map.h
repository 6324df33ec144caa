// The keys the game is played with, from Windows' virtual-key codes. Kept
// apart from the window system's headers so it can be tested anywhere: the
// codes are Windows' own fixed values.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace platform::win32 {

inline constexpr std::uint32_t VKEY_BACK = 0x08;
inline constexpr std::uint32_t VKEY_RETURN = 0x0D;
inline constexpr std::uint32_t VKEY_SPACE = 0x20;
inline constexpr std::uint32_t VKEY_LEFT = 0x25;
inline constexpr std::uint32_t VKEY_UP = 0x26;
inline constexpr std::uint32_t VKEY_RIGHT = 0x27;
inline constexpr std::uint32_t VKEY_DOWN = 0x28;
inline constexpr std::uint32_t VKEY_N = 'N';
inline constexpr std::uint32_t VKEY_Q = 'Q';
inline constexpr std::uint32_t VKEY_U = 'U';
inline constexpr std::uint32_t VKEY_H = 'H';
inline constexpr std::uint32_t VKEY_Z = 'Z';
inline constexpr std::uint32_t VKEY_NUMPAD2 = 0x62;
inline constexpr std::uint32_t VKEY_NUMPAD4 = 0x64;
inline constexpr std::uint32_t VKEY_NUMPAD6 = 0x66;
inline constexpr std::uint32_t VKEY_NUMPAD8 = 0x68;
inline constexpr std::uint32_t VKEY_ADD = 0x6B;
inline constexpr std::uint32_t VKEY_SUBTRACT = 0x6D;
inline constexpr std::uint32_t VKEY_F2 = 0x71;
// The keys whose character depends on the keyboard's layout: + = - sit on
// different ones from country to country.
inline constexpr std::uint32_t VKEY_OEM_FIRST = 0xBA;
inline constexpr std::uint32_t VKEY_OEM_LAST = 0xE2;

inline constexpr bool is_layout_key(std::uint32_t vk)
{
    return vk >= VKEY_OEM_FIRST && vk <= VKEY_OEM_LAST;
}

// The game's key for a virtual key; `unshifted` is the character the key
// gives without Shift in the current layout (0 for none), which decides the
// layout keys; `ctrl` whether Ctrl is held (Z counts only with it, as the
// desktop's undo). False for the keys the game does not use.
inline constexpr bool game_key(std::uint32_t vk, char32_t unshifted, Key& key, bool ctrl = false)
{
    switch (vk) {
    case VKEY_LEFT: case VKEY_NUMPAD4: key = Key::Left; return true;
    case VKEY_RIGHT: case VKEY_NUMPAD6: key = Key::Right; return true;
    case VKEY_UP: case VKEY_NUMPAD8: key = Key::Up; return true;
    case VKEY_DOWN: case VKEY_NUMPAD2: key = Key::Down; return true;
    case VKEY_RETURN: key = Key::Enter; return true;
    case VKEY_SPACE: key = Key::Space; return true;
    case VKEY_ADD: key = Key::Plus; return true;
    case VKEY_SUBTRACT: key = Key::Minus; return true;
    case VKEY_N: key = Key::N; return true;
    case VKEY_F2: key = Key::F2; return true;
    case VKEY_Q: key = Key::Q; return true;
    case VKEY_U: key = Key::U; return true;
    case VKEY_BACK: key = Key::Backspace; return true;
    case VKEY_Z: key = Key::Undo; return ctrl;
    case VKEY_H: key = Key::H; return true;
    default: break;
    }
    if (!is_layout_key(vk)) {
        return false;
    }
    if (unshifted == U'+' || unshifted == U'=') {
        key = Key::Plus;
        return true;
    }
    if (unshifted == U'-') {
        key = Key::Minus;
        return true;
    }
    return false;
}

inline constexpr bool is_arrow(Key key)
{
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

} // namespace platform::win32
