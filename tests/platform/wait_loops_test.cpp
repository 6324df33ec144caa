// The polling points of the backends on a real clock, over a stand-in host
// whose clock moves only when it sleeps: what they sleep until, and what
// they deliver in which order.
#include "platform/common/wait_loops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace platform::common;

std::vector<std::string> trace; // what the host was asked and what was delivered

void note(const std::string& what)
{
    trace.push_back(what);
}

void record_tick()
{
    note("tick");
}

void record_mouse(std::uint16_t events, std::uint16_t x, std::uint16_t)
{
    note((events & MOUSE_LEFT_PRESSED ? "press " : "move ") + std::to_string(x));
}

void record_close()
{
    note("close");
}

const Nanos TICK_1 = tick_due_nanos(1);

// A host whose clock stands still but for its sleeps, which sleep to the
// moment asked for and run what the test says arrives meanwhile.
class StandInHost final : public Host {
public:
    Delivery& delivery;
    Nanos clock = 0;
    Nanos held_picture = NEVER;
    void (*during_sleep)(StandInHost&) = nullptr;

    explicit StandInHost(Delivery& d) : delivery(d) {}

    Nanos now() override { return clock; }
    void take_events(From from) override { note(from == From::Wait ? "take" : "take busy"); }
    void present(Nanos, From from) override { note(from == From::Wait ? "present" : "present busy"); }
    Nanos picture_due() override { return held_picture; }

    void sleep_until(Nanos moment) override
    {
        note("sleep " + std::to_string(moment));
        arrive(moment);
    }

private:
    void arrive(Nanos moment)
    {
        clock = moment;
        held_picture = NEVER;
        if (during_sleep) {
            during_sleep(*this);
            during_sleep = nullptr;
        }
    }
};

class WaitLoops : public ::testing::Test {
protected:
    Delivery delivery;
    StandInHost host{delivery};

    void SetUp() override
    {
        trace.clear();
        delivery.tick_vector = record_tick;
        delivery.close_handler = record_close;
        delivery.mouse.reset();
        delivery.mouse.install(MOUSE_MOVED | MOUSE_LEFT_PRESSED, record_mouse);
    }

    void queue(InputKind kind, std::uint16_t x)
    {
        delivery.input.push({kind, x, 0, kind == InputKind::Press ? LEFT_BUTTON : std::uint16_t{0}});
    }

    std::vector<std::string> take_trace()
    {
        std::vector<std::string> got;
        got.swap(trace);
        return got;
    }
};

using Trace = std::vector<std::string>;

TEST(WaitTime, SleepsRoundUpToWholeMilliseconds)
{
    struct Case {
        Nanos now, moment;
        int ms;
    };
    const Case cases[] = {
        {0, 0, 0},       {5000000, 1000, 0}, {0, 1, 1},           {0, 1000000, 1},
        {0, 1000001, 2}, {0, 54925401, 55},  {0, 1ull << 62, LONGEST_SLEEP_MILLIS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(millis_until(c.now, c.moment), c.ms) << c.now << " -> " << c.moment;
    }
}

// Input that comes while idle sleeps wakes it; the tick due by then comes
// first, the input up to the press next, then a close; the rest of the
// input waits for the next polling point, which does not sleep.
TEST_F(WaitLoops, IdleSleepsToTheTickThenDeliversTicksInputToThePressAndClose)
{
    host.during_sleep = [](StandInHost& h) {
        h.delivery.input.push({InputKind::Move, 10, 0, 0});
        h.delivery.input.push({InputKind::Press, 20, 0, LEFT_BUTTON});
        h.delivery.input.push({InputKind::Move, 30, 0, LEFT_BUTTON});
        h.delivery.close_requested = true;
    };
    idle(host, delivery);
    EXPECT_EQ(take_trace(), (Trace{"take", "present", "sleep " + std::to_string(TICK_1), "take", "present", "tick",
                                   "move 10", "press 20", "close"}));
    EXPECT_EQ(delivery.ticks, 1u);

    idle(host, delivery);
    EXPECT_EQ(take_trace(), (Trace{"take", "present", "move 30"}));
}

// A picture held back by the rate limit ends the sleep before the tick.
TEST_F(WaitLoops, IdleWakesForAHeldBackPicture)
{
    host.held_picture = 3 * NANOS_PER_MILLI;
    idle(host, delivery);
    EXPECT_EQ(take_trace(), (Trace{"take", "present", "sleep 3000000", "take", "present"}));
    idle(host, delivery);
    EXPECT_EQ(take_trace(), (Trace{"take", "present", "sleep " + std::to_string(TICK_1), "take", "present", "tick"}));
}

// poll() looks at the clock once in POLL_CALLS_PER_CLOCK_READ calls and
// serves the window system only when the service interval has passed.
TEST_F(WaitLoops, PollServesAtMostOnceAServiceInterval)
{
    PollCounter counter;
    auto polls = [&](std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            if (reads_clock(counter)) {
                serve_poll(host, delivery, counter);
            }
        }
    };
    queue(InputKind::Move, 50);
    host.clock = POLL_SERVICE_INTERVAL - 1;
    polls(POLL_CALLS_PER_CLOCK_READ);
    EXPECT_TRUE(take_trace().empty()); // too soon after the start

    host.clock = TICK_1;
    polls(POLL_CALLS_PER_CLOCK_READ - 1);
    EXPECT_TRUE(take_trace().empty()); // only counted
    polls(1);
    EXPECT_EQ(take_trace(), (Trace{"take busy", "tick", "move 50", "present busy"}));

    host.clock += POLL_SERVICE_INTERVAL - 1;
    polls(POLL_CALLS_PER_CLOCK_READ);
    EXPECT_TRUE(take_trace().empty());
    host.clock += 1;
    polls(POLL_CALLS_PER_CLOCK_READ);
    EXPECT_EQ(take_trace(), (Trace{"take busy", "present busy"}));
}

} // namespace
