// The computer player's three searches of a game, its level, and the choice
// of the compiled copy of the node searches and of the threads the
// computer's search runs on.
#include "game/search.h"

#include "game/search_context.h"
#include "game/search_memo.h"
#include "game/search_small_memo.h"
#include "game/search_threads.h"

#include <algorithm>
#include <thread>

namespace kalonde {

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
    computer_player.SearchLevel =
        static_cast<std::int16_t>(std::clamp(computer_player.SearchLevel + step, MIN_SEARCH_LEVEL, MAX_SEARCH_LEVEL));
}

namespace {

// The main line's own search records, and its small memo.
SearchContext main_line;
small_memo::Table main_line_small_memo;
// What the memo did in the last search.
MemoCounts memo_counts;

const NodeSearches* chosen_copy()
{
    const NodeSearches* wide = avx2_node_searches();
    return wide != nullptr ? wide : &PORTABLE_NODE_SEARCHES;
}

const NodeSearches* copy_in_use = chosen_copy();

SearchPosition position_of(const ScoreBoard& cells)
{
    SearchPosition position;
    int sum = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        sum += cells[i];
        if (cells[i] > 0) {
            position.human |= bitboard::square_bit(i);
        } else if (cells[i] < 0) {
            position.computer |= bitboard::square_bit(i);
        }
    }
    position.score = static_cast<std::int16_t>(sum);
    return position;
}

// A search of the position with side S to move at `level`, on the main
// line, into `result` (move, value and nodes).
void main_line_search(Side side, const ScoreBoard& position, int level, const SearchHooks& hooks,
                      SearchResult& result)
{
    // The frames are made for the deepest level.
    level = std::clamp(level, MIN_SEARCH_LEVEL, MAX_SEARCH_LEVEL);
    main_line.hooks = hooks;
    main_line.level = static_cast<std::int16_t>(level);
    main_line.search_depth = 0;
    const std::uint64_t before = computer_player.nodes;
    main_line.nodes = before;
    main_line.recorded_square = -1;
    main_line.root_position = position_of(position);
    main_line.polls = 0;
    main_line.memo_on = memo::in_use();
    main_line.memo_counts = {};
    memo::begin_search();
    const NodeSearches& searches = node_searches();
    result.value = side == Side::Human ? searches.main_human(main_line, main_line.root_position)
                                       : searches.main_computer(main_line, main_line.root_position);
    result.nodes = main_line.nodes - before;
    computer_player.nodes = main_line.nodes;
    computer_player.search_depth = 0;
    memo_counts = main_line.memo_counts;
    if (main_line.recorded_square != -1) {
        result.column = static_cast<std::int16_t>(main_line.recorded_square % BOARD_SIDE);
        result.row = static_cast<std::int16_t>(main_line.recorded_square / BOARD_SIDE);
        result.flips = main_line.recorded_flips;
    }
}

// A search of side S from the current Board at `level`: on the search
// threads when they take it, else on the main line.
SearchResult search_board(Side side, int level, const SearchHooks& hooks)
{
    level = std::clamp(level, MIN_SEARCH_LEVEL, MAX_SEARCH_LEVEL);
    build_score_board(computer_player.root_score_board);
    SearchResult result;
    if (side == Side::Computer &&
        split_search::search_computer_root(position_of(computer_player.root_score_board), level, hooks, result)) {
        memo_counts = split_search::memo_counts();
        return result;
    }
    main_line_search(side, computer_player.root_score_board, level, hooks, result);
    return result;
}

// The side's first legal move in square order, into result; false when it
// has none.
bool first_legal_move(Side side, SearchResult& result)
{
    const ScoreBoard& position = computer_player.root_score_board;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, side);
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

const NodeSearches& node_searches()
{
    return *copy_in_use;
}

bool select_node_search_copy(NodeSearchCopy copy)
{
    const NodeSearches* wanted = copy == NodeSearchCopy::Avx2 ? avx2_node_searches() : &PORTABLE_NODE_SEARCHES;
    if (wanted == nullptr) {
        return false;
    }
    copy_in_use = wanted;
    return true;
}

NodeSearchCopy node_search_copy()
{
    return copy_in_use == &PORTABLE_NODE_SEARCHES ? NodeSearchCopy::Portable : NodeSearchCopy::Avx2;
}

int start_search_threads(int count, const SearchStorage& storage)
{
    if (count <= 0) {
        count = static_cast<int>(std::thread::hardware_concurrency());
    }
    // The threads that use the table end before it is made again.
    split_search::start(1, storage);
    memo::make_table(storage.memo_bytes, storage.memo_children);
    main_line_small_memo.make(storage.small_memo_bytes);
    main_line.small_table = &main_line_small_memo;
    return split_search::start(count, storage);
}

MemoFigures last_memo_figures()
{
    return {memo_counts.lookups, memo_counts.hits, memo_counts.replayed, memo::entries()};
}

int search_threads()
{
    return split_search::count();
}

std::int16_t search_human(const ScoreBoard& position, int level, const SearchHooks& hooks)
{
    SearchResult result;
    main_line_search(Side::Human, position, level, hooks, result);
    return result.value;
}

std::int16_t search_computer(const ScoreBoard& position, int level, const SearchHooks& hooks)
{
    SearchResult result;
    main_line_search(Side::Computer, position, level, hooks, result);
    return result.value;
}

SearchResult human_has_move(const SearchHooks& hooks)
{
    return search_board(Side::Human, 1, hooks);
}

std::uint16_t count_root_moves(const SearchHooks& hooks)
{
    computer_player.progress_counting = 1;
    computer_player.progress_done = 0;
    search_board(Side::Computer, 1, hooks);
    computer_player.progress_counting = 0;
    computer_player.progress_total = computer_player.progress_done;
    computer_player.progress_done = 0;
    return computer_player.progress_total;
}

SearchResult choose_computer_move(int level, const SearchHooks& hooks)
{
    SearchResult result = search_board(Side::Computer, level, hooks);
    // The rules let a side pass only when it has no move: when every move
    // came back lost and none was taken, the first one is played.
    if (!result.has_move()) {
        first_legal_move(Side::Computer, result);
    }
    return result;
}

} // namespace kalonde
