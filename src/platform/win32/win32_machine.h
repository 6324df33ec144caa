// Shared between the Win32 backend's files: the machine's record and the
// window's operations. Only the main thread touches any of it; the window
// procedure runs on it too, inside the message pump of a polling point, and
// only records what the window system reports.
#pragma once

#include "platform/common/delivery.h"
#include "platform/common/shown_picture.h"
#include "platform/common/tick_clock.h"
#include "platform/common/video_memory.h"
#include "platform/platform.h"
#include "platform/sdl/window_logic.h"

#include <windows.h>

#include <cstdint>

namespace platform::win32 {

using common::Nanos;

inline constexpr std::size_t TITLE_BYTES = 256;
inline constexpr std::size_t WIDE_TITLE_SIZE = 256;

struct Machine {
    common::VideoMemory video;
    // The tick vector, the mouse driver with the input waiting for it, the
    // key and close handlers.
    common::Delivery delivery;

    HINSTANCE instance = nullptr;
    bool window_class_ready = false;
    HWND window = nullptr;

    // Presentation.
    common::ShownPicture shown;
    bool must_present = false;    // the window needs drawing whatever changed
    bool present_waiting = false; // a change held back by the rate limit
    Nanos last_present = 0;
    bool presented_once = false;

    bool mouse_present = false;

    // The clock: the performance counter from its first reading.
    std::int64_t counter_origin = 0;
    std::int64_t counter_frequency = 0;
    bool clock_started = false;

    // Waiting: the timer wakes a wait at its moment to well under a
    // millisecond where the system offers it (made at the first wait).
    HANDLE timer = nullptr;
    bool timer_made = false;

    char title[TITLE_BYTES] = {};
};

extern Machine machine;

// The clock (win32_machine.cpp): time since the program first looked at it.
Nanos elapsed();

// The window (win32_window.cpp); draw_window() shows the screen and its
// colours and keeps them to draw again when the window needs it.
bool register_window_class();
void open_window();
void close_window();
void draw_window(const std::uint8_t* screen, const std::uint8_t* rgb);
// Takes every message waiting for this thread, without waiting.
void pump_messages();

} // namespace platform::win32
