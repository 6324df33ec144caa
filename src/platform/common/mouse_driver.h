// The mouse driver's own state, shared by both backends: the ranges the
// program set, the position within them, the left button and the installed
// call-back with its event mask.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace platform::common {

inline constexpr std::uint16_t DEFAULT_X_MAX = 639;
inline constexpr std::uint16_t DEFAULT_Y_MAX = 199;
inline constexpr std::uint16_t LEFT_BUTTON = 1;

struct MouseDriver {
    std::uint16_t x_min = 0, x_max = DEFAULT_X_MAX;
    std::uint16_t y_min = 0, y_max = DEFAULT_Y_MAX;
    std::uint16_t x = 0, y = 0;
    std::uint16_t buttons = 0;
    std::uint16_t mask = 0;
    MouseCallback callback = nullptr;

    // What a driver reset leaves: default ranges, pointer in the middle,
    // no button, no call-back.
    void reset()
    {
        x_min = 0;
        x_max = DEFAULT_X_MAX;
        y_min = 0;
        y_max = DEFAULT_Y_MAX;
        x = (DEFAULT_X_MAX + 1) / 2;
        y = (DEFAULT_Y_MAX + 1) / 2;
        buttons = 0;
        mask = 0;
        callback = nullptr;
    }

    static std::uint16_t clamp(std::uint16_t v, std::uint16_t lo, std::uint16_t hi)
    {
        return v < lo ? lo : (v > hi ? hi : v);
    }

    // A minimum above the maximum is taken the other way round.
    void set_x_range(std::uint16_t a, std::uint16_t b)
    {
        x_min = a < b ? a : b;
        x_max = a < b ? b : a;
        x = clamp(x, x_min, x_max);
    }

    void set_y_range(std::uint16_t a, std::uint16_t b)
    {
        y_min = a < b ? a : b;
        y_max = a < b ? b : a;
        y = clamp(y, y_min, y_max);
    }

    void set_position(std::uint16_t nx, std::uint16_t ny)
    {
        x = clamp(nx, x_min, x_max);
        y = clamp(ny, y_min, y_max);
    }

    void install(std::uint16_t new_mask, MouseCallback new_callback)
    {
        mask = new_callback ? new_mask : 0;
        callback = mask ? new_callback : nullptr;
    }

    // Records an event and runs the call-back if it asked for any of the
    // event's bits; it is passed every bit that occurred.
    void deliver(std::uint16_t events, std::uint16_t nx, std::uint16_t ny)
    {
        set_position(nx, ny);
        if (callback && (events & mask)) {
            callback(events, x, y);
        }
    }
};

} // namespace platform::common
