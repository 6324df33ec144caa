// The page backend's arithmetic and bookkeeping, kept apart from the browser
// so that it can be tested natively: colours for the canvas, where the
// canvas sits in the page, pointer positions onto the driver's coordinates,
// the test for a changed picture and the clock's reading. The input between
// polling points waits in common/input_queue.h.
#pragma once

#include "platform/common/letterbox.h"
#include "platform/common/tick_clock.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::web {

// ---- Colours -------------------------------------------------------------------

inline constexpr unsigned DAC_MAX = 63;

// One 6-bit colour register value on the canvas's 8-bit scale, rounded.
inline constexpr std::uint8_t canvas_level(std::uint8_t value)
{
    const unsigned v = value & DAC_MAX;
    return static_cast<std::uint8_t>((v * 255 + DAC_MAX / 2) / DAC_MAX);
}

// The colour registers as opaque canvas pixels: red, green, blue and alpha
// bytes in memory order, read here as little-endian words.
inline void build_rgba_table(const std::uint8_t registers[PALETTE_BYTES], std::uint32_t rgba[256])
{
    for (int entry = 0; entry < 256; ++entry) {
        const std::uint8_t* c = registers + entry * 3;
        rgba[entry] = 0xFF000000u | std::uint32_t{canvas_level(c[2])} << 16 | std::uint32_t{canvas_level(c[1])} << 8 |
                      canvas_level(c[0]);
    }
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

// ---- What the canvas shows -------------------------------------------------------------

// The screen and colour registers as last drawn on the canvas.
class DrawnPicture {
public:
    bool changed(const std::uint8_t* screen, const std::uint8_t* registers) const
    {
        return !valid_ || std::memcmp(screen_, screen, SCREEN_BYTES) != 0 ||
               std::memcmp(registers_, registers, PALETTE_BYTES) != 0;
    }

    void remember(const std::uint8_t* screen, const std::uint8_t* registers)
    {
        std::memcpy(screen_, screen, SCREEN_BYTES);
        std::memcpy(registers_, registers, PALETTE_BYTES);
        valid_ = true;
    }

    void forget() { valid_ = false; }

private:
    std::uint8_t screen_[SCREEN_BYTES] = {};
    std::uint8_t registers_[PALETTE_BYTES] = {};
    bool valid_ = false;
};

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
// whatever the state of Num Lock, as on the desktop.
inline bool page_key(const char* key, const char* code, Key& out)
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
        {"q", Key::Q},            {"Q", Key::Q},
    };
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

// A held key repeats only for the arrows.
inline bool repeats(Key key)
{
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

} // namespace platform::web
