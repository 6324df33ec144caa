// Counts the heap allocations the game makes over a whole game after
// start-up, at a low level and at the highest. The allocator is replaced for this test program (malloc and its
// kin, and operator new and delete on top of them); counting runs only while
// the game's own code runs: from the first frame of the fly-in to the end
// face, and never inside the test's command source.
#include "script_support.h"

#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KALONDE_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KALONDE_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef KALONDE_COUNTS_ALLOCATIONS
#define KALONDE_COUNTS_ALLOCATIONS 1 // a sanitizer brings its own allocator
#endif

namespace {
bool counting = false;
long allocations = 0;
} // namespace

#if KALONDE_COUNTS_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size)
{
    allocations += counting;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    allocations += counting;
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    allocations += counting;
    return __libc_realloc(block, size);
}

void free(void* block)
{
    __libc_free(block);
}
}

void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
#endif

namespace script_test {
namespace {

using kalonde::Phase;

// A whole game at a level; the level buttons are clicked first (down lowers
// the level by one, up raises it by one). Now and then the human asks for a
// hint, and twice takes back a turn.
void expect_no_allocations(int level_clicks_wanted, bool level_up)
{
    allocations = 0;
    bool started = false, over = false;
    int illegal_clicks = 0, level_clicks = 0, moves = 0, keyed_at = -1, taken_back = 0, discs = 0;
    FunctionSource source([&](std::string& line) {
        counting = false;
        const Phase phase = kalonde::flow.phase;
        const bool waiting = kalonde::flow.awaiting_input && kalonde::mouse.cursor_shown != 0;
        started = started || phase == Phase::Intro;
        if (phase == Phase::Over && waiting) {
            over = true;
            return false;
        }
        if (phase == Phase::Human && waiting) {
            const Cells board = kalonde::rules.board;
            const int now = CELLS - count_cells(board, EMPTY);
            taken_back += now < discs ? 1 : 0;
            discs = now;
            if (level_clicks < level_clicks_wanted) {
                ++level_clicks;
                line = "click " + std::to_string(level_up ? LEVEL_UP_X : LEVEL_DOWN_X) + " " + std::to_string(LEVEL_Y);
            } else if (illegal_clicks == 0) {
                ++illegal_clicks;
                line = "square 0 0";
            } else if (moves % 5 == 2 && keyed_at != moves) {
                keyed_at = moves;
                line = moves == 7 || moves == 17 ? "key u" : "key h";
            } else {
                const std::vector<int> legal = reference_moves(board, HUMAN);
                const int move = legal[static_cast<std::size_t>(moves++) % legal.size()];
                line = "square " + std::to_string(move / SIDE) + " " + std::to_string(move % SIDE);
            }
        } else {
            line = "ticks 1";
        }
        line.reserve(64); // room for the runner's copy without growing later
        counting = started && !over;
        return true;
    });
    StringSink sink;
    sink.out.reserve(4096);
    sink.err.reserve(4096);
    kalonde::script::Options options;
    options.tie_bit = 0;
    kalonde::script::run_script(options, source, sink);
    counting = false;

    ASSERT_TRUE(over) << "the game did not reach its end face";
    EXPECT_GT(moves, 20);
    EXPECT_EQ(taken_back, 2);
    EXPECT_EQ(allocations, 0) << "heap allocations while the game ran";
}

TEST(Allocations, NoneDuringAWholeGame)
{
#if !KALONDE_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
#endif
    {
        // The counter itself must see allocations.
        counting = true;
        void* volatile probe = std::malloc(16);
        std::free(probe);
        counting = false;
        ASSERT_EQ(allocations, 1);
        allocations = 0;
    }
    {
        SCOPED_TRACE("level 2");
        expect_no_allocations(1, false);
    }
    {
        SCOPED_TRACE("level 7");
        expect_no_allocations(4, true);
    }
}

} // namespace
} // namespace script_test
