// Files, text output and termination of the window backend. Text goes to
// the terminal the program was started from, as UTF-8 with Unix newlines.
#include "platform/common/driver_services.h"
#include "platform/common/dos_text.h"
#include "platform/common/file_table.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <cstdio>

namespace platform {

namespace {

struct TextOutput {
    common::DosTextConverter converter;
    std::FILE* last_stream = stdout;
};

TextOutput text;

} // namespace

void print_text(const char* dos_text, TextStream stream)
{
    if (!dos_text) {
        return;
    }
    std::FILE* out = stream == TextStream::Error ? stderr : stdout;
    if (out != text.last_stream) {
        std::fflush(text.last_stream); // keep the two streams in order on one terminal
    }
    text.last_stream = out;
    text.converter.convert(std::string_view(dos_text, common::dos_text_length(dos_text)),
                           [out](const char* p, std::size_t n) { std::fwrite(p, 1, n, out); });
    std::fflush(out);
}

namespace {

// Starts a line of its own on standard error, after whatever was printed.
void begin_problem_line()
{
    if (!text.converter.at_line_start) {
        std::fputc('\n', text.last_stream);
        text.converter.at_line_start = true;
    }
    std::fflush(stdout);
}

void end_problem_line()
{
    std::fflush(stderr);
    text.last_stream = stderr;
}

} // namespace

void print_problem(const char* line)
{
    begin_problem_line();
    std::fprintf(stderr, "%s\n", line ? line : "");
    end_problem_line();
}

namespace sdl {

void report_problem(const char* what, const char* detail)
{
    begin_problem_line();
    std::fprintf(stderr, "kalonde: %s%s%s\n", what, detail && *detail ? ": " : "", detail ? detail : "");
    end_problem_line();
}

} // namespace sdl

void terminate(int code)
{
    if (!text.converter.at_line_start) {
        std::fputc('\n', text.last_stream);
        text.converter.at_line_start = true;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    common::file_table().close_all();
    sdl::shut_down();
    throw ProgramTerminated{code};
}

// The text went to the terminal as it was printed.
void program_ended()
{
}

} // namespace platform
