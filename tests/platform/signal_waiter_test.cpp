// The window's waiter for other threads' signal: it wakes the main thread
// once for each watch whose signal changed, at once when the signal had
// already changed, never for a change it was not asked to watch, and never
// loses a change made by another thread while the main thread gets ready to
// sleep. The waits here are for conditions, never for time.
#include "platform/common/signal_waiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace {

using platform::common::SignalWaiter;

// What the window system's wake would do: counted, and waited for.
std::atomic<std::uint32_t> wakes{0};

void count_wake()
{
    wakes.fetch_add(1, std::memory_order_release);
    wakes.notify_all();
}

// Sleeps until there have been more than `seen` wakes.
std::uint32_t wait_for_wake(std::uint32_t seen)
{
    wakes.wait(seen, std::memory_order_acquire);
    return wakes.load(std::memory_order_acquire);
}

void raise(std::atomic<std::uint32_t>& signal)
{
    signal.fetch_add(1, std::memory_order_release);
    signal.notify_all();
}

class SignalWaiterTest : public testing::Test {
protected:
    void SetUp() override
    {
        wakes = 0;
        waiter = std::make_unique<SignalWaiter>();
        ASSERT_TRUE(waiter->start(count_wake));
    }

    // Ends the waiter after a last change, which lets its thread go from
    // whatever it waits on; every wake it was going to make has been made.
    std::uint32_t wakes_at_the_end(std::atomic<std::uint32_t>& signal)
    {
        raise(signal);
        waiter.reset();
        return wakes.load();
    }

    std::unique_ptr<SignalWaiter> waiter;
};

TEST_F(SignalWaiterTest, AChangeWhileWatchedWakesOnce)
{
    std::atomic<std::uint32_t> signal{0};
    waiter->watch(signal, 0);
    std::thread other([&] { raise(signal); });
    EXPECT_EQ(wait_for_wake(0), 1u);
    waiter->stop_watching();
    other.join();
    raise(signal); // no longer watched
    EXPECT_EQ(wakes_at_the_end(signal), 1u);
}

TEST_F(SignalWaiterTest, ASignalAlreadyChangedWakesAtOnce)
{
    std::atomic<std::uint32_t> signal{5};
    waiter->watch(signal, 4);
    EXPECT_EQ(wait_for_wake(0), 1u);
    waiter->stop_watching();
    EXPECT_EQ(wakes_at_the_end(signal), 1u);
}

TEST_F(SignalWaiterTest, ChangesOutsideAWatchWakeNothing)
{
    std::atomic<std::uint32_t> signal{0};
    // Watched and given up before the change: the waiter may still wait on
    // the signal, and must not wake anyone when it changes.
    waiter->watch(signal, 0);
    waiter->stop_watching();
    raise(signal);
    // A watch of the value of now wakes only at the next change.
    waiter->watch(signal, 1);
    raise(signal);
    EXPECT_EQ(wait_for_wake(0), 1u);
    waiter->stop_watching();
    EXPECT_EQ(wakes_at_the_end(signal), 1u);
}

// Another thread raises the signal again and again while the main thread,
// like the window's wait, looks at it, asks for a watch of the value it saw
// and sleeps until woken: every watch ends in a wake, so none is lost.
TEST_F(SignalWaiterTest, NoChangeIsLostToARaisingThread)
{
    constexpr std::uint32_t RAISES = 2000;
    std::atomic<std::uint32_t> signal{0};
    std::thread raiser([&] {
        for (std::uint32_t i = 0; i < RAISES; ++i) {
            raise(signal);
        }
    });
    std::uint32_t woken = 0;
    std::uint32_t watches = 0;
    for (;;) {
        const std::uint32_t seen = signal.load(std::memory_order_acquire);
        if (seen == RAISES) {
            break;
        }
        waiter->watch(signal, seen);
        ++watches;
        woken = wait_for_wake(woken);
        waiter->stop_watching();
    }
    raiser.join();
    EXPECT_EQ(woken, watches);
    EXPECT_EQ(wakes_at_the_end(signal), watches);
}

} // namespace
