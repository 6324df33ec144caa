// Waiting for another thread's signal (an atomic that it stores to and
// notifies). std::atomic::wait does this where the standard library's wait
// is sound. libstdc++ 12 without futexes (mingw-w64's, for Windows) can lose
// the wake-up: its notify does not take the lock that its wait checks the
// value under, so a notify between the two is missed and the wait never
// ends. There the signal is looked at every SIGNAL_LOOK_INTERVAL instead.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace platform::common {

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAVE_LINUX_FUTEX) && __GNUC__ < 13
inline constexpr bool ATOMIC_WAIT_IS_SOUND = false;
#else
inline constexpr bool ATOMIC_WAIT_IS_SOUND = true;
#endif

inline constexpr std::chrono::microseconds SIGNAL_LOOK_INTERVAL{200};

// Returns once signal no longer holds seen.
inline void wait_for_change(const std::atomic<std::uint32_t>& signal, std::uint32_t seen)
{
    if constexpr (ATOMIC_WAIT_IS_SOUND) {
        signal.wait(seen, std::memory_order_acquire);
    } else {
        while (signal.load(std::memory_order_acquire) == seen) {
            std::this_thread::sleep_for(SIGNAL_LOOK_INTERVAL);
        }
    }
}

} // namespace platform::common
