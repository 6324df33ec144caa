// Entry point of the game executable.
#include "frame/startup.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

#ifndef KALONDE_VERSION
#define KALONDE_VERSION "1.0.0"
#endif

namespace {

void print_usage()
{
    std::printf("Usage: kalonde [C]\n"
                "The disc-flipping game on a 10 x 10 board against the computer.\n"
                "It reads its data files from resource/ in the current folder, or else beside the program.\n"
                "  C            one of - . / 0-9: moves the camera back before play, 9 the furthest\n"
                "  --help       shows this text\n"
                "  --version    shows the version\n");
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
    try {
        kalonde::start_up(tail);
    } catch (const platform::ProgramTerminated& end) {
        platform::program_ended();
        return end.code;
    }
}
