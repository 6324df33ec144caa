// A whole game from start-up to quit, as the player sees it: every picture
// the screen shows, with the tick it shows at, the colour registers and the
// window's title. A game that never uses take back or hint shows exactly
// what the game showed before they came (the stored digest), and the keys
// of take back and hint pressed where they must do nothing (the fly-in, the
// computer's search and wait, the start of the game, the flips) change
// nothing of it.
#include "frame/program_state.h"
#include "frame/startup.h"
#include "frame/timer.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/inspection.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/run_dir.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kalonde;
using platform::Key;

constexpr std::uint64_t FNV_OFFSET = 1469598103934665603ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;
constexpr int QUIT_X = 35, QUIT_Y = 27;
constexpr std::uint64_t TICK_LIMIT = 200000; // far beyond a whole game
constexpr platform::headless::Nanos POLL_STEP = 1000;

std::uint64_t fnv(std::uint64_t hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * FNV_PRIME;
    }
    return hash;
}

// Where the keys that must do nothing are pressed.
enum class Inert { None, Keys };

struct Trace {
    std::uint8_t screen[SCREEN_BYTES] = {};
    std::uint8_t registers[PALETTE_BYTES] = {};
    std::string title;
    std::uint64_t digest = FNV_OFFSET;
    int pictures = 0; // distinct pictures recorded
    int moves = 0;    // the human's
    bool over = false;
    bool keys_pressed[5] = {}; // fly-in, start, search, thinking wait, flips
    Inert inert = Inert::None;
};

Trace trace;

// Records the screen, the colour registers and the title when any changed,
// with the tick.
void record()
{
    const std::uint8_t* screen = platform::screen_memory();
    const std::uint8_t* registers = platform::headless::colour_registers();
    const char* title = platform::headless::window_title();
    if (std::memcmp(screen, trace.screen, SCREEN_BYTES) == 0 &&
        std::memcmp(registers, trace.registers, PALETTE_BYTES) == 0 && trace.title == title) {
        return;
    }
    std::memcpy(trace.screen, screen, SCREEN_BYTES);
    std::memcpy(trace.registers, registers, PALETTE_BYTES);
    trace.title = title;
    const std::uint64_t tick = platform::headless::ticks_delivered();
    trace.digest = fnv(trace.digest, &tick, sizeof tick);
    trace.digest = fnv(trace.digest, screen, SCREEN_BYTES);
    trace.digest = fnv(trace.digest, registers, PALETTE_BYTES);
    trace.digest = fnv(trace.digest, title, std::strlen(title) + 1);
    ++trace.pictures;
}

void press(int x, int y)
{
    platform::headless::push_mouse_event(platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED,
                                         static_cast<std::uint16_t>(2 * x), static_cast<std::uint16_t>(y));
}

// The human's legal moves, in square order.
std::vector<int> human_moves()
{
    ScoreBoard position{};
    build_score_board(position);
    std::vector<int> moves;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, Side::Human);
        for (std::int16_t count : flips) {
            if (count != 0) {
                moves.push_back(i);
                break;
            }
        }
    }
    return moves;
}

void press_inert_keys(int when)
{
    if (trace.inert == Inert::None || trace.keys_pressed[when]) {
        return;
    }
    trace.keys_pressed[when] = true;
    platform::headless::push_key(Key::U);
    platform::headless::push_key(Key::H);
    platform::headless::push_key(Key::Backspace);
}

void drive(bool blocking)
{
    record();
    if (platform::headless::ticks_delivered() > TICK_LIMIT) {
        ADD_FAILURE() << "the game did not end";
        platform::terminate(0);
    }
    const bool waiting = blocking && flow.awaiting_input && mouse.cursor_shown != 0;
    if (flow.phase == Phase::Intro && blocking) {
        press_inert_keys(0);
    } else if (flow.phase == Phase::Thinking) {
        press_inert_keys(blocking ? 3 : 2);
    } else if (flow.phase == Phase::Computer && blocking) {
        press_inert_keys(4);
    }
    if (waiting && flow.phase == Phase::Human) {
        if (trace.moves == 0) {
            press_inert_keys(1); // at the start of the game, with a click in the same polling point
        }
        const std::vector<int> moves = human_moves();
        const int move = moves[static_cast<std::size_t>(trace.moves++) % moves.size()];
        int x = 0, y = 0;
        square_centre(move / BOARD_SIDE, move % BOARD_SIDE, x, y);
        press(x, y);
    } else if (waiting && flow.phase == Phase::Over && !trace.over) {
        trace.over = true;
        press(QUIT_X, QUIT_Y);
    }
}

// Holds the tie-break bit at 0: each tick then moves the counter on by two.
void hold_tie_bit()
{
    if ((timer.TieBreakCounter & 1u) != 0) {
        ++timer.TieBreakCounter;
    }
}

Trace& play_whole_game(Inert inert)
{
    trace = Trace{};
    trace.inert = inert;
    EXPECT_EQ(chdir(test_support::run_dir()), 0);
    platform::headless::reset_machine();
    reset_program_state();
    platform::headless::set_tick_hook(hold_tie_bit);
    platform::headless::set_polling_hook(drive);
    // Every poll of the search a polling point, so that keys come inside it.
    platform::headless::set_poll_cost(1, POLL_STEP);
    int code = -1;
    try {
        start_up("");
    } catch (const platform::ProgramTerminated& end) {
        code = end.code;
    }
    platform::headless::set_polling_hook(nullptr);
    platform::headless::set_tick_hook(nullptr);
    record();
    EXPECT_EQ(code, EXIT_CODE);
    EXPECT_TRUE(trace.over);
    return trace;
}

// The digest of the whole game before take back and hint existed.
constexpr std::uint64_t GAME_BEFORE_TAKE_BACK = 0x7b5ec8eefebf5673;

TEST(WholeGameTrace, UnusedTakeBackAndHintChangeNoPictureAndNoTick)
{
    const Trace plain = play_whole_game(Inert::None);
    const std::uint64_t plain_digest = plain.digest;
    const int plain_pictures = plain.pictures;
    EXPECT_GT(plain.moves, 20);
    EXPECT_EQ(plain_digest, GAME_BEFORE_TAKE_BACK) << std::hex << plain_digest;

    const Trace& with_keys = play_whole_game(Inert::Keys);
    for (bool pressed : with_keys.keys_pressed) {
        EXPECT_TRUE(pressed);
    }
    EXPECT_EQ(with_keys.pictures, plain_pictures);
    EXPECT_EQ(with_keys.digest, plain_digest);
}

} // namespace
