// The game's executable as a user starts it: what it says on standard error
// about a thread count it cannot use. Without a window system it stops at
// once, after that line.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#ifdef KALONDE_GAME

namespace {

// The first line the game writes on standard error with KALONDE_THREADS set
// to `value` (unset for nullptr), and no window system.
std::string first_problem_line(const char* value)
{
    const test_support::ScratchDir scratch;
    const std::string err = (scratch.path() / "err").string();
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KALONDE_THREADS ";
    if (value != nullptr) {
        command += std::string("KALONDE_THREADS='") + value + "' ";
    }
    command += std::string(KALONDE_GAME) + " > /dev/null 2> " + err;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 28) << command;
    std::ifstream file(err);
    std::string line;
    std::getline(file, line);
    return line;
}

TEST(GameEntry, ABadThreadCountIsToldOnceWithWhatIsUsed)
{
    struct Case {
        const char* value;
        const char* told; // the start of the first line
    };
    const Case cases[] = {
        {"abc", "kalonde: KALONDE_THREADS=\"abc\" is not a whole number from 1 to 256: the search runs on every "
                "hardware thread, "},
        {"0", "kalonde: KALONDE_THREADS=\"0\" is not a whole number from 1 to 256"},
        {"-2", "kalonde: KALONDE_THREADS=\"-2\" is not a whole number from 1 to 256"},
        {"4 ", "kalonde: KALONDE_THREADS=\"4 \" is not a whole number from 1 to 256"},
        {"300", "kalonde: KALONDE_THREADS=\"300\" is above the limit of 256: the search runs on 256 threads"},
        // Nothing to tell: the game's own message comes first.
        {"2", "Error: mouse driver not found"},
        {"", "Error: mouse driver not found"},
        {nullptr, "Error: mouse driver not found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_problem_line(c.value).rfind(c.told, 0), 0u) << (c.value ? c.value : "(unset)");
    }
}

} // namespace

#endif
