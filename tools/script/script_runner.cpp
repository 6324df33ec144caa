// The script runner. The program runs unchanged from start_up on the
// headless machine; the commands are read and carried out inside the
// machine's polling hook, so they also act at the polling points inside the
// computer's search and the animations. A command that has to let time pass
// (wait, ticks, or an input event that must be delivered first) returns from
// the hook and is looked at again at the next polling point.
#include "script_runner.h"

#include "frame/program_state.h"
#include "frame/startup.h"
#include "frame/timer.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "game/inspection.h"
#include "platform/common/dos_text.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/projection.h"
#include "ui/mouse_cursor.h"
#include "ui/picking.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <string>

namespace kalonde::script {

namespace {

constexpr std::string_view WHITESPACE = " \t";
constexpr std::uint16_t DRIVER_X_SCALE = 2; // the driver's x runs 0..639

// Unwinds the program from the polling hook when the script ends or fails.
struct ScriptStop {};

enum class Pending {
    None,    // read the next command
    Wait,    // until the program waits for input
    Ticks,   // until target_ticks have been delivered
    Deliver, // an input event goes to the program first
};

struct Runner {
    const Options* options = nullptr;
    CommandSource* source = nullptr;
    OutputSink* sink = nullptr;
    Pending pending = Pending::None;
    std::uint64_t target_ticks = 0;
    std::uint64_t wait_start = 0;
    unsigned long line_number = 0;
    int status = STATUS_OK;
    int tie_bit = NO_TIE_BIT;
};

Runner runner;

// ---- Output -------------------------------------------------------------------

void print_line(const char* text, std::size_t length)
{
    char line[MAX_LINE * 2];
    const std::size_t n = length < sizeof line - 1 ? length : sizeof line - 1;
    std::memcpy(line, text, n);
    line[n] = '\n';
    runner.sink->output(std::string_view(line, n + 1));
}

// Reports a bad command and stops the run with the given status.
[[noreturn]] void fail(int status, std::string_view what, std::string_view detail = {})
{
    char line[MAX_LINE * 2];
    int n = std::snprintf(line, sizeof line, "kalonde-script: line %lu: %.*s%s%.*s\n", runner.line_number,
                          static_cast<int>(what.size()), what.data(), detail.empty() ? "" : ": ",
                          static_cast<int>(detail.size()), detail.data());
    if (n < 0) {
        n = 0;
    }
    const std::size_t length = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;
    runner.sink->error(std::string_view(line, length));
    runner.status = status;
    throw ScriptStop{};
}

// ---- Parsing --------------------------------------------------------------------

// Splits off the next word of text.
std::string_view next_word(std::string_view& text)
{
    const std::size_t start = text.find_first_not_of(WHITESPACE);
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    const std::size_t end = text.find_first_of(WHITESPACE);
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    return word;
}

// A decimal number within low..high, or a clear error. A whole number
// outside the range, negative or too long for any count, is out of range;
// the message names the range.
std::uint64_t parse_number(std::string_view word, std::uint64_t low, std::uint64_t high, std::string_view what)
{
    if (word.empty()) {
        fail(STATUS_SCRIPT_ERROR, what, "missing");
    }
    const bool negative = word.front() == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || at != end || (error != std::errc{} && error != std::errc::result_out_of_range)) {
        fail(STATUS_SCRIPT_ERROR, what, "not a number");
    }
    if (negative || error == std::errc::result_out_of_range || value < low || value > high) {
        char range[64];
        std::snprintf(range, sizeof range, "out of range (%llu to %llu)", static_cast<unsigned long long>(low),
                      static_cast<unsigned long long>(high));
        fail(STATUS_SCRIPT_ERROR, what, range);
    }
    return value;
}

void expect_end(std::string_view rest, std::string_view command)
{
    if (!next_word(rest).empty()) {
        char what[64];
        std::snprintf(what, sizeof what, "unexpected text after '%.*s'", static_cast<int>(command.size()),
                      command.data());
        fail(STATUS_SCRIPT_ERROR, what);
    }
}

// ---- Commands -------------------------------------------------------------------

void push_mouse(std::uint16_t events, int x, int y)
{
    platform::headless::push_mouse_event(events, static_cast<std::uint16_t>(x * DRIVER_X_SCALE),
                                         static_cast<std::uint16_t>(y));
    runner.pending = Pending::Deliver;
}

bool program_waits_for_input(bool blocking)
{
    // The cursor is hidden while a level button shows its pressed look,
    // which also happens inside the human's wait.
    return blocking && flow.awaiting_input && mouse.cursor_shown != 0;
}

void take_shot(std::string_view name)
{
    if (!plain_file_name(name)) {
        fail(STATUS_SCRIPT_ERROR, "shot: the name must be a plain file name", name);
    }
    std::string reason;
    if (!write_shot(runner.options->out_dir, name, platform::screen_memory(),
                    platform::headless::colour_registers(), reason)) {
        fail(STATUS_FAILED, "shot", reason);
    }
}

void print_state()
{
    char line[MAX_LINE];
    print_line(line, format_state(line, sizeof line));
}

// Carries out one command line; sets runner.pending for those that take time.
void run_command(std::string_view line)
{
    std::string_view rest = line;
    const std::string_view command = next_word(rest);
    if (command.empty() || command.front() == '#') {
        return;
    }
    if (command == "wait") {
        expect_end(rest, command);
        runner.pending = Pending::Wait;
        runner.wait_start = platform::headless::ticks_delivered();
    } else if (command == "ticks") {
        const std::uint64_t n = parse_number(next_word(rest), 0, UINT32_MAX, "ticks: the count");
        expect_end(rest, command);
        runner.pending = Pending::Ticks;
        runner.target_ticks = platform::headless::ticks_delivered() + n;
    } else if (command == "move" || command == "click") {
        const bool click = command == "click";
        const auto x = static_cast<int>(
            parse_number(next_word(rest), 0, platform::SCREEN_WIDTH - 1, click ? "click: x" : "move: x"));
        const auto y = static_cast<int>(
            parse_number(next_word(rest), 0, platform::SCREEN_HEIGHT - 1, click ? "click: y" : "move: y"));
        expect_end(rest, command);
        const std::uint16_t events =
            click ? platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED : platform::MOUSE_MOVED;
        push_mouse(events, x, y);
    } else if (command == "square") {
        const auto row = static_cast<int>(parse_number(next_word(rest), 0, BOARD_SIDE - 1, "square: the row"));
        const auto column = static_cast<int>(parse_number(next_word(rest), 0, BOARD_SIDE - 1, "square: the column"));
        expect_end(rest, command);
        int x = 0, y = 0;
        square_centre(row, column, x, y);
        push_mouse(platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED, x, y);
    } else if (command == "key") {
        const std::string_view name = next_word(rest);
        if (name.empty()) {
            fail(STATUS_SCRIPT_ERROR, "key: the name is missing");
        }
        platform::Key key{};
        if (!key_by_name(name, key)) {
            fail(STATUS_SCRIPT_ERROR, "key: not a key of the game", name);
        }
        expect_end(rest, command);
        platform::headless::push_key(key);
        runner.pending = Pending::Deliver;
    } else if (command == "shot") {
        const std::string_view name = next_word(rest);
        if (name.empty()) {
            fail(STATUS_SCRIPT_ERROR, "shot: the name is missing");
        }
        expect_end(rest, command);
        take_shot(name);
    } else if (command == "state") {
        expect_end(rest, command);
        print_state();
    } else {
        fail(STATUS_SCRIPT_ERROR, "unknown command", command);
    }
}

// True when the pending command is done and the next one may be read.
bool pending_done(bool blocking)
{
    switch (runner.pending) {
    case Pending::None:
        return true;
    case Pending::Deliver:
        return true; // the event went to the program after the last hook call
    case Pending::Ticks:
        return platform::headless::ticks_delivered() >= runner.target_ticks;
    case Pending::Wait:
        if (program_waits_for_input(blocking)) {
            return true;
        }
        if (platform::headless::ticks_delivered() - runner.wait_start >= WAIT_LIMIT_TICKS) {
            char line[MAX_LINE];
            const int n = std::snprintf(line, sizeof line,
                                        "wait: gave up after %llu ticks: the program is not waiting for input",
                                        static_cast<unsigned long long>(WAIT_LIMIT_TICKS));
            print_line(line, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }
    return true;
}

void polling_hook(bool blocking)
{
    for (;;) {
        if (!pending_done(blocking)) {
            return;
        }
        runner.pending = Pending::None;
        std::string_view line;
        bool too_long = false;
        if (!runner.source->next(line, too_long)) {
            throw ScriptStop{};
        }
        ++runner.line_number;
        if (too_long) {
            fail(STATUS_SCRIPT_ERROR, "line too long");
        }
        run_command(line);
        if (runner.pending == Pending::Deliver) {
            return;
        }
    }
}

// Holds the low bit of TieBreakCounter: each tick then moves it on by two.
void tick_hook()
{
    if ((timer.TieBreakCounter & 1u) != static_cast<unsigned>(runner.tie_bit)) {
        timer.TieBreakCounter = static_cast<std::uint16_t>(timer.TieBreakCounter + 1);
    }
}

// What the program printed in text mode, made fit for a terminal.
void print_program_text(const std::string& text, bool to_error)
{
    if (text.empty()) {
        return;
    }
    std::string converted;
    platform::common::DosTextConverter converter;
    converter.convert(text, [&](const char* piece, std::size_t n) { converted.append(piece, n); });
    if (!converter.at_line_start) {
        converted.push_back('\n');
    }
    if (to_error) {
        runner.sink->error(converted);
    } else {
        runner.sink->output(converted);
    }
}

} // namespace

bool FileCommandSource::next(std::string_view& line, bool& too_long)
{
    too_long = false;
    if (std::fgets(buffer_, sizeof buffer_, file_) == nullptr) {
        return false;
    }
    std::size_t n = std::strlen(buffer_);
    if (n > 0 && buffer_[n - 1] == '\n') {
        --n;
    } else if (n == sizeof buffer_ - 1) {
        // No end of line within the buffer: skip the rest of the line.
        too_long = true;
        int c = 0;
        while ((c = std::fgetc(file_)) != EOF && c != '\n') {
        }
    }
    if (n > 0 && buffer_[n - 1] == '\r') {
        --n;
    }
    if (n > MAX_LINE) {
        too_long = true;
    }
    line = std::string_view(buffer_, n);
    return true;
}

void FileOutputSink::output(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

void FileOutputSink::error(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), err_);
    std::fflush(err_);
}

void square_centre(int row, int column, int& x, int& y)
{
    kalonde::square_centre(row, column, x, y);
}

bool key_by_name(std::string_view name, platform::Key& key)
{
    using platform::Key;
    struct Name {
        std::string_view text;
        Key key;
    };
    // X's names for the keys, as xdotool takes them.
    static constexpr Name NAMES[] = {
        {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up},     {"Down", Key::Down},
        {"Return", Key::Enter}, {"space", Key::Space}, {"plus", Key::Plus}, {"minus", Key::Minus},
        {"n", Key::N},       {"F2", Key::F2},       {"q", Key::Q},       {"u", Key::U},
        {"BackSpace", Key::Backspace}, {"ctrl+z", Key::Undo}, {"h", Key::H},
    };
    for (const Name& n : NAMES) {
        if (n.text == name) {
            key = n.key;
            return true;
        }
    }
    return false;
}

bool plain_file_name(std::string_view name)
{
    if (name.empty() || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

Outcome run_script(const Options& options, CommandSource& source, OutputSink& sink)
{
    runner = Runner{};
    runner.options = &options;
    runner.source = &source;
    runner.sink = &sink;
    runner.tie_bit = options.tie_bit;

    platform::headless::reset_machine();
    reset_program_state();
    if (options.tie_bit != NO_TIE_BIT) {
        timer.TieBreakCounter = static_cast<std::uint16_t>(options.tie_bit);
        platform::headless::set_tick_hook(tick_hook);
    }
    platform::headless::set_polling_hook(polling_hook);

    Outcome outcome;
    try {
        start_up(options.command_tail.c_str());
    } catch (const platform::ProgramTerminated& end) {
        outcome.program_ended = true;
        outcome.exit_code = end.code;
    } catch (const ScriptStop&) {
    } catch (const std::exception& e) {
        // The machine refused something (e.g. too many queued events).
        char what[MAX_LINE];
        std::snprintf(what, sizeof what, "kalonde-script: line %lu: %s\n", runner.line_number, e.what());
        sink.error(what);
        runner.status = STATUS_FAILED;
    }
    platform::headless::set_polling_hook(nullptr);
    platform::headless::set_tick_hook(nullptr);

    outcome.status = runner.status;
    if (runner.status == STATUS_OK) {
        print_program_text(platform::headless::printed_output(), false);
        print_program_text(platform::headless::printed_error(), true);
        const std::string& problems = platform::headless::printed_problems();
        if (!problems.empty()) {
            runner.sink->error(problems); // plain text already, one line each
        }
        if (outcome.program_ended) {
            char line[32];
            const int n = std::snprintf(line, sizeof line, "exit=%d", outcome.exit_code);
            print_line(line, static_cast<std::size_t>(n));
        }
    }
    return outcome;
}

} // namespace kalonde::script
