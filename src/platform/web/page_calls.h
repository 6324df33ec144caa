// The functions of page_library.js that the browser backend calls.
#pragma once

// What the page's buttons give kalonde_page_button_key (page_hook.js): take
// back and hint beside the picture, and the panel's buttons for players who
// cannot see the picture (page_logic.h gives each its key).
inline constexpr int KALONDE_PAGE_TAKE_BACK_BUTTON = 0;
inline constexpr int KALONDE_PAGE_HINT_BUTTON = 1;
inline constexpr int KALONDE_PAGE_NEW_GAME_BUTTON = 2;
inline constexpr int KALONDE_PAGE_QUIT_BUTTON = 3;
inline constexpr int KALONDE_PAGE_LEVEL_DOWN_BUTTON = 4;
inline constexpr int KALONDE_PAGE_LEVEL_UP_BUTTON = 5;

extern "C" {

// Places the canvas; 1 when it changed (and must be drawn again).
int kalonde_page_place(int x, int y, int width, int height);
// The canvas's box as the page shows it now, in the page's coordinates:
// left, top, width and height into box[0..3].
void kalonde_page_canvas_box(double* box);
// The stage is watched: kalonde_page_stage_resized() runs when its size changes.
void kalonde_page_observe_stage();
// The game's state in words, UTF-8, for the page's live region.
void kalonde_page_status(const char* text);
void kalonde_page_draw(const void* pixels);
void kalonde_page_show(int text);
void kalonde_page_print(const char* text, int length);
// A problem line, UTF-8, its newline added.
void kalonde_page_print_problem(const char* line);
// `played`: the game had started (the graphics mode was set).
void kalonde_page_ended(int code, int played);
// These two give the browser its turn and resume the program afterwards.
void kalonde_page_wait(int ms);
void kalonde_page_yield();
void kalonde_page_wake();
void kalonde_page_toggle_fullscreen();
// The record for the next visit in the browser's storage: keep `size`
// bytes (0 forgets them); read them back, returning their size, 0 for none
// or none usable (said in the console); a line for the console on why the
// game refused them.
void kalonde_page_keep(const void* bytes, int size);
int kalonde_page_kept(void* bytes, int capacity);
void kalonde_page_note_kept_refused(const char* why);
// 1 when one of the page's controls has the focus.
int kalonde_page_control_focused();
}
