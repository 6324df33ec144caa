// The computer player's three searches of a game and its level.
#include "game/search.h"

#include "game/decision_search.h"
#include "game/exact_search.h"
#include "game/search_rules.h"

#include <algorithm>

namespace kalonde {

// Starts searches from the current board or from a given position, and owns the one shared record,
// computer_player, that the rest of the program reads through `search`. Each search goes through
// search_position, which hands it to the decision or the exact search. A search from the board
// first rebuilds root_score_board, and the fallback to a first legal move then reads that same
// position. count_root_moves has to run before the computer's search if the progress shown is to
// have a current total.
ComputerPlayer computer_player;
const ComputerPlayer& search = computer_player;

void reset_search()
{
    computer_player = ComputerPlayer{};
}

void reset_search_level()
{
    computer_player.SearchLevel = DEFAULT_SEARCH_LEVEL;
}

void change_search_level(int step)
{
    // The sum is an int, so a step past either end is cut back before narrowing: level 7 with step
    // 1 gives 8, stored as 7.
    computer_player.SearchLevel =
        static_cast<std::int16_t>(std::clamp(computer_player.SearchLevel + step, MIN_SEARCH_LEVEL, MAX_SEARCH_LEVEL));
}

namespace {

SearchResult search_position(Side side, const ScoreBoard& position, int level, const SearchHooks& hooks,
                             SearchKind kind)
{
    return kind == SearchKind::Exact ? exact::search_root(side, position, level, hooks)
                                     : decision::search_root(side, position, level, hooks);
}

// The side's first legal move in square order, into result; false when it
// has none.
bool first_legal_move(Side side, SearchResult& result)
{
    // Relies on search_from_board having just filled this for the same turn.
    const ScoreBoard& position = computer_player.root_score_board;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, side);
        // A single direction that turns discs makes the move legal.
        for (const std::int16_t count : flips) {
            if (count != 0) {
                result.column = static_cast<std::int16_t>(i % BOARD_SIDE);
                result.row = static_cast<std::int16_t>(i / BOARD_SIDE);
                result.flips = flips;
                return true;
            }
        }
    }
    return false;
}

} // namespace

SearchResult search_from_board(Side side, int level, const SearchHooks& hooks, SearchKind kind)
{
    build_score_board(computer_player.root_score_board);
    return search_position(side, computer_player.root_score_board, level, hooks, kind);
}

std::int16_t search_human(const ScoreBoard& position, int level, const SearchHooks& hooks)
{
    return search_position(Side::Human, position, level, hooks, SearchKind::Decision).value;
}

std::int16_t search_computer(const ScoreBoard& position, int level, const SearchHooks& hooks)
{
    return search_position(Side::Computer, position, level, hooks, SearchKind::Decision).value;
}

SearchResult human_has_move(const SearchHooks& hooks)
{
    return search_from_board(Side::Human, 1, hooks);
}

std::uint16_t count_root_moves(const SearchHooks& hooks)
{
    // While this is set, root_move_begun counts but does not call show_progress, as the total is
    // not known yet.
    computer_player.progress_counting = 1;
    computer_player.progress_done = 0;
    search_from_board(Side::Computer, 1, hooks);
    computer_player.progress_counting = 0;
    computer_player.progress_total = computer_player.progress_done;
    // search_from_board does not clear the count, so it is zeroed here for the next search: with 8
    // moves, that one reports 1 of 8 first.
    computer_player.progress_done = 0;
    return computer_player.progress_total;
}

SearchResult choose_computer_move(int level, const SearchHooks& hooks, SearchKind kind)
{
    SearchResult result = search_from_board(Side::Computer, level, hooks, kind);
    // The rules let a side pass only when it has no move: when every move
    // came back lost and none was taken, the first one is played.
    if (!result.has_move()) {
        // The returned bool can be ignored: without a legal move the column stays -1 and
        // has_move() still says false.
        first_legal_move(Side::Computer, result);
    }
    return result;
}

SearchResult suggest_human_move(int level, const SearchHooks& hooks, SearchKind kind)
{
    SearchResult result = search_from_board(Side::Human, level, hooks, kind);
    if (!result.has_move()) {
        first_legal_move(Side::Human, result);
    }
    return result;
}

} // namespace kalonde
