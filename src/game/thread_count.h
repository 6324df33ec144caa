// The number of threads the computer's search is asked for in text: the
// game's KALONDE_THREADS and kalonde-engine's --threads take it by the same
// rule.
#pragma once

#include <cstddef>

namespace kalonde {

// The most threads the search runs on.
inline constexpr int MAX_SEARCH_THREADS = 256;

enum class ThreadCountText {
    Count,      // a whole number from 1 to MAX_SEARCH_THREADS
    AboveLimit, // a whole number above it
    NotACount,  // anything else: 0, a sign, a blank, a letter, nothing
};

// Reads decimal digits alone. `count` becomes the number for Count and
// MAX_SEARCH_THREADS for AboveLimit, and is left as it was otherwise.
ThreadCountText read_thread_count(const char* text, int& count);

// The line that says what the search does with KALONDE_THREADS=`text`,
// which read as `reading`, now that it runs on `used` threads.
void describe_thread_count_problem(const char* text, ThreadCountText reading, int used, char* line,
                                   std::size_t size);

} // namespace kalonde
