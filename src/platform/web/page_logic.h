// The page backend's arithmetic and bookkeeping, kept apart from the browser
// so that it can be tested natively: colours for the canvas, where the
// canvas sits in the page, pointer positions onto the driver's coordinates,
// the input gathered between polling points and the test for a changed
// picture.
#pragma once

#include "platform/common/letterbox.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::web {

// ---- Colours -------------------------------------------------------------------

inline constexpr unsigned DAC_MAX = 63;

// One 6-bit colour register value on the canvas's 8-bit scale, rounded.
inline constexpr std::uint8_t canvas_level(std::uint8_t value)
{
    const unsigned v = value & DAC_MAX;
    return static_cast<std::uint8_t>((v * 255 + DAC_MAX / 2) / DAC_MAX);
}

// The colour registers as opaque canvas pixels: red, green, blue and alpha
// bytes in memory order, read here as little-endian words.
inline void build_rgba_table(const std::uint8_t registers[PALETTE_BYTES], std::uint32_t rgba[256])
{
    for (int entry = 0; entry < 256; ++entry) {
        const std::uint8_t* c = registers + entry * 3;
        rgba[entry] = 0xFF000000u | std::uint32_t{canvas_level(c[2])} << 16 | std::uint32_t{canvas_level(c[1])} << 8 |
                      canvas_level(c[0]);
    }
}

// The screen's indexes as canvas pixels.
inline void expand_screen(const std::uint8_t* indexes, const std::uint32_t rgba[256], std::uint32_t* pixels)
{
    for (std::size_t i = 0; i < SCREEN_BYTES; ++i) {
        pixels[i] = rgba[indexes[i]];
    }
}

// ---- Pointer ---------------------------------------------------------------------

struct DriverPosition {
    std::uint16_t x, y;
};

// A pointer position in page coordinates onto the driver's 640 x 200, by the
// canvas's box alone; a position beside the canvas goes to its nearest edge.
inline DriverPosition page_to_driver(int x, int y, const common::Rect& canvas)
{
    return {common::window_to_driver(x, canvas.x, canvas.w, common::DRIVER_WIDTH),
            common::window_to_driver(y, canvas.y, canvas.h, common::DRIVER_HEIGHT)};
}

// ---- Input between polling points ---------------------------------------------------

enum class PointerKind : std::uint8_t { Move, Press, Release };

struct PointerEvent {
    PointerKind kind;
    std::uint16_t x, y;
    std::uint16_t buttons; // the driver's button state after the event
};

// Pointer events from the page in the order they came, handed to the driver
// at polling points. A run of movements keeps only its last position; a
// press or a release is never merged or reordered. When the ring is full,
// a movement still merges into a movement queued last, and anything that
// cannot merge is dropped.
inline constexpr std::size_t POINTER_QUEUE_SIZE = 256;

class PointerQueue {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void clear() { first_ = size_ = 0; }

    void push(const PointerEvent& e)
    {
        if (e.kind == PointerKind::Move && size_ > 0 && newest().kind == PointerKind::Move) {
            newest() = e;
            return;
        }
        if (size_ == POINTER_QUEUE_SIZE) {
            return;
        }
        ring_[(first_ + size_) % POINTER_QUEUE_SIZE] = e;
        ++size_;
    }

    bool pop(PointerEvent& e)
    {
        if (size_ == 0) {
            return false;
        }
        e = ring_[first_];
        first_ = (first_ + 1) % POINTER_QUEUE_SIZE;
        --size_;
        return true;
    }

private:
    PointerEvent& newest() { return ring_[(first_ + size_ - 1) % POINTER_QUEUE_SIZE]; }

    PointerEvent ring_[POINTER_QUEUE_SIZE] = {};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

// Hands the queued events to deliver(event) in order, up to and including
// the first press: the program sees the press before anything that came
// after it, so it is picked where it was made. The rest waits for the next
// polling point.
template <class Deliver>
void deliver_through_first_press(PointerQueue& queue, Deliver&& deliver)
{
    PointerEvent e{};
    while (queue.pop(e)) {
        deliver(e);
        if (e.kind == PointerKind::Press) {
            return;
        }
    }
}

// ---- What the canvas shows -------------------------------------------------------------

// The screen and colour registers as last drawn on the canvas.
class DrawnPicture {
public:
    bool changed(const std::uint8_t* screen, const std::uint8_t* registers) const
    {
        return !valid_ || std::memcmp(screen_, screen, SCREEN_BYTES) != 0 ||
               std::memcmp(registers_, registers, PALETTE_BYTES) != 0;
    }

    void remember(const std::uint8_t* screen, const std::uint8_t* registers)
    {
        std::memcpy(screen_, screen, SCREEN_BYTES);
        std::memcpy(registers_, registers, PALETTE_BYTES);
        valid_ = true;
    }

    void forget() { valid_ = false; }

private:
    std::uint8_t screen_[SCREEN_BYTES] = {};
    std::uint8_t registers_[PALETTE_BYTES] = {};
    bool valid_ = false;
};

// ---- Waiting -----------------------------------------------------------------------------

using Nanos = std::uint64_t;
inline constexpr Nanos NANOS_PER_MILLI = 1000000;

// Milliseconds of the browser's clock as whole nanoseconds (never negative).
inline Nanos millis_to_nanos(double ms)
{
    return ms > 0 ? static_cast<Nanos>(ms * static_cast<double>(NANOS_PER_MILLI)) : 0;
}

// How long to let the browser have its turn before a moment: whole
// milliseconds, rounded up so the wait never ends early; 0 when it has come.
inline int wait_millis(Nanos now, Nanos moment)
{
    if (moment <= now) {
        return 0;
    }
    const Nanos ms = (moment - now + NANOS_PER_MILLI - 1) / NANOS_PER_MILLI;
    return ms > 60000 ? 60000 : static_cast<int>(ms);
}

} // namespace platform::web
