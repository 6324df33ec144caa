// The computer player: chosen moves and values, passes, bounds, the rare
// recorded pass, the cut-off against a plain look-ahead, and the progress bar.
#include "game_fixture.h"

#include "frame/startup.h"
#include "platform/platform.h"

#include <utility>
#include <vector>

namespace {

using namespace kalonde;
using game_test::board_with;

constexpr std::uint8_t C = ComputerDisc;
constexpr std::uint8_t H = HumanDisc;

struct Result {
    int row, column, value;
    std::uint64_t nodes;
};

// The hooks the game gives its searches.
SearchHooks game_hooks()
{
    return {&mouse.PendingButton, dispatch_button, draw_progress_bar};
}

class SearchTest : public game_test::GameTest {
protected:
    // A computer turn's searches as the game runs them, with the tie-break
    // bit held.
    Result computer_moves(const Board& board, int level, int bit, SearchKind kind = SearchKind::Decision)
    {
        rules.board = board;
        rules.move_column = 9;
        rules.move_row = 9;
        rules.best_flips = FlipCounts{1, 2, 3, 4, 5, 6, 7, 8};
        timer.TieBreakCounter = static_cast<std::uint16_t>(bit);
        count_root_moves(game_hooks());
        const std::uint64_t nodes_before = search.nodes;
        const SearchResult result = choose_computer_move(level, game_hooks(), kind);
        EXPECT_EQ(result.nodes, search.nodes - nodes_before);
        // The searches write none of the rules' records: the flow records
        // the move from the result.
        EXPECT_EQ(rules.board, board);
        EXPECT_EQ(rules.move_column, 9);
        EXPECT_EQ(rules.move_row, 9);
        EXPECT_EQ(rules.best_flips, (FlipCounts{1, 2, 3, 4, 5, 6, 7, 8}));
        last = result;
        return {result.row, result.column, result.value, result.nodes};
    }

    SearchResult last;
};

Board after_opening()
{
    Board board = StartingBoard;
    board[35] = HumanDisc; // row 3 column 5
    board[45] = HumanDisc;
    return board;
}

TEST_F(SearchTest, AnswersToTheOpeningAtRow3Column5)
{
    struct Case {
        int level, bit, row, column, value;
    };
    const Case cases[] = {
        {1, 0, 3, 4, 0},
        {1, 1, 5, 6, 0},
        {2, 0, 3, 6, 12},
        {2, 1, 5, 6, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " bit " << c.bit);
        const Result r = computer_moves(after_opening(), c.level, c.bit);
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.value, c.value);
    }
    EXPECT_EQ(search.progress_total, 3);
}

TEST_F(SearchTest, PassUsesUpOnePly)
{
    // The computer has a disc but no move; the human's only move takes it.
    const Board board = board_with({{0, 0, H}, {0, 1, C}});
    struct Case {
        int level, value;
    };
    const Case cases[] = {
        {1, 144 - 12},      // the pass reaches the scoring depth at once
        {2, 144 + 12 + 24}, // the human's move is scored
        {3, SCORE_BOUND},   // then the computer has no disc left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        const Result r = computer_moves(board, c.level, 0);
        EXPECT_EQ(r.column, -1);
        EXPECT_EQ(r.value, c.value);
    }
}

TEST_F(SearchTest, WhenNeitherSideCanMovePassesAlternateToTheScoringDepth)
{
    const Board board = board_with({{0, 0, H}, {5, 5, C}});
    for (int level = MIN_SEARCH_LEVEL; level <= MAX_SEARCH_LEVEL; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const Result r = computer_moves(board, level, 1);
        EXPECT_EQ(r.column, -1);
        EXPECT_EQ(r.value, 144 - 4);
        // The original search enters one node per ply, the scored one too.
        EXPECT_EQ(computer_moves(board, level, 1, SearchKind::Exact).nodes, static_cast<std::uint64_t>(level + 1));
    }
}

TEST_F(SearchTest, FullBoardIsScoredAtOnceAtAnyDepth)
{
    Board full{};
    full.fill(H);
    full[0] = C;
    const Result root = computer_moves(full, 5, 0);
    EXPECT_EQ(root.column, -1);
    EXPECT_EQ(root.value, 1444 - 2 * 144);
    EXPECT_EQ(root.nodes, 1u);

    // The computer's one move fills the board; the next ply scores it.
    Board last_square{};
    last_square.fill(H);
    last_square[0] = Empty;
    last_square[2] = C;
    const Result inner = computer_moves(last_square, 5, 0);
    EXPECT_EQ(inner.row, 0);
    EXPECT_EQ(inner.column, 0);
    EXPECT_EQ(inner.value, 1444 - 2 * (144 + 12 + 24));
    EXPECT_EQ(inner.nodes, 2u);
}

TEST_F(SearchTest, SideWithoutDiscsIsWorthTheBound)
{
    ScoreBoard position{};
    rules.board = board_with({{4, 4, C}, {4, 5, C}});
    build_score_board(position);
    EXPECT_EQ(search_human(position, 3), -SCORE_BOUND);

    rules.board = board_with({{4, 4, H}, {4, 5, H}});
    build_score_board(position);
    EXPECT_EQ(search_computer(position, 3), SCORE_BOUND);
}

// Two computer moves, (1, 3) and (3, 1), each lengthening the computer's
// only line to three discs that the human's answer at (1, 0) or (0, 1) takes
// whole: every root move comes back with +10000.
Board every_move_loses_all_discs()
{
    return board_with({{1, 1, C}, {1, 2, H}, {2, 1, H}, {1, 4, H}, {4, 1, H}});
}

TEST_F(SearchTest, EveryRootMoveLosingAllDiscsStillPlaysAMove)
{
    rules.board = every_move_loses_all_discs();
    ASSERT_EQ(game_test::count_legal_moves(Side::Computer), 2);

    // With the bit at 1 the search itself takes the last of the equal moves.
    const Result taken = computer_moves(every_move_loses_all_discs(), 3, 1);
    EXPECT_EQ(taken.row, 3);
    EXPECT_EQ(taken.column, 1);
    EXPECT_EQ(taken.value, SCORE_BOUND);
    EXPECT_EQ(last.flips, (FlipCounts{0, 0, 0, 0, 0, 0, 1, 0}));

    // With the bit at 0 the search takes none and searches a pass instead:
    // its value is the human's two-ply search of the same position. The
    // computer plays its first legal move all the same.
    const Result first = computer_moves(every_move_loses_all_discs(), 3, 0);
    EXPECT_EQ(first.row, 1);
    EXPECT_EQ(first.column, 3);
    EXPECT_EQ(last.flips, (FlipCounts{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(search.progress_done, 2); // the bar as the search drew it
    ScoreBoard position{};
    build_score_board(position);
    const std::uint64_t nodes_before = search.nodes;
    EXPECT_EQ(first.value, search_human(position, 2));
    // The root, its two moves' subtrees and the pass's.
    EXPECT_GT(first.nodes, search.nodes - nodes_before + 2);
}

// A plain look-ahead with the same rules but no cut-off: the one-level
// cut-off must change neither the value nor the recorded move.
std::int16_t plain_search(Side side, const ScoreBoard& position, int depth, int level, bool bit, int* move)
{
    int sum = 0;
    bool empty = false, own = false;
    for (std::int16_t cell : position) {
        sum += cell;
        empty = empty || cell == 0;
        own = own || (side == Side::Human ? cell > 0 : cell < 0);
    }
    if (depth == level) {
        return static_cast<std::int16_t>(sum);
    }
    const Side other = side == Side::Human ? Side::Computer : Side::Human;
    const std::int16_t start = side == Side::Human ? -SCORE_BOUND : SCORE_BOUND;
    std::int16_t best = start;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % 10, i / 10, side);
        bool legal = false;
        ScoreBoard child = position;
        const std::int16_t sign = side == Side::Human ? 1 : -1;
        child[i] = static_cast<std::int16_t>(sign * SquareWeights[i]);
        for (int d = 0; d < DIRECTIONS; ++d) {
            legal = legal || flips[d] != 0;
            for (int n = 1; n <= flips[d]; ++n) {
                const int at = i + n * DirectionSteps[d].index_step;
                child[at] = static_cast<std::int16_t>(sign * SquareWeights[at]);
            }
        }
        if (!legal) {
            continue;
        }
        const std::int16_t v = plain_search(other, child, depth + 1, level, bit, nullptr);
        const bool better = side == Side::Human ? v > best : v < best;
        if (better || (v == best && bit)) {
            best = v;
            if (move != nullptr) {
                *move = i;
            }
        }
    }
    if (best != start) {
        return best;
    }
    if (!empty) {
        return static_cast<std::int16_t>(sum);
    }
    if (!own) {
        return start;
    }
    return plain_search(other, position, depth + 1, level, bit, nullptr);
}

TEST_F(SearchTest, CutOffKeepsTheValueAndTheMoveOfAPlainLookAhead)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Board board = game_test::random_position(seed, static_cast<int>(4 + 5 * seed));
        for (int level = 1; level <= 4; ++level) {
            for (int bit = 0; bit <= 1; ++bit) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " level " << level << " bit " << bit);
                const Result r = computer_moves(board, level, bit);
                ScoreBoard position{};
                build_score_board(position);
                int move = -1;
                const std::int16_t value = plain_search(Side::Computer, position, 0, level, bit != 0, &move);
                EXPECT_EQ(r.value, value);
                EXPECT_EQ(r.column == -1 ? -1 : r.row * 10 + r.column, move);
            }
        }
    }
}

TEST_F(SearchTest, SamePositionAndLevelGiveTheSameMoveWithTheBitHeld)
{
    const Board board = game_test::random_position(7, 20);
    const Result first = computer_moves(board, 4, 0);
    const Result second = computer_moves(board, 4, 0);
    EXPECT_NE(first.column, -1);
    EXPECT_EQ(first.row, second.row);
    EXPECT_EQ(first.column, second.column);
    EXPECT_EQ(first.value, second.value);
    EXPECT_EQ(first.nodes, second.nodes);
}

TEST_F(SearchTest, HumanHasMoveIsExactAndKeepsTheLevel)
{
    std::vector<Board> boards = {StartingBoard, board_with({{0, 0, C}, {0, 1, H}}),
                                 board_with({{0, 0, H}, {9, 9, C}})};
    for (unsigned seed = 1; seed <= 10; ++seed) {
        boards.push_back(game_test::random_position(seed, static_cast<int>(10 * seed)));
    }
    change_search_level(+3);
    for (const Board& board : boards) {
        rules.board = board;
        EXPECT_EQ(human_has_move(game_hooks()).has_move(), game_test::count_legal_moves(Side::Human) != 0);
        EXPECT_EQ(search.SearchLevel, 6);
    }
}

TEST_F(SearchTest, RootMoveCountMatchesTheComputersLegalMoves)
{
    std::vector<Board> boards = {StartingBoard, after_opening(), board_with({{0, 0, H}, {0, 1, C}})};
    for (unsigned seed = 1; seed <= 10; ++seed) {
        boards.push_back(game_test::random_position(seed, static_cast<int>(9 * seed)));
    }
    change_search_level(+2);
    for (const Board& board : boards) {
        rules.board = board;
        const int legal = game_test::count_legal_moves(Side::Computer);
        EXPECT_EQ(count_root_moves(game_hooks()), legal);
        EXPECT_EQ(search.progress_total, legal);
        EXPECT_EQ(search.progress_done, 0);
        EXPECT_EQ(search.progress_counting, 0);
        EXPECT_EQ(search.SearchLevel, 5);
    }
}

int bar_length()
{
    const std::uint8_t* screen = platform::screen_memory();
    int length = 0;
    while (TROUGH_X + length < platform::SCREEN_WIDTH &&
           screen[TROUGH_Y * platform::SCREEN_WIDTH + TROUGH_X + length] == 246) {
        EXPECT_EQ(screen[(TROUGH_Y + 1) * platform::SCREEN_WIDTH + TROUGH_X + length], 248);
        EXPECT_EQ(screen[(TROUGH_Y + 2) * platform::SCREEN_WIDTH + TROUGH_X + length], 246);
        ++length;
    }
    return length;
}

// Each root move begun draws the bar at its share of the moves counted.
std::vector<std::pair<int, int>> bar_drawings;

void note_bar(std::uint16_t done, std::uint16_t total)
{
    bar_drawings.emplace_back(done, total);
    draw_progress_bar(done, total);
}

TEST_F(SearchTest, ProgressBarGrowsByRootMovesBegun)
{
    std::fill_n(platform::screen_memory(), platform::SCREEN_BYTES, 0);
    rules.board = after_opening();
    bar_drawings.clear();
    SearchHooks hooks = game_hooks();
    hooks.show_progress = note_bar;
    EXPECT_EQ(count_root_moves(hooks), 3);
    EXPECT_TRUE(bar_drawings.empty()); // counting draws nothing
    EXPECT_EQ(bar_length(), 0);
    choose_computer_move(3, hooks);
    EXPECT_EQ(bar_drawings, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(search.progress_done, search.progress_total);
    // A real search ends with the bar full, having counted every root move.
    EXPECT_EQ(bar_length(), TROUGH_LENGTH);
}

TEST_F(SearchTest, PressedButtonAbandonsTheSearchAtTheNextHumanNode)
{
    rules.board = after_opening();
    count_root_moves(game_hooks());
    mouse.PendingButton = BUTTON_NEW_GAME;
    EXPECT_THROW(choose_computer_move(4, game_hooks()), RestartGame);
    EXPECT_EQ(rules.move_column, -1);   // nothing was recorded
    EXPECT_EQ(search.progress_done, 1); // abandoned inside the first root move
    EXPECT_EQ(mouse.PendingButton, BUTTON_NONE);

    mouse.PendingButton = BUTTON_QUIT;
    try {
        choose_computer_move(4, game_hooks());
        ADD_FAILURE() << "quit did not end the program";
    } catch (const platform::ProgramTerminated& end) {
        EXPECT_EQ(end.code, EXIT_CODE);
    }
}

} // namespace
