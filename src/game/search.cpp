// The computer player's three searches of a game, the progress bar, and the
// choice of the compiled copy of the node searches and of the threads the
// computer's search runs on.
#include "game/search.h"

#include "game/search_context.h"
#include "game/search_hooks.h"
#include "game/search_threads.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"

#include <cstdlib>
#include <thread>

namespace kalonde {

ComputerPlayer search;

void reset_search()
{
    search = ComputerPlayer{};
}

namespace {

constexpr unsigned HAS_EMPTY = 1;
constexpr unsigned HAS_HUMAN = 2;
constexpr unsigned HAS_COMPUTER = 4;

constexpr std::uint8_t PROGRESS_EDGE_COLOUR = 246;
constexpr std::uint8_t PROGRESS_MIDDLE_COLOUR = 248;

// The main line's own search records.
SearchContext main_line;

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

// A node search of side S on the main line from a ScoreBoard, at
// search.search_depth and search.SearchLevel.
std::int16_t main_line_search(Side side, const ScoreBoard& parent, SearchFrame* parent_frame, int depth, int level)
{
    main_line.level = static_cast<std::int16_t>(level);
    main_line.search_depth = static_cast<std::int16_t>(depth);
    main_line.nodes = search.nodes;
    main_line.recorded_square = -1;
    main_line.root_position = position_of(parent);
    const NodeSearches& searches = node_searches();
    const std::int16_t value = side == Side::Human
                                   ? searches.main_human(main_line, main_line.root_position, parent_frame)
                                   : searches.main_computer(main_line, main_line.root_position, parent_frame);
    search.nodes = main_line.nodes;
    search.search_depth = static_cast<std::int16_t>(depth);
    return value;
}

// A search of side S from the current Board at `level`: on the search
// threads when they take it, else on the main line.
SearchResult search_board(Side side, int level)
{
    rules.move_column = -1; // none recorded while the search runs
    build_score_board(search.root_score_board);
    SearchResult result;
    if (side == Side::Computer &&
        split_search::search_computer_root(position_of(search.root_score_board), level, result)) {
        return result;
    }
    const std::uint64_t before = search.nodes;
    result.value = main_line_search(side, search.root_score_board, nullptr, 0, level);
    result.nodes = search.nodes - before;
    if (main_line.recorded_square != -1) {
        result.column = static_cast<std::int16_t>(main_line.recorded_square % BOARD_SIDE);
        result.row = static_cast<std::int16_t>(main_line.recorded_square / BOARD_SIDE);
        result.flips = main_line.recorded_flips;
    }
    return result;
}

// Puts SearchLevel back however the search that changed it ends.
class ScopedLevel {
public:
    explicit ScopedLevel(std::int16_t level) : saved_(search.SearchLevel) { search.SearchLevel = level; }
    ~ScopedLevel() { search.SearchLevel = saved_; }
    ScopedLevel(const ScopedLevel&) = delete;
    ScopedLevel& operator=(const ScopedLevel&) = delete;

private:
    std::int16_t saved_;
};

void record(const SearchResult& result)
{
    rules.move_column = result.column;
    if (result.column != -1) {
        rules.move_row = result.row;
        rules.best_flips = result.flips;
    }
}

// The side's first legal move in square order, into result; false when it
// has none.
bool first_legal_move(Side side, SearchResult& result)
{
    const ScoreBoard& position = search.root_score_board;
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

int start_search_threads(int count)
{
    if (count <= 0) {
        count = static_cast<int>(std::thread::hardware_concurrency());
    }
    return split_search::start(count);
}

int search_threads()
{
    return split_search::count();
}

int search_threads_from_environment()
{
    const char* text = std::getenv("KALONDE_THREADS");
    if (text == nullptr) {
        return 0;
    }
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && count > 0 && count < 1000 ? static_cast<int>(count) : 0;
}

std::int16_t search_human(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    return main_line_search(Side::Human, parent, parent_frame, search.search_depth, search.SearchLevel);
}

std::int16_t search_computer(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    return main_line_search(Side::Computer, parent, parent_frame, search.search_depth, search.SearchLevel);
}

unsigned classify_position(const ScoreBoard& position)
{
    unsigned flags = 0;
    for (std::int16_t cell : position) {
        if (cell == 0) {
            flags |= HAS_EMPTY;
        } else if (cell > 0) {
            flags |= HAS_HUMAN;
        } else {
            flags |= HAS_COMPUTER;
        }
    }
    return flags;
}

bool human_has_move()
{
    // At level 1 every answer is an ordinary sum, so the first legal move is
    // always recorded: the test is exact.
    const ScopedLevel level(1);
    search.search_depth = 0;
    const SearchResult result = search_board(Side::Human, search.SearchLevel);
    record(result);
    return result.column != -1;
}

void count_root_moves()
{
    search.progress_counting = 1;
    search.progress_done = 0;
    {
        const ScopedLevel level(1);
        search.search_depth = 0;
        record(search_board(Side::Computer, search.SearchLevel));
    }
    search.progress_counting = 0;
    search.progress_total = search.progress_done;
    search.progress_done = 0;
}

SearchResult choose_computer_move()
{
    search.search_depth = 0;
    SearchResult result = search_board(Side::Computer, search.SearchLevel);
    // The rules let a side pass only when it has no move: when every move
    // came back lost and none was taken, the first one is played.
    if (result.column == -1) {
        first_legal_move(Side::Computer, result);
    }
    record(result);
    return result;
}

void draw_progress_bar()
{
    hide_cursor();
    const std::uint32_t length =
        static_cast<std::uint32_t>(search.progress_done) * PROGRESS_LENGTH / search.progress_total;
    std::uint8_t* screen = platform::screen_memory();
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t x = PROGRESS_X + i;
        screen[PROGRESS_Y * platform::SCREEN_WIDTH + x] = PROGRESS_EDGE_COLOUR;
        screen[(PROGRESS_Y + 1) * platform::SCREEN_WIDTH + x] = PROGRESS_MIDDLE_COLOUR;
        screen[(PROGRESS_Y + 2) * platform::SCREEN_WIDTH + x] = PROGRESS_EDGE_COLOUR;
    }
    show_cursor();
}

} // namespace kalonde
