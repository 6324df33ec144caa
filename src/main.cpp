// Entry point of the game executable.
#include "frame/startup.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    try {
        kalonde::start_up(argc > 1 ? argv[1] : "");
    } catch (const platform::ProgramTerminated& end) {
        return end.code;
    }
}
