// The search's disc masks against the board's flip rule: for every empty
// square of many positions, both sides, the moves found per direction, the
// turned discs and their weights must agree with scan_move.
#include "game_fixture.h"

#include "game/bitboard.h"

#include <utility>
#include <vector>

namespace {

using namespace kalonde;
using namespace kalonde::bitboard;

// The run templates below are chosen by direction number, while their expected values come from
// DirectionSteps, so both tables must list the directions in the same order.
TEST(BitboardTest, StepsFollowTheDirectionTable)
{
    for (int d = 0; d < DIRECTIONS; ++d) {
        EXPECT_EQ(STEP[d], DirectionSteps[d].index_step) << "direction " << d;
    }
}

// A turning run in direction D: its discs and their weight from the run's end.
template <int D>
void expect_run(int target, Mask opposing, const FlipCounts& expected)
{
    // A direction that turns nothing has no closing disc, so there is no run to compare.
    if (expected[D] == 0) {
        return;
    }
    Mask discs = 0;
    int weight = 0;
    // Counting starts at 1 because the target square itself is not part of the run.
    for (int n = 1; n <= expected[D]; ++n) {
        const int square = target + n * DirectionSteps[D].index_step;
        discs |= square_bit(square);
        weight += SquareWeights[square];
    }
    const int end = run_end<D>(target, opposing);
    // The end is the mover's own disc just past the last turned one: from target 35 with a step of
    // 10 and two turned discs, the run is 45 and 55 and the end is 65.
    EXPECT_EQ(end, target + (expected[D] + 1) * DirectionSteps[D].index_step) << "direction " << D;
    EXPECT_TRUE(run_between<D>(target, end) == discs) << "direction " << D;
    EXPECT_EQ(run_weight<D>(target, end), weight) << "direction " << D;
}

// The direction is a template argument, which a loop variable cannot supply, so the fold
// expression makes one call for each number in the sequence.
template <int... D>
void expect_runs(std::integer_sequence<int, D...>, int target, Mask opposing, const FlipCounts& expected)
{
    (expect_run<D>(target, opposing, expected), ...);
}

class BitboardFlipTest : public game_test::GameTest {};

TEST_F(BitboardFlipTest, MovesAndTurnedDiscsMatchTheFlipRule)
{
    // Seeded games at every stage, plus discs along the edges and corners.
    std::vector<Board> boards;
    // 7 and 90 share no factor, so the forty seeds give forty different second arguments: seed 12
    // gives 84, seed 13 wraps round to 1.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        boards.push_back(game_test::random_position(seed, static_cast<int>(seed * 7 % 90)));
    }
    // Indexes 8 to 11 hold discs in sequence though 9 and 10 lie on different rows, so a run that
    // did not stop at the board's edge would show up here.
    boards.push_back(game_test::board_with({{0, 8, HumanDisc}, {0, 9, ComputerDisc}, {1, 0, ComputerDisc},
                                            {1, 1, HumanDisc}, {9, 0, HumanDisc}, {8, 1, ComputerDisc},
                                            {9, 8, ComputerDisc}, {9, 9, HumanDisc}}));
    for (std::size_t b = 0; b < boards.size(); ++b) {
        // build_score_board is given only its output, so the position has to reach it through
        // rules.board.
        rules.board = boards[b];
        ScoreBoard cells{};
        build_score_board(cells);
        Mask human = 0;
        Mask computer = 0;
        for (int i = 0; i < BOARD_CELLS; ++i) {
            // The sign of a cell tells the owner: positive is human, negative is computer, zero is
            // empty.
            human |= cells[i] > 0 ? square_bit(i) : 0;
            computer |= cells[i] < 0 ? square_bit(i) : 0;
        }
        for (Side side : {Side::Human, Side::Computer}) {
            const Mask own = side == Side::Human ? human : computer;
            const Mask opposing = side == Side::Human ? computer : human;
            Mask by_direction[DIRECTIONS];
            // This also fills by_direction, which move_flips and the per-direction checks below
            // rely on.
            const Mask moves = moves_by_direction(own, opposing, by_direction);
            for (int i = 0; i < BOARD_CELLS; ++i) {
                if (cells[i] != 0) {
                    EXPECT_EQ(moves & square_bit(i), Mask{0});
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "board " << b << " square " << i << " human " << (side == Side::Human));
                // Column goes before row: square 35 is passed as 5, 3.
                const FlipCounts expected = scan_move(cells, i % BOARD_SIDE, i / BOARD_SIDE, side);
                EXPECT_EQ((moves & square_bit(i)) != 0, expected != FlipCounts{});
                // Checked for squares without a move too, where all the counts must be zero.
                EXPECT_EQ(flip_counts_of_move(i, own, opposing), expected);
                if ((moves & square_bit(i)) != 0) {
                    // The turned discs as a mask, and what the move adds to
                    // the mover's score: its square and twice the turned.
                    int gain = 0;
                    const Mask flips = move_flips(i, by_direction, opposing, gain);
                    int weight = SquareWeights[i];
                    Mask turned = 0;
                    for (int d = 0; d < DIRECTIONS; ++d) {
                        for (int n = 1; n <= expected[d]; ++n) {
                            const int square = i + n * DirectionSteps[d].index_step;
                            turned |= square_bit(square);
                            // A turned disc counts twice, as the opponent loses it and the mover
                            // gains it: a square of weight 10 turning discs of 3 and 4 gains 10 +
                            // 6 + 8 = 24.
                            weight += 2 * SquareWeights[square];
                        }
                    }
                    EXPECT_TRUE(flips == turned);
                    EXPECT_EQ(gain, weight);
                }
                for (int d = 0; d < DIRECTIONS; ++d) {
                    // The combined moves mask would hide a move credited to the wrong direction,
                    // so each direction is compared separately.
                    EXPECT_EQ((by_direction[d] & square_bit(i)) != 0, expected[d] != 0) << "direction " << d;
                }
                expect_runs(std::make_integer_sequence<int, DIRECTIONS>{}, i, opposing, expected);
            }
        }
    }
}

} // namespace
