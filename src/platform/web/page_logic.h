// The page backend's arithmetic and bookkeeping, kept apart from the browser
// so that it can be tested natively: colours for the canvas, pointer
// positions onto the driver's coordinates, the clock's reading and the keys.
// The input between polling points waits in common/input_queue.h.
#pragma once

#include "platform/common/colour_registers.h"
#include "platform/common/letterbox.h"
#include "platform/common/tick_clock.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::web {

// ---- Colours -------------------------------------------------------------------

// The colour registers as opaque canvas pixels: red, green, blue and alpha
// bytes in memory order, read here as little-endian words.
inline void build_rgba_table(const std::uint8_t registers[PALETTE_BYTES], std::uint32_t rgba[256])
{
    common::build_pixel_table(registers, rgba, 0, 16);
}

// The screen's indexes as canvas pixels.
inline void expand_screen(const std::uint8_t* indexes, const std::uint32_t rgba[256], std::uint32_t* pixels)
{
    for (std::size_t i = 0; i < SCREEN_BYTES; ++i) {
        pixels[i] = rgba[indexes[i]];
    }
}

// ---- Pointer ---------------------------------------------------------------------

struct DriverPosition {
    std::uint16_t x, y;
};

// A pointer position in page coordinates onto the driver's 640 x 200, by the
// canvas's box alone; a position beside the canvas goes to its nearest edge.
inline DriverPosition page_to_driver(int x, int y, const common::Rect& canvas)
{
    return {common::window_to_driver(x, canvas.x, canvas.w, common::DRIVER_WIDTH),
            common::window_to_driver(y, canvas.y, canvas.h, common::DRIVER_HEIGHT)};
}

// ---- The clock ---------------------------------------------------------------------

// Milliseconds of the browser's clock as whole nanoseconds (never negative).
inline common::Nanos millis_to_nanos(double ms)
{
    return ms > 0 ? static_cast<common::Nanos>(ms * static_cast<double>(common::NANOS_PER_MILLI)) : 0;
}

// ---- Keys ----------------------------------------------------------------------

// The game's key for a page key event, from its `key` (the character or the
// key's name) and its `code` (the key's place, for the keypad); false for
// keys the game is not played with. The keypad's digits act as the arrows
// whatever the state of Num Lock, as on the desktop; `ctrl` tells whether
// Ctrl is held.
inline bool page_key(const char* key, const char* code, Key& out, bool ctrl = false)
{
    struct Name {
        const char* text;
        Key key;
    };
    static constexpr Name CODES[] = {
        {"Numpad4", Key::Left}, {"Numpad6", Key::Right}, {"Numpad8", Key::Up},       {"Numpad2", Key::Down},
        {"NumpadEnter", Key::Enter}, {"NumpadAdd", Key::Plus}, {"NumpadSubtract", Key::Minus},
    };
    static constexpr Name KEYS[] = {
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down},
        {"Enter", Key::Enter},    {" ", Key::Space},          {"+", Key::Plus},     {"=", Key::Plus},
        {"-", Key::Minus},        {"n", Key::N},              {"N", Key::N},        {"F2", Key::F2},
        {"q", Key::Q},            {"Q", Key::Q},              {"u", Key::U},        {"U", Key::U},
        {"Backspace", Key::Backspace}, {"h", Key::H},         {"H", Key::H},
    };
    // Z counts only with Ctrl, as the desktop's undo.
    if (ctrl && (std::strcmp(key, "z") == 0 || std::strcmp(key, "Z") == 0)) {
        out = Key::Undo;
        return true;
    }
    for (const Name& name : CODES) {
        if (std::strcmp(code, name.text) == 0) {
            out = name.key;
            return true;
        }
    }
    for (const Name& name : KEYS) {
        if (std::strcmp(key, name.text) == 0) {
            out = name.key;
            return true;
        }
    }
    return false;
}

// ---- The page's buttons -----------------------------------------------------------

// The key a button of the page presses (the numbers of page_calls.h): take
// back and hint as U and H, the panel's buttons as the keys that press them
// (N, Q, - and +), so that each goes the way its key goes; false for none.
inline bool page_button_key(int button, Key& out)
{
    static constexpr Key KEYS[] = {Key::U, Key::H, Key::N, Key::Q, Key::Minus, Key::Plus};
    if (button < 0 || button >= static_cast<int>(sizeof KEYS / sizeof KEYS[0])) {
        return false;
    }
    out = KEYS[button];
    return true;
}

// A held key repeats only for the arrows.
inline bool repeats(Key key)
{
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

} // namespace platform::web
