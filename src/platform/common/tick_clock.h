// The tick period: 1193182 / 65536 ticks a second, tick k due exactly
// k * 65536 / 1193182 s after the clock's origin (integer, no drift).
#pragma once

#include <cstdint>

namespace platform::common {

inline constexpr std::uint64_t TIMER_INPUT_HZ = 1193182;
inline constexpr std::uint64_t TIMER_DIVISOR = 65536;
inline constexpr std::uint64_t NANOS_PER_SECOND = 1000000000;

// Nanoseconds from the origin to tick k, rounded down. The product needs
// more than 64 bits after about four hours, so it is taken in 128.
inline constexpr std::uint64_t tick_due_nanos(std::uint64_t k)
{
    const unsigned __int128 product =
        static_cast<unsigned __int128>(k) * (TIMER_DIVISOR * NANOS_PER_SECOND);
    return static_cast<std::uint64_t>(product / TIMER_INPUT_HZ);
}

} // namespace platform::common
