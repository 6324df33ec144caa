// The thread count read from text, and the line for a count that cannot be
// used as it stands.
#include "game/thread_count.h"

#include "frame/data_files.h"

#include <cstdio>

namespace kalonde {

// Turns the text of a thread count into a number within the limit and words the complaint when
// that fails. The reading returned by the first function picks the message in the second, which
// also needs the thread count really in use, so it can run only after the search threads have
// started.
ThreadCountText read_thread_count(const char* text, int& count)
{
    if (text == nullptr || *text == '\0') {
        return ThreadCountText::NotACount;
    }
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return ThreadCountText::NotACount;
        }
        // Past the limit the digits only need checking.
        if (value <= MAX_SEARCH_THREADS) {
            // The test above keeps value at 2569 or less (256 * 10 + 9), so a long run of digits
            // cannot overflow.
            value = value * 10 + (*c - '0');
        }
    }
    // Reached by "0" and "000"; leading zeros are otherwise harmless, "007" giving 7.
    if (value == 0) {
        return ThreadCountText::NotACount;
    }
    count = value > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : static_cast<int>(value);
    return value > MAX_SEARCH_THREADS ? ThreadCountText::AboveLimit : ThreadCountText::Count;
}

void describe_thread_count_problem(const char* text, ThreadCountText reading, int used, char* line,
                                   std::size_t size)
{
    const char* unit = used == 1 ? "thread" : "threads";
    if (reading == ThreadCountText::AboveLimit) {
        std::snprintf(line, size, "%sKALONDE_THREADS=\"%s\" is above the limit of %d: the search runs on %d %s",
                      PROBLEM_PREFIX, text, MAX_SEARCH_THREADS, used, unit);
        return;
    }
    std::snprintf(line, size,
                  "%sKALONDE_THREADS=\"%s\" is not a whole number from 1 to %d: the search runs on every hardware "
                  "thread, %d %s",
                  PROBLEM_PREFIX, text, MAX_SEARCH_THREADS, used, unit);
}

} // namespace kalonde
