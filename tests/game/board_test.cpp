// The flip rule, the human's legality test, the played move with its
// animation order, and the end test.
#include "game_fixture.h"

#include "game/move_animation.h"
#include "platform/headless/headless.h"

#include <vector>

namespace {

using namespace kalonde;
using game_test::board_with;
using game_test::Disc;

constexpr std::uint8_t C = ComputerDisc;
constexpr std::uint8_t H = HumanDisc;

// Builds the counts for a move that flips in a single direction. The other entries are zero, and
// tests compare the whole array, so a stray flip in another direction fails too.
FlipCounts only(int direction, std::int16_t count)
{
    FlipCounts counts{};
    counts[direction] = count;
    return counts;
}

class BoardTest : public game_test::GameTest {};

TEST_F(BoardTest, OpeningMovesOfEachSideFlipOneDiscInOneDirection)
{
    struct Opening {
        Side side;
        int row, column, direction;
    };
    // The first human entry is row 3, column 5: direction 2 leads down over the computer's disc at
    // (4, 5) to the human's disc at (5, 5), so one disc flips.
    const Opening openings[] = {
        {Side::Human, 3, 5, 2},    {Side::Human, 4, 6, 4},    {Side::Human, 5, 3, 0},
        {Side::Human, 6, 4, 6},    {Side::Computer, 3, 4, 2}, {Side::Computer, 4, 3, 0},
        {Side::Computer, 5, 6, 4}, {Side::Computer, 6, 5, 6},
    };
    rules.board = StartingBoard;
    ScoreBoard position{};
    build_score_board(position);
    for (const Opening& o : openings) {
        SCOPED_TRACE(testing::Message() << "row " << o.row << " column " << o.column);
        // The tables here list row before column, but scan_move and test_human_move take the
        // column first.
        EXPECT_EQ(scan_move(position, o.column, o.row, o.side), only(o.direction, 1));
    }
    EXPECT_EQ(game_test::count_legal_moves(Side::Human), 4);
    EXPECT_EQ(game_test::count_legal_moves(Side::Computer), 4);

    // The legality test agrees: exactly the human's four squares.
    int legal = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        legal += test_human_move(i % BOARD_SIDE, i / BOARD_SIDE) == 0 ? 1 : 0;
    }
    EXPECT_EQ(legal, 4);
    // This call has to follow the loop. The loop ends on the empty corner square 99, which flips
    // nothing and leaves the counts at zero, so the move is tested again before its flips are
    // read.
    EXPECT_EQ(test_human_move(5, 3), 0);
    EXPECT_EQ(rules.human_flips, only(2, 1));
}

TEST_F(BoardTest, RunsFlipOnlyWhenClosedByOwnDiscOnTheBoard)
{
    struct Case {
        const char* name;
        Board board;
        Side side;
        int row, column;
        FlipCounts expected;
    };
    // The wrap cases place discs where adding the index step alone would find a closed run. From
    // row 3, column 9 (index 39) a step of 1 reaches the computer's disc at 40 and the human's at
    // 41, yet nothing may flip because they lie in the next row. An empty expected value means
    // zero in all directions.
    const Case cases[] = {
        {"run to the right edge", board_with({{5, 1, C}, {5, 2, C}, {5, 3, C}, {5, 4, C}, {5, 5, C}, {5, 6, C},
                                              {5, 7, C}, {5, 8, C}, {5, 9, C}}),
         Side::Human, 5, 0, {}},
        {"long run closed at the edge", board_with({{5, 1, C}, {5, 2, C}, {5, 3, C}, {5, 4, C}, {5, 5, C},
                                                    {5, 6, C}, {5, 7, C}, {5, 8, C}, {5, 9, H}}),
         Side::Human, 5, 0, only(0, 8)},
        {"column 9 does not wrap to the next row", board_with({{4, 0, C}, {4, 1, H}}), Side::Human, 3, 9, {}},
        {"column 0 does not wrap back to the row before", board_with({{4, 9, C}, {4, 8, H}}), Side::Human, 5, 0,
         {}},
        {"diagonal from column 0 does not wrap", board_with({{2, 9, C}, {3, 8, H}}), Side::Human, 2, 0, {}},
        {"row 0 ends at once upwards", board_with({{1, 5, C}, {2, 5, H}}), Side::Human, 0, 5, only(2, 1)},
        {"row 9 ends at once downwards", board_with({{8, 4, H}, {7, 4, C}, {9, 5, H}}), Side::Computer, 9, 4,
         only(6, 1)},
        {"gap before an own disc", board_with({{5, 1, C}, {5, 3, H}}), Side::Human, 5, 0, {}},
        {"own disc next to the target", board_with({{5, 1, H}, {5, 2, C}, {5, 3, H}}), Side::Human, 5, 0, {}},
        {"computer side sees human discs as opposing", board_with({{5, 1, H}, {5, 2, H}, {5, 3, C}}),
         Side::Computer, 5, 0, only(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules.board = c.board;
        ScoreBoard position{};
        build_score_board(position);
        EXPECT_EQ(scan_move(position, c.column, c.row, c.side), c.expected);
    }
}

TEST_F(BoardTest, ScoreBoardCarriesSignedWeights)
{
    // The sign tells the side, positive for the human and negative for the computer, and the size
    // is the weight of the square. An empty square is 0.
    rules.board = board_with({{0, 0, H}, {0, 1, C}, {4, 4, H}});
    ScoreBoard position{};
    build_score_board(position);
    EXPECT_EQ(position[0], 144);
    EXPECT_EQ(position[1], -12);
    EXPECT_EQ(position[44], 4);
    EXPECT_EQ(position[2], 0);

    // The total guards the whole weight table, of which the checks above touch three squares.
    int sum = 0;
    for (std::int16_t weight : SquareWeights) {
        sum += weight;
    }
    EXPECT_EQ(sum, 1444);
}

TEST_F(BoardTest, OccupiedSquareIsIllegalAndKeepsEarlierFlips)
{
    rules.board = StartingBoard;
    // These made-up counts tell apart a call that leaves the flips alone from one that clears
    // them. An occupied square returns before the counts are written, while an empty square
    // overwrites them even when the move is illegal.
    rules.human_flips = only(3, 7);
    EXPECT_EQ(test_human_move(4, 4), -1); // own disc
    EXPECT_EQ(test_human_move(5, 4), -1); // opposing disc
    EXPECT_EQ(rules.human_flips, only(3, 7));
    EXPECT_EQ(test_human_move(0, 0), -1); // empty but flips nothing
    EXPECT_EQ(rules.human_flips, FlipCounts{});
}

// Records every board shown while the move plays (the board changes only
// between frames, and each frame is followed by a wait).
std::vector<Board> shown_boards;
void record_board(bool blocking)
{
    // Several polls may see the same board, so a board is stored only when it differs from the
    // last one stored.
    if (blocking && (shown_boards.empty() || shown_boards.back() != rules.board)) {
        shown_boards.push_back(rules.board);
    }
}

// The cells that changed from one shown board to the next.
std::vector<int> changed_cells(const Board& before)
{
    // Cells are listed by the board on which they changed, and by index within one board. The list
    // is therefore the exact playing order as long as one cell changes per board, which the caller
    // checks through the number of boards.
    std::vector<int> order;
    Board previous = before;
    for (const Board& board : shown_boards) {
        for (int i = 0; i < BOARD_CELLS; ++i) {
            if (board[i] != previous[i]) {
                order.push_back(i);
            }
        }
        previous = board;
    }
    return order;
}

TEST_F(BoardTest, MoveFlipsEveryClosedRunInDirectionOrderNearestFirst)
{
    game_test::prepare_scene();
    // The human plays (5, 5): two discs to the right (direction 0), one down
    // (direction 2), one up-left (direction 5), and a run up (direction 6)
    // that meets a gap and flips nothing.
    const Board before = board_with({{5, 6, C}, {5, 7, C}, {5, 8, H}, {6, 5, C}, {7, 5, H}, {4, 4, C}, {3, 3, H},
                                     {4, 5, C}, {2, 5, H}});
    rules.board = before;
    // This call does more than check legality: it fills rules.human_flips, which play_human_move
    // then uses and clears. Without it there would be no flips to play.
    ASSERT_EQ(test_human_move(5, 5), 0);
    FlipCounts expected{};
    expected[0] = 2;
    expected[2] = 1;
    expected[5] = 1;
    EXPECT_EQ(rules.human_flips, expected);

    // Recording starts just before the move and the hook is taken off right after it, so the list
    // holds boards from this move alone.
    shown_boards.clear();
    platform::headless::set_polling_hook(record_board);
    const std::uint64_t ticks_before = platform::headless::ticks_delivered();
    rules.move_column = 5;
    rules.move_row = 5;
    play_human_move();
    const std::uint64_t ticks = platform::headless::ticks_delivered() - ticks_before;
    platform::headless::set_polling_hook(nullptr);

    // Square 55 is the played disc, then come 56 and 57 to the right, 65 below and 44 up-left.
    // That 44 comes last although its index is lowest shows that the order follows the directions.
    EXPECT_EQ(changed_cells(before), (std::vector<int>{55, 56, 57, 65, 44}));
    EXPECT_EQ(shown_boards.size(), 5u); // one frame per disc
    EXPECT_EQ(rules.human_flips, FlipCounts{});
    // Square 45 belongs to the run upwards, which stops at the empty square 35 and so keeps its
    // colour.
    EXPECT_EQ(rules.board[45], C);
    // This is a lower bound of 13 ticks, so a slower animation still passes.
    EXPECT_GE(ticks, 5u + 2u * 4u);

    count_discs();
    // The human starts with 4 discs, places 1 and turns 4, which makes 9. The computer drops from
    // 5 to 1.
    EXPECT_EQ(rules.human_count, 9);
    EXPECT_EQ(rules.computer_count, 1);
}

TEST_F(BoardTest, ComputerMovePlaysBestFlipsWithComputerDiscs)
{
    game_test::prepare_scene();
    rules.board = StartingBoard;
    rules.move_column = 4;
    rules.move_row = 3;
    // The flips are set by hand here, so the test needs no search. From row 3, column 4 one disc
    // turns downwards: square 34 is placed and 44 changes colour, which takes the computer from 2
    // discs to 4 and the human from 2 to 1.
    rules.best_flips = only(2, 1);
    play_computer_move();
    EXPECT_EQ(rules.board[34], C);
    EXPECT_EQ(rules.board[44], C);
    EXPECT_EQ(rules.best_flips, FlipCounts{});
    count_discs();
    EXPECT_EQ(rules.human_count, 1);
    EXPECT_EQ(rules.computer_count, 4);
}

TEST_F(BoardTest, GameIsOverOnFullBoardOrWhenOneSideHasNoDisc)
{
    // The mixed board has discs of both sides, so it can end the game only by being full. The
    // board of one side meets both conditions at once.
    Board full_mixed{};
    full_mixed.fill(H);
    full_mixed[17] = C;
    Board full_human{};
    full_human.fill(H);
    struct Case {
        const char* name;
        Board board;
        int over;
    };
    // The last case fixes a limit of game_is_over: it returns 0 when neither side can move but
    // both still have discs, so a caller cannot rely on it to detect a blocked position.
    const Case cases[] = {
        {"start", StartingBoard, 0},
        {"full board", full_mixed, 1},
        {"full board of one side", full_human, 1},
        {"no computer disc", board_with({{0, 0, H}}), 1},
        {"no human disc", board_with({{3, 3, C}, {3, 4, C}}), 1},
        {"neither can move but both have discs", board_with({{0, 0, H}, {9, 9, C}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules.board = c.board;
        EXPECT_EQ(game_is_over(), c.over);
    }
}

} // namespace
