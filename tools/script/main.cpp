// kalonde-script: runs the whole program on the headless machine, from
// start-up, in the current folder (which holds resource/), driven by the
// commands of a script file or of standard input ("-"), read one at a time
// as they are needed. See script_runner.h for the commands.
#include "script_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void print_usage(std::FILE* to)
{
    std::fputs("Usage: kalonde-script [--tail TEXT] [--tie-bit 0|1] [--out DIR] SCRIPT\n"
               "Runs the game headless on virtual time, driven by the commands in SCRIPT\n"
               "(a file, or - for standard input), one a line:\n"
               "  wait | ticks N | move X Y | click X Y | square R C | shot NAME | state\n"
               "  --tail TEXT     the game's command line (its first character counts)\n"
               "  --tie-bit B     holds the computer's tie-break bit at B (0 or 1)\n"
               "  --out DIR       where shots are written (default: the current folder)\n",
               to);
}

int usage_error(const char* message)
{
    std::fprintf(stderr, "kalonde-script: %s\n", message);
    print_usage(stderr);
    return kalonde::script::STATUS_SCRIPT_ERROR;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kalonde::script;
    Options options;
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0) {
            print_usage(stdout);
            return STATUS_OK;
        } else if (std::strcmp(arg, "--tail") == 0) {
            if (!has_value) {
                return usage_error("--tail needs a text");
            }
            options.command_tail = argv[++i];
        } else if (std::strcmp(arg, "--tie-bit") == 0) {
            if (!has_value || (std::strcmp(argv[i + 1], "0") != 0 && std::strcmp(argv[i + 1], "1") != 0)) {
                return usage_error("--tie-bit needs 0 or 1");
            }
            options.tie_bit = argv[++i][0] - '0';
        } else if (std::strcmp(arg, "--out") == 0) {
            if (!has_value || argv[i + 1][0] == '\0') {
                return usage_error("--out needs a folder");
            }
            options.out_dir = argv[++i];
        } else if (script == nullptr && (std::strcmp(arg, "-") == 0 || arg[0] != '-')) {
            script = arg;
        } else {
            return usage_error("unexpected argument");
        }
    }
    if (script == nullptr) {
        return usage_error("no script given");
    }
    std::FILE* file = std::strcmp(script, "-") == 0 ? stdin : std::fopen(script, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "kalonde-script: cannot open %s: %s\n", script, std::strerror(errno));
        return STATUS_FAILED;
    }
    FileCommandSource source(file);
    FileOutputSink sink(stdout, stderr);
    const Outcome outcome = run_script(options, source, sink);
    if (file != stdin) {
        std::fclose(file);
    }
    return outcome.status;
}
