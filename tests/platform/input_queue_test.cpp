// The input queue of the window backends and the rule by which a polling
// point hands its events to the mouse driver.
#include "platform/common/input_queue.h"

#include <gtest/gtest.h>

#include <string>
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

// The queue as a string of kinds: m, p, r, k.
std::string kinds_of(const std::vector<InputEvent>& events)
{
    std::string out;
    for (const InputEvent& e : events) {
        out += "mprk"[static_cast<int>(e.kind)];
    }
    return out;
}

InputKind kind_of(char c)
{
    switch (c) {
    case 'm': return InputKind::Move;
    case 'p': return InputKind::Press;
    case 'r': return InputKind::Release;
    default: return InputKind::Key;
    }
}

// A full queue makes room for a press, a key or a release by dropping its
// oldest motion (or, for a press or key, its oldest release when no motion
// is left); a motion that finds no motion to drop is dropped, as is what
// finds only presses and keys.
TEST(InputQueue, AFullQueueKeepsEveryPressDroppingMotionFirst)
{
    struct Case {
        const char* fill; // repeated to the queue's size
        char pushed;
        const char* head;   // the first kinds afterwards
        const char* tail;   // the last kinds afterwards
        std::uint16_t last; // x of the last event afterwards
    };
    const Case cases[] = {
        {"pm", 'p', "ppm", "mp", 999}, // the oldest motion goes, the press is kept
        {"pm", 'k', "ppm", "mk", 999},
        {"rm", 'r', "rrm", "mr", 999},
        {"mp", 'm', "pmp", "pm", 999}, // a motion after a press: the oldest motion goes
        {"pr", 'p', "ppr", "rp", 999}, // no motion: the oldest release goes
        {"pr", 'm', "prp", "pr", 255}, // no motion to drop: the new motion is dropped
        {"pr", 'r', "prp", "pr", 255},
        {"pk", 'p', "pkp", "pk", 255}, // only presses and keys: nothing is dropped for it
    };
    for (const Case& c : cases) {
        InputQueue q;
        const std::string fill = c.fill;
        for (std::size_t i = 0; i < INPUT_QUEUE_SIZE; ++i) {
            q.push({kind_of(fill[i % fill.size()]), static_cast<std::uint16_t>(i), 0, 0});
        }
        q.push({kind_of(c.pushed), 999, 0, 0});
        const std::vector<InputEvent> got = drain(q);
        const std::string kinds = kinds_of(got);
        SCOPED_TRACE(std::string(c.fill) + " + " + c.pushed);
        ASSERT_EQ(got.size(), INPUT_QUEUE_SIZE);
        EXPECT_EQ(kinds.substr(0, 3), c.head);
        EXPECT_EQ(kinds.substr(kinds.size() - 2), c.tail);
        EXPECT_EQ(got.back().x, c.last);
        // Every press kept keeps its order.
        std::uint16_t previous = 0;
        for (const InputEvent& e : got) {
            if (e.kind == InputKind::Press) {
                EXPECT_GE(e.x, previous);
                previous = e.x;
            }
        }
    }
}

// Taking some off makes room again, order kept.
TEST(InputQueue, RoomTakenOffIsUsedAgainInOrder)
{
    InputQueue q;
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
    const std::vector<InputEvent> got = drain(q);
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

// A driver that records every call-back, with no calls recorded yet.
MouseDriver recording_driver()
{
    calls.clear();
    MouseDriver mouse;
    mouse.reset();
    mouse.install(MOUSE_MOVED | MOUSE_LEFT_PRESSED, record);
    return mouse;
}

// Each polling point stops right after a press, with the driver where the
// press was; what came after waits for the next polling point.
TEST(InputDelivery, APollingPointEndsWithItsFirstPress)
{
    MouseDriver mouse = recording_driver();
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

// A stand-in for the game's key handler: Left moves the cursor to (100, 10),
// Enter presses where it is, every other key does nothing.
bool stand_in_keys(Key key, std::uint16_t& events, std::uint16_t& x, std::uint16_t& y)
{
    if (key == Key::Left) {
        events = MOUSE_MOVED;
        x = 100;
        y = 10;
        return true;
    }
    if (key == Key::Enter) {
        events = MOUSE_LEFT_PRESSED;
        return true;
    }
    return false;
}

// Keys keep their place among the pointer's events, become the handler's
// mouse events, and a key's press ends the polling point as the mouse's does.
TEST(InputDelivery, KeysActInTheirPlaceAndAKeyPressEndsThePollingPoint)
{
    MouseDriver mouse = recording_driver();
    InputQueue q;
    q.push({InputKind::Move, 10, 1, 0});
    q.push({InputKind::Key, 0, 0, 0, Key::Q}); // does nothing
    q.push({InputKind::Key, 0, 0, 0, Key::Left});
    q.push({InputKind::Key, 0, 0, 0, Key::Enter});
    q.push({InputKind::Move, 30, 3, 0});
    q.push({InputKind::Key, 0, 0, 0, Key::Enter});

    deliver_input(q, mouse, stand_in_keys);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].events, MOUSE_MOVED);
    EXPECT_EQ(calls[1].events, MOUSE_MOVED);
    EXPECT_EQ(calls[1].x, 100);
    EXPECT_EQ(calls[2].events, MOUSE_LEFT_PRESSED);
    EXPECT_EQ(calls[2].x, 100); // where the arrow took the cursor
    EXPECT_EQ(calls[2].y, 10);

    deliver_input(q, mouse, stand_in_keys);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[4].events, MOUSE_LEFT_PRESSED);
    EXPECT_EQ(calls[4].x, 30);
    EXPECT_TRUE(q.empty());

    // Without a key handler a key does nothing.
    q.push({InputKind::Key, 0, 0, 0, Key::Enter});
    q.push({InputKind::Move, 40, 4, 0});
    deliver_input(q, mouse);
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[5].x, 40);
}

} // namespace
