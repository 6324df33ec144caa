// Text output and termination of the Win32 backend. A program with a
// window has no console of its own, so each stream goes where a player can
// read it: to the console it was started from (written as UTF-16, so that
// the credits box's lines show whatever the console's code page), as UTF-8
// to a file or a pipe it was given, and otherwise into the text screen, a
// small window shown when the program ends, with the text in a fixed-pitch
// font, closed by a key or a click.
#include "platform/common/driver_services.h"
#include "platform/common/dos_text.h"
#include "platform/common/file_table.h"
#include "platform/platform.h"
#include "platform/win32/text_screen.h"
#include "platform/win32/utf16_pieces.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/wide_text.h"

#include <cstring>

namespace platform {

namespace {

enum class Sink { Unknown, Console, Bytes, Screen };

constexpr std::size_t WIDE_PIECE_SIZE = 512;

struct Stream {
    DWORD which;
    Sink sink = Sink::Unknown;
    HANDLE handle = nullptr;
};

struct TextOutput {
    common::DosTextConverter converter;
    win32::Utf16Pieces<wchar_t, WIDE_PIECE_SIZE> to_console;
    Stream output{STD_OUTPUT_HANDLE};
    Stream error{STD_ERROR_HANDLE};
    bool tried_parent_console = false;
    HANDLE parent_console = nullptr;
};

TextOutput text;

bool is_console(HANDLE h)
{
    DWORD mode = 0;
    return GetConsoleMode(h, &mode) != 0;
}

// The console of the process that started this one, when it has one: a
// program started from a command prompt writes there.
HANDLE parent_console()
{
    if (!text.tried_parent_console) {
        text.tried_parent_console = true;
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            const HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
            text.parent_console = h == INVALID_HANDLE_VALUE ? nullptr : h;
        }
    }
    return text.parent_console;
}

// Where a stream goes, decided at its first text.
void choose_sink(Stream& s)
{
    if (s.sink != Sink::Unknown) {
        return;
    }
    const HANDLE h = GetStdHandle(s.which);
    if (h != nullptr && h != INVALID_HANDLE_VALUE) {
        s.handle = h;
        s.sink = is_console(h) ? Sink::Console : Sink::Bytes;
    } else if (const HANDLE console = parent_console()) {
        s.handle = console;
        s.sink = Sink::Console;
    } else {
        s.sink = Sink::Screen;
    }
}

Stream& stream_for(TextStream which)
{
    Stream& s = which == TextStream::Error ? text.error : text.output;
    choose_sink(s);
    return s;
}

void write_bytes(HANDLE h, const char* p, std::size_t n)
{
    while (n > 0) {
        DWORD written = 0;
        if (!WriteFile(h, p, static_cast<DWORD>(n), &written, nullptr) || written == 0) {
            return;
        }
        p += written;
        n -= written;
    }
}

// A line of any length to the console, converted piece by piece; a byte
// that is not UTF-8 shows as U+FFFD.
void write_console(HANDLE console, const char* p, std::size_t n)
{
    auto sink = [console](const wchar_t* wide, std::size_t count) {
        DWORD written = 0;
        WriteConsoleW(console, wide, static_cast<DWORD>(count), &written, nullptr);
    };
    text.to_console.feed(p, n, sink);
    text.to_console.finish(sink);
}

// UTF-8 with Unix newlines into the stream, lines ended the Windows way.
void write_text(Stream& s, const char* p, std::size_t n)
{
    while (n > 0) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', n));
        const std::size_t line = newline ? static_cast<std::size_t>(newline - p) : n;
        switch (s.sink) {
        case Sink::Console:
            write_console(s.handle, p, line);
            if (newline) {
                DWORD written = 0;
                WriteConsoleW(s.handle, L"\r\n", 2, &written, nullptr);
            }
            break;
        case Sink::Bytes:
            write_bytes(s.handle, p, line);
            if (newline) {
                write_bytes(s.handle, "\r\n", 2);
            }
            break;
        case Sink::Screen:
        case Sink::Unknown:
            win32::text_screen_add(p, line);
            if (newline) {
                win32::text_screen_add("\n", 1);
            }
            break;
        }
        if (!newline) {
            return;
        }
        n -= line + 1;
        p += line + 1;
    }
}

// The pieces given are whole characters: the converter never splits one.
void write_dos(TextStream which, std::string_view dos)
{
    Stream& s = stream_for(which);
    text.converter.convert(dos, [&s](const char* p, std::size_t n) { write_text(s, p, n); });
}

void write_line(TextStream which, const char* line)
{
    Stream& s = stream_for(which);
    if (!text.converter.at_line_start) {
        write_text(s, "\n", 1);
        text.converter.at_line_start = true;
    }
    write_text(s, line, std::strlen(line));
    write_text(s, "\n", 1);
}

} // namespace

void print_text(const char* dos_text, TextStream stream)
{
    if (!dos_text) {
        return;
    }
    write_dos(stream, std::string_view(dos_text, common::dos_text_length(dos_text)));
}

void print_problem(const char* line)
{
    write_line(TextStream::Error, line ? line : "");
}

void terminate(int code)
{
    if (!text.converter.at_line_start) {
        Stream& s = text.output.sink != Sink::Unknown ? text.output : stream_for(TextStream::Error);
        write_text(s, "\n", 1);
        text.converter.at_line_start = true;
    }
    common::file_table().close_all();
    win32::close_window();
    throw ProgramTerminated{code};
}

// Only now, with the game unwound, does the text screen's window run.
void program_ended()
{
    win32::show_text_screen();
}

} // namespace platform
