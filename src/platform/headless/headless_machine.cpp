// The headless machine: every platform service on a virtual clock, with
// scripted mouse input and captured text, for tests and tools. Time moves
// only at polling points, so every run is deterministic.
#include "platform/headless/headless.h"

#include "platform/common/delivery.h"
#include "platform/common/dos_text.h"
#include "platform/common/driver_services.h"
#include "platform/common/file_table.h"
#include "platform/common/key_input.h"
#include "platform/common/tick_clock.h"
#include "platform/common/video_memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

inline constexpr std::uint32_t DEFAULT_CALLS_PER_STEP = 4096;
inline constexpr headless::Nanos DEFAULT_POLL_STEP = 1000000; // 1 ms
inline constexpr std::size_t MAX_SCRIPTED_EVENTS = 8192;
inline constexpr const char* NO_MOUSE_CAUSE = "the headless machine was set up without a mouse driver";
inline constexpr std::size_t TITLE_BYTES = 256;
inline constexpr std::size_t STATUS_BYTES = 512;

struct ScriptedEvent {
    headless::Nanos at;
    std::uint16_t events; // mouse events; none for a key
    std::uint16_t x;
    std::uint16_t y;
    bool is_key;
    Key key;
};

struct Machine {
    common::VideoMemory video; // the screen, the colour registers, the mode
    std::uint32_t mode_sets = 0;

    bool mouse_present = true;
    // The tick vector, the mouse driver, the handlers and a close request;
    // the tick hook runs as its after_tick. Its input queue stays empty: the
    // scripted events below are handed on straight from their own queue.
    common::Delivery delivery;
    headless::Nanos clock = 0;

    // Scripted events in time order, a queue from head to count.
    ScriptedEvent events[MAX_SCRIPTED_EVENTS] = {};
    std::size_t head = 0;
    std::size_t count = 0;

    std::uint32_t calls_per_step = DEFAULT_CALLS_PER_STEP;
    headless::Nanos poll_step = DEFAULT_POLL_STEP;
    std::uint32_t poll_calls = 0;
    headless::PollingHook polling_hook = nullptr;

    std::string output;
    std::string error;
    char title[TITLE_BYTES] = {};
    char status[STATUS_BYTES] = {};
    std::uint32_t status_sets = 0;
    std::string problems;
    // The record kept for the next run, as a page's storage keeps it, and
    // the last note of one refused.
    std::uint8_t kept[KEPT_RECORD_CAPACITY] = {};
    std::size_t kept_size = 0;
    char kept_note[TITLE_BYTES] = {};
};

Machine machine;

// No program file belongs to the machine: it names no program folder until
// a test chooses one.
[[maybe_unused]] const bool program_folder_unnamed = [] {
    common::file_table().set_program_folder("");
    return true;
}();

bool event_due()
{
    return machine.head < machine.count && machine.events[machine.head].at <= machine.clock;
}

bool anything_due()
{
    return machine.delivery.tick_due(machine.clock) || event_due() || machine.delivery.close_requested;
}

// Hands the next due scripted event to the mouse driver (with the left
// button down for a press, up otherwise) or to the key handler, taking it
// off its queue first; with no mouse driver it is dropped.
bool hand_on_scripted(std::uint16_t& events)
{
    if (!event_due()) {
        return false;
    }
    const ScriptedEvent e = machine.events[machine.head++];
    if (machine.head == machine.count) {
        machine.head = machine.count = 0;
    }
    events = 0;
    if (!machine.mouse_present) {
        return true;
    }
    common::MouseDriver& mouse = machine.delivery.mouse;
    if (e.is_key) {
        events = common::deliver_key(e.key, machine.delivery.key_handler, mouse);
        return true;
    }
    mouse.buttons = (e.events & MOUSE_LEFT_PRESSED) ? common::LEFT_BUTTON : 0;
    mouse.deliver(e.events, e.x, e.y);
    events = e.events;
    return true;
}

// What is due at the virtual clock, by the rule of common/delivery.h.
void deliver_due()
{
    machine.delivery.deliver(machine.clock, hand_on_scripted);
}

void run_polling_hook(bool blocking)
{
    if (machine.polling_hook) {
        machine.polling_hook(blocking);
    }
}

} // namespace

void set_graphics_mode()
{
    machine.video.set_graphics_mode();
    ++machine.mode_sets;
}

void set_text_mode()
{
    machine.video.graphics_mode = false;
}

bool mouse_reset()
{
    if (!machine.mouse_present) {
        return false;
    }
    machine.delivery.mouse.reset();
    return true;
}

const char* mouse_missing_cause()
{
    return machine.mouse_present ? "" : NO_MOUSE_CAUSE;
}

common::VideoMemory& common::video_memory()
{
    return machine.video;
}

common::Delivery& common::delivery()
{
    return machine.delivery;
}

// The virtual clock runs from power-on.
void common::start_clock()
{
}

void mouse_hide_driver_cursor()
{
}

void idle()
{
    run_polling_hook(true);
    if (!anything_due()) {
        // Jump straight to whichever comes first: the next tick or the
        // next scripted event.
        headless::Nanos next = machine.delivery.next_tick_time();
        if (machine.head < machine.count && machine.events[machine.head].at < next) {
            next = machine.events[machine.head].at;
        }
        machine.clock = next;
    }
    deliver_due();
}

void poll()
{
    if (++machine.poll_calls < machine.calls_per_step) {
        return;
    }
    machine.poll_calls = 0;
    machine.clock += machine.poll_step;
    run_polling_hook(false);
    deliver_due();
}

void print_text(const char* text, TextStream stream)
{
    if (!text) {
        return;
    }
    std::string& out = stream == TextStream::Error ? machine.error : machine.output;
    out.append(text, common::dos_text_length(text));
}

void print_problem(const char* line)
{
    machine.problems.append(line ? line : "");
    machine.problems.push_back('\n');
}

void terminate(int code)
{
    throw ProgramTerminated{code};
}

void program_ended()
{
}

namespace {

// Text kept in a fixed buffer, longer text cut: the game allocates nothing
// while it runs.
template <std::size_t N>
void keep_text(char (&buffer)[N], const char* text)
{
    if (!text) {
        text = "";
    }
    std::size_t n = std::strlen(text);
    n = n < N ? n : N - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

} // namespace

void set_window_title(const char* text)
{
    keep_text(machine.title, text);
}

// The state in words, with a count of the times it was set.
void set_status_text(const char* text)
{
    keep_text(machine.status, text);
    ++machine.status_sets;
}

// The machine keeps a record as the page does, for the tests of the flow.
void keep_record(const std::uint8_t* bytes, std::size_t size)
{
    machine.kept_size = bytes && size <= KEPT_RECORD_CAPACITY ? size : 0;
    if (machine.kept_size > 0) {
        std::memcpy(machine.kept, bytes, machine.kept_size);
    }
}

std::size_t kept_record(std::uint8_t* bytes, std::size_t capacity)
{
    if (machine.kept_size == 0 || machine.kept_size > capacity) {
        return 0;
    }
    std::memcpy(bytes, machine.kept, machine.kept_size);
    return machine.kept_size;
}

void note_kept_record_refused(const char* why)
{
    keep_text(machine.kept_note, why);
}

namespace headless {

Nanos tick_time(std::uint64_t tick_index)
{
    return common::tick_due_nanos(tick_index);
}

void reset_machine()
{
    common::file_table().close_all();
    common::file_table().set_program_folder("");
    std::memset(machine.video.screen, 0, sizeof machine.video.screen);
    machine.video.colours.clear();
    machine.video.graphics_mode = false;
    machine.mode_sets = 0;
    machine.mouse_present = true;
    machine.delivery = common::Delivery{};
    machine.clock = 0;
    machine.head = machine.count = 0;
    machine.calls_per_step = DEFAULT_CALLS_PER_STEP;
    machine.poll_step = DEFAULT_POLL_STEP;
    machine.poll_calls = 0;
    machine.polling_hook = nullptr;
    machine.output.clear();
    machine.error.clear();
    machine.title[0] = '\0';
    machine.status[0] = '\0';
    machine.status_sets = 0;
    machine.problems.clear();
    machine.kept_size = 0;
    machine.kept_note[0] = '\0';
}

void set_mouse_driver_present(bool present)
{
    machine.mouse_present = present;
}

void set_program_folder(const char* folder)
{
    common::file_table().set_program_folder(folder);
}

namespace {

void schedule(const ScriptedEvent& event)
{
    if (machine.count == MAX_SCRIPTED_EVENTS) {
        if (machine.head == 0) {
            throw std::length_error("too many scripted mouse events");
        }
        // Move the live part of the queue to the front.
        std::memmove(machine.events, machine.events + machine.head,
                     (machine.count - machine.head) * sizeof(ScriptedEvent));
        machine.count -= machine.head;
        machine.head = 0;
    }
    // Insert after every event due at or before the same time, so events
    // given for one moment keep their order.
    std::size_t i = machine.count;
    while (i > machine.head && machine.events[i - 1].at > event.at) {
        machine.events[i] = machine.events[i - 1];
        --i;
    }
    machine.events[i] = event;
    ++machine.count;
}

} // namespace

void schedule_mouse_event(Nanos at, std::uint16_t events, std::uint16_t x, std::uint16_t y)
{
    schedule(ScriptedEvent{at, events, x, y, false, Key::Left});
}

void push_mouse_event(std::uint16_t events, std::uint16_t x, std::uint16_t y)
{
    schedule_mouse_event(machine.clock, events, x, y);
}

void schedule_key(Nanos at, Key key)
{
    schedule(ScriptedEvent{at, 0, 0, 0, true, key});
}

void push_key(Key key)
{
    schedule_key(machine.clock, key);
}

void request_close()
{
    machine.delivery.close_requested = true;
}

Nanos now()
{
    return machine.clock;
}

std::uint64_t ticks_delivered()
{
    return machine.delivery.ticks;
}

void set_poll_cost(std::uint32_t calls_per_step, Nanos step)
{
    machine.calls_per_step = calls_per_step > 0 ? calls_per_step : 1;
    machine.poll_step = step;
    machine.poll_calls = 0;
}

void set_polling_hook(PollingHook hook)
{
    machine.polling_hook = hook;
}

void set_tick_hook(TickHook hook)
{
    machine.delivery.after_tick = hook;
}

const std::uint8_t* colour_registers()
{
    return machine.video.colours.rgb;
}

bool in_graphics_mode()
{
    return machine.video.graphics_mode;
}

std::uint32_t graphics_mode_sets()
{
    return machine.mode_sets;
}

const std::string& printed_output()
{
    return machine.output;
}

const std::string& printed_error()
{
    return machine.error;
}

const char* window_title()
{
    return machine.title;
}

const char* status_text()
{
    return machine.status;
}

std::uint32_t status_text_sets()
{
    return machine.status_sets;
}

std::size_t kept_record_size()
{
    return machine.kept_size;
}

const std::uint8_t* kept_record_bytes()
{
    return machine.kept;
}

const char* kept_record_note()
{
    return machine.kept_note;
}

const std::string& printed_problems()
{
    return machine.problems;
}

bool mouse_callback_installed()
{
    return machine.delivery.mouse.callback != nullptr;
}

std::uint16_t mouse_event_mask()
{
    return machine.delivery.mouse.mask;
}

std::uint16_t mouse_driver_x()
{
    return machine.delivery.mouse.x;
}

std::uint16_t mouse_driver_y()
{
    return machine.delivery.mouse.y;
}

bool tick_vector_is_original()
{
    return machine.delivery.tick_vector == common::original_tick_handler;
}

int open_file_count()
{
    return common::file_table().open_count();
}

} // namespace headless
} // namespace platform
