// The thread count read from KALONDE_THREADS and kalonde-engine's --threads,
// and the line the game gives for a value it cannot use as it stands.
#include "frame/data_files.h"
#include "game/thread_count.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kalonde::MAX_SEARCH_THREADS;
using kalonde::ThreadCountText;

// Each row fixes both results of one reading: the verdict and what is left in `count`. A usable
// number is stored as read, a number above the limit stores the limit itself, and text that is not
// a count leaves `count` untouched.
TEST(ThreadCount, WholeNumbersFromOneToTheLimitAlone)
{
    struct Case {
        const char* text;
        ThreadCountText reading;
        int count; // what `count` holds afterwards; it starts at -1
    };
    // Leading zeros are allowed and stay decimal, so "08" gives 8, but "000" is still zero and
    // refused. The 23-digit value does not fit in 64 bits, yet must come out as above the limit
    // rather than wrap to a small number. Signs, spaces and trailing characters are refused, not
    // skipped.
    const Case cases[] = {
        {"1", ThreadCountText::Count, 1},
        {"4", ThreadCountText::Count, 4},
        {"08", ThreadCountText::Count, 8},
        {"256", ThreadCountText::Count, MAX_SEARCH_THREADS},
        {"257", ThreadCountText::AboveLimit, MAX_SEARCH_THREADS},
        {"999", ThreadCountText::AboveLimit, MAX_SEARCH_THREADS},
        {"1000", ThreadCountText::AboveLimit, MAX_SEARCH_THREADS},
        {"99999999999999999999999", ThreadCountText::AboveLimit, MAX_SEARCH_THREADS},
        {"0", ThreadCountText::NotACount, -1},
        {"000", ThreadCountText::NotACount, -1},
        {"-3", ThreadCountText::NotACount, -1},
        {"+4", ThreadCountText::NotACount, -1},
        {"abc", ThreadCountText::NotACount, -1},
        {"4 ", ThreadCountText::NotACount, -1},
        {" 4", ThreadCountText::NotACount, -1},
        {"4x", ThreadCountText::NotACount, -1},
        {"2.5", ThreadCountText::NotACount, -1},
        {"", ThreadCountText::NotACount, -1},
        {nullptr, ThreadCountText::NotACount, -1},
    };
    for (const Case& c : cases) {
        // Starts afresh at -1 for each row, a value no accepted text yields, so a stray write on
        // refusal shows up.
        int count = -1;
        // The last row's text is null, which must not be streamed as a C string, hence the
        // substitute.
        EXPECT_EQ(kalonde::read_thread_count(c.text, count), c.reading) << (c.text ? c.text : "(none)");
        EXPECT_EQ(count, c.count) << (c.text ? c.text : "(none)");
    }
}

TEST(ThreadCount, TheLineSaysWhatIsUsedInstead)
{
    char line[kalonde::PROBLEM_LINE_SIZE];
    kalonde::describe_thread_count_problem("4 ", ThreadCountText::NotACount, 15, line, sizeof line);
    EXPECT_EQ(std::string(line), "kalonde: KALONDE_THREADS=\"4 \" is not a whole number from 1 to 256: the search runs "
                                 "on every hardware thread, 15 threads");
    // One thread takes the singular, where the 15 above takes the plural.
    kalonde::describe_thread_count_problem("abc", ThreadCountText::NotACount, 1, line, sizeof line);
    EXPECT_EQ(std::string(line), "kalonde: KALONDE_THREADS=\"abc\" is not a whole number from 1 to 256: the search "
                                 "runs on every hardware thread, 1 thread");
    // Above the limit, the line names the number used and says nothing of hardware threads. The
    // expected texts spell out 256, so they must change along with MAX_SEARCH_THREADS.
    kalonde::describe_thread_count_problem("1000", ThreadCountText::AboveLimit, 256, line, sizeof line);
    EXPECT_EQ(std::string(line), "kalonde: KALONDE_THREADS=\"1000\" is above the limit of 256: the search runs on "
                                 "256 threads");
    // A value longer than the line is cut, never written past it.
    const std::string long_value(2 * sizeof line, '7');
    kalonde::describe_thread_count_problem(long_value.c_str(), ThreadCountText::AboveLimit, 256, line, sizeof line);
    // The cut line fills the buffer but for its last byte, which holds the terminating zero.
    EXPECT_EQ(std::string(line).size(), sizeof line - 1);
}

} // namespace
