// Pointer input between polling points, for every backend: the queue that a
// window system's events wait in, and the rule by which a polling point
// hands them to the mouse driver.
//
// The rule: a polling point delivers the waiting input in the order it came,
// up to and including the first press, and keeps the rest for the next
// polling point. The main line reads the pointer position when it sees a
// click (to pick a square or a level arrow), so nothing that came after the
// press may reach the driver before the main line has looked. A driver
// called back at interrupt time gave the main line that chance within
// microseconds; here one polling point can find tens of milliseconds of
// input waiting. Due ticks still come first at each polling point.
#pragma once

#include "platform/common/key_input.h"
#include "platform/common/mouse_driver.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::common {

// True when a polling point stops delivering after an event with these
// call-back bits: the event is a press.
constexpr bool ends_delivery(std::uint16_t events)
{
    return (events & MOUSE_LEFT_PRESSED) != 0;
}

// A key waits in the same queue, so that it keeps its order with the
// pointer; at its polling point it becomes the mouse event the key handler
// makes of it (common/key_input.h), and a key's press ends the delivery as
// the mouse's does.
enum class InputKind : std::uint8_t { Move, Press, Release, Key };

struct InputEvent {
    InputKind kind;
    std::uint16_t x, y;    // driver coordinates
    std::uint16_t buttons; // the driver's button state after the event
    Key key = Key::Left;   // which key, for a key
};

// The call-back's event bits for a pointer event; a release has none (the
// program cannot ask for releases), nor has a key before its handler turns
// it into a mouse event.
constexpr std::uint16_t event_bits(InputKind kind)
{
    switch (kind) {
    case InputKind::Move: return MOUSE_MOVED;
    case InputKind::Press: return MOUSE_LEFT_PRESSED;
    case InputKind::Release: return 0;
    case InputKind::Key: return 0;
    }
    return 0;
}

// Events gathered from the window system in the order they came.
// Consecutive movements merge into the last one (only the final position
// matters); presses, releases and keys are never merged or reordered. When
// the queue is full, room is made by dropping the oldest queued movement
// (later events carry the pointer's later positions); for a press or a key,
// when no movement is queued, the oldest release goes instead. A movement
// or release that finds nothing to drop is itself dropped, and so is a
// press or key that finds only presses and keys: more than a player can
// make between two polling points.
inline constexpr std::size_t INPUT_QUEUE_SIZE = 256;

struct InputQueue {
    InputEvent items[INPUT_QUEUE_SIZE] = {};
    std::size_t head = 0;
    std::size_t count = 0;

    bool empty() const { return head == count; }

    void clear() { head = count = 0; }

    void push(const InputEvent& e)
    {
        if (e.kind == InputKind::Move && !empty() && items[count - 1].kind == InputKind::Move) {
            items[count - 1] = e;
            return;
        }
        if (count == INPUT_QUEUE_SIZE && !make_room(e.kind)) {
            return;
        }
        items[count++] = e;
    }

    bool pop(InputEvent& e)
    {
        if (empty()) {
            return false;
        }
        e = items[head++];
        if (head == count) {
            head = count = 0;
        }
        return true;
    }

private:
    // Frees the last place of a full queue for an event of the given kind,
    // by the rule above; false when the event is to be dropped.
    bool make_room(InputKind kind)
    {
        if (head > 0) {
            std::memmove(items, items + head, (count - head) * sizeof(InputEvent));
            count -= head;
            head = 0;
            return true;
        }
        if (drop_oldest(InputKind::Move)) {
            return true;
        }
        return (kind == InputKind::Press || kind == InputKind::Key) && drop_oldest(InputKind::Release);
    }

    bool drop_oldest(InputKind kind)
    {
        for (std::size_t i = head; i < count; ++i) {
            if (items[i].kind == kind) {
                std::memmove(items + i, items + i + 1, (count - i - 1) * sizeof(InputEvent));
                --count;
                return true;
            }
        }
        return false;
    }
};

// Hands input to the driver by the rule above: `hand_on_next(events)` hands
// on the next waiting event, if any, and sets the call-back bits it made;
// the polling point's share ends after a press or when nothing is left.
template <class HandOnNext>
void deliver_up_to_press(HandOnNext&& hand_on_next)
{
    std::uint16_t events = 0;
    while (hand_on_next(events)) {
        if (ends_delivery(events)) {
            return;
        }
    }
}

// Hands the next queued event to the driver, taking it off the queue before
// the call-back runs, so that a call-back that does not return leaves the
// queue consistent; false when the queue is empty.
inline bool hand_on_queued(InputQueue& queue, MouseDriver& mouse, KeyHandler key_handler, std::uint16_t& events)
{
    InputEvent e{};
    if (!queue.pop(e)) {
        return false;
    }
    mouse.buttons = e.buttons;
    events = event_bits(e.kind);
    if (e.kind == InputKind::Key) {
        events = deliver_key(e.key, key_handler, mouse);
    } else if (events != 0) {
        mouse.deliver(events, e.x, e.y);
    }
    return true;
}

// A polling point's share of the queue.
inline void deliver_input(InputQueue& queue, MouseDriver& mouse, KeyHandler key_handler = nullptr)
{
    deliver_up_to_press([&](std::uint16_t& events) { return hand_on_queued(queue, mouse, key_handler, events); });
}

} // namespace platform::common
