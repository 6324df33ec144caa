// Shared between the Win32 backend's files: the machine's record and the
// window's operations. Only the main thread touches any of it; the window
// procedure runs on it too, inside the message pump of a polling point, and
// only records what the window system reports.
#pragma once

#include "platform/common/colour_registers.h"
#include "platform/common/input_queue.h"
#include "platform/common/mouse_driver.h"
#include "platform/platform.h"
#include "platform/sdl/window_logic.h"

#include <windows.h>

#include <cstdint>

namespace platform::win32 {

using Nanos = std::uint64_t;

inline constexpr std::size_t TITLE_BYTES = 256;
inline constexpr std::size_t WIDE_TITLE_SIZE = 256;

struct Machine {
    std::uint8_t screen[SCREEN_BYTES] = {};
    common::ColourRegisters colours;
    bool graphics_mode = false;

    HINSTANCE instance = nullptr;
    bool window_class_ready = false;
    HWND window = nullptr;

    // Presentation.
    sdl::ShownPicture shown;
    bool must_present = false;    // the window needs drawing whatever changed
    bool present_waiting = false; // a change held back by the rate limit
    Nanos last_present = 0;
    bool presented_once = false;

    // Mouse driver and keys.
    bool mouse_present = false;
    common::MouseDriver mouse;
    common::InputQueue input;
    KeyHandler key_handler = nullptr;

    // Tick.
    TickHandler tick_vector = nullptr;
    std::int64_t counter_origin = 0;
    std::int64_t counter_frequency = 0;
    bool clock_started = false;
    std::uint64_t ticks = 0; // ticks delivered; the next one is ticks + 1

    // Waiting: the signal's waiter sets wake_event; the timer wakes a wait
    // at its moment to well under a millisecond where the system offers it.
    HANDLE wake_event = nullptr;
    HANDLE timer = nullptr;

    char title[TITLE_BYTES] = {};

    bool close_requested = false;
    CloseHandler close_handler = nullptr;

    std::uint32_t poll_calls = 0;
    Nanos last_service = 0;
};

extern Machine machine;

// The clock (win32_machine.cpp): time since the program first looked at it.
Nanos elapsed();

// The window (win32_window.cpp).
bool register_window_class();
void open_window();
void close_window();
void draw_window();
// Takes every message waiting for this thread, without waiting.
void pump_messages();

} // namespace platform::win32
