// The game flow driven on the headless machine: the fly-in and the camera
// option, the two turns, passes, the end of a game and the two panel buttons.
// A script runs at every polling point, clicks where the player would, and
// watches what the flow does.
#include "game_fixture.h"

#include "frame/startup.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/projection.h"
#include "ui/keyboard.h"
#include "game/kept_game.h"
#include "game/take_back.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kalonde;
using game_test::board_with;

constexpr std::uint8_t C = ComputerDisc;
constexpr std::uint8_t H = HumanDisc;
constexpr std::int32_t ONE = 65536;
constexpr std::uint64_t TICK_LIMIT = 3000; // a script that never stops fails here

// Thrown by a script to end a run once it has seen enough.
struct Stop {};

enum class Ended { Stopped, Restarted, Terminated };

std::function<void(bool)> script;
bool awaiting_outside_a_wait = false;

void run_script(bool blocking)
{
    // The flow stands waiting for the player only in the human's wait and the
    // end-of-game wait, always with the cursor shown.
    if (flow.awaiting_input &&
        (!blocking || mouse.cursor_shown != 1 || (flow.phase != Phase::Human && flow.phase != Phase::Over))) {
        awaiting_outside_a_wait = true;
    }
    if (platform::headless::ticks_delivered() > TICK_LIMIT) {
        ADD_FAILURE() << "the script did not finish; phase " << phase_name(flow.phase);
        throw Stop{};
    }
    script(blocking);
}

bool waiting_for(Phase phase)
{
    return flow.awaiting_input && flow.phase == phase;
}

// A left press at screen pixel (x, y), delivered at this polling point.
void press_at(int x, int y)
{
    platform::headless::push_mouse_event(platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED,
                                         static_cast<std::uint16_t>(2 * x), static_cast<std::uint16_t>(y));
}

// The screen position of a square's centre in the last frame shown.
std::pair<int, int> square_centre(int row, int column)
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (int r = row; r <= row + 1; ++r) {
        for (int c = column; c <= column + 1; ++c) {
            x += view.projected_board[r * GRID_SIZE + c].x;
            y += view.projected_board[r * GRID_SIZE + c].y;
        }
    }
    return {static_cast<int>(x / 4 / 256), static_cast<int>(y / 4 / 256)};
}

// A pointer movement to screen pixel (x, y), delivered at this polling point.
void move_to(int x, int y)
{
    platform::headless::push_mouse_event(platform::MOUSE_MOVED, static_cast<std::uint16_t>(2 * x),
                                         static_cast<std::uint16_t>(y));
}

void press_square(int row, int column)
{
    const auto [x, y] = square_centre(row, column);
    press_at(x, y);
}

// The cursor image is on the screen at the mouse position.
bool cursor_shows(int shape)
{
    const std::uint8_t* screen = platform::screen_memory();
    for (int r = 0; r < CURSOR_HEIGHT; ++r) {
        for (int c = 0; c < CURSOR_WIDTH; ++c) {
            const int x = mouse.mouse_x + c;
            const int y = mouse.mouse_y + r;
            const std::uint8_t v = CursorImages[shape][r][c];
            if (v != CURSOR_TRANSPARENT && x < platform::SCREEN_WIDTH && y < platform::SCREEN_HEIGHT &&
                screen[y * platform::SCREEN_WIDTH + x] != v) {
                return false;
            }
        }
    }
    return true;
}

std::uint8_t screen_pixel(int x, int y)
{
    return platform::screen_memory()[y * platform::SCREEN_WIDTH + x];
}

// Panel colours at full brightness: code 2 is 245, code 6 is 249. The
// buttons' top-left pixel is code 6 raised and code 2 pressed.
constexpr std::uint8_t PRESSED_CORNER = 245;
constexpr std::uint8_t RAISED_CORNER = 249;

// A new-game or quit press followed by the pressed look, as the player sees it.
struct PressedLook {
    bool seen = false;
    bool cursor_hidden = true;
    bool corner_pressed = true;
    std::uint64_t first_tick = 0;
    std::uint64_t last_tick = 0;

    void watch(bool pressed, int corner_x, int corner_y)
    {
        if (!pressed) {
            return;
        }
        const std::uint64_t now = platform::headless::ticks_delivered();
        if (!seen) {
            first_tick = now;
        }
        seen = true;
        last_tick = now;
        cursor_hidden = cursor_hidden && mouse.cursor_shown == 0;
        corner_pressed = corner_pressed && screen_pixel(corner_x, corner_y) == PRESSED_CORNER;
    }
};

// The window titles in the order they were shown, each once.
struct TitleLog {
    std::vector<std::string> seen;

    void watch()
    {
        const std::string now = platform::headless::window_title();
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
        }
    }
};

std::string titled(const std::string& what)
{
    return "Kalonde \xE2\x80\x94 " + what;
}

class FlowTest : public game_test::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game_test::prepare_scene();
        set_up_mouse();
        startup.command_tail = "";
        awaiting_outside_a_wait = false;
    }

    // Runs the flow from the restart point under the script until the script
    // stops it, a new game unwinds it or the program ends.
    Ended play(std::function<void(bool)> steps)
    {
        script = std::move(steps);
        platform::headless::set_polling_hook(run_script);
        Ended ended = Ended::Stopped;
        try {
            run_game();
        } catch (const Stop&) {
            ended = Ended::Stopped;
        } catch (const RestartGame&) {
            ended = Ended::Restarted;
        } catch (const platform::ProgramTerminated& end) {
            exit_code = end.code;
            ended = Ended::Terminated;
        }
        platform::headless::set_polling_hook(nullptr);
        EXPECT_FALSE(awaiting_outside_a_wait);
        return ended;
    }

    int exit_code = -1;
};

TEST_F(FlowTest, FlyInThenTheCameraMoveOfTheCommandLine)
{
    struct Case {
        const char* tail;
        int zoom_frames;
    } cases[] = {
        {"", 0}, {"9", 13}, {"-", 1}, {"0", 4}, {"/x", 3}, {"A", 0}, {" 9", 0}, {",", 0}, {":", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command tail \"" << c.tail << "\"");
        SetUp();
        startup.command_tail = c.tail;
        std::vector<int> brightness;  // per frame drawn
        std::vector<int> intro_frame; // after each frame drawn
        std::uint64_t last_tick = ~std::uint64_t{0};
        const Ended ended = play([&](bool blocking) {
            if (flow.phase == Phase::Intro && blocking && platform::headless::ticks_delivered() != last_tick) {
                // Each frame is followed by one wait of one tick.
                last_tick = platform::headless::ticks_delivered();
                brightness.push_back(panel.panel_brightness);
                intro_frame.push_back(flow.intro_frame);
                if (brightness.size() == 10) {
                    press_at(30, 28); // quit, while the cursor is hidden: lost
                }
            }
            if (waiting_for(Phase::Human)) {
                throw Stop{};
            }
        });
        ASSERT_EQ(ended, Ended::Stopped);
        EXPECT_EQ(mouse.PendingButton, BUTTON_NONE);
        EXPECT_EQ(mouse.mouse_y, 28); // the press did arrive
        ASSERT_EQ(brightness.size(), static_cast<std::size_t>(INTRO_FRAMES + c.zoom_frames));
        for (int k = 0; k < INTRO_FRAMES; ++k) {
            EXPECT_EQ(brightness[k], -50 + k) << "fly-in frame " << k;
            EXPECT_EQ(intro_frame[k], k + 1) << "fly-in frame " << k;
        }
        for (std::size_t k = INTRO_FRAMES; k < brightness.size(); ++k) {
            EXPECT_EQ(brightness[k], 0);
            EXPECT_EQ(intro_frame[k], INTRO_FRAMES);
        }

        // The view keeps the values of the last frame drawn.
        const int steps = c.zoom_frames == 0 ? 0 : c.zoom_frames - 1;
        EXPECT_EQ(view.angle_z, 0);
        EXPECT_EQ(view.angle_y, 0);
        EXPECT_EQ(view.angle_x, 40 + 4 * steps);
        EXPECT_EQ(view.camera_x, 0);
        EXPECT_EQ(view.camera_y, -10 * steps * ONE);
        EXPECT_EQ(view.camera_z, (-1400 - 40 * steps) * ONE);
        EXPECT_EQ(flow.light_offset, -60 * steps);
        EXPECT_EQ(mouse.cursor_shown, 1);
        EXPECT_TRUE(cursor_shows(CURSOR_ARROW));
    }
}

TEST_F(FlowTest, HumanTurnComputerTurnAndBackToTheHuman)
{
    int step = 0;
    std::vector<Phase> phases;
    std::uint64_t thinking_from = 0;
    std::uint64_t computer_from = 0;
    bool computer_disc_while_thinking = false;
    Board after_illegal_clicks{};
    TitleLog titles;
    const Ended ended = play([&](bool blocking) {
        titles.watch();
        if (phases.empty() || phases.back() != flow.phase) {
            phases.push_back(flow.phase);
            if (flow.phase == Phase::Thinking) {
                thinking_from = platform::headless::ticks_delivered();
            } else if (flow.phase == Phase::Computer) {
                computer_from = platform::headless::ticks_delivered();
            }
        }
        if (flow.phase == Phase::Thinking && rules.computer_count != 1) {
            computer_disc_while_thinking = true;
        }
        switch (step) {
        case 0:
        case 1: // two clicks on the level-down button: level 1
            if (waiting_for(Phase::Human) && search.SearchLevel == DEFAULT_SEARCH_LEVEL - step) {
                press_at(233, 23);
                ++step;
            }
            break;
        case 2: // an occupied square, then a place off the board: both ignored
            if (waiting_for(Phase::Human) && search.SearchLevel == 1) {
                press_square(4, 4);
                ++step;
            }
            break;
        case 3:
            if (waiting_for(Phase::Human)) {
                press_at(2, 2);
                ++step;
            }
            break;
        case 4: // the legal opening at row 3, column 5
            if (waiting_for(Phase::Human)) {
                after_illegal_clicks = rules.board;
                press_square(3, 5);
                ++step;
            }
            break;
        case 5: // a click on level + while the computer thinks: registered, then dropped
            if (flow.phase == Phase::Thinking && blocking) {
                press_at(280, 23);
                EXPECT_EQ(mouse.click_flag, 0);
                ++step;
            }
            break;
        case 6:
            if (flow.phase == Phase::Thinking && mouse.click_flag == 1) {
                ++step;
            }
            break;
        case 7:
            if (waiting_for(Phase::Human)) {
                throw Stop{};
            }
            break;
        }
    });
    ASSERT_EQ(ended, Ended::Stopped);
    EXPECT_EQ(step, 7);
    EXPECT_EQ(after_illegal_clicks, StartingBoard);
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Intro, Phase::Human, Phase::Thinking, Phase::Computer, Phase::Human}));
    EXPECT_EQ(titles.seen, (std::vector<std::string>{"Kalonde", titled("your move"), titled("thinking (level 1)"),
                                                     titled("your move")}));
    // The level-1 search is instant, so the turn lasts exactly its minimum.
    EXPECT_EQ(computer_from - thinking_from, THINK_MIN_TICKS);
    EXPECT_FALSE(computer_disc_while_thinking);

    EXPECT_EQ(rules.board[35], H);
    EXPECT_EQ(rules.human_count, 3);
    EXPECT_EQ(rules.computer_count, 3);
    EXPECT_EQ(search.SearchLevel, 1);
    EXPECT_EQ(mouse.click_flag, 0);
    EXPECT_TRUE(cursor_shows(CURSOR_ARROW));
}

// The pointer moving on right after a press, within the same tick, does not
// change what the press picked: the square or the level arrow under it.
TEST_F(FlowTest, APressActsWherePressedThoughThePointerMovedOnAtOnce)
{
    int step = 0;
    const Ended ended = play([&](bool) {
        if (step == 0 && waiting_for(Phase::Human)) {
            press_at(281, 23); // level up, then away to the level-down arrow
            move_to(233, 23);
            ++step;
        } else if (step == 1 && waiting_for(Phase::Human)) {
            EXPECT_EQ(search.SearchLevel, DEFAULT_SEARCH_LEVEL + 1);
            // Row 3, column 5, then on to the other legal opening at row 6, column 4.
            press_square(3, 5);
            const auto [x, y] = square_centre(6, 4);
            move_to(x, y);
            ++step;
        } else if (step == 2 && flow.phase == Phase::Thinking) {
            throw Stop{};
        }
    });
    ASSERT_EQ(ended, Ended::Stopped);
    EXPECT_EQ(rules.board[35], H);
    EXPECT_EQ(rules.board[64], Empty);
}

// A key's press acts where it was made as the mouse's does, though an arrow
// or the pointer moves the cursor on within the same tick.
TEST_F(FlowTest, AKeyPressActsWhereMadeThoughTheCursorMovedOnAtOnce)
{
    using platform::Key;
    using platform::headless::push_key;
    int step = 0;
    const Ended ended = play([&](bool) {
        if (step == 0 && waiting_for(Phase::Human)) {
            push_key(Key::Plus); // level up, then the arrow on to the level-down arrow
            push_key(Key::Left);
            ++step;
        } else if (step == 1 && waiting_for(Phase::Human)) {
            EXPECT_EQ(search.SearchLevel, DEFAULT_SEARCH_LEVEL + 1);
            const auto [x, y] = square_centre(3, 5);
            move_to(x, y);
            ++step;
        } else if (step == 2 && waiting_for(Phase::Human)) {
            // Enter on row 3, column 5, and the pointer on to row 6, column 4.
            push_key(Key::Enter);
            const auto [x, y] = square_centre(6, 4);
            move_to(x, y);
            ++step;
        } else if (step == 3 && flow.phase == Phase::Thinking) {
            throw Stop{};
        }
    });
    ASSERT_EQ(ended, Ended::Stopped);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(rules.board[35], H);
    EXPECT_EQ(rules.board[64], Empty);
}

// The human's move leaves a board on which neither side can move: the
// computer passes, then the human, each with the pass picture, and the game
// ends there with the face by the counts and the wait for a panel button.
TEST_F(FlowTest, ABlockedBoardEndsTheGameAfterBothSidesPass)
{
    struct Case {
        const char* name;
        Board board;
        std::uint16_t face;
    } cases[] = {
        // The human takes (0, 1) by playing (0, 2): 3 discs to 1, then 3 to 4.
        {"ahead", board_with({{0, 0, H}, {0, 1, C}, {9, 9, C}}), CURSOR_SMILE},
        {"behind", board_with({{0, 0, H}, {0, 1, C}, {9, 9, C}, {9, 8, C}, {9, 7, C}, {8, 9, C}}), CURSOR_FROWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool placed = false;
        int step = 0;
        std::vector<std::pair<Phase, std::uint64_t>> phases;
        bool pass_picture = true;
        bool face_shown = false;
        Board final_board{};
        const Ended ended = play([&](bool blocking) {
            if (!placed && flow.phase == Phase::Intro) {
                rules.board = c.board;
                placed = true;
            }
            // The phases as the waits see them, with the tick each began at.
            if (blocking && (phases.empty() || phases.back().first != flow.phase)) {
                phases.emplace_back(flow.phase, platform::headless::ticks_delivered());
            }
            if (blocking && flow.phase == Phase::Pass) {
                pass_picture = pass_picture && cursor_shows(CURSOR_PASS);
            }
            if (step == 0 && waiting_for(Phase::Human)) {
                press_square(0, 2);
                ++step;
            } else if (step == 1 && waiting_for(Phase::Over)) {
                face_shown = mouse.CursorShape == c.face && cursor_shows(c.face);
                final_board = rules.board;
                press_at(54, 33); // quit
                ++step;
            }
        });
        ASSERT_EQ(ended, Ended::Terminated);
        EXPECT_EQ(step, 2);
        EXPECT_TRUE(pass_picture);
        EXPECT_TRUE(face_shown);
        EXPECT_EQ(final_board[2], H);
        EXPECT_EQ(final_board[1], H);
        EXPECT_EQ(game_is_over(), 0); // not full, and both sides have discs
        // The computer's 12 ticks of thinking, then the two pass pictures of
        // 25 ticks each, one right after the other.
        const Phase expected[] = {Phase::Intro, Phase::Human, Phase::Thinking, Phase::Pass, Phase::Over};
        ASSERT_EQ(phases.size(), std::size(expected));
        for (std::size_t i = 0; i < phases.size(); ++i) {
            EXPECT_EQ(phases[i].first, expected[i]) << "phase " << i;
        }
        EXPECT_EQ(phases[3].second - phases[2].second, THINK_MIN_TICKS);
        EXPECT_EQ(phases[4].second - phases[3].second, 2 * PASS_TICKS);
        EXPECT_EQ(exit_code, EXIT_CODE);
    }
}

// A button pressed while the pass picture shows is acted on once it is over:
// here the human passes on a blocked board, the computer passes and the
// end-of-game wait takes the pending new game at once.
TEST_F(FlowTest, NewGamePressedDuringAPassPictureActsAfterIt)
{
    bool placed = false;
    std::vector<std::pair<Phase, std::uint64_t>> phases;
    bool pass_picture = true;
    bool arrow_otherwise = true;
    PressedLook look;
    TitleLog titles;
    const Ended ended = play([&](bool blocking) {
        titles.watch();
        if (!placed && flow.phase == Phase::Intro) {
            rules.board = board_with({{0, 0, H}, {9, 9, C}});
            placed = true;
        }
        if (blocking && (phases.empty() || phases.back().first != flow.phase)) {
            phases.emplace_back(flow.phase, platform::headless::ticks_delivered());
        }
        if (blocking && flow.phase == Phase::Pass) {
            pass_picture = pass_picture && mouse.CursorShape == CURSOR_PASS && cursor_shows(CURSOR_PASS);
        }
        if (blocking && flow.phase == Phase::Thinking) {
            arrow_otherwise = arrow_otherwise && mouse.CursorShape == CURSOR_ARROW && cursor_shows(CURSOR_ARROW);
        }
        look.watch(panel.new_game_pressed != 0, BUTTON_X, NEW_GAME_BUTTON_Y);
        // New game during the computer's pass picture.
        if (phases.size() == 4 && blocking && mouse.PendingButton == BUTTON_NONE) {
            press_at(30, 10);
        }
    });
    ASSERT_EQ(ended, Ended::Restarted);
    const Phase expected[] = {Phase::Intro, Phase::Pass, Phase::Thinking, Phase::Pass, Phase::Over};
    const std::uint64_t lasts[] = {INTRO_FRAMES, PASS_TICKS, THINK_MIN_TICKS, PASS_TICKS};
    ASSERT_EQ(phases.size(), std::size(expected));
    for (std::size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(phases[i].first, expected[i]) << "phase " << i;
        if (i + 1 < phases.size()) {
            EXPECT_EQ(phases[i + 1].second - phases[i].second, lasts[i]) << "phase " << i;
        }
    }
    EXPECT_TRUE(pass_picture);
    EXPECT_TRUE(arrow_otherwise);
    // The game ends after the second pass, a draw at one disc each.
    EXPECT_EQ(titles.seen, (std::vector<std::string>{"Kalonde", titled("you pass"), titled("thinking (level 3)"),
                                                     titled("the computer passes"), titled("a draw")}));
    // Pressed for three ticks, cursor hidden.
    EXPECT_TRUE(look.seen);
    EXPECT_TRUE(look.cursor_hidden);
    EXPECT_TRUE(look.corner_pressed);
    EXPECT_EQ(look.last_tick - look.first_tick + 1, PRESS_TICKS);
}

// A closed window is a pending quit: the polling point that delivers the
// close returns, and the game leaves through quit's exit before its next
// polling point, wherever it stands, without showing a pressed quit button.
TEST_F(FlowTest, AClosedWindowQuitsAtOnceInEveryPhase)
{
    struct Case {
        const char* name;
        Phase phase;
        bool in_search; // at a polling point inside the search, not a wait
        bool blocked;   // on a board where both sides pass
    } cases[] = {
        {"the fly-in", Phase::Intro, false, false},     {"the human's wait", Phase::Human, false, false},
        {"the search", Phase::Thinking, true, false},   {"the thinking time", Phase::Thinking, false, false},
        {"the flips", Phase::Computer, false, false},   {"the pass notice", Phase::Pass, false, true},
        {"the end of the game", Phase::Over, false, true},
    };
    // The handler only records the close, and no press replaces it.
    platform::set_close_handler(window_close_handler);
    platform::headless::request_close();
    platform::idle();
    EXPECT_EQ(mouse.PendingButton, BUTTON_CLOSE);
    show_cursor();
    mouse_event(platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED, 2 * 30, 10); // new game
    EXPECT_EQ(mouse.PendingButton, BUTTON_CLOSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        platform::set_close_handler(window_close_handler);
        platform::headless::set_poll_cost(1, 1000); // every poll a polling point
        bool placed = false;
        bool closed = false;
        int polls_after_close = 0;
        bool quit_pressed = false;
        const Ended ended = play([&](bool blocking) {
            quit_pressed = quit_pressed || panel.quit_pressed != 0;
            if (closed) {
                ++polls_after_close;
                return;
            }
            if (c.blocked && !placed && flow.phase == Phase::Intro) {
                rules.board = board_with({{0, 0, H}, {9, 9, C}});
                placed = true;
            }
            if (flow.phase == c.phase && blocking != c.in_search) {
                platform::headless::request_close();
                closed = true;
            } else if (waiting_for(Phase::Human)) {
                press_square(3, 5);
            }
        });
        ASSERT_EQ(ended, Ended::Terminated);
        EXPECT_TRUE(closed);
        EXPECT_EQ(exit_code, EXIT_CODE);
        EXPECT_EQ(polls_after_close, 0);
        EXPECT_FALSE(quit_pressed);
        EXPECT_FALSE(platform::headless::in_graphics_mode());
        EXPECT_EQ(platform::headless::printed_output().substr(0, 3), "\n\r\xC9"); // the credits box
        EXPECT_EQ(mouse.PendingButton, BUTTON_NONE);
    }
}

TEST_F(FlowTest, NewGameWhileTheComputerThinksStartsOverAtOnce)
{
    int step = 0;
    PressedLook look;
    Board before_search{};
    // Every poll a polling point, so that the script runs inside the search.
    platform::headless::set_poll_cost(1, 1000);
    const Ended first = play([&](bool blocking) {
        look.watch(panel.new_game_pressed != 0, BUTTON_X, NEW_GAME_BUTTON_Y);
        if (step == 0 && waiting_for(Phase::Human)) {
            press_at(280, 23); // level 4
            ++step;
        } else if (step == 1 && waiting_for(Phase::Human) && search.SearchLevel == 4) {
            press_square(3, 5);
            ++step;
        } else if (step == 2 && flow.phase == Phase::Thinking && !blocking) {
            // Inside the search: acted on at its next human-side node.
            before_search = rules.board;
            press_at(30, 10);
            ++step;
        }
        if (step == 3 && flow.phase == Phase::Computer) {
            ADD_FAILURE() << "the computer moved after new game was pressed";
            throw Stop{};
        }
    });
    ASSERT_EQ(first, Ended::Restarted);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(rules.board, before_search);
    EXPECT_TRUE(look.seen);
    EXPECT_TRUE(look.cursor_hidden);
    EXPECT_TRUE(look.corner_pressed);
    EXPECT_EQ(mouse.PendingButton, BUTTON_NONE);

    // The new game: reset, fly-in and the camera option again, level 3.
    startup.command_tail = "9";
    int intro_frames = 0;
    const Ended second = play([&](bool blocking) {
        intro_frames += flow.phase == Phase::Intro && blocking ? 1 : 0;
        if (waiting_for(Phase::Human)) {
            throw Stop{};
        }
    });
    ASSERT_EQ(second, Ended::Stopped);
    EXPECT_EQ(intro_frames, INTRO_FRAMES + 13);
    EXPECT_EQ(view.angle_x, 88);
    EXPECT_EQ(search.SearchLevel, DEFAULT_SEARCH_LEVEL);
    EXPECT_EQ(rules.board, StartingBoard);
    EXPECT_EQ(rules.human_count, 2);
    EXPECT_EQ(rules.computer_count, 2);
    EXPECT_EQ(panel.new_game_pressed, 0);
    EXPECT_EQ(screen_pixel(BUTTON_X, NEW_GAME_BUTTON_Y), RAISED_CORNER);
}

// A level-1 search ends at once, and the computer's shortest turn goes on
// after it: new game and quit pressed then act at once too, and the
// computer's disc is never played.
TEST_F(FlowTest, NewGameAndQuitActAtOnceInTheComputersShortestTurn)
{
    struct Case {
        const char* name;
        int x, y;    // where the button is pressed
        int corner_y; // its top-left corner
        Ended ended;
    } cases[] = {
        {"new game", 30, 10, NEW_GAME_BUTTON_Y, Ended::Restarted},
        {"quit", 54, 33, QUIT_BUTTON_Y, Ended::Terminated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int step = 0;
        std::uint64_t thinking_from = 0;
        Board after_human_move{};
        PressedLook look;
        const Ended ended = play([&](bool blocking) {
            look.watch(panel.new_game_pressed != 0 || panel.quit_pressed != 0, BUTTON_X, c.corner_y);
            if (flow.phase == Phase::Thinking && thinking_from == 0) {
                thinking_from = platform::headless::ticks_delivered();
            }
            if (step < 2 && waiting_for(Phase::Human) && search.SearchLevel == DEFAULT_SEARCH_LEVEL - step) {
                press_at(233, 23); // level down, twice: level 1
                ++step;
            } else if (step == 2 && waiting_for(Phase::Human) && search.SearchLevel == 1) {
                press_square(3, 5);
                ++step;
            } else if (step == 3 && flow.phase == Phase::Thinking && blocking) {
                // The search is over: this is the wait that follows it.
                after_human_move = rules.board;
                press_at(c.x, c.y);
                ++step;
            } else if (step == 4 && flow.phase == Phase::Computer) {
                ADD_FAILURE() << "the computer moved after the button was pressed";
                throw Stop{};
            }
        });
        ASSERT_EQ(ended, c.ended);
        EXPECT_EQ(step, 4);
        EXPECT_EQ(rules.board, after_human_move);
        EXPECT_EQ(rules.computer_count, 1);
        // The pressed look came at once, inside the turn's twelve ticks.
        EXPECT_TRUE(look.seen);
        EXPECT_TRUE(look.cursor_hidden);
        EXPECT_TRUE(look.corner_pressed);
        EXPECT_LT(look.first_tick, thinking_from + THINK_MIN_TICKS);
        if (c.ended == Ended::Terminated) {
            EXPECT_EQ(exit_code, EXIT_CODE);
            continue;
        }
        // The new game starts from the starting board.
        const Ended next = play([&](bool) {
            if (waiting_for(Phase::Human)) {
                throw Stop{};
            }
        });
        ASSERT_EQ(next, Ended::Stopped);
        EXPECT_EQ(rules.board, StartingBoard);
        EXPECT_EQ(search.SearchLevel, DEFAULT_SEARCH_LEVEL);
    }
}

// A board of 99 discs, 48 human and 51 computer, whose last square (9, 9)
// the human takes by turning (9, 8): a full board at 50 all.
Board drawn_in_one_move()
{
    Board board{};
    board[97] = H;
    board[98] = C;
    board[89] = H;
    board[88] = H;
    int humans = 45;
    for (int i = 0; i < 88; ++i) {
        board[i] = humans-- > 0 ? H : C;
    }
    board[90] = board[91] = board[92] = board[93] = board[94] = board[95] = board[96] = C;
    return board;
}

TEST_F(FlowTest, EndOfGameShowsTheFaceAndWaitsForAButton)
{
    struct Case {
        const char* name;
        Board board;
        int row, column;
        std::uint16_t face;
        std::uint16_t humans, computers;
        std::string title;
    } cases[] = {
        {"a drawn game smiles", drawn_in_one_move(), 9, 9, CURSOR_SMILE, 50, 50, titled("a draw")},
        // The computer answers (5, 4) and takes every human disc.
        {"a lost game frowns", board_with({{5, 0, C}, {5, 1, H}, {5, 2, C}}), 5, 3, CURSOR_FROWN, 0, 5,
         titled("you lost 0 : 5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int step = 0;
        bool placed = false;
        bool face_shown = false;
        Board final_board{};
        PressedLook look;
        const Ended ended = play([&](bool) {
            if (!placed && flow.phase == Phase::Intro) {
                rules.board = c.board;
                placed = true;
            }
            look.watch(panel.quit_pressed != 0, BUTTON_X, QUIT_BUTTON_Y);
            if (step == 0 && waiting_for(Phase::Human)) {
                press_square(c.row, c.column);
                ++step;
            } else if (step == 1 && waiting_for(Phase::Over)) {
                face_shown = mouse.CursorShape == c.face && cursor_shows(c.face);
                EXPECT_EQ(platform::headless::window_title(), c.title);
                final_board = rules.board;
                press_at(280, 23); // the level buttons no longer act
                ++step;
            } else if (step == 2 && waiting_for(Phase::Over)) {
                press_square(2, 2); // nor does the board
                ++step;
            } else if (step == 3 && waiting_for(Phase::Over)) {
                EXPECT_EQ(search.SearchLevel, DEFAULT_SEARCH_LEVEL);
                EXPECT_EQ(rules.board, final_board);
                press_at(54, 33); // quit
                ++step;
            }
        });
        ASSERT_EQ(ended, Ended::Terminated);
        EXPECT_EQ(step, 4);
        EXPECT_TRUE(face_shown);
        EXPECT_EQ(rules.human_count, c.humans);
        EXPECT_EQ(rules.computer_count, c.computers);
        EXPECT_EQ(game_is_over(), 1);
        EXPECT_TRUE(look.seen);
        EXPECT_TRUE(look.cursor_hidden);
        EXPECT_TRUE(look.corner_pressed);
        EXPECT_EQ(look.last_tick - look.first_tick + 1, PRESS_TICKS);
        EXPECT_EQ(exit_code, EXIT_CODE);
        EXPECT_FALSE(platform::headless::in_graphics_mode());
        EXPECT_NE(platform::headless::printed_output().find("**KALONDE**"), std::string::npos);
    }
}

// A whole turn from the keyboard, through the same call-back as the mouse:
// the level keys, the arrows to a square, Enter to play it, Q to quit. Q
// during the fly-in is lost, as a click is while the cursor is hidden.
TEST_F(FlowTest, TheKeysPlayAsTheMouseDoes)
{
    using platform::Key;
    using platform::headless::push_key;
    constexpr int TARGET = 35; // row 3, column 5: a legal opening
    int step = 0;
    bool q_in_fly_in = false;
    std::string thinking_title;
    const Ended ended = play([&](bool blocking) {
        if (!q_in_fly_in && flow.phase == Phase::Intro && blocking) {
            push_key(Key::Q);
            q_in_fly_in = true;
        }
        if (flow.phase == Phase::Thinking && thinking_title.empty()) {
            thinking_title = platform::headless::window_title();
        }
        if (!waiting_for(Phase::Human)) {
            return;
        }
        const int level = search.SearchLevel;
        const int at = nearest_target({mouse.mouse_x, mouse.mouse_y});
        if (step == 0) {
            push_key(Key::Plus);
            ++step;
        } else if (step == 1 && level == 4) {
            push_key(Key::Minus);
            ++step;
        } else if (step == 2 && level == 3) {
            push_key(Key::Minus);
            ++step;
        } else if (step == 3 && level == 2) {
            // One arrow a polling point, from the panel down and across.
            if (at >= BOARD_CELLS) {
                push_key(Key::Down);
            } else if (at / BOARD_SIDE != TARGET / BOARD_SIDE) {
                push_key(at / BOARD_SIDE < TARGET / BOARD_SIDE ? Key::Down : Key::Up);
            } else if (at != TARGET) {
                push_key(at < TARGET ? Key::Right : Key::Left);
            } else {
                EXPECT_EQ(mouse.mouse_x, target_point(TARGET).x);
                EXPECT_EQ(mouse.mouse_y, target_point(TARGET).y);
                push_key(Key::Enter);
                ++step;
            }
        } else if (step == 4 && rules.board[TARGET] == H) {
            push_key(Key::Q);
            ++step;
        }
    });
    ASSERT_EQ(ended, Ended::Terminated);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(search.SearchLevel, 2);
    EXPECT_EQ(thinking_title, titled("thinking (level 2)"));
    EXPECT_EQ(rules.human_count + rules.computer_count, 6); // one move each
    EXPECT_EQ(exit_code, EXIT_CODE);
    EXPECT_NE(platform::headless::printed_output().find("**KALONDE**"), std::string::npos);
}

} // namespace

namespace {

void hold_tie_bit_at_zero()
{
    timer.TieBreakCounter = 0;
}

// After the human's opening at (7, 6) the computer's two moves, (1, 3) and
// (3, 1), each lose all its discs to the human's answer. With the tie-break
// bit at 0 its search takes neither; it still plays the first, (1, 3),
// rather than pass.
TEST_F(FlowTest, ComputerWithOnlyLostMovesPlaysItsFirstInsteadOfPassing)
{
    platform::headless::set_tick_hook(hold_tie_bit_at_zero);
    bool placed = false;
    bool passed = false;
    int step = 0;
    const Ended ended = play([&](bool) {
        if (!placed && flow.phase == Phase::Intro) {
            rules.board = board_with({{1, 1, C}, {1, 2, H}, {2, 1, H}, {1, 4, H}, {4, 1, H}, {7, 7, C}, {7, 8, H}});
            placed = true;
        }
        passed = passed || flow.phase == Phase::Pass;
        if (step == 0 && waiting_for(Phase::Human)) {
            press_square(7, 6);
            ++step;
        } else if (step == 1 && waiting_for(Phase::Human)) {
            throw Stop{};
        }
    });
    ASSERT_EQ(ended, Ended::Stopped);
    EXPECT_FALSE(passed);
    EXPECT_EQ(rules.board[13], C);
    EXPECT_EQ(rules.board[12], C);
    EXPECT_EQ(rules.board[31], Empty);
    EXPECT_EQ(rules.computer_count, 3);
}

} // namespace

// ---- Take back and hint ------------------------------------------------------------

namespace {

using platform::Key;
using platform::headless::push_key;

// The picture without the cursor: the screen with the block under the
// cursor put back.
std::vector<std::uint8_t> picture_under_cursor()
{
    const std::uint8_t* screen = platform::screen_memory();
    std::vector<std::uint8_t> picture(screen, screen + platform::SCREEN_BYTES);
    if (mouse.cursor_shown != 0 && mouse.saved_valid != 0) {
        for (int r = 0; r < CURSOR_HEIGHT; ++r) {
            for (int c = 0; c < CURSOR_WIDTH; ++c) {
                const int x = mouse.saved_x + c;
                const int y = mouse.saved_y + r;
                if (x < platform::SCREEN_WIDTH && y < platform::SCREEN_HEIGHT) {
                    picture[static_cast<std::size_t>(y * platform::SCREEN_WIDTH + x)] = mouse.saved_pixels[r][c];
                }
            }
        }
    }
    return picture;
}

// What the player saw at one of the waits: the human's, or the end's.
struct Wait {
    Phase phase;
    Board board;
    std::vector<std::uint8_t> picture;
    std::string title;
};

Board board_from_cells(const char* cells)
{
    Board board{};
    for (int i = 0; i < BOARD_CELLS; ++i) {
        board[i] = static_cast<std::uint8_t>(cells[i] - '0');
    }
    return board;
}

// The human's first legal move in square order.
int first_human_move()
{
    ScoreBoard position{};
    build_score_board(position);
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] == 0 && scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, Side::Human) != FlipCounts{}) {
            return i;
        }
    }
    return -1;
}

// The tick handler moves TieBreakCounter on by one a tick; nothing else may
// touch it.
int tie_break_drift()
{
    return static_cast<std::uint16_t>(timer.TieBreakCounter - platform::headless::ticks_delivered());
}

// Take back, table-driven: the human plays the given squares (one at each
// of the human's waits, after lowering the level to 2), then presses the
// take-back keys one at a time, one at each wait that follows; the board,
// the counts, the picture and the title must be those of the wait it went
// back to, the level and the tie-break counter untouched, and no pass shown
// again.
TEST_F(FlowTest, TakeBackGoesBackToTheHumansEarlierTurns)
{
    constexpr int NONE = -1;
    struct Case {
        const char* name;
        Board start;
        std::vector<int> moves;  // squares, row * 10 + column
        std::vector<Key> keys;   // pressed after the moves
        std::vector<int> back_to; // after each key, the wait it shows (index among the waits before the keys)
        bool over;               // the moves end the game
        bool pass;               // a pass is shown before the keys
    } cases[] = {
        {"a plain turn", StartingBoard, {35}, {Key::U}, {0}, false, false},
        {"twice, then at the start", StartingBoard, {35, NONE}, {Key::Backspace, Key::Undo, Key::U}, {1, 0, 0}, false,
         false},
        {"at the start of the game", StartingBoard, {}, {Key::U}, {0}, false, false},
        // The computer has no answer to (0, 2) and passes; (5, 3) is still the human's.
        {"a turn with a pass", board_with({{0, 0, H}, {0, 1, C}, {5, 0, H}, {5, 1, C}, {5, 2, C}}), {2}, {Key::U},
         {0}, false, true},
        // The human's last square ends the game, a draw; then the game goes on.
        {"after the end: the human's move", drawn_in_one_move(), {99}, {Key::U}, {0}, true, false},
        // The computer's answer to (5, 3) takes every human disc.
        {"after the end: the computer's answer", board_with({{5, 0, C}, {5, 1, H}, {5, 2, C}}), {53}, {Key::U},
         {0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool placed = false;
        bool level_set = false;
        std::size_t moves_made = 0;
        std::size_t keys_pressed = 0;
        std::vector<Wait> waits; // before the keys
        std::vector<Wait> after; // after each key
        std::vector<Phase> phases_after_keys;
        int drift = 0;
        bool pass_before_keys = false;
        const Ended ended = play([&](bool) {
            if (!placed && flow.phase == Phase::Intro) {
                set_board(c.start); // with its counts, for the panel
                placed = true;
            }
            pass_before_keys = pass_before_keys || (keys_pressed == 0 && flow.phase == Phase::Pass);
            if (keys_pressed > 0 && (phases_after_keys.empty() || phases_after_keys.back() != flow.phase)) {
                phases_after_keys.push_back(flow.phase);
            }
            if (!waiting_for(Phase::Human) && !waiting_for(Phase::Over)) {
                return;
            }
            if (!level_set) {
                press_at(233, 23); // level 2
                level_set = true;
                return;
            }
            const Wait now{flow.phase, rules.board, picture_under_cursor(), platform::headless::window_title()};
            const bool new_wait =
                waits.empty() || waits.back().board != now.board || waits.back().phase != now.phase;
            if (keys_pressed == 0 && new_wait) {
                waits.push_back(now);
            }
            if (moves_made < c.moves.size()) {
                const int move = c.moves[moves_made] == NONE ? first_human_move() : c.moves[moves_made];
                ++moves_made;
                press_square(move / BOARD_SIDE, move % BOARD_SIDE);
                return;
            }
            if (keys_pressed > 0) {
                after.push_back(now);
                EXPECT_EQ(tie_break_drift(), drift) << "after key " << keys_pressed;
            }
            if (keys_pressed == c.keys.size()) {
                throw Stop{};
            }
            drift = tie_break_drift();
            push_key(c.keys[keys_pressed++]);
        });
        ASSERT_EQ(ended, Ended::Stopped);
        ASSERT_EQ(after.size(), c.keys.size());
        ASSERT_EQ(waits.back().phase, c.over ? Phase::Over : Phase::Human);
        EXPECT_EQ(pass_before_keys, c.pass);
        for (std::size_t k = 0; k < after.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "key " << k);
            const Wait& expected = waits[static_cast<std::size_t>(c.back_to[k])];
            EXPECT_EQ(after[k].phase, Phase::Human);
            EXPECT_EQ(after[k].board, expected.board);
            EXPECT_EQ(after[k].title, titled("your move"));
            EXPECT_TRUE(after[k].picture == expected.picture) << "the picture differs";
        }
        EXPECT_EQ(search.SearchLevel, 2);
        EXPECT_EQ(mouse.CursorShape, CURSOR_ARROW);
        EXPECT_TRUE(cursor_shows(CURSOR_ARROW));
        EXPECT_EQ(rules.human_count, std::count(rules.board.begin(), rules.board.end(), H));
        EXPECT_EQ(rules.computer_count, std::count(rules.board.begin(), rules.board.end(), C));
        // Straight back to the human's wait: no pass, no search, no move shown.
        for (Phase phase : phases_after_keys) {
            EXPECT_TRUE(phase == Phase::Human || phase == Phase::Over) << phase_name(phase);
        }
    }
}

// Take back and hint pressed where they must do nothing: during the fly-in
// and the flips (the cursor hidden), and in the computer's search and the
// rest of its turn (asked for, then dropped as the human's wait begins, as a
// click is). At the next wait the board holds the computer's answer and the
// cursor stays where the human clicked.
TEST_F(FlowTest, TakeBackAndHintDoNothingOutsideTheWaits)
{
    enum class When { FlyIn, HumanFlips, Search, ThinkingWait, ComputerFlips };
    const struct {
        const char* name;
        When when;
    } moments[] = {
        {"fly-in", When::FlyIn},       {"the human's flips", When::HumanFlips}, {"inside the search", When::Search},
        {"the thinking wait", When::ThinkingWait}, {"the computer's flips", When::ComputerFlips},
    };
    for (const auto& moment : moments) {
        for (const Key key : {Key::U, Key::H}) {
            SCOPED_TRACE(testing::Message() << moment.name << ", key " << static_cast<int>(key));
            SetUp();
            platform::headless::set_poll_cost(1, 1000); // polling points inside the search
            int step = 0;
            bool pressed = false;
            std::pair<int, int> clicked{};
            const Ended ended = play([&](bool blocking) {
                const bool now = [&] {
                    switch (moment.when) {
                    case When::FlyIn: return flow.phase == Phase::Intro && blocking;
                    case When::HumanFlips: return step == 1 && flow.phase == Phase::Human && mouse.cursor_shown == 0;
                    case When::Search: return flow.phase == Phase::Thinking && !blocking;
                    case When::ThinkingWait: return flow.phase == Phase::Thinking && blocking;
                    case When::ComputerFlips: return flow.phase == Phase::Computer && blocking;
                    }
                    return false;
                }();
                if (now && !pressed) {
                    push_key(key);
                    pressed = true;
                }
                if (step == 0 && waiting_for(Phase::Human)) {
                    press_square(3, 5);
                    clicked = square_centre(3, 5);
                    ++step;
                } else if (step == 1 && waiting_for(Phase::Human)) {
                    throw Stop{};
                }
            });
            ASSERT_EQ(ended, Ended::Stopped);
            EXPECT_TRUE(pressed);
            EXPECT_EQ(rules.human_count + rules.computer_count, 6); // a move each
            EXPECT_EQ(rules.board[35], H);
            EXPECT_EQ(mouse.mouse_x, clicked.first);
            EXPECT_EQ(mouse.mouse_y, clicked.second);
            EXPECT_EQ(key_requests.pending, REQUEST_NONE);
        }
    }
}

// The hint: H in the human's wait moves the cursor to the centre of the
// square the node-exact search from the human's side chooses at the current
// level with the tie-break bit 0, as the arrows would; Enter then plays it.
// At the end of a game H does nothing.
TEST_F(FlowTest, HintShowsTheSearchsSquareAndEnterPlaysIt)
{
    const struct {
        const char* name;
        Board board;
        int level;
    } cases[] = {
        {"the start at level 3", StartingBoard, 3},
        {"the start at level 1", StartingBoard, 1},
        {"a suite position at level 7",
         board_from_cells("0000000000000000000001000120000010220000000121120000021122200000011000000000000000000000000000000000"),
         7},
        {"a suite position at level 5",
         board_from_cells("0200000000002002102000022212000012121100000122000000122200000111212000000012000000001000000000100000"),
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        rules.board = c.board;
        SearchHooks bit_zero;
        bit_zero.tie_bit = [] { return std::uint16_t{0}; };
        const SearchResult exact = search_from_board(Side::Human, c.level, bit_zero, SearchKind::Exact);
        ASSERT_TRUE(exact.has_move());
        const int expected = exact.row * BOARD_SIDE + exact.column;
        bool placed = false;
        int step = 0;
        TitleLog titles;
        const Ended ended = play([&](bool) {
            if (!placed && flow.phase == Phase::Intro) {
                set_board(c.board);
                placed = true;
            }
            if (step == 2) {
                titles.watch();
            }
            if (step == 0 && waiting_for(Phase::Human)) {
                if (search.SearchLevel != c.level) {
                    push_key(search.SearchLevel < c.level ? Key::Plus : Key::Minus);
                    return;
                }
                push_key(Key::H);
                ++step;
            } else if (step == 1 && waiting_for(Phase::Human)) {
                EXPECT_EQ(mouse.mouse_x, target_point(expected).x);
                EXPECT_EQ(mouse.mouse_y, target_point(expected).y);
                EXPECT_EQ(platform::headless::mouse_driver_x(), 2 * target_point(expected).x);
                EXPECT_TRUE(cursor_shows(CURSOR_ARROW));
                EXPECT_EQ(rules.board, c.board);
                push_key(Key::Enter);
                ++step;
            } else if (step == 2 && flow.phase == Phase::Thinking) {
                throw Stop{};
            }
        });
        ASSERT_EQ(ended, Ended::Stopped);
        EXPECT_EQ(step, 2);
        EXPECT_EQ(rules.board[expected], H);
        EXPECT_EQ(search.SearchLevel, c.level);
    }

    // At the end of a game.
    SetUp();
    bool placed = false;
    int step = 0;
    std::pair<int, int> at{};
    const Ended ended = play([&](bool) {
        if (!placed && flow.phase == Phase::Intro) {
            set_board(drawn_in_one_move());
            placed = true;
        }
        if (step == 0 && waiting_for(Phase::Human)) {
            press_square(9, 9);
            ++step;
        } else if (step == 1 && waiting_for(Phase::Over)) {
            at = {mouse.mouse_x, mouse.mouse_y};
            push_key(Key::H);
            ++step;
        } else if (step == 2 && waiting_for(Phase::Over)) {
            throw Stop{};
        }
    });
    ASSERT_EQ(ended, Ended::Stopped);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(mouse.mouse_x, at.first);
    EXPECT_EQ(mouse.mouse_y, at.second);
    EXPECT_TRUE(cursor_shows(CURSOR_SMILE));
}


// A record the host kept, as the page's storage gives it back.
void host_keeps(const KeptGame& game)
{
    KeptGameBytes bytes{};
    encode_kept_game(game, bytes);
    platform::keep_record(bytes.data(), bytes.size());
}

// What the host keeps now; false when it keeps nothing or not a game.
bool host_kept(KeptGame& game)
{
    const char* why = "";
    return platform::headless::kept_record_size() > 0 &&
           decode_kept_game(platform::headless::kept_record_bytes(), platform::headless::kept_record_size(), game, why);
}

// A kept game comes back in the first game's fly-in, with its level and its
// turns to take back; the next game of the same run starts afresh.
TEST_F(FlowTest, AKeptGameFliesInAndPlaysOn)
{
    KeptGame kept;
    kept.board = board_from_cells(
        "0000000000000000000001000120000010220000000121120000021122200000011000000000000000000000000000000000");
    kept.level = 5;
    kept.history.count = 2;
    kept.history.boards[0] = StartingBoard;
    kept.history.boards[1] = game_test::random_position(3, 4);
    host_keeps(kept);
    std::vector<Board> fly_in_boards;
    bool seen_wait = false;
    TitleLog titles;
    Ended ended = play([&](bool) {
        titles.watch();
        if (flow.phase == Phase::Intro) {
            fly_in_boards.push_back(rules.board);
        }
        if (!waiting_for(Phase::Human)) {
            return;
        }
        if (!seen_wait) {
            seen_wait = true;
            EXPECT_EQ(rules.board, kept.board);
            EXPECT_EQ(search.SearchLevel, 5);
            EXPECT_EQ(take_back_history.count, 2);
            EXPECT_EQ(rules.human_count, std::count(kept.board.begin(), kept.board.end(), H));
            push_key(Key::U);
            return;
        }
        throw Stop{};
    });
    ASSERT_EQ(ended, Ended::Stopped);
    ASSERT_FALSE(fly_in_boards.empty());
    for (const Board& b : fly_in_boards) {
        EXPECT_EQ(b, kept.board) << "the fly-in showed another board";
    }
    EXPECT_EQ(rules.board, kept.history.boards[1]) << "the kept turn taken back";
    EXPECT_EQ(search.SearchLevel, 5);
    EXPECT_EQ(titles.seen.back(), titled("your move"));
    KeptGame now;
    ASSERT_TRUE(host_kept(now));
    EXPECT_EQ(now.board, kept.history.boards[1]) << "the take back is kept";
    EXPECT_EQ(now.history.count, 1);

    // New game: the host forgets it, and a game kept after that is not read again in this run.
    ended = play([&](bool) {
        if (waiting_for(Phase::Human)) {
            press_at(35, 13);
        }
    });
    EXPECT_EQ(ended, Ended::Restarted);
    EXPECT_EQ(platform::headless::kept_record_size(), 0U);
    host_keeps(kept);
    ended = play([&](bool) {
        if (waiting_for(Phase::Human)) {
            throw Stop{};
        }
    });
    ASSERT_EQ(ended, Ended::Stopped);
    EXPECT_EQ(rules.board, StartingBoard);
    EXPECT_EQ(search.SearchLevel, DEFAULT_SEARCH_LEVEL);
}

// After every move the host holds the game as it stands at the human's
// turn; a level changed is kept at once; quit forgets it; a record that is
// not a game is left aside with a reason, and the game starts afresh.
TEST_F(FlowTest, EveryTurnIsKeptAndQuitForgetsIt)
{
    platform::keep_record(reinterpret_cast<const std::uint8_t*>("not a game"), 10);
    int waits = 0;
    Board before_move{};
    const Ended ended = play([&](bool) {
        if (!waiting_for(Phase::Human)) {
            return;
        }
        KeptGame now;
        ASSERT_TRUE(host_kept(now));
        EXPECT_EQ(now.board, rules.board);
        EXPECT_EQ(now.level, search.SearchLevel);
        ++waits;
        if (waits == 1) {
            EXPECT_EQ(rules.board, StartingBoard);
            EXPECT_EQ(now.history.count, 0);
            press_at(281, 23); // level up
        } else if (waits == 2) {
            EXPECT_EQ(now.level, DEFAULT_SEARCH_LEVEL + 1);
            before_move = rules.board;
            const int move = first_human_move();
            press_square(move / BOARD_SIDE, move % BOARD_SIDE);
        } else if (rules.board != before_move && waits >= 3) {
            ASSERT_EQ(now.history.count, 1);
            EXPECT_EQ(now.history.boards[0], before_move);
            press_at(35, 28); // quit
        }
    });
    EXPECT_EQ(ended, Ended::Terminated);
    EXPECT_GE(waits, 3);
    EXPECT_EQ(platform::headless::kept_record_size(), 0U);
    EXPECT_STREQ(platform::headless::kept_record_note(), "it is not a kept game of this program");
}
// The state in words follows the game: what the title tells, with both
// counts, the level and what has just happened (the computer's move, row and
// column counted from 1 at the top left, its pass, a turn taken back). Each
// text reaches the host once, when it changes, and none is missed.
TEST_F(FlowTest, TheStateInWordsFollowsEveryChange)
{
    using platform::Key;
    constexpr int LEVEL_DOWN = -1; // a press on the level-down arrow
    constexpr int TAKE_BACK = -2;  // the take-back key
    const std::string start = "Score: you 2, the computer 2. Level 3.";
    struct Case {
        const char* name;
        Board board;
        std::vector<int> steps; // at each wait: a square (row * 10 + column) or one of the above
        std::vector<std::string> expected;
    } cases[] = {
        {"a move, the computer's answer, a level change and a take back",
         StartingBoard,
         {LEVEL_DOWN, 35, TAKE_BACK},
         {"A game starts. " + start, "Your move. " + start, "Your move. Score: you 2, the computer 2. Level 2.",
          "The computer is thinking. Score: you 4, the computer 1. Level 2.",
          "The computer played row @. Your move. Score: you 3, the computer 3. Level 2.",
          "Your last turn is taken back. Your move. Score: you 2, the computer 2. Level 2."}},
        // The human's (0, 2) leaves neither side a move.
        {"both sides pass, the end, and a take back from it",
         board_with({{0, 0, H}, {0, 1, C}, {9, 9, C}}),
         {2, TAKE_BACK},
         {"A game starts. " + start, "Your move. Score: you 1, the computer 2. Level 3.",
          "The computer is thinking. Score: you 3, the computer 1. Level 3.",
          "The computer has no move: it passes. Score: you 3, the computer 1. Level 3.",
          "The computer passed. You have no move: you pass. Score: you 3, the computer 1. Level 3.",
          "The game is over: you won. Score: you 3, the computer 1. Level 3.",
          "Your last turn is taken back. Your move. Score: you 1, the computer 2. Level 3."}},
        // The computer answers (5, 3) at (5, 4), the sixth row's fifth square, and takes every human disc.
        {"the computer's move ends the game",
         board_with({{5, 0, C}, {5, 1, H}, {5, 2, C}}),
         {53},
         {"A game starts. " + start, "Your move. Score: you 1, the computer 2. Level 3.",
          "The computer is thinking. Score: you 3, the computer 1. Level 3.",
          "The computer played row 6, column 5. The game is over: you lost. Score: you 0, the computer 5. Level 3."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool placed = false;
        std::size_t steps_done = 0;
        Board before_answer{};
        Board after_answer{};
        bool answered = false;
        std::vector<std::string> seen;
        const Ended ended = play([&](bool) {
            if (!placed && flow.phase == Phase::Intro) {
                set_board(c.board); // with its counts
                placed = true;
            }
            const std::string now = platform::headless::status_text();
            if (!now.empty() && (seen.empty() || seen.back() != now)) {
                seen.push_back(now);
            }
            if (flow.phase == Phase::Thinking) {
                before_answer = rules.board;
                answered = false;
            }
            if (!waiting_for(Phase::Human) && !waiting_for(Phase::Over)) {
                return;
            }
            if (!answered) {
                after_answer = rules.board;
                answered = true;
            }
            if (steps_done == c.steps.size()) {
                throw Stop{};
            }
            const int step = c.steps[steps_done++];
            if (step == LEVEL_DOWN) {
                press_at(233, 23);
            } else if (step == TAKE_BACK) {
                platform::headless::push_key(Key::U);
            } else {
                press_square(step / BOARD_SIDE, step % BOARD_SIDE);
            }
        });
        ASSERT_EQ(ended, Ended::Stopped);
        EXPECT_EQ(steps_done, c.steps.size());
        std::vector<std::string> expected = c.expected;
        // The computer's answer: the square that was empty before it and is the computer's after it.
        for (std::string& text : expected) {
            const std::size_t at = text.find('@');
            if (at == std::string::npos) {
                continue;
            }
            int square = -1;
            for (int i = 0; i < BOARD_CELLS; ++i) {
                if (before_answer[i] == Empty && after_answer[i] == C) {
                    square = i;
                }
            }
            text.replace(at, 1, std::to_string(square / BOARD_SIDE + 1) + ", column " +
                                    std::to_string(square % BOARD_SIDE + 1));
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(platform::headless::status_text_sets(), seen.size()) << "a text handed twice, or one never seen";
    }
}
} // namespace
