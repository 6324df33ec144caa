// The tick handler and the two forms of timed step, in virtual time.
#include "frame_fixture.h"

namespace frame_test {
namespace {

namespace hl = platform::headless;
using namespace kalonde;

// Counts the ticks passed on to the handler that was there first. It is a global and outlives a
// test, so the test that reads it sets it to zero first.
int prior_runs = 0;
void counting_handler()
{
    ++prior_runs;
}

// Work that keeps the main line busy for the given number of ticks.
void busy_for(std::uint64_t ticks)
{
    std::uint64_t start = hl::ticks_delivered();
    // Time moves on inside idle. With ticks at 0 the loop is skipped, which gives the cases with
    // no work.
    while (hl::ticks_delivered() - start < ticks) {
        platform::idle();
    }
}

TEST_F(FrameTest, TickHandlerAdvancesBothCountersWrapsAndChains)
{
    prior_runs = 0;
    // The counting handler must be in place before install_tick_timer, which chains to the handler
    // it finds.
    platform::set_tick_vector(counting_handler);
    install_tick_timer();
    // The start values lie one apart, so the counters wrap on different ticks: TickCount goes
    // 65535, 0, 1, 2 while TieBreakCounter goes 65534, 65535, 0, 1.
    timer.TickCount = 65535;
    timer.TieBreakCounter = 65534;
    busy_for(1);
    EXPECT_EQ(timer.TickCount, 0);
    EXPECT_EQ(timer.TieBreakCounter, 65535);
    EXPECT_EQ(prior_runs, 1);
    busy_for(2);
    EXPECT_EQ(timer.TickCount, 2);
    EXPECT_EQ(timer.TieBreakCounter, 1);
    EXPECT_EQ(prior_runs, 3);

    remove_tick_timer();
    EXPECT_EQ(platform::get_tick_vector(), &counting_handler);
    busy_for(1);
    EXPECT_EQ(timer.TickCount, 2);
}

TEST_F(FrameTest, PacedStepsOverlapTheirWorkAndPausesComeOnTop)
{
    struct Case {
        bool paced;
        std::uint16_t ticks;
        std::uint64_t work;
        std::uint64_t lasts;
    };
    // A paced step lasts the longer of its ticks and its work, so 5 and 2 give 5. A pause adds the
    // two, so 3 after 5 gives 8.
    const Case cases[] = {
        {true, 2, 5, 5}, // work longer than the step: no extra wait
        {true, 5, 2, 5},
        {true, 3, 0, 3},
        {false, 3, 5, 8},
        {false, 3, 0, 3},
        {false, 25, 1, 26},
    };
    install_tick_timer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.paced ? "paced " : "pause ") << c.ticks << " after work " << c.work);
        std::uint64_t start = hl::ticks_delivered();
        if (c.paced) {
            paced_step(c.ticks, [&] { busy_for(c.work); });
        } else {
            busy_for(c.work);
            pause_ticks(c.ticks);
        }
        EXPECT_EQ(hl::ticks_delivered() - start, c.lasts);
    }
}

TEST_F(FrameTest, WaitingOneTickAfterAResetEndsAtTheNextTick)
{
    install_tick_timer();
    // Stand half-way between two ticks.
    hl::Nanos half_way = (hl::tick_time(3) + hl::tick_time(4)) / 2;
    hl::schedule_mouse_event(half_way, platform::MOUSE_MOVED, 10, 10);
    while (hl::now() < half_way) {
        platform::idle();
    }
    std::uint64_t ticks = hl::ticks_delivered();

    // The reset falls in mid-tick, so a wait of one tick lasts less than a full tick period, as
    // the last check requires.
    timer.TickCount = 0;
    wait_ticks(1);
    EXPECT_EQ(hl::ticks_delivered() - ticks, 1u);
    EXPECT_LT(hl::now() - half_way, hl::tick_time(1) - hl::tick_time(0));
}

} // namespace
} // namespace frame_test
