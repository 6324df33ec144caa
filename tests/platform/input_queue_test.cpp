// The input queue of the window backends and the rule by which a polling
// point hands its events to the mouse driver.
#include "platform/common/input_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;
using namespace platform::common;

std::vector<InputEvent> drain(InputQueue& q)
{
    std::vector<InputEvent> out;
    InputEvent e{};
    while (q.pop(e)) {
        out.push_back(e);
    }
    return out;
}

TEST(InputQueue, MovementsMergePressesKeepTheirPlace)
{
    InputQueue q;
    q.push({InputKind::Move, 1, 1, 0});
    q.push({InputKind::Move, 2, 2, 0});
    q.push({InputKind::Press, 3, 3, 1});
    q.push({InputKind::Move, 4, 4, 1});
    q.push({InputKind::Move, 5, 5, 1});
    q.push({InputKind::Release, 5, 5, 0});
    q.push({InputKind::Press, 6, 6, 1});
    const std::vector<InputEvent> got = drain(q);
    ASSERT_EQ(got.size(), 5u);
    const InputKind kinds[] = {InputKind::Move, InputKind::Press, InputKind::Move, InputKind::Release,
                               InputKind::Press};
    const std::uint16_t xs[] = {2, 3, 5, 5, 6};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, kinds[i]) << i;
        EXPECT_EQ(got[i].x, xs[i]) << i;
    }
    EXPECT_TRUE(q.empty());
}

TEST(InputQueue, AFullQueueDropsNewPressesButFollowsThePointer)
{
    InputQueue q;
    for (std::size_t i = 0; i < INPUT_QUEUE_SIZE - 1; ++i) {
        q.push({InputKind::Press, static_cast<std::uint16_t>(i), 0, 1});
    }
    q.push({InputKind::Move, 1000, 0, 0}); // fills the last place
    q.push({InputKind::Press, 2000, 0, 1}); // no room: dropped
    q.push({InputKind::Move, 3000, 0, 0}); // merges into the last movement
    std::vector<InputEvent> got = drain(q);
    ASSERT_EQ(got.size(), INPUT_QUEUE_SIZE);
    EXPECT_EQ(got[INPUT_QUEUE_SIZE - 2].x, INPUT_QUEUE_SIZE - 2);
    EXPECT_EQ(got.back().kind, InputKind::Move);
    EXPECT_EQ(got.back().x, 3000);

    // Taking some off makes room again, order kept.
    for (int i = 0; i < 200; ++i) {
        q.push({InputKind::Press, static_cast<std::uint16_t>(i), 0, 1});
    }
    InputEvent e{};
    for (int i = 0; i < 150; ++i) {
        ASSERT_TRUE(q.pop(e));
    }
    for (int i = 200; i < 300; ++i) {
        q.push({InputKind::Press, static_cast<std::uint16_t>(i), 0, 1});
    }
    got = drain(q);
    ASSERT_EQ(got.size(), 150u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, 150 + i);
    }
}

struct Call {
    std::uint16_t events, x, y;
};
std::vector<Call> calls;

void record(std::uint16_t events, std::uint16_t x, std::uint16_t y)
{
    calls.push_back({events, x, y});
}

// Each polling point stops right after a press, with the driver where the
// press was; what came after waits for the next polling point.
TEST(InputDelivery, APollingPointEndsWithItsFirstPress)
{
    calls.clear();
    MouseDriver mouse;
    mouse.reset();
    mouse.install(MOUSE_MOVED | MOUSE_LEFT_PRESSED, record);
    InputQueue q;
    q.push({InputKind::Move, 10, 1, 0});
    q.push({InputKind::Press, 20, 2, 1});
    q.push({InputKind::Move, 30, 3, 1});
    q.push({InputKind::Release, 31, 3, 0});
    q.push({InputKind::Press, 40, 4, 1});
    q.push({InputKind::Press, 50, 5, 1});
    q.push({InputKind::Move, 60, 6, 1});

    struct Point {
        std::size_t calls;
        std::uint16_t x, buttons;
    };
    const Point points[] = {{2, 20, 1}, {4, 40, 1}, {5, 50, 1}, {6, 60, 1}};
    for (const Point& p : points) {
        deliver_input(q, mouse);
        ASSERT_EQ(calls.size(), p.calls);
        EXPECT_EQ(mouse.x, p.x);
        EXPECT_EQ(mouse.buttons, p.buttons);
    }
    EXPECT_TRUE(q.empty());
    const std::uint16_t events[] = {MOUSE_MOVED,        MOUSE_LEFT_PRESSED, MOUSE_MOVED,
                                    MOUSE_LEFT_PRESSED, MOUSE_LEFT_PRESSED, MOUSE_MOVED};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].events, events[i]) << i;
    }
    // Seven events, six calls: the release changed only the button state.
    EXPECT_EQ(calls[2].x, 30);
    EXPECT_EQ(calls[3].x, 40);
}

} // namespace
