// Shared between the Win32 backend's files: the machine's record and the
// window's operations. Only the main thread touches any of it; the window
// procedure runs on it too, inside the message pump of a polling point, and
// only records what the window system reports.
#pragma once

#include "platform/common/delivery.h"
#include "platform/common/picture_pacing.h"
#include "platform/common/tick_clock.h"
#include "platform/common/video_memory.h"
#include "platform/common/window_logic.h"
#include "platform/platform.h"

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

    // When a changed picture is drawn.
    common::PicturePacing pacing{common::WINDOW_PICTURE_RATE};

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

    // The window system's modal loops (dragging or resizing the window, its
    // system menu) run inside the dispatch of one message until the mouse is
    // released or the menu closed. The messages are therefore taken on a
    // fiber of their own: during such a loop a timer hands the thread back
    // to the program's fiber, which runs on to its next polling point.
    LPVOID program_fiber = nullptr;
    LPVOID message_fiber = nullptr;
    bool fibers_tried = false;
    bool on_message_fiber = false; // which fiber runs now
    bool in_modal_loop = false;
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
// Takes every message waiting for this thread, without waiting. Inside a
// modal loop it returns at the loop's next timer instead, which is also how
// the program sleeps then (the loop does the waiting).
void pump_messages();

} // namespace platform::win32
