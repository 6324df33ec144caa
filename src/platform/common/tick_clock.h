// The tick period: 1193182 / 65536 ticks a second, tick k due exactly
// k * 65536 / 1193182 s after the clock's origin (integer, no drift); and
// the backends' time in whole nanoseconds from that origin.
#pragma once

#include <cstdint>

namespace platform::common {

using Nanos = std::uint64_t;

inline constexpr std::uint64_t TIMER_INPUT_HZ = 1193182;
inline constexpr std::uint64_t TIMER_DIVISOR = 65536;
inline constexpr Nanos NANOS_PER_SECOND = 1000000000;
inline constexpr Nanos NANOS_PER_MILLI = 1000000;
// The longest single sleep, in milliseconds; a wait is never longer than a
// tick, this only bounds what a wrong moment could ask for.
inline constexpr int LONGEST_SLEEP_MILLIS = 60000;

// Nanoseconds from the origin to tick k, rounded down. The product needs
// more than 64 bits after about four hours, so it is taken in 128.
inline constexpr Nanos tick_due_nanos(std::uint64_t k)
{
    const unsigned __int128 product =
        static_cast<unsigned __int128>(k) * (TIMER_DIVISOR * NANOS_PER_SECOND);
    return static_cast<Nanos>(product / TIMER_INPUT_HZ);
}

// Whole milliseconds to sleep from now until a moment, rounded up so that
// the sleep never ends early; 0 when the moment has come.
inline constexpr int millis_until(Nanos now, Nanos moment)
{
    if (moment <= now) {
        return 0;
    }
    const Nanos ms = (moment - now + NANOS_PER_MILLI - 1) / NANOS_PER_MILLI;
    return ms > LONGEST_SLEEP_MILLIS ? LONGEST_SLEEP_MILLIS : static_cast<int>(ms);
}

} // namespace platform::common
