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

// Ends in its own newline, so print_help can write it as it stands and usage_error can put its
// closing hint straight after it.
constexpr const char* USAGE = "Usage: kalonde-script [--tail TEXT] [--tie-bit 0|1] [--out DIR] SCRIPT\n";

// The limits in this text are typed by hand, not taken from the constants: 100000 ticks repeats
// WAIT_LIMIT_TICKS, for one, so a change there needs a change here too.
void print_help()
{
    std::fputs(USAGE, stdout);
    std::fputs(
        "Runs the whole game, from start-up, on the headless machine in virtual time, in\n"
        "the current folder (which must hold resource/), driven by the commands in SCRIPT\n"
        "(a file, or - for standard input), one a line; blank lines and lines that start\n"
        "with # are skipped. A command runs as soon as the game reaches its next polling\n"
        "point, also inside the computer's search and the animations.\n"
        "\n"
        "Commands:\n"
        "  wait          run until the game waits for input (the human's click or the\n"
        "                end of a game); gives up after 100000 ticks\n"
        "  ticks N       let N ticks pass, N 0 to 4294967295 (18.2 ticks a second)\n"
        "  move X Y      the mouse moves to screen pixel (X, Y), X 0 to 319, Y 0 to 199\n"
        "  click X Y     the same, with the left button pressed there\n"
        "  square R C    click the centre of board square row R, column C (0 to 9 each)\n"
        "                as the last frame showed it\n"
        "  key NAME      press a key of the game: Left Right Up Down (the arrows),\n"
        "                Return, space, plus, minus, n, F2, q, u, BackSpace, ctrl+z\n"
        "                (take back), h (hint)\n"
        "  shot NAME     write the screen as NAME.png, NAME.idx (64000 palette indexes)\n"
        "                and NAME.pal (768 colour values 0 to 63) into the --out folder\n"
        "  state         print the state line:\n"
        "                board=D...D human=N computer=N level=N cursor=N phase=NAME\n"
        "\n"
        "The state line, field by field:\n"
        "  board     100 digits, one a square, index row x 10 + column:\n"
        "            0 empty, 1 the computer's disc, 2 the human's disc\n"
        "  human     the human's disc count\n"
        "  computer  the computer's disc count\n"
        "  level     the computer's look-ahead level, 1 to 7\n"
        "  cursor    what the cursor shows: 0 the arrow, 1 the pass notice,\n"
        "            2 the smiling face, 3 the frowning face\n"
        "  phase     title (the title picture), intro (a new game: the fly-in and the\n"
        "            camera move), human (the human's turn and move), thinking (the\n"
        "            computer's search), computer (its move), pass (a pass notice),\n"
        "            over (the game is over; it waits for new game or quit)\n"
        "\n"
        "Options:\n"
        "  --tail TEXT     the game's command line (its first character counts)\n"
        "  --tie-bit B     holds the computer's tie-break bit at B (0 or 1)\n"
        "  --out DIR       where shots are written (default: the current folder)\n"
        "\n"
        "When the script ends, what the game printed in text mode follows, and, if the\n"
        "game ended, exit=CODE. Exit status: 0 when the script or the game came to its\n"
        "end, 1 when the script cannot be opened, a shot cannot be written or the\n"
        "machine refuses an event, 2 for a bad command (its line is named on standard\n"
        "error) or a bad argument.\n",
        stdout);
}

// Prints the message, the usage line and a pointer to --help on standard error, and hands back the
// status for main to return. With an argument, ": " joins the two, as in "unexpected argument:
// -x"; without one, both the separator and the argument print as empty strings.
int usage_error(const char* message, const char* argument = nullptr)
{
    std::fprintf(stderr, "kalonde-script: %s%s%s\n%skalonde-script --help tells more.\n", message,
                 argument ? ": " : "", argument ? argument : "", USAGE);
    return kalonde::script::STATUS_SCRIPT_ERROR;
}

} // namespace

// Arguments are handled left to right and the first bad one ends the run, before the script is
// opened or the machine started. --help therefore wins only over what follows it.
int main(int argc, char** argv)
{
    using namespace kalonde::script;
    Options options;
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Keeps the value checks below from handing strcmp the null pointer that ends argv.
        const bool has_value = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0) {
            print_help();
            return STATUS_OK;
        } else if (std::strcmp(arg, "--tail") == 0) {
            if (!has_value) {
                return usage_error("--tail needs a text");
            }
            // Stepping i past the value keeps the loop from reading it as an option, so "--tail
            // --help" passes the text "--help" on. A repeated option overwrites the earlier value.
            options.command_tail = argv[++i];
        } else if (std::strcmp(arg, "--tie-bit") == 0) {
            if (!has_value || (std::strcmp(argv[i + 1], "0") != 0 && std::strcmp(argv[i + 1], "1") != 0)) {
                return usage_error("--tie-bit needs 0 or 1");
            }
            // The check above let through only "0" or "1", so the first character gives the whole
            // value: '1' - '0' is 1. Without this option tie_bit stays NO_TIE_BIT and run_script
            // installs no tick hook.
            options.tie_bit = argv[++i][0] - '0';
        } else if (std::strcmp(arg, "--out") == 0) {
            if (!has_value || argv[i + 1][0] == '\0') {
                return usage_error("--out needs a folder");
            }
            options.out_dir = argv[++i];
        } else if (script == nullptr && (std::strcmp(arg, "-") == 0 || arg[0] != '-')) {
            // A lone "-" is accepted here, while other words starting with a dash, and a second
            // script name, fall through to the error below.
            script = arg;
        } else {
            return usage_error("unexpected argument", arg);
        }
    }
    // Checked only after the loop, since options may also follow the script name.
    if (script == nullptr) {
        return usage_error("no script given");
    }
    std::FILE* file = std::strcmp(script, "-") == 0 ? stdin : std::fopen(script, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "kalonde-script: cannot open %s: %s\n", script, std::strerror(errno));
        return STATUS_FAILED;
    }
    // Borrows the file without closing it. Lines are read while the program runs, so the file has
    // to stay open until run_script returns.
    FileCommandSource source(file);
    FileOutputSink sink(stdout, stderr);
    const Outcome outcome = run_script(options, source, sink);
    if (file != stdin) {
        std::fclose(file);
    }
    // The tool's own status, not the program's exit code: a game that ends with code 3 prints
    // exit=3 and still gives 0 here.
    return outcome.status;
}
