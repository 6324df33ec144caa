// Shared by the interface tests: a fresh machine and fresh interface state,
// and small helpers to look at a picture.
#pragma once

#include <gtest/gtest.h>

#include "frame/program_state.h"
#include "frame/timer.h"
#include "game/board.h"
#include "game/search.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"
#include "ui/panel.h"
#include "ui/picking.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ui_test {

inline constexpr int W = platform::SCREEN_WIDTH;
inline constexpr int H = platform::SCREEN_HEIGHT;

inline std::uint8_t* screen()
{
    return platform::screen_memory();
}

inline std::uint8_t& pixel(int x, int y)
{
    return screen()[y * W + x];
}

// A background no cursor or panel colour takes, different at every pixel
// of a row and from row to row.
inline std::uint8_t pattern_at(int x, int y)
{
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 200);
}

inline void fill_pattern(std::uint8_t* area)
{
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            area[y * W + x] = pattern_at(x, y);
        }
    }
}

// A grid written as rows separated by line breaks.
inline std::vector<std::string> rows_of(const char* text)
{
    std::vector<std::string> rows;
    std::string row;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            if (!row.empty()) {
                rows.push_back(row);
            }
            row.clear();
        } else if (*p != ' ') {
            row += *p;
        }
    }
    if (!row.empty()) {
        rows.push_back(row);
    }
    return rows;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_all();
    }

    void reset_all()
    {
        platform::headless::reset_machine();
        kalonde::reset_program_state();
        platform::mouse_set_horizontal_range(0, 639);
        platform::mouse_set_vertical_range(0, 199);
        kalonde::install_tick_timer();
        kalonde::set_up_starting_board();
    }

    void TearDown() override
    {
        platform::headless::reset_machine();
    }
};

} // namespace ui_test
