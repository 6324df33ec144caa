// The game flow: reset, fly-in, the camera option, the two turns, passes,
// the end of a game and the two panel buttons.
#include "game/flow.h"

#include "frame/startup.h"
#include "frame/timer.h"
#include "game/board.h"
#include "game/kept_game.h"
#include "game/move_animation.h"
#include "game/search.h"
#include "game/take_back.h"
#include "platform/platform.h"
#include "render/frame_composition.h"
#include "render/projection.h"
#include "ui/keyboard.h"
#include "ui/mouse_cursor.h"
#include "ui/panel.h"
#include "ui/picking.h"
#include "ui/status_text.h"
#include "ui/window_title.h"

namespace kalonde {

GameFlow flow;

void reset_flow()
{
    flow = GameFlow{};
}

namespace {

constexpr std::int8_t FLY_IN_PANEL_BRIGHTNESS = -51;
constexpr std::int16_t FLY_IN_ANGLE_Z = 100;
constexpr std::int16_t FLY_IN_ANGLE_Y = 50;
constexpr std::int16_t FLY_IN_ANGLE_X = 40;
constexpr std::int32_t FLY_IN_CAMERA_Z = -1400 * VIEW_ONE;
constexpr std::int16_t FLY_IN_ANGLE_Z_STEP = 2;
constexpr std::int16_t FLY_IN_ANGLE_Y_STEP = 1;
constexpr std::uint16_t FRAME_TICKS = 1;

constexpr std::int16_t ZOOM_ANGLE_X_STEP = 4;
constexpr std::int32_t ZOOM_CAMERA_Z_STEP = 40 * VIEW_ONE;
constexpr std::int32_t ZOOM_CAMERA_Y_STEP = 10 * VIEW_ONE;
constexpr std::int16_t ZOOM_LIGHT_STEP = 60;
constexpr unsigned char ZOOM_FIRST_CODE = '-'; // 45: "-", ".", "/", "0" to "9"
constexpr unsigned char ZOOM_LAST_CODE = '9';  // 57
constexpr unsigned char ZOOM_CODE_BASE = 44;   // "-" gives one step, "9" thirteen

void zoom_step(int direction)
{
    turn_view(0, 0, static_cast<std::int16_t>(direction * ZOOM_ANGLE_X_STEP));
    move_camera(-direction * ZOOM_CAMERA_Y_STEP, -direction * ZOOM_CAMERA_Z_STEP);
    flow.light_offset = static_cast<std::int16_t>(flow.light_offset - direction * ZOOM_LIGHT_STEP);
}

// Redraws the counts after a move; true when the game is over (the cursor
// then stays hidden).
bool finish_move()
{
    flow.last_turn_passed = false;
    count_discs();
    draw_panel();
    if (game_is_over() != 0) {
        return true;
    }
    show_cursor();
    return false;
}

// A side without a move passes. When the other side has just passed too,
// neither can move again, so the game ends there as it does on a full
// board; the cursor is hidden for the face of the end.
bool pass_turn()
{
    show_pass();
    if (flow.last_turn_passed) {
        hide_cursor();
        return true;
    }
    flow.last_turn_passed = true;
    return false;
}

// What the game's searches are given: a pending panel button stops them
// through the dispatch, and the computer's search fills the panel's
// progress bar.
SearchHooks game_search_hooks()
{
    SearchHooks hooks;
    hooks.stop_flag = &mouse.PendingButton;
    hooks.stop = dispatch_button;
    hooks.show_progress = draw_progress_bar;
    return hooks;
}

// The human's wait: polls until a panel button is pending, a click has
// been registered or a key asks for take back or hint. Only here and in the
// end-of-game wait does the program stand waiting for the player.
void wait_for_click_or_button()
{
    flow.awaiting_input = true;
    while (mouse.PendingButton == BUTTON_NONE && mouse.click_flag == 0 && key_requests.pending == REQUEST_NONE) {
        platform::idle();
    }
    flow.awaiting_input = false;
}

// Takes back the human's last turn: the board as the human's last move
// found it, with the counts and the panel, drawn as it stands, the cursor
// an arrow again (after the end's face). False, showing nothing, at the start
// of a game.
bool take_back()
{
    if (take_back_history.count == 0) {
        return false;
    }
    hide_cursor();
    set_hidden_cursor_shape(CURSOR_ARROW);
    take_back_turn();
    // The human, who could move here, plays next.
    flow.last_turn_passed = false;
    keep_game_in_progress();
    draw_frame();
    show_cursor();
    return true;
}

std::uint16_t no_tie_bit()
{
    return 0;
}

// The hint: the cursor goes to the centre of the square the computer's
// search would choose for the human at the current level, equal values to
// the first in square order. A click made during that search keeps the
// cursor where it was clicked.
void show_hint()
{
    SearchHooks hooks = game_search_hooks();
    hooks.show_progress = nullptr;
    hooks.tie_bit = no_tie_bit;
    const SearchResult hint = suggest_human_move(search.SearchLevel, hooks);
    if (hint.has_move() && mouse.click_flag == 0) {
        move_cursor_to_target(hint.row * BOARD_SIDE + hint.column);
    }
}

// A take back or hint asked for in the human's wait; false when none was.
bool answer_key_request()
{
    switch (take_key_request()) {
    case REQUEST_TAKE_BACK:
        if (take_back()) {
            show_status(StatusEvent::TakenBack);
        }
        return true;
    case REQUEST_HINT: show_hint(); return true;
    default: return false;
    }
}

// The rest of the computer's shortest turn. A panel button pressed after the
// search's last look is dispatched at once, as it is inside the search.
void wait_out_thinking_time()
{
    for (;;) {
        if (mouse.PendingButton != BUTTON_NONE) {
            dispatch_button();
        }
        if (timer.TickCount >= THINK_MIN_TICKS) {
            return;
        }
        platform::idle();
    }
}

} // namespace

void run_game()
{
    reset_game();
    fly_in();
    apply_zoom_option();
    show_cursor();
    for (;;) {
        if (human_turn() || computer_turn()) {
            end_of_game(); // returns when the last turn is taken back
        }
    }
}

void reset_game()
{
    flow.phase = Phase::Intro;
    flow.awaiting_input = false;
    flow.last_turn_passed = false;
    flow.light_offset = 0;
    reset_take_back();
    reset_cursor();
    reset_panel_buttons();
    reset_search_level();
    set_game_video_mode();
    set_up_starting_board();
    // A game kept by an earlier run comes back in the first game's fly-in.
    bool passed = false;
    if (restore_kept_game(passed)) {
        flow.last_turn_passed = passed;
    }
    show_title(TitleState::Plain);
}

void fly_in()
{
    set_panel_brightness(FLY_IN_PANEL_BRIGHTNESS);
    set_view(FLY_IN_ANGLE_Z, FLY_IN_ANGLE_Y, FLY_IN_ANGLE_X, 0, FLY_IN_CAMERA_Z);
    flow.light_offset = 0;
    flow.intro_frame = 0;
    do {
        paced_step(FRAME_TICKS, [] {
            brighten_panel();
            draw_frame();
            turn_view(-FLY_IN_ANGLE_Z_STEP, -FLY_IN_ANGLE_Y_STEP, 0);
            ++flow.intro_frame;
        });
    } while (flow.intro_frame < INTRO_FRAMES);
    // Keep the angles of the last frame drawn.
    turn_view(FLY_IN_ANGLE_Z_STEP, FLY_IN_ANGLE_Y_STEP, 0);
}

void apply_zoom_option()
{
    const unsigned char code = static_cast<unsigned char>(startup.command_tail[0]);
    if (code < ZOOM_FIRST_CODE || code > ZOOM_LAST_CODE) {
        return; // no option, or one that asks for no camera move
    }
    flow.zoom_steps = static_cast<std::uint16_t>(code - ZOOM_CODE_BASE);
    flow.zoom_frame = 0;
    do {
        paced_step(FRAME_TICKS, [] { draw_frame(); });
        zoom_step(+1);
        ++flow.zoom_frame;
    } while (flow.zoom_frame < flow.zoom_steps);
    // Keep the view of the last frame drawn.
    zoom_step(-1);
}

bool human_turn()
{
    flow.phase = Phase::Human;
    keep_game_in_progress();
    if (!human_has_move(game_search_hooks()).has_move()) {
        show_title(TitleState::HumanPasses);
        return pass_turn();
    }
    show_title(TitleState::HumanToMove);
    drop_click(); // a click made before this turn is dropped
    drop_key_request(); // and so is a take back or hint
    for (;;) {
        wait_for_click_or_button();
        // The button comes first, so a click on new game or quit never reaches the board.
        if (mouse.PendingButton != BUTTON_NONE) {
            dispatch_button();
        }
        // Then a key's request, made before any click still registered.
        if (answer_key_request()) {
            continue;
        }
        drop_click();
        const std::int16_t level = search.SearchLevel;
        handle_level_buttons();
        if (search.SearchLevel != level) {
            keep_game_in_progress();
            show_status(StatusEvent::None);
        }
        pick_square();
        if (picking.picked_column != -1 && test_human_move(picking.picked_column, picking.picked_row) == 0) {
            break;
        }
        // Not a legal square: nothing is shown, and the wait goes on.
    }
    record_human_move(picking.picked_column, picking.picked_row);
    remember_human_turn();
    hide_cursor();
    play_human_move();
    return finish_move();
}

bool computer_turn()
{
    flow.phase = Phase::Thinking;
    show_title(TitleState::Thinking);
    restart_tick_count();
    const SearchHooks hooks = game_search_hooks();
    count_root_moves(hooks);
    const SearchResult found = choose_computer_move(search.SearchLevel, hooks);
    record_computer_move(found.column, found.row, found.flips);
    wait_out_thinking_time();
    if (!found.has_move()) {
        show_title(TitleState::ComputerPasses);
        return pass_turn();
    }
    flow.phase = Phase::Computer;
    hide_cursor();
    play_computer_move();
    return finish_move();
}

void show_pass()
{
    flow.phase = Phase::Pass;
    change_cursor_shape(CURSOR_PASS);
    pause_ticks(PASS_TICKS);
    change_cursor_shape(CURSOR_ARROW);
}

void end_of_game()
{
    flow.phase = Phase::Over;
    show_title(TitleState::Over);
    // An ended game is not kept; a take back keeps it again.
    forget_kept_game();
    // A drawn game shows the smiling face, like a win.
    set_hidden_cursor_shape(rules.human_count >= rules.computer_count ? CURSOR_SMILE : CURSOR_FROWN);
    show_cursor();
    // Clicks on the board and the level buttons do nothing now, nor does the
    // hint; take back takes back the last turn, and the game goes on.
    drop_key_request();
    for (;;) {
        flow.awaiting_input = true;
        while (mouse.PendingButton == BUTTON_NONE && key_requests.pending == REQUEST_NONE) {
            platform::idle();
        }
        flow.awaiting_input = false;
        if (mouse.PendingButton != BUTTON_NONE) {
            dispatch_button();
        }
        if (take_key_request() == REQUEST_TAKE_BACK && take_back()) {
            return;
        }
    }
}

void dispatch_button()
{
    const std::uint16_t button = take_pending_button();
    if (button == BUTTON_CLOSE) {
        exit_to_dos(); // the window is going: no pressed button to show
    }
    hide_cursor();
    show_button_pressed(button, true);
    draw_panel();
    pause_ticks(PRESS_TICKS);
    show_button_pressed(button, false);
    draw_panel();
    forget_kept_game();
    if (button == BUTTON_QUIT) {
        exit_to_dos();
    }
    throw RestartGame{};
}

const char* phase_name(Phase phase)
{
    switch (phase) {
    case Phase::Title: return "title";
    case Phase::Intro: return "intro";
    case Phase::Human: return "human";
    case Phase::Thinking: return "thinking";
    case Phase::Computer: return "computer";
    case Phase::Pass: return "pass";
    case Phase::Over: return "over";
    }
    return "title";
}

} // namespace kalonde
