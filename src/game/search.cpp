// The computer player: a fixed-depth look-ahead over the weighted board. The
// human side maximises the score (the sum of the ScoreBoard), the computer
// side minimises it; each node stops as soon as one answer shows that its
// parent will not choose it. Squares are tried in index order. The search
// holds positions as two disc masks: the legal moves of a node come from
// shifts of the masks, the turned discs of a move from the rays of its
// square, the score is carried from move to move instead of being added up
// at every leaf, and a move is taken back by restoring the parent's masks.
// A node two plies above the scoring depth finds the gains of the next
// side's moves once; each of its children, one move away, mends only the
// runs that end on a square that move changed, and its leaves are scored
// from the mended gains without being played. A child whose first cut-off
// comes below every square the move can have changed needs no mending.
//
// The node searches are compiled twice from the second half of this file
// and the two fragments it includes (wide_fills.inl, mended_last_ply.inl):
// once for any processor of the architecture, and on x86-64 once more for
// processors with the bit-manipulation and AVX2 instructions, chosen once at
// run time. Both do the same integer work and give the same results.
#ifndef KALONDE_SEARCH_NODES

#include "game/search.h"

#include "frame/timer.h"
#include "game/flow.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define KALONDE_WIDE_SEARCH_NODES 1
#else
#define KALONDE_WIDE_SEARCH_NODES 0
#endif

namespace kalonde {

ComputerPlayer search;

void reset_search()
{
    search = ComputerPlayer{};
}

namespace {

using bitboard::Mask;

constexpr unsigned HAS_EMPTY = 1;
constexpr unsigned HAS_HUMAN = 2;
constexpr unsigned HAS_COMPUTER = 4;

constexpr std::uint8_t PROGRESS_EDGE_COLOUR = 246;
constexpr std::uint8_t PROGRESS_MIDDLE_COLOUR = 248;

constexpr Side other_side(Side side)
{
    return side == Side::Human ? Side::Computer : Side::Human;
}

// Best value at the start of a node, also its value when the side to move has
// no disc left.
constexpr std::int16_t start_value(Side side)
{
    return side == Side::Human ? static_cast<std::int16_t>(-SCORE_BOUND) : SCORE_BOUND;
}

// What a node returns when it is cut off: strictly worse for its parent.
constexpr std::int16_t cut_off_value(Side side)
{
    return static_cast<std::int16_t>(-start_value(side));
}

// SquareWeights padded with zeros to the gain tables' length.
struct PaddedWeights {
    alignas(32) std::int16_t weight[GAIN_CELLS];
};

PaddedWeights make_padded_weights()
{
    PaddedWeights table{};
    std::copy(SquareWeights.begin(), SquareWeights.end(), table.weight);
    return table;
}

const PaddedWeights PADDED_WEIGHTS = make_padded_weights();

#if KALONDE_WIDE_SEARCH_NODES
// Twice the ray weights, taken straight from the rays and SquareWeights:
// `beyond` of a square's ray, `from` of the same with the square itself,
// padded with zeros to 128 squares so that a run end off the board (square
// 128, or -1 taken as 127) still reads inside the table.
struct RunWeights {
    std::int16_t beyond[DIRECTIONS][BOARD_CELLS];
    std::int16_t from[DIRECTIONS][128];
};

RunWeights make_run_weights()
{
    RunWeights table{};
    for (int d = 0; d < DIRECTIONS; ++d) {
        for (int index = 0; index < BOARD_CELLS; ++index) {
            int weight = 0;
            for (int square = 0; square < BOARD_CELLS; ++square) {
                if ((bitboard::RAYS.ray[d][index] & bitboard::square_bit(square)) != 0) {
                    weight += SquareWeights[square];
                }
            }
            table.beyond[d][index] = static_cast<std::int16_t>(2 * weight);
            table.from[d][index] = static_cast<std::int16_t>(2 * (weight + SquareWeights[index]));
        }
    }
    return table;
}

// A side's discs in the byte layout the windows read, with zero bytes around
// the board so that every window stays inside.
inline constexpr int RUN_BOARD_PAD = 8;
struct RunBoard {
    alignas(32) std::uint64_t words[4];
};

// A square's ray in direction d as seen through a 64-bit window read from a
// side's discs laid out as bytes (`RunBoard`): 8 bytes load from `byte` and
// move by `shift` bits, right for a rising direction (bit i is then the i-th
// square after the ray's first), left for a falling one (bit 63 - i is the
// i-th square before its first). `ray` holds the ray's squares that the
// window shows; `whole` is non-zero when it shows them all. Each part has a
// table of its own, and the runs' weights lie beside them, so that one base
// address reaches them all.
struct RunWindows {
    std::uint64_t ray[DIRECTIONS][BOARD_CELLS];
    std::uint8_t byte[DIRECTIONS][BOARD_CELLS];
    std::uint8_t shift[DIRECTIONS][BOARD_CELLS];
    std::uint8_t whole[DIRECTIONS][BOARD_CELLS];
    RunWeights weights;
};

RunWindows make_run_windows()
{
    RunWindows table{};
    table.weights = make_run_weights();
    for (int d = 0; d < DIRECTIONS; ++d) {
        const int step = bitboard::STEP[d];
        for (int index = 0; index < BOARD_CELLS; ++index) {
            struct {
                std::uint64_t ray = 0;
                std::uint8_t byte = 0;
                std::uint8_t shift = 0;
            } window;
            const Mask ray = bitboard::RAYS.ray[d][index];
            if (ray == 0) {
                table.whole[d][index] = 1; // reads the zero bytes before the board: no run, no gain
                continue;
            }
            const int first = index + step;
            int low_bit; // the board bit that window bit 0 shows
            if (step > 0) {
                window.byte = static_cast<std::uint8_t>(RUN_BOARD_PAD + first / 8);
                window.shift = static_cast<std::uint8_t>(first % 8);
                low_bit = first;
            } else {
                const int byte = (first + 64 - 56) / 8 - 8; // rounded down
                window.byte = static_cast<std::uint8_t>(RUN_BOARD_PAD + byte);
                window.shift = static_cast<std::uint8_t>(63 - (first - 8 * byte));
                low_bit = 8 * byte - window.shift;
            }
            bool whole = true;
            for (int square = 0; square < BOARD_CELLS; ++square) {
                if ((ray & bitboard::square_bit(square)) == 0) {
                    continue;
                }
                const int bit = square - low_bit;
                const bool shown = step > 0 ? bit < 64 - window.shift : bit >= window.shift;
                if (shown) {
                    window.ray |= std::uint64_t{1} << bit;
                } else {
                    whole = false;
                }
            }
            table.ray[d][index] = window.ray;
            table.byte[d][index] = window.byte;
            table.shift[d][index] = window.shift;
            table.whole[d][index] = whole ? 1 : 0;
        }
    }
    return table;
}

const RunWindows RUN_WINDOWS = make_run_windows();
#endif

} // namespace
} // namespace kalonde

#define KALONDE_SEARCH_NODES

#if KALONDE_WIDE_SEARCH_NODES
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,lzcnt,popcnt")
namespace kalonde {
namespace {
namespace wide {
#define KALONDE_AVX2_PASS 1
#include "search.cpp" // the node searches below
#undef KALONDE_AVX2_PASS
} // namespace wide
} // namespace
} // namespace kalonde
#pragma GCC pop_options
#endif

namespace kalonde {
namespace {
namespace portable {
#define KALONDE_AVX2_PASS 0
#include "search.cpp" // the node searches below
#undef KALONDE_AVX2_PASS
} // namespace portable
} // namespace

#if KALONDE_WIDE_SEARCH_NODES
namespace {

bool wide_instructions_available()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("lzcnt") && __builtin_cpu_supports("popcnt");
    }();
    return available;
}

} // namespace
#endif

namespace {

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

// A node search of side S from a ScoreBoard, held in the search's form in
// root_position while the search runs.
template <Side S>
std::int16_t search_from(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    portable::enter_node<S>();
    search.root_position = position_of(parent);
#if KALONDE_WIDE_SEARCH_NODES
    if (wide_instructions_available()) {
        return wide::search_node<S>(search.root_position, parent_frame);
    }
#endif
    return portable::search_node<S>(search.root_position, parent_frame);
}

// A search of side S at the root, from the current Board.
template <Side S>
std::int16_t search_root()
{
    rules.move_column = -1;
    search.search_depth = 0;
    build_score_board(search.root_score_board);
    return search_from<S>(search.root_score_board, nullptr);
}

} // namespace

std::int16_t search_human(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    return search_from<Side::Human>(parent, parent_frame);
}

std::int16_t search_computer(const ScoreBoard& parent, SearchFrame* parent_frame)
{
    return search_from<Side::Computer>(parent, parent_frame);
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
    const std::int16_t level = search.SearchLevel;
    search.SearchLevel = 1;
    search_root<Side::Human>();
    search.SearchLevel = level;
    return rules.move_column != -1;
}

void count_root_moves()
{
    search.progress_counting = 1;
    search.progress_done = 0;
    const std::int16_t level = search.SearchLevel;
    search.SearchLevel = 1;
    search_root<Side::Computer>();
    search.SearchLevel = level;
    search.progress_counting = 0;
    search.progress_total = search.progress_done;
    search.progress_done = 0;
}

std::int16_t choose_computer_move()
{
    return search_root<Side::Computer>();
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

#else // KALONDE_SEARCH_NODES: the node searches, included above once per instruction set

template <Side S>
bool is_better(std::int16_t value, std::int16_t best)
{
    if constexpr (S == Side::Human) {
        return value > best;
    } else {
        return value < best;
    }
}

// A value equal to the best is taken when the tie-break bit, read now, is 1.
template <Side S>
bool takes(std::int16_t value, std::int16_t best)
{
    return is_better<S>(value, best) || (value == best && (timer.TieBreakCounter & 1) != 0);
}

template <Side S>
Mask own_discs(const SearchPosition& position)
{
    return S == Side::Human ? position.human : position.computer;
}

template <Side S>
Mask opposing_discs(const SearchPosition& position)
{
    return S == Side::Human ? position.computer : position.human;
}

// The position after side S's move on target turning `flips`; `gain` is what
// the turned discs add to the side's score (twice their weight, as they
// change sign), the new disc adds its own weight.
template <Side S>
void make_move(SearchPosition& position, const SearchPosition& parent, int target, Mask flips, int gain)
{
    const Mask placed = bitboard::square_bit(target) | flips;
    gain += SquareWeights[target];
    if constexpr (S == Side::Human) {
        position.human = parent.human | placed;
        position.computer = parent.computer & ~flips;
        position.score = static_cast<std::int16_t>(parent.score + gain);
    } else {
        position.computer = parent.computer | placed;
        position.human = parent.human & ~flips;
        position.score = static_cast<std::int16_t>(parent.score - gain);
    }
}

template <Side S>
std::int16_t search_node(const SearchPosition& parent, SearchFrame* parent_frame);

// Everything done on entering a node before its search: the human side lets
// ticks and the mouse call-back run and abandons the search here when a panel
// button was pressed.
template <Side S>
void enter_node()
{
    if constexpr (S == Side::Human) {
        platform::poll();
        if (mouse.PendingButton != BUTTON_NONE) {
            dispatch_button();
        }
    }
}

// A node at the scoring depth, given its position's score.
template <Side S>
std::int16_t search_leaf(std::int16_t score)
{
    enter_node<S>();
    ++search.nodes;
    return score;
}

// Enters `count` leaves of side S one after another, whose values are known.
// On the human side each leaf is a polling point followed by the button
// check; the polls are made in batches, and the check after each batch sees
// what a check after each poll would, since only the last poll of a batch
// can deliver anything.
template <Side S>
void enter_leaves(std::uint32_t count)
{
    if constexpr (S == Side::Human) {
        while (count > 0) {
            const std::uint32_t polled = platform::poll_batch(count);
            search.nodes += polled - 1;
            if (mouse.PendingButton != BUTTON_NONE) {
                dispatch_button();
            }
            ++search.nodes;
            count -= polled;
        }
    } else {
        search.nodes += count;
    }
}

// The other side's node one ply deeper, given this node's position.
template <Side S>
std::int16_t search_child(const SearchPosition& position, SearchFrame* frame)
{
    ++search.search_depth;
    std::int16_t value;
    if (search.search_depth == search.SearchLevel) {
        value = search_leaf<other_side(S)>(position.score);
    } else {
        enter_node<other_side(S)>();
        value = search_node<other_side(S)>(position, frame);
    }
    --search.search_depth;
    return value;
}

// No move was taken: a full board is scored, a side without discs has lost,
// otherwise the side passes and the other side moves on the same position.
template <Side S>
std::int16_t value_without_move(SearchFrame& frame)
{
    const SearchPosition& position = frame.position;
    if ((position.human | position.computer) == bitboard::BOARD_MASK) {
        return position.score;
    }
    if (own_discs<S>(position) == 0) {
        return start_value(S);
    }
    return search_child<S>(position, &frame);
}

// Calls visit(square) for the squares of a mask in rising order while it
// returns true; returns false when it stopped early. The two words of the
// mask are walked one after the other.
template <class Visit>
bool visit_squares(Mask squares, Visit&& visit)
{
    for (auto low = static_cast<std::uint64_t>(squares); low != 0; low &= low - 1) {
        if (!visit(__builtin_ctzll(low))) {
            return false;
        }
    }
    for (auto high = static_cast<std::uint64_t>(squares >> 64); high != 0; high &= high - 1) {
        if (!visit(64 + __builtin_ctzll(high))) {
            return false;
        }
    }
    return true;
}

// Adds, for each move in `moves`, what its run in direction D is worth to
// the move's gain in score: twice the run's weight, since its discs change
// sign. The runs are known to be closed; a run ends at the first square of
// the ray that holds no opposing disc.
template <int D>
void add_runs(SearchFrame& frame, Mask moves, Mask opposing)
{
    visit_squares(moves, [&](int target) {
        const int end = bitboard::run_end<D>(target, opposing);
        frame.move_gains[target] =
            static_cast<std::int16_t>(frame.move_gains[target] + 2 * bitboard::run_weight<D>(target, end));
        return true;
    });
}

#include "wide_fills.inl" // the AVX2 move fills

// What the move on target gains from the runs it turns, found run by run from
// the directions in which it turns discs.
template <int D>
int run_gain_if_turning(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing)
{
    if ((by_direction[D] & bitboard::square_bit(target)) == 0) {
        return 0;
    }
    return 2 * bitboard::run_weight<D>(target, bitboard::run_end<D>(target, opposing));
}

template <int... D>
int gain_of_move(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing, std::integer_sequence<int, D...>)
{
    return (run_gain_if_turning<D>(target, by_direction, opposing) + ...);
}

// Adds the gain and the turned discs of the move on target's run in
// direction D, when the move turns discs there.
template <int D>
void add_turning_run(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing, int& gain, Mask& flips)
{
    if ((by_direction[D] & bitboard::square_bit(target)) == 0) {
        return;
    }
    const int end = bitboard::run_end<D>(target, opposing);
    gain += 2 * bitboard::run_weight<D>(target, end);
    flips |= bitboard::run_between<D>(target, end);
}

// The gain and the turned discs of one move, found only for the moves a node
// tries.
template <int... D>
[[gnu::always_inline]] inline Mask turning_runs(int target, const Mask (&by_direction)[DIRECTIONS], Mask opposing,
                                                int& gain, std::integer_sequence<int, D...>)
{
    Mask flips = 0;
    gain = 0;
    (add_turning_run<D>(target, by_direction, opposing, gain, flips), ...);
    return flips;
}

template <int... D>
void add_all_runs(SearchFrame& frame, const Mask (&by_direction)[DIRECTIONS], Mask moves, Mask opposing,
                  std::integer_sequence<int, D...>)
{
    (add_runs<D>(frame, by_direction[D] & moves, opposing), ...);
}

constexpr auto ALL_DIRECTIONS = std::make_integer_sequence<int, DIRECTIONS>{};

// What a scan of a last-ply node's gain table finds: its moves, the moves
// whose value would cut the node off, and the largest gain of a move (its
// own square's weight included).
struct GainScan {
    Mask moves = 0;
    Mask cutting = 0;
    int largest = 0;
};

#if KALONDE_AVX2_PASS
// One bit per square of two vectors of sixteen 0 / -1 values: the packing
// interleaves their 128-bit halves, the permutation puts them back in order.
inline std::uint64_t block_bits(__m256i first, __m256i second)
{
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), 0xD8);
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(packed)));
}
#endif

// Scans a gain table, which holds a gain for the moves to look at and zero
// elsewhere (a move turns at least one disc, so its gain is at least 2), and
// when asked clears it. A move cuts off when its gain with its square's
// weight exceeds `threshold`.
template <bool Clear>
GainScan scan_gains(std::int16_t* table, int threshold)
{
    GainScan scan;
#if KALONDE_AVX2_PASS
    // A move's total is at least 3 and other squares' is 0, so a cut is a
    // total above the threshold or above 0, whichever is larger.
    const __m256i limit = _mm256_set1_epi16(static_cast<std::int16_t>(std::max(threshold, 0)));
    const __m256i zero = _mm256_setzero_si256();
    __m256i largest = zero;
    // The totals of one block of sixteen squares, and its moves and cuts as
    // 0 / -1 per square.
    struct Block {
        __m256i moves, cuts;
    };
    const auto scan_block = [&](int block) {
        auto* cells = reinterpret_cast<__m256i*>(table + 16 * block);
        const __m256i gains = _mm256_load_si256(cells);
        const __m256i weights =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(PADDED_WEIGHTS.weight + 16 * block));
        const __m256i is_move = _mm256_cmpgt_epi16(gains, zero);
        const __m256i total = _mm256_and_si256(_mm256_add_epi16(gains, weights), is_move);
        largest = _mm256_max_epi16(largest, total);
        if constexpr (Clear) {
            _mm256_store_si256(cells, zero);
        }
        return Block{is_move, _mm256_cmpgt_epi16(total, limit)};
    };
    static_assert(GAIN_CELLS == 7 * 16, "the scan is unrolled for seven blocks");
    const Block b0 = scan_block(0), b1 = scan_block(1), b2 = scan_block(2), b3 = scan_block(3);
    const Block b4 = scan_block(4), b5 = scan_block(5), b6 = scan_block(6);
    const std::uint64_t cut_low = block_bits(b0.cuts, b1.cuts) | (block_bits(b2.cuts, b3.cuts) << 32);
    const std::uint64_t move_low = block_bits(b0.moves, b1.moves) | (block_bits(b2.moves, b3.moves) << 32);
    const std::uint64_t cut_high = block_bits(b4.cuts, b5.cuts);
    const std::uint64_t move_high = block_bits(b4.moves, b5.moves);
    const std::uint64_t last = block_bits(b6.cuts, b6.moves); // cuts low, moves high
    __m128i folded = _mm_max_epi16(_mm256_castsi256_si128(largest), _mm256_extracti128_si256(largest, 1));
    folded = _mm_max_epi16(folded, _mm_srli_si128(folded, 8));
    folded = _mm_max_epi16(folded, _mm_srli_si128(folded, 4));
    folded = _mm_max_epi16(folded, _mm_srli_si128(folded, 2));
    scan.largest = static_cast<std::int16_t>(_mm_cvtsi128_si32(folded));
    scan.cutting = (static_cast<Mask>(cut_high | ((last & 0xFFFFu) << 32)) << 64) | cut_low;
    scan.moves = (static_cast<Mask>(move_high | ((last >> 16) << 32)) << 64) | move_low;
#elif defined(__SSE2__)
    const __m128i limit = _mm_set1_epi16(static_cast<std::int16_t>(threshold));
    const __m128i zero = _mm_setzero_si128();
    __m128i largest = zero;
    std::uint64_t cutting[2] = {0, 0};
    std::uint64_t moves[2] = {0, 0};
    for (int block = 0; block < GAIN_CELLS / 8; ++block) {
        auto* cells = reinterpret_cast<__m128i*>(table + 8 * block);
        const __m128i gains = _mm_load_si128(cells);
        const __m128i weights = _mm_load_si128(reinterpret_cast<const __m128i*>(PADDED_WEIGHTS.weight + 8 * block));
        const __m128i is_move = _mm_cmpgt_epi16(gains, zero);
        const __m128i total = _mm_and_si128(_mm_add_epi16(gains, weights), is_move);
        largest = _mm_max_epi16(largest, total);
        const __m128i cuts = _mm_and_si128(_mm_cmpgt_epi16(total, limit), is_move);
        const auto cut_bits = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(cuts, zero)));
        const auto move_bits = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(is_move, zero)));
        cutting[block / 8] |= cut_bits << (8 * (block % 8));
        moves[block / 8] |= move_bits << (8 * (block % 8));
        if constexpr (Clear) {
            _mm_store_si128(cells, zero);
        }
    }
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 8));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 4));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 2));
    scan.largest = static_cast<std::int16_t>(_mm_cvtsi128_si32(largest));
    scan.cutting = (static_cast<Mask>(cutting[1]) << 64) | cutting[0];
    scan.moves = (static_cast<Mask>(moves[1]) << 64) | moves[0];
#else
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const int gain = table[i];
        if (gain == 0) {
            continue;
        }
        const int total = gain + SquareWeights[i];
        scan.moves |= bitboard::square_bit(i);
        scan.largest = std::max(scan.largest, total);
        if (total > threshold) {
            scan.cutting |= bitboard::square_bit(i);
        }
        if constexpr (Clear) {
            table[i] = 0;
        }
    }
#endif
    return scan;
}

// The squares of `squares` up to and including the lowest square of
// `stops`: the moves tried up to the first that cuts off; all of them when
// none does.
Mask up_to_lowest(Mask squares, Mask stops)
{
    const Mask lowest = stops & (~stops + 1);
    return squares & (lowest - 1 + lowest);
}

std::int64_t squares_in(Mask squares)
{
    return std::popcount(static_cast<std::uint64_t>(squares)) + std::popcount(static_cast<std::uint64_t>(squares >> 64));
}

// The moves of a node whose children are only scored, away from the root: a
// child needs only its score, which depends on nothing that the leaves' entry
// checks change, and away from the root taking an equal value changes
// nothing. The first move's gain comes alone, since about one such node in
// five is cut off by its first move. The gains of the others are found at
// once, run by run, and scanned together for the first move that cuts off
// and for the best value; the leaves are then entered one after another up to
// that move, as the moves would be tried in order.
template <Side S>
void search_last_ply(SearchFrame& frame, const SearchPosition& parent, SearchFrame* parent_frame)
{
    const Mask opposing = opposing_discs<S>(parent);
    Mask by_direction[DIRECTIONS];
    const Mask moves = moves_by_direction(own_discs<S>(parent), opposing, by_direction);
    if (moves == 0) {
        return;
    }
    const std::int16_t parent_best = parent_frame->best_value;
    const std::int16_t score = parent.score;
    std::int16_t best = frame.best_value;
    ++search.search_depth;
    const int first = bitboard::lowest_square(moves);
    const int first_gain = SquareWeights[first] + gain_of_move(first, by_direction, opposing, ALL_DIRECTIONS);
    const std::int16_t first_value =
        search_leaf<other_side(S)>(static_cast<std::int16_t>(S == Side::Human ? score + first_gain : score - first_gain));
    if (is_better<S>(first_value, parent_best)) {
        best = cut_off_value(S);
    } else {
        if (takes<S>(first_value, best)) {
            best = first_value;
        }
        const Mask later = moves & (moves - 1);
        if (later != 0) {
            add_all_runs(frame, by_direction, later, opposing, ALL_DIRECTIONS);
            const int threshold = S == Side::Human ? parent_best - score : score - parent_best;
            const GainScan scan = scan_gains<true>(frame.move_gains, threshold);
            enter_leaves<other_side(S)>(static_cast<std::uint32_t>(squares_in(up_to_lowest(later, scan.cutting))));
            if (scan.cutting != 0) {
                best = cut_off_value(S);
            } else {
                const auto value =
                    static_cast<std::int16_t>(S == Side::Human ? score + scan.largest : score - scan.largest);
                if (is_better<S>(value, best)) {
                    best = value;
                }
            }
        }
    }
    --search.search_depth;
    frame.best_value = best;
}

#include "mended_last_ply.inl" // the last ply mended child by child

// One node of side S below its entry checks; the frame of the node at depth k
// is frames[k].
template <Side S>
std::int16_t search_node(const SearchPosition& parent, SearchFrame* parent_frame)
{
    ++search.nodes;
    const std::int16_t depth = search.search_depth;
    SearchFrame& frame = search.frames[depth];
    frame.parent_position = &parent;
    frame.position = parent;
    if (depth == search.SearchLevel) {
        return parent.score;
    }

    const bool at_root = depth == 0;
    const std::int16_t start = start_value(S);
    frame.best_value = start;
    if (!at_root && depth + 1 == search.SearchLevel) {
        search_last_ply<S>(frame, parent, parent_frame);
        if (frame.best_value == start) {
            frame.best_value = value_without_move<S>(frame);
        }
        return frame.best_value;
    }
    const Mask own = own_discs<S>(parent);
    const Mask opposing = opposing_discs<S>(parent);
    const bool children_mend = depth + 2 == search.SearchLevel;
    // A node often stops before its last move: it finds each move's turned
    // discs only when it tries the move.
    Mask by_direction[DIRECTIONS];
    const Mask moves = moves_by_direction(own, opposing, by_direction);
    if (children_mend && moves != 0) {
        find_last_ply_gains<other_side(S)>(parent, ALL_DIRECTIONS);
    }
    const bool tried_all = visit_squares(moves, [&](int target) {
        int gain = 0;
        const Mask flips = turning_runs(target, by_direction, opposing, gain, ALL_DIRECTIONS);
        if (S == Side::Computer && at_root) {
            ++search.progress_done;
            if (search.progress_counting == 0) {
                draw_progress_bar();
            }
        }
        frame.flips = flips;
        if (at_root) {
            // Only the root records the square as a column and a row.
            frame.column = static_cast<std::int16_t>(target % BOARD_SIDE);
            frame.row = static_cast<std::int16_t>(target / BOARD_SIDE);
        }
        make_move<S>(frame.position, parent, target, flips, gain);
        const std::int16_t value = children_mend ? search_mended_child<S>(frame, parent, target, flips)
                                                 : search_child<S>(frame.position, &frame);
        if (!at_root && is_better<S>(value, parent_frame->best_value)) {
            frame.best_value = cut_off_value(S);
            return false;
        }
        if (takes<S>(value, frame.best_value)) {
            frame.best_value = value;
            if (at_root) {
                rules.move_column = frame.column;
                rules.move_row = frame.row;
                rules.best_flips = bitboard::flip_counts_of_move(target, own, opposing);
            }
        }
        return true;
    });
    if (!tried_all) {
        return frame.best_value;
    }
    // Each move is made from the parent's masks into the frame's copy, so
    // the copy is put back only once, for value_without_move to look at.
    frame.position = parent;

    if (frame.best_value == start) {
        frame.best_value = value_without_move<S>(frame);
    }
    return frame.best_value;
}

#endif // KALONDE_SEARCH_NODES
