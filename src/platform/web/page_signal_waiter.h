// The threaded page's watch over the signal that the search threads raise
// while the page's thread waits for them (common/signal_waiter.h), with the
// wake delivered to the page's thread as a page event. The plain page has
// no other threads and no watch.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform::web {

#ifdef __EMSCRIPTEN_PTHREADS__
inline constexpr bool THREADED = true;
#else
inline constexpr bool THREADED = false;
#endif

// Starts the watch's thread, once (at start-up: it is made then, with all
// it needs); false when there is none (the plain page, or no thread to be
// had).
bool start_signal_waiter();
// Around a sleep of the page's thread: a change of `signal` from `seen`
// wakes it as input does.
void watch_signal(const std::atomic<std::uint32_t>& signal, std::uint32_t seen);
void stop_watching_signal();

} // namespace platform::web
