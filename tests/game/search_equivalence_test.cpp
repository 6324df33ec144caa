// The game's fast search against the straightforward reference search: on
// positions from seeded random games, both must record the same move and
// flips, return the same value and enter the same number of nodes, with the
// tie-break bit held at 0 and at 1, and also when ticks change the bit while
// they run. The game's search runs in every form it has: on the main line
// alone and on 2 and on many threads, each with both compiled copies of the
// node searches, and with the memo of subtrees at several sizes (down to one
// that evicts all the time, and with lists cut short) or without it, and
// with the small memo likewise. The positions of each level are split into
// shards, tests of their own, so that a parallel test run spreads them.
#include "game_fixture.h"

#include "frame/startup.h"
#include "platform/headless/headless.h"
#include "support/reference_search.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace kalonde;
using test_support::reference;

struct Outcome {
    int row, column, value;
    FlipCounts flips;
    std::uint64_t nodes;
    std::uint16_t progress_done;
};

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.row == b.row && a.column == b.column && a.value == b.value && a.flips == b.flips &&
           a.nodes == b.nodes && a.progress_done == b.progress_done;
}

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "move (" << o.row << ", " << o.column << ") value " << o.value << " nodes " << o.nodes << " flips";
    for (std::int16_t count : o.flips) {
        out << ' ' << count;
    }
    return out << " root moves " << o.progress_done;
}

// The forms of the game's search.
struct Form {
    int threads;
    NodeSearchCopy copy;
    SearchStorage storage{};
};

constexpr int MANY_THREADS = 9;

// The memo at the game's size, at small sizes, at a size of one bucket that
// evicts all the time, with lists cut short, and without it; the small memo
// likewise, down to one entry.
constexpr int SPLIT_NODES = SearchStorage{}.split_nodes;
constexpr int LISTS = SearchStorage{}.child_lists;
constexpr std::size_t ONE_SMALL_ENTRY = 128;
constexpr SearchStorage MEMO{};
constexpr SearchStorage SMALL_MEMO{std::size_t{1} << 20, MEMO_CHILDREN, SPLIT_NODES, LISTS, std::size_t{64} << 10};
constexpr SearchStorage SHORT_LISTS{std::size_t{64} << 10, 2, SPLIT_NODES, LISTS, 0};
constexpr SearchStorage TINY_MEMO{1100, 3, SPLIT_NODES, LISTS, ONE_SMALL_ENTRY};
constexpr SearchStorage NO_MEMO{0, MEMO_CHILDREN, SPLIT_NODES, LISTS, 0};

constexpr Form FORMS[] = {
    {1, NodeSearchCopy::Avx2, MEMO},           {1, NodeSearchCopy::Portable, TINY_MEMO},
    {2, NodeSearchCopy::Avx2, SMALL_MEMO},     {2, NodeSearchCopy::Portable, NO_MEMO},
    {MANY_THREADS, NodeSearchCopy::Avx2, SHORT_LISTS},
    {MANY_THREADS, NodeSearchCopy::Portable, MEMO},
};

std::ostream& operator<<(std::ostream& out, const Form& form)
{
    return out << form.threads << " thread(s), " << (form.copy == NodeSearchCopy::Avx2 ? "AVX2" : "portable")
               << " copy, a memo of " << form.storage.memo_bytes << " bytes with " << form.storage.memo_children
               << " children an entry, " << form.storage.split_nodes << " split nodes, "
               << form.storage.child_lists << " lists, a small memo of " << form.storage.small_memo_bytes
               << " bytes";
}

bool operator==(const SearchStorage& a, const SearchStorage& b)
{
    return a.memo_bytes == b.memo_bytes && a.memo_children == b.memo_children && a.split_nodes == b.split_nodes &&
           a.child_lists == b.child_lists && a.small_memo_bytes == b.small_memo_bytes;
}

// What take_form last started (nothing yet: the fixture's own start).
std::optional<SearchStorage> storage_in_use;

// Puts the game's search into the form; false when the copy cannot run here.
bool take_form(const Form& form)
{
    if (!select_node_search_copy(form.copy)) {
        return false;
    }
    if (search_threads() != form.threads || !storage_in_use || !(*storage_in_use == form.storage)) {
        start_search_threads(form.threads, form.storage);
        storage_in_use = form.storage;
    }
    return true;
}

std::uint16_t held_bit = 0;
int polls_until_press = 0;

// The game's hooks, with the progress bar's drawings counted instead: each
// must come with one root move more than the last, against the total counted.
std::uint16_t bar_drawings = 0;

void count_bar(std::uint16_t done, std::uint16_t total)
{
    ++bar_drawings;
    EXPECT_EQ(done, bar_drawings);
    EXPECT_EQ(total, search.progress_total);
}

SearchHooks game_hooks()
{
    return {&mouse.PendingButton, dispatch_button, count_bar};
}

void hold_tie_bit()
{
    timer.TieBreakCounter = held_bit;
}

// Presses new game at the given polling point.
void press_new_game_later(bool)
{
    if (--polls_until_press == 0) {
        mouse.PendingButton = BUTTON_NEW_GAME;
    }
}

// Plays side's legal move number k (in index order) on the board; returns
// the number of the side's legal moves.
int play_legal_move(Side side, int k)
{
    ScoreBoard position{};
    build_score_board(position);
    int moves = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) {
        if (position[i] != 0) {
            continue;
        }
        const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, side);
        if (flips == FlipCounts{}) {
            continue;
        }
        if (moves++ == k) {
            const std::uint8_t code = side == Side::Human ? HumanDisc : ComputerDisc;
            rules.board[i] = code;
            for (int d = 0; d < DIRECTIONS; ++d) {
                for (int n = 1; n <= flips[d]; ++n) {
                    rules.board[i + n * DirectionSteps[d].index_step] = code;
                }
            }
        }
    }
    return moves;
}

// Positions with the computer to move (the human has just moved or passed),
// from whole games of random legal moves, one game per seed: `per_game`
// positions spread over each game, only those with at most `max_empty` empty
// squares.
std::vector<Board> computer_to_move_positions(unsigned first_seed, int games, int per_game, int max_empty)
{
    std::vector<Board> positions;
    for (unsigned seed = first_seed; seed < first_seed + static_cast<unsigned>(games); ++seed) {
        std::uint32_t state = seed * 2654435761u + 1;
        std::vector<Board> game;
        rules.board = StartingBoard;
        Side side = Side::Human;
        int passes = 0;
        while (game_is_over() == 0 && passes < 2) {
            const int moves = play_legal_move(side, -1);
            if (moves == 0) {
                ++passes;
            } else {
                passes = 0;
                state = state * 1103515245u + 12345u;
                play_legal_move(side, static_cast<int>((state >> 16) % moves));
            }
            if (side == Side::Human && game_is_over() == 0 &&
                std::count(rules.board.begin(), rules.board.end(), Empty) <= max_empty) {
                game.push_back(rules.board);
            }
            side = side == Side::Human ? Side::Computer : Side::Human;
        }
        const std::size_t stride = game.size() / per_game + 1;
        for (std::size_t i = seed % stride; i < game.size(); i += stride) {
            positions.push_back(game[i]);
        }
    }
    return positions;
}

class SearchEquivalenceTest : public game_test::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        platform::headless::set_tick_hook(hold_tie_bit);
    }

    Outcome fast(const Board& board, int level, std::uint16_t bit)
    {
        rules.board = board;
        held_bit = bit;
        timer.TieBreakCounter = bit;
        count_root_moves(game_hooks());
        bar_drawings = 0;
        const std::uint64_t nodes_before = search.nodes;
        const SearchResult result = choose_computer_move(level, game_hooks());
        EXPECT_EQ(result.nodes, search.nodes - nodes_before);
        EXPECT_EQ(bar_drawings, search.progress_done);
        return {result.has_move() ? result.row : -1, result.column, result.value,
                result.has_move() ? result.flips : FlipCounts{}, result.nodes, search.progress_done};
    }

    Outcome slow(const Board& board, int level, std::uint16_t bit)
    {
        rules.board = board;
        held_bit = bit;
        timer.TieBreakCounter = bit;
        reference.SearchLevel = static_cast<std::int16_t>(level);
        test_support::reference_count_root_moves();
        reference.nodes = 0;
        const std::int16_t value = test_support::reference_choose_computer_move();
        Outcome outcome{reference.move_column == -1 ? -1 : reference.move_row, reference.move_column, value,
                        reference.move_column == -1 ? FlipCounts{} : reference.best_flips, reference.nodes,
                        reference.progress_done};
        if (outcome.column == -1) {
            play_first_legal_move(outcome);
        }
        return outcome;
    }

    // When the search recorded no move, the computer plays its first legal
    // move, if it has one.
    static void play_first_legal_move(Outcome& outcome)
    {
        ScoreBoard position{};
        build_score_board(position);
        for (int i = 0; i < BOARD_CELLS; ++i) {
            const FlipCounts flips = scan_move(position, i % BOARD_SIDE, i / BOARD_SIDE, Side::Computer);
            if (position[i] == 0 && flips != FlipCounts{}) {
                outcome.row = i / BOARD_SIDE;
                outcome.column = i % BOARD_SIDE;
                outcome.flips = flips;
                return;
            }
        }
    }

    // Every position at the level with both tie-break bits, in every form of
    // the game's search given; returns the number of positions searched
    // before the first difference.
    int expect_same(const std::vector<Board>& positions, int level, std::span<const Form> forms = FORMS)
    {
        std::vector<Outcome> expected;
        std::vector<std::uint16_t> totals;
        for (const Board& position : positions) {
            for (std::uint16_t bit = 0; bit <= 1; ++bit) {
                expected.push_back(slow(position, level, bit));
                totals.push_back(reference.progress_total);
            }
        }
        int compared = static_cast<int>(positions.size());
        for (const Form& form : forms) {
            if (!take_form(form)) {
                continue;
            }
            for (std::size_t i = 0; i < positions.size() && static_cast<int>(i) < compared; ++i) {
                for (std::uint16_t bit = 0; bit <= 1; ++bit) {
                    const Outcome got = fast(positions[i], level, bit);
                    EXPECT_EQ(search.progress_total, totals[2 * i + bit]);
                    if (got != expected[2 * i + bit]) {
                        ADD_FAILURE() << "position " << i << " level " << level << " bit " << bit << ", " << form
                                      << "\n  fast:      " << got << "\n  reference: " << expected[2 * i + bit];
                        compared = static_cast<int>(i);
                    }
                }
            }
        }
        return compared;
    }
};

// The positions of one level: whole games (all phases) for the cheap levels;
// for levels 6 and 7, whose reference searches take long, only positions
// near the end of a game.
struct LevelSuite {
    int level;
    unsigned first_seed;
    int games;
    int per_game;
    int max_empty;
    std::size_t minimum; // positions the suite must hold
    int shards;
};

constexpr LevelSuite LEVEL_SUITES[] = {
    {1, 1, 260, 9, BOARD_CELLS, 2000, 1},
    {2, 1, 260, 9, BOARD_CELLS, 2000, 1},
    {3, 1, 260, 9, BOARD_CELLS, 2000, 1},
    {4, 1, 260, 9, BOARD_CELLS, 2000, 2},
    {5, 1, 260, 9, BOARD_CELLS, 2000, 8},
    {6, 1001, 170, 2, 26, 300, 2},
    {7, 2001, 170, 2, 18, 300, 3},
};

void PrintTo(const LevelSuite& suite, std::ostream* out)
{
    *out << "level " << suite.level << ", positions from seed " << suite.first_seed;
}

struct Shard {
    LevelSuite suite;
    int index;
};

void PrintTo(const Shard& shard, std::ostream* out)
{
    *out << "level " << shard.suite.level << " shard " << shard.index + 1 << " of " << shard.suite.shards;
}

std::vector<Shard> all_shards()
{
    std::vector<Shard> shards;
    for (const LevelSuite& suite : LEVEL_SUITES) {
        for (int index = 0; index < suite.shards; ++index) {
            shards.push_back({suite, index});
        }
    }
    return shards;
}

class SearchEquivalenceShard : public SearchEquivalenceTest, public testing::WithParamInterface<Shard> {};

// Every shard-th position of the level's suite, from the shard's own offset,
// with both tie-break bits.
TEST_P(SearchEquivalenceShard, SameResults)
{
    const Shard& shard = GetParam();
    const LevelSuite& suite = shard.suite;
    const std::vector<Board> all =
        computer_to_move_positions(suite.first_seed, suite.games, suite.per_game, suite.max_empty);
    ASSERT_GE(all.size(), suite.minimum);
    std::vector<Board> mine;
    for (std::size_t i = static_cast<std::size_t>(shard.index); i < all.size();
         i += static_cast<std::size_t>(suite.shards)) {
        mine.push_back(all[i]);
    }
    RecordProperty("positions", static_cast<int>(mine.size()));
    EXPECT_EQ(expect_same(mine, suite.level), static_cast<int>(mine.size()));
}

INSTANTIATE_TEST_SUITE_P(Levels, SearchEquivalenceShard, testing::ValuesIn(all_shards()),
                         [](const testing::TestParamInfo<Shard>& info) {
                             return "Level" + std::to_string(info.param.suite.level) + "Shard" +
                                    std::to_string(info.param.index + 1) + "Of" +
                                    std::to_string(info.param.suite.shards);
                         });

// Many threads with only a handful of split nodes and lists: the search
// waits for storage, or searches a node where it stands when none is free,
// and gives the sequential result.
TEST_F(SearchEquivalenceTest, ThreadsWithLittleStorageGiveTheSequentialResult)
{
    constexpr Form starved[] = {
        {64, NodeSearchCopy::Avx2, {MEMO.memo_bytes, MEMO_CHILDREN, 6, 6}},
        {64, NodeSearchCopy::Portable, {TINY_MEMO.memo_bytes, 3, 1, 0}},
        {64, NodeSearchCopy::Avx2, {0, MEMO_CHILDREN, 0, 2}},
    };
    std::vector<Board> positions = computer_to_move_positions(2001, 6, 1, 22);
    positions.resize(std::min<std::size_t>(positions.size(), 4));
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(expect_same(positions, 7, starved), static_cast<int>(positions.size()));
    storage_in_use.reset();
    start_search_threads(1);
}

TEST_F(SearchEquivalenceTest, HumanMovesAndRootMoveCountsAgree)
{
    const std::vector<Board> positions = computer_to_move_positions(3001, 60, 20, BOARD_CELLS);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "position " << i);
        rules.board = positions[i];
        reference.nodes = 0;
        const SearchResult human = human_has_move(game_hooks());
        EXPECT_EQ(human.has_move(), test_support::reference_human_has_move());
        EXPECT_EQ(human.column, reference.move_column);
        if (human.has_move()) {
            EXPECT_EQ(human.row, reference.move_row);
            EXPECT_EQ(human.flips, reference.best_flips);
        }
        const std::uint64_t nodes_before = search.nodes;
        bar_drawings = 0;
        EXPECT_EQ(count_root_moves(game_hooks()), search.progress_total);
        EXPECT_EQ(bar_drawings, 0); // counting draws nothing
        test_support::reference_count_root_moves();
        EXPECT_EQ(search.progress_total, reference.progress_total);
        EXPECT_EQ(human.nodes + search.nodes - nodes_before, reference.nodes);
    }
}

// A search abandoned by a panel button, deep in the tree on the main line or
// on the threads, a quarter, half and three quarters of the way through its
// polling points, leaves nothing behind that changes the next search.
TEST_F(SearchEquivalenceTest, SearchAfterAnAbandonedSearchIsUnaffected)
{
    struct Case {
        Form form;
        int level;
    };
    const Case cases[] = {{{1, NodeSearchCopy::Avx2}, 5},
                          {{MANY_THREADS, NodeSearchCopy::Avx2}, 7},
                          {{2, NodeSearchCopy::Portable}, 6}};
    const std::vector<Board> positions = computer_to_move_positions(5001, 12, 2, BOARD_CELLS);
    for (const Case& c : cases) {
        if (!take_form(c.form)) {
            continue;
        }
        for (std::size_t i = 0; i + 1 < positions.size(); i += 2) {
            rules.board = positions[i];
            count_root_moves(game_hooks());
            platform::headless::set_poll_cost(1, 1000);
            platform::headless::set_polling_hook(press_new_game_later);
            // The polling points of the whole search first.
            polls_until_press = 0;
            bar_drawings = 0;
            choose_computer_move(c.level, game_hooks());
            const int polls = -polls_until_press;
            for (int quarter = 1; quarter <= 3; ++quarter) {
                SCOPED_TRACE(testing::Message() << "position " << i << ", " << c.form << ", level " << c.level
                                                << ", pressed at " << quarter << "/4 of " << polls << " polls");
                rules.board = positions[i];
                count_root_moves(game_hooks());
                polls_until_press = polls * quarter / 4 + 1;
                platform::headless::set_polling_hook(press_new_game_later);
                bar_drawings = 0;
                EXPECT_THROW(choose_computer_move(c.level, game_hooks()), RestartGame);
                platform::headless::set_polling_hook(nullptr);
                EXPECT_EQ(mouse.PendingButton, BUTTON_NONE);
                EXPECT_EQ(fast(positions[i + 1], 4, 1), slow(positions[i + 1], 4, 1));
            }
            platform::headless::set_polling_hook(nullptr);
            platform::headless::set_poll_cost(4096, 1000000);
        }
    }
}

// With ticks falling due inside the searches, the bit changes while they run.
// Both searches poll at the same nodes, so on the same virtual clock the same
// ties fall the same way; a search that read the bit once, or polled
// elsewhere, would part from the reference. The threads' search makes the
// polling points of each root move's subtree as the root's replay reaches
// it, so that it too reads the bit where the main line would. At levels 6
// and 7 the threads split nodes below the root as well.
class TieBitChanging : public SearchEquivalenceTest, public testing::WithParamInterface<LevelSuite> {};

TEST_P(TieBitChanging, IsReadAtEachComparison)
{
    platform::headless::set_tick_hook(nullptr);
    const LevelSuite& suite = GetParam();
    const int level = suite.level;
    const std::vector<Board> positions =
        computer_to_move_positions(suite.first_seed, suite.games, suite.per_game, suite.max_empty);
    ASSERT_GE(positions.size(), suite.minimum);
    // A tick about every 13 human nodes.
    const auto tick_every_13_polls = [] {
        platform::headless::reset_machine();
        install_tick_timer();
        timer.TieBreakCounter = 0;
        platform::headless::set_poll_cost(1, platform::headless::tick_time(1) / 13);
    };
    std::vector<Outcome> expected;
    std::vector<std::uint16_t> bits_expected;
    for (const Board& position : positions) {
        tick_every_13_polls();
        rules.board = position;
        test_support::reference_count_root_moves();
        reference.SearchLevel = static_cast<std::int16_t>(level);
        reference.nodes = 0;
        const std::int16_t value = test_support::reference_choose_computer_move();
        expected.push_back({reference.move_column == -1 ? -1 : reference.move_row, reference.move_column, value, {},
                            reference.nodes, reference.progress_done});
        bits_expected.push_back(timer.TieBreakCounter);
    }
    for (const Form& form : FORMS) {
        if (!take_form(form)) {
            continue;
        }
        int changed = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "position " << i << ", " << form << ", level " << level);
            tick_every_13_polls();
            rules.board = positions[i];
            count_root_moves(game_hooks());
            bar_drawings = 0;
            const SearchResult result = choose_computer_move(level, game_hooks());
            Outcome got{result.row, result.column, result.value, {}, result.nodes, search.progress_done};
            Outcome want = expected[i];
            if (want.column == -1) {
                SearchEquivalenceTest::play_first_legal_move(want);
                want.flips = {};
            }
            EXPECT_EQ(got, want);
            EXPECT_EQ(timer.TieBreakCounter, bits_expected[i]);
            changed += timer.TieBreakCounter > 1;
        }
        EXPECT_GT(changed, 0); // the ticks did fall inside the searches
    }
}

// Whole games at level 4; positions near a game's end at levels 6 and 7.
constexpr LevelSuite TICKING_SUITES[] = {
    {4, 4001, 40, 5, BOARD_CELLS, 150, 1},
    {6, 4101, 12, 2, 24, 20, 1},
    {7, 4201, 12, 2, 18, 20, 1},
};

INSTANTIATE_TEST_SUITE_P(Levels, TieBitChanging, testing::ValuesIn(TICKING_SUITES),
                         [](const testing::TestParamInfo<LevelSuite>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

} // namespace
