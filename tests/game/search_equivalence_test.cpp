// The game's decision search against the node-exact search, which searches as
// the original did, node by node: on every position both must play the same
// move with the same turned discs, give the same value, begin the same root
// moves (the progress bar) and read the tie-break bit as often, under the bit
// held at 0, at 1, and under sequences of bits. The positions: the benchmark
// suite at every level (against the node-exact answers kept in
// data/suite_answers.txt, themselves checked against the live search at the
// cheaper levels), positions from random games, late positions and positions
// where a side is close to losing all its discs (where the rule for a node
// without a move decides), and hand-picked positions for that rule.
#include "game_fixture.h"

#include "frame/startup.h"
#include "platform/headless/headless.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kalonde;
using game_test::board_with;

constexpr std::uint8_t C = ComputerDisc;
constexpr std::uint8_t H = HumanDisc;

// The tie-break bits of a search: digit k for the k-th comparison of equal
// values at the root, starting again after the last.
struct TieBits {
    std::string digits = "0";
    std::size_t next = 0;
    int reads = 0;
};
TieBits tie_bits;

std::uint16_t next_tie_bit()
{
    const char digit = tie_bits.digits[tie_bits.next];
    tie_bits.next = (tie_bits.next + 1) % tie_bits.digits.size();
    ++tie_bits.reads;
    return digit == '1' ? 1 : 0;
}

// The progress bar's drawings, each with one root move more than the last.
std::uint16_t bar_drawings = 0;

void count_bar(std::uint16_t done, std::uint16_t total)
{
    ++bar_drawings;
    EXPECT_EQ(done, bar_drawings);
    EXPECT_EQ(total, search.progress_total);
}

SearchHooks game_hooks()
{
    return {&mouse.PendingButton, dispatch_button, count_bar, next_tie_bit};
}

struct Outcome {
    int row = -1;
    int column = -1;
    int value = 0;
    FlipCounts flips{};
    int root_moves = 0;
    int tie_reads = 0;
};

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.row == b.row && a.column == b.column && a.value == b.value && a.flips == b.flips &&
           a.root_moves == b.root_moves && a.tie_reads == b.tie_reads;
}

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "move (" << o.row << ", " << o.column << ") value " << o.value << " flips";
    for (std::int16_t count : o.flips) {
        out << ' ' << count;
    }
    return out << ", " << o.root_moves << " root moves, " << o.tie_reads << " tie-break reads";
}

// A computer turn's searches as the game makes them, with the given bits:
// the move the root took (none: row and column -1), without the game's mend
// for a root that takes none although it has moves.
Outcome computer_turn(const Board& board, int level, const std::string& bits, SearchKind kind)
{
    rules.board = board;
    count_root_moves(game_hooks());
    tie_bits = {bits, 0, 0};
    bar_drawings = 0;
    const SearchResult result = search_from_board(Side::Computer, level, game_hooks(), kind);
    EXPECT_EQ(bar_drawings, search.progress_done);
    return {result.has_move() ? result.row : -1, result.column, result.value, result.flips, search.progress_done,
            tie_bits.reads};
}

// The human side's search from the board, as the root records it.
Outcome human_search(const Board& board, int level, const std::string& bits, SearchKind kind)
{
    rules.board = board;
    tie_bits = {bits, 0, 0};
    const SearchResult result = search_from_board(Side::Human, level, game_hooks(), kind);
    return {result.has_move() ? result.row : -1, result.column, result.value, result.flips, 0, tie_bits.reads};
}

// ---- Positions -------------------------------------------------------------------

// How a side of a generated game chooses its move.
enum class Play { Random, MostDiscs, FewestDiscs };

struct Random {
    std::uint32_t state;
    std::uint32_t next()
    {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

// The side's legal moves in square order, each with the discs it turns.
std::vector<std::pair<int, int>> legal_moves(Side side)
{
    ScoreBoard position{};
    build_score_board(position);
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, side);
        int turned = 0;
        for (std::int16_t count : flips) {
            turned += count;
        }
        if (turned > 0) {
            moves.emplace_back(i, turned);
        }
    }
    return moves;
}

void play(Side side, int square)
{
    ScoreBoard position{};
    build_score_board(position);
    const FlipCounts flips = scan_move(position, square % BOARD_SIDE, square / BOARD_SIDE, side);
    const std::uint8_t code = side == Side::Human ? HumanDisc : ComputerDisc;
    rules.board[square] = code;
    for (int d = 0; d < DIRECTIONS; ++d) {
        for (int n = 1; n <= flips[d]; ++n) {
            rules.board[square + n * DirectionSteps[d].index_step] = code;
        }
    }
}

int choose(const std::vector<std::pair<int, int>>& moves, Play style, Random& random)
{
    if (style == Play::Random || random.next() % 10 < 3) {
        return moves[random.next() % moves.size()].first;
    }
    auto better = [&](const auto& a, const auto& b) {
        return style == Play::MostDiscs ? a.second > b.second : a.second < b.second;
    };
    return std::min_element(moves.begin(), moves.end(), better)->first;
}

// The positions with the computer to move of one game from the start, each
// side playing in its own style.
std::vector<Board> game_positions(std::uint32_t seed, Play human, Play computer)
{
    Random random{seed * 2654435761u + 1};
    std::vector<Board> positions;
    rules.board = StartingBoard;
    Side side = Side::Human;
    int passes = 0;
    while (game_is_over() == 0 && passes < 2) {
        const auto moves = legal_moves(side);
        if (moves.empty()) {
            ++passes;
        } else {
            passes = 0;
            play(side, choose(moves, side == Side::Human ? human : computer, random));
        }
        side = side == Side::Human ? Side::Computer : Side::Human;
        if (side == Side::Computer && game_is_over() == 0) {
            positions.push_back(rules.board);
        }
    }
    return positions;
}

int count_of(const Board& board, std::uint8_t cell)
{
    return static_cast<int>(std::count(board.begin(), board.end(), cell));
}

// Every `stride`-th position of random games.
std::vector<Board> random_positions(std::uint32_t first_seed, int games, int stride)
{
    std::vector<Board> positions;
    for (std::uint32_t seed = first_seed; seed < first_seed + static_cast<std::uint32_t>(games); ++seed) {
        const std::vector<Board> game = game_positions(seed, Play::Random, Play::Random);
        for (std::size_t i = seed % static_cast<std::uint32_t>(stride); i < game.size();
             i += static_cast<std::size_t>(stride)) {
            positions.push_back(game[i]);
        }
    }
    return positions;
}

// One in four positions of a game, chosen by the seed.
bool random_pick(std::uint32_t seed, std::size_t index)
{
    return ((seed * 2654435761u) >> 13 ^ static_cast<std::uint32_t>(index) * 40503u) % 4 == 0;
}

// Late and wipe-out positions: from games in which one side or both take as
// many discs as they can and the other as few, the positions with at most
// 12 empty squares or a side with at most 3 discs, `count` of them.
std::vector<Board> late_positions(std::uint32_t first_seed, std::size_t count)
{
    constexpr Play styles[][2] = {{Play::Random, Play::Random},         {Play::MostDiscs, Play::MostDiscs},
                                  {Play::FewestDiscs, Play::MostDiscs}, {Play::MostDiscs, Play::FewestDiscs}};
    std::vector<Board> positions;
    for (std::uint32_t seed = first_seed; positions.size() < count; ++seed) {
        const auto& style = styles[seed % 4];
        for (const Board& board : game_positions(seed, style[0], style[1])) {
            if ((count_of(board, Empty) <= 12 || count_of(board, HumanDisc) <= 3 ||
                 count_of(board, ComputerDisc) <= 3) &&
                positions.size() < count && random_pick(seed, positions.size())) {
                positions.push_back(board);
            }
        }
    }
    return positions;
}

// Positions in which one side has one to three discs, laid in short lines
// that discs of the other side close, among a few more of the other side's:
// a side is often left without discs within the plies, and nodes without a
// move abound.
std::vector<Board> sparse_positions(std::uint32_t seed, std::size_t count)
{
    Random random{seed};
    std::vector<Board> positions;
    while (positions.size() < count) {
        Board board{};
        const std::uint8_t few = random.next() % 3 == 0 ? HumanDisc : ComputerDisc;
        const std::uint8_t many = few == HumanDisc ? ComputerDisc : HumanDisc;
        const int lines = 1 + static_cast<int>(random.next() % 2);
        for (int line = 0; line < lines; ++line) {
            const DirectionStep step = DirectionSteps[random.next() % DIRECTIONS];
            int row = static_cast<int>(random.next() % BOARD_SIDE);
            int column = static_cast<int>(random.next() % BOARD_SIDE);
            const int run = 1 + static_cast<int>(random.next() % 2);
            for (int k = 1; k <= run + 1; ++k) {
                row += step.row_change;
                column += step.column_change;
                if (row < 0 || row >= BOARD_SIDE || column < 0 || column >= BOARD_SIDE) {
                    break;
                }
                std::uint8_t& cell = board[row * BOARD_SIDE + column];
                if (cell == Empty) {
                    cell = k <= run ? few : many;
                }
            }
        }
        const int others = 1 + static_cast<int>(random.next() % 7);
        for (int k = 0; k < others; ++k) {
            std::uint8_t& cell = board[random.next() % BOARD_CELLS];
            if (cell == Empty) {
                cell = many;
            }
        }
        const int lone = count_of(board, few);
        if (lone >= 1 && lone <= 3 && count_of(board, many) >= 1) {
            positions.push_back(board);
        }
    }
    return positions;
}

// Tie-break bits: held at 0, held at 1, and `sequences` seeded sequences of
// 1 to 8 bits.
std::vector<std::string> bit_patterns(std::uint32_t seed, int sequences)
{
    std::vector<std::string> patterns = {"0", "1"};
    Random random{seed};
    for (int k = 0; k < sequences; ++k) {
        std::string digits;
        const int length = 1 + static_cast<int>(random.next() % 8);
        for (int i = 0; i < length; ++i) {
            digits += (random.next() & 1) != 0 ? '1' : '0';
        }
        patterns.push_back(digits);
    }
    return patterns;
}

std::string cells_of(const Board& board)
{
    std::string cells;
    for (const std::uint8_t cell : board) {
        cells += static_cast<char>('0' + cell);
    }
    return cells;
}

Board board_from(const std::string& cells)
{
    Board board{};
    for (int i = 0; i < BOARD_CELLS; ++i) {
        board[i] = static_cast<std::uint8_t>(cells[static_cast<std::size_t>(i)] - '0');
    }
    return board;
}

class SearchEquivalenceTest : public game_test::GameTest {
protected:
    // What the positions showed of the rule for a node without a move.
    struct Seen {
        int root_at_bound = 0;     // a root value of +10000 or -10000
        int no_move_recorded = 0;  // the root took no move although it had one
        int cases = 0;
    };

    // Both searches on every position at every level with every pattern of
    // bits; returns what was seen, stopping at the first position that
    // differs.
    Seen expect_same(const std::vector<Board>& positions, std::initializer_list<int> levels,
                     const std::vector<std::string>& patterns)
    {
        Seen seen;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            for (const int level : levels) {
                for (const std::string& bits : patterns) {
                    const Outcome exact = computer_turn(positions[i], level, bits, SearchKind::Exact);
                    const Outcome decision = computer_turn(positions[i], level, bits, SearchKind::Decision);
                    if (!(decision == exact)) {
                        ADD_FAILURE() << "position " << i << " level " << level << " bits " << bits << "\n  "
                                      << cells_of(positions[i]) << "\n  decision: "
                                      << decision << "\n  exact:    " << exact;
                        return seen;
                    }
                    ++seen.cases;
                    seen.root_at_bound += exact.value == SCORE_BOUND || exact.value == -SCORE_BOUND;
                    seen.no_move_recorded += exact.column == -1 && exact.root_moves > 0;
                }
            }
        }
        return seen;
    }
};

// ---- The suite --------------------------------------------------------------------

struct SuiteAnswer {
    Board board{};
    int level = 0;
    int bit = 0;
    int row = 0;
    int column = 0;
    int value = 0;
    std::uint64_t nodes = 0;
};

std::vector<SuiteAnswer> suite_answers()
{
    std::ifstream file(std::string(KALONDE_SOURCE_DIR) + "/tests/game/data/suite_answers.txt");
    std::vector<SuiteAnswer> answers;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string cells;
        SuiteAnswer answer;
        fields >> cells >> answer.level >> answer.bit >> answer.row >> answer.column >> answer.value >> answer.nodes;
        answer.board = board_from(cells);
        answers.push_back(answer);
    }
    return answers;
}

// Every suite position at levels 1 to 7 with both bits, as kalonde-engine
// --exact answered it (row, column, value and the original search's nodes).
TEST_F(SearchEquivalenceTest, SuiteAtEveryLevelGivesTheExactAnswers)
{
    const std::vector<SuiteAnswer> answers = suite_answers();
    ASSERT_EQ(answers.size(), 64u * 7 * 2);
    for (const SuiteAnswer& a : answers) {
        SCOPED_TRACE(testing::Message() << "level " << a.level << " bit " << a.bit << " "
                                        << cells_of(a.board));
        const std::string bits(1, static_cast<char>('0' + a.bit));
        rules.board = a.board;
        count_root_moves({});
        tie_bits = {bits, 0, 0};
        bar_drawings = 0;
        const SearchResult played = choose_computer_move(a.level, game_hooks());
        EXPECT_EQ(played.has_move() ? played.row : -1, a.row);
        EXPECT_EQ(played.column, a.column);
        EXPECT_EQ(played.value, a.value);
        if (a.level <= 4) {
            const Outcome exact = computer_turn(a.board, a.level, bits, SearchKind::Exact);
            rules.board = a.board;
            count_root_moves({});
            tie_bits = {bits, 0, 0};
            bar_drawings = 0;
            EXPECT_EQ(choose_computer_move(a.level, game_hooks(), SearchKind::Exact).nodes, a.nodes);
            EXPECT_EQ(computer_turn(a.board, a.level, bits, SearchKind::Decision), exact);
        }
    }
}

// ---- Generated positions ----------------------------------------------------------

TEST_F(SearchEquivalenceTest, RandomGamesAtLevelsOneToFive)
{
    const std::vector<Board> positions = random_positions(1, 40, 6);
    ASSERT_GE(positions.size(), 300u);
    const Seen seen = expect_same(positions, {1, 2, 3, 4, 5}, bit_patterns(7, 2));
    EXPECT_EQ(seen.cases, static_cast<int>(positions.size()) * 5 * 4);
}

TEST_F(SearchEquivalenceTest, RandomGamesAtLevelSix)
{
    std::vector<Board> positions = random_positions(101, 12, 9);
    ASSERT_GE(positions.size(), 40u);
    const Seen seen = expect_same(positions, {6}, bit_patterns(8, 1));
    EXPECT_EQ(seen.cases, static_cast<int>(positions.size()) * 3);
}

// Late and wipe-out positions, where a node without a move decides: they
// must reach root values at the bound and roots that take no move, or they
// test little of that rule.
class LatePositions : public SearchEquivalenceTest, public testing::WithParamInterface<int> {};

TEST_P(LatePositions, AtLevelsTwoToSeven)
{
    const auto shard = static_cast<std::uint32_t>(GetParam());
    std::vector<Board> positions = late_positions(1000 + 1000 * shard, 60);
    const std::vector<Board> sparse = sparse_positions(77 + shard, 60);
    positions.insert(positions.end(), sparse.begin(), sparse.end());
    const Seen seen = expect_same(positions, {2, 3, 4, 5, 6, 7}, bit_patterns(9 + shard, 2));
    EXPECT_EQ(seen.cases, 120 * 6 * 4);
    RecordProperty("root_at_bound", seen.root_at_bound);
    RecordProperty("no_move_recorded", seen.no_move_recorded);
    EXPECT_GT(seen.root_at_bound, 100);
    EXPECT_GT(seen.no_move_recorded, 3);
}

INSTANTIATE_TEST_SUITE_P(Shards, LatePositions, testing::Range(0, 4));

// ---- Hand-picked positions --------------------------------------------------------

// Positions for each part of the rule for a node without a move, at every
// level with bits held and in sequence.
TEST_F(SearchEquivalenceTest, NodesWithoutAMove)
{
    const std::vector<Board> positions = {
        // Every root move loses all the computer's discs: no move is taken
        // with the bit at 0, and the root searches a pass.
        board_with({{1, 1, C}, {1, 2, H}, {2, 1, H}, {1, 4, H}, {4, 1, H}}),
        // The computer has a disc but no move: it passes at the root.
        board_with({{0, 0, H}, {0, 1, C}}),
        // Neither side can move: passes alternate to the scoring depth.
        board_with({{0, 0, H}, {5, 5, C}}),
        // The human has one disc left in a line the computer can take.
        board_with({{4, 4, H}, {4, 5, C}, {4, 3, C}, {3, 4, C}, {6, 4, C}}),
        // Two human discs, each takeable, with passes on the way.
        board_with({{0, 2, H}, {0, 3, C}, {5, 5, H}, {5, 6, C}, {5, 4, C}, {9, 9, C}}),
        // The computer can take all but has to walk into a line first.
        board_with({{2, 2, C}, {2, 3, H}, {2, 4, H}, {3, 3, H}, {4, 4, C}, {7, 7, H}, {7, 8, C}}),
        // The computer's few discs are taken whole after most of its moves:
        // inside the search, nodes whose children all fail their window are
        // each worth the start value, and the node is worth its pass.
        board_from("0000000000000000000002000020000022222000202222222022222200002222200000212220000021122000002222200000"),
        // Lone human discs the computer can take in several ways, one of
        // them two plies away: equal values at the bound, taken in turn.
        board_from("0000000010000000000000000000000000000000000000000000000000000001000000000002100100000020000000010100"),
        board_from("1200000000000000000000000111000000001000000100000000000000000000000000010000000000000200000000010000"),
        board_from("1100100100000200200000000200000100000000000000000000000000001000000000000000000000000000000000000000"),
    };
    const Seen seen = expect_same(positions, {1, 2, 3, 4, 5, 6, 7}, bit_patterns(11, 4));
    EXPECT_EQ(seen.cases, static_cast<int>(positions.size()) * 7 * 6);
    EXPECT_GT(seen.root_at_bound, 0);
    EXPECT_GT(seen.no_move_recorded, 0);
}

// ---- The human's side ---------------------------------------------------------------

// The search from the human's side, as human_has_move makes it at level 1
// and as a hint would at any level: the same move and value as the
// node-exact search.
TEST_F(SearchEquivalenceTest, HumanSideAgrees)
{
    std::vector<Board> positions = random_positions(301, 20, 8);
    const std::vector<Board> late = late_positions(7001, 40);
    positions.insert(positions.end(), late.begin(), late.end());
    for (const Board& board : positions) {
        for (int level = 1; level <= 5; ++level) {
            for (const char* bits : {"0", "1", "0110"}) {
                SCOPED_TRACE(testing::Message() << "level " << level << " bits " << bits << " "
                                                << cells_of(board));
                ASSERT_EQ(human_search(board, level, bits, SearchKind::Decision),
                          human_search(board, level, bits, SearchKind::Exact));
            }
        }
        rules.board = board;
        EXPECT_EQ(human_has_move({}).has_move(), !legal_moves(Side::Human).empty());
    }
}

// The suite's positions (bench/data/search_positions.txt), whatever side
// they were taken for.
std::vector<Board> suite_positions()
{
    std::ifstream file(std::string(KALONDE_SOURCE_DIR) + "/bench/data/search_positions.txt");
    std::vector<Board> positions;
    std::string cells;
    std::string rest;
    while (file >> cells && std::getline(file, rest)) {
        positions.push_back(board_from(cells));
    }
    return positions;
}

// The hint on the suite's positions with the human to move: the game's
// search with no tie-break bit takes the node-exact search's move (equal
// values to the first in square order), or, when that takes none though the
// human can move, the human's first legal move. Every position up to level
// 5, every fourth at 6 and 7 (the node-exact search is slow there).
TEST_F(SearchEquivalenceTest, HintIsTheExactSearchsMoveWithTieBitsZero)
{
    const std::vector<Board> positions = suite_positions();
    ASSERT_EQ(positions.size(), 64u);
    int hints = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Board& board = positions[i];
        rules.board = board;
        const auto legal = legal_moves(Side::Human);
        for (int level = 1; level <= (i % 4 == 0 ? MAX_SEARCH_LEVEL : 5); ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level << " " << cells_of(board));
            const Outcome exact = human_search(board, level, "0", SearchKind::Exact);
            const int expected = exact.row != -1 ? exact.row * BOARD_SIDE + exact.column
                                                 : (legal.empty() ? -1 : legal.front().first);
            rules.board = board;
            tie_bits = {"0", 0, 0};
            const SearchResult hint = suggest_human_move(level, game_hooks());
            EXPECT_EQ(hint.has_move() ? hint.row * BOARD_SIDE + hint.column : -1, expected);
            hints += hint.has_move() ? 1 : 0;
        }
    }
    EXPECT_GT(hints, 200);
}

// Every move of the human's loses all its discs within three plies: the search
// takes none with the bit at 0, and the hint is the first legal move, (1, 3).
// With no legal move there is no hint.
TEST_F(SearchEquivalenceTest, HintWhenEveryMoveIsLostOrThereIsNone)
{
    const Board lost = board_with({{1, 1, H}, {1, 2, C}, {2, 1, C}, {1, 4, C}, {4, 1, C}});
    for (const SearchKind kind : {SearchKind::Decision, SearchKind::Exact}) {
        EXPECT_EQ(human_search(lost, 3, "0", kind).row, -1);
        rules.board = lost;
        tie_bits = {"0", 0, 0};
        const SearchResult hint = suggest_human_move(3, game_hooks(), kind);
        ASSERT_TRUE(hint.has_move());
        EXPECT_EQ(hint.row, 1);
        EXPECT_EQ(hint.column, 3);
        rules.board = board_with({{0, 0, C}, {0, 1, H}});
        EXPECT_FALSE(suggest_human_move(2, game_hooks(), kind).has_move());
    }
}

// ---- A search abandoned -----------------------------------------------------------------

int polls_until_press = 0;

// Presses new game at the given polling point.
void press_new_game_later(bool)
{
    if (--polls_until_press == 0) {
        mouse.PendingButton = BUTTON_NEW_GAME;
    }
}

// A search abandoned by a panel button a quarter, half and three quarters of
// the way through its polling points leaves nothing behind that changes the
// next search.
TEST_F(SearchEquivalenceTest, SearchAfterAnAbandonedSearchIsUnaffected)
{
    const std::vector<Board> positions = random_positions(5001, 6, 10);
    ASSERT_GE(positions.size(), 8u);
    platform::headless::set_poll_cost(1, 1000);
    for (std::size_t i = 0; i + 1 < positions.size(); i += 2) {
        rules.board = positions[i];
        count_root_moves({});
        polls_until_press = 0;
        platform::headless::set_polling_hook(press_new_game_later);
        choose_computer_move(7, {});
        const int polls = -polls_until_press;
        for (int quarter = 1; quarter <= 3; ++quarter) {
            SCOPED_TRACE(testing::Message() << "position " << i << ", pressed at " << quarter << "/4 of " << polls
                                            << " polls");
            rules.board = positions[i];
            count_root_moves(game_hooks());
            polls_until_press = polls * quarter / 4 + 1;
            bar_drawings = 0;
            EXPECT_THROW(choose_computer_move(7, game_hooks()), RestartGame);
            EXPECT_EQ(mouse.PendingButton, BUTTON_NONE);
            polls_until_press = -1;
            EXPECT_EQ(computer_turn(positions[i + 1], 5, "01", SearchKind::Decision),
                      computer_turn(positions[i + 1], 5, "01", SearchKind::Exact));
        }
    }
    platform::headless::set_polling_hook(nullptr);
}

} // namespace
