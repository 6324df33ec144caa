// Entry point of the game executable.
#include "frame/data_files.h"
#include "frame/startup.h"
#include "game/search.h"
#include "game/thread_count.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef KALONDE_VERSION
#define KALONDE_VERSION "1.0.0"
#endif

namespace {

static_assert(kalonde::MAX_SEARCH_THREADS == 256, "the usage names the limit");

void print_usage()
{
    std::printf("Usage: kalonde [C]\n"
                "The disc-flipping game on a 10 x 10 board against the computer.\n"
                "It reads its data files from resource/ in the current folder.\n"
                "The computer thinks on every hardware thread; KALONDE_THREADS=N in the\n"
                "environment sets the number, 1 to 256.\n"
                "  C            one of - . / 0-9: moves the camera back before play, 9 the furthest\n"
                "  --help       shows this text\n"
                "  --version    shows the version\n");
}

// Starts the computer's search threads, with all their storage, before the
// game starts: as many as KALONDE_THREADS asks for, or one per hardware
// thread when it is unset or empty. A value that cannot be used as it
// stands is told on one line, with what is used instead.
void start_search_threads_from_environment()
{
    const char* text = std::getenv("KALONDE_THREADS");
    int asked = 0;
    const kalonde::ThreadCountText reading =
        text == nullptr || *text == '\0' ? kalonde::ThreadCountText::Count : kalonde::read_thread_count(text, asked);
    // The page's memory, fixed when it is built, holds smaller memos.
    kalonde::SearchStorage storage;
#ifdef __EMSCRIPTEN__
    storage.memo_bytes = kalonde::PAGE_MEMO_BYTES;
    storage.small_memo_bytes = kalonde::PAGE_SMALL_MEMO_BYTES;
#endif
    const int used = kalonde::start_search_threads(asked, storage);
    if (reading != kalonde::ThreadCountText::Count) {
        char line[kalonde::PROBLEM_LINE_SIZE];
        kalonde::describe_thread_count_problem(text, reading, used, line, sizeof line);
        platform::print_problem(line);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Only the first character of the command tail counts for the game, so
    // the two options are recognised only as the whole first argument; any
    // other tail ("-", "9", "-x", ...) goes to the game as it stands.
    const char* tail = argc > 1 ? argv[1] : "";
    if (std::strcmp(tail, "--help") == 0) {
        print_usage();
        return 0;
    }
    if (std::strcmp(tail, "--version") == 0) {
        std::printf("kalonde %s\n", KALONDE_VERSION);
        return 0;
    }
    // The computer's search threads and all the search's storage are made
    // now, before the game starts.
    start_search_threads_from_environment();
    try {
        kalonde::start_up(tail);
    } catch (const platform::ProgramTerminated& end) {
        return end.code;
    }
}
