// Placeholder definitions until the module is written. Delete when replaced.
#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
namespace kalonde {
const Board StartingBoard{};
const std::array<std::int16_t, BOARD_CELLS> SquareWeights{};
const std::array<DirectionStep, DIRECTIONS> DirectionSteps{};
Rules rules;
ComputerPlayer search;
GameFlow flow;
void build_score_board(ScoreBoard&) {}
FlipCounts scan_move(const ScoreBoard&, int, int, Side) { return {}; }
std::int16_t test_human_move(int, int) { return -1; }
void play_human_move() {}
void play_computer_move() {}
void count_discs() {}
int game_is_over() { return 0; }
std::int16_t search_human(const ScoreBoard&, SearchFrame*) { return 0; }
std::int16_t search_computer(const ScoreBoard&, SearchFrame*) { return 0; }
bool human_has_move() { return false; }
void count_root_moves() {}
void choose_computer_move() {}
unsigned classify_position(const ScoreBoard&) { return 0; }
void draw_progress_bar() {}
// flow.h declares this [[noreturn]], and returning from such a function is undefined behaviour, so
// the body loops instead of being left empty.
void run_game() { for (;;) {} }
void reset_game() {}
void fly_in() {}
void apply_zoom_option() {}
void human_turn() {}
void computer_turn() {}
void show_pass() {}
void end_of_game() {}
void dispatch_button() { for (;;) {} }
// The argument is ignored, so format_state writes phase=title whatever flow.phase holds.
const char* phase_name(Phase) { return "title"; }
} // namespace kalonde
