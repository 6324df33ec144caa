// The headless machine: virtual time, scripted input, colour registers,
// text capture, termination and files.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace platform;
using headless::Nanos;

struct Recorded {
    std::uint16_t events, x, y;
    std::uint64_t tick; // ticks delivered when the call-back ran
};

std::vector<Recorded> calls;
std::vector<std::string> trace;
int handler_ticks = 0;

void count_tick()
{
    ++handler_ticks;
    trace.push_back("tick");
}

void note_tick_hook()
{
    trace.push_back("hook");
}

void record_mouse(std::uint16_t events, std::uint16_t x, std::uint16_t y)
{
    calls.push_back({events, x, y, headless::ticks_delivered()});
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::reset_machine();
        calls.clear();
        trace.clear();
        handler_ticks = 0;
    }
    void TearDown() override { headless::reset_machine(); }
};

TEST(HeadlessTickTime, IsExactAndRoundedDown)
{
    struct Case {
        std::uint64_t k;
        Nanos ns;
    };
    const Case cases[] = {
        {0, 0},
        {1, 54925401},
        {2, 109850802},
        {19, 1043582621},
        {1193182, 65536000000000},           // exactly 65536 s
        {1000000000, 54925401154224586},     // past the reach of a 64-bit product
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headless::tick_time(c.k), c.ns) << "tick " << c.k;
    }
}

TEST_F(Headless, IdleDeliversOneTickAtItsExactTime)
{
    set_tick_vector(count_tick);
    headless::set_tick_hook(note_tick_hook);
    for (std::uint64_t k = 1; k <= 40; ++k) {
        idle();
        ASSERT_EQ(headless::now(), headless::tick_time(k));
        ASSERT_EQ(headless::ticks_delivered(), k);
    }
    EXPECT_EQ(handler_ticks, 40);
    ASSERT_EQ(trace.size(), 80u);
    EXPECT_EQ(trace[0], "tick");
    EXPECT_EQ(trace[1], "hook"); // the tick hook follows each handler run
}

TEST_F(Headless, IdleJumpsToScriptedEventsInTimeOrder)
{
    mouse_install_callback(MOUSE_MOVED | MOUSE_LEFT_PRESSED, record_mouse);
    const Nanos t1 = headless::tick_time(1);
    // Given out of order; the two at 3 ms keep the order they were given in.
    headless::schedule_mouse_event(t1 + 5, MOUSE_LEFT_PRESSED, 40, 60);
    headless::schedule_mouse_event(3000000, MOUSE_MOVED, 10, 20);
    headless::schedule_mouse_event(3000000, MOUSE_MOVED, 11, 21);

    idle();
    EXPECT_EQ(headless::now(), 3000000u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].x, 10);
    EXPECT_EQ(calls[1].x, 11);

    idle(); // the tick comes before the press
    EXPECT_EQ(headless::now(), t1);
    EXPECT_EQ(calls.size(), 2u);

    idle();
    EXPECT_EQ(headless::now(), t1 + 5);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].events, MOUSE_LEFT_PRESSED);
    EXPECT_EQ(calls[2].tick, 1u);
    std::uint16_t x, y, buttons;
    mouse_get_position(x, y, buttons);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(buttons, 1);
}

// A polling point hands out due events up to and including the first press;
// the next polling point takes the rest at once, without moving the clock.
TEST_F(Headless, EachPollingPointEndsWithItsFirstPress)
{
    mouse_install_callback(MOUSE_MOVED | MOUSE_LEFT_PRESSED, record_mouse);
    const Nanos at = 2000000;
    headless::schedule_mouse_event(at, MOUSE_MOVED, 10, 1);
    headless::schedule_mouse_event(at, MOUSE_MOVED | MOUSE_LEFT_PRESSED, 20, 2);
    headless::schedule_mouse_event(at, MOUSE_MOVED, 30, 3);
    headless::schedule_mouse_event(at, MOUSE_LEFT_PRESSED, 40, 4);
    headless::schedule_mouse_event(at, MOUSE_MOVED, 50, 5);

    const std::size_t calls_after[] = {2, 4, 5};
    const std::uint16_t x_after[] = {20, 40, 50};
    for (int i = 0; i < 3; ++i) {
        idle();
        EXPECT_EQ(headless::now(), at);
        ASSERT_EQ(calls.size(), calls_after[i]) << "polling point " << i;
        EXPECT_EQ(headless::mouse_driver_x(), x_after[i]) << "polling point " << i;
    }

    // The same inside a computation: one share per clock-reading poll.
    headless::set_poll_cost(1, 1000);
    headless::schedule_mouse_event(headless::now(), MOUSE_LEFT_PRESSED, 60, 6);
    headless::schedule_mouse_event(headless::now(), MOUSE_MOVED, 70, 7);
    poll();
    EXPECT_EQ(headless::mouse_driver_x(), 60);
    poll();
    EXPECT_EQ(headless::mouse_driver_x(), 70);
    EXPECT_EQ(calls.size(), 7u);
}

TEST_F(Headless, PolledWorkTakesVirtualTimeAndEventsLandInsideIt)
{
    headless::set_poll_cost(100, 1000000); // 100 polls = 1 ms
    set_tick_vector(count_tick);
    mouse_install_callback(MOUSE_LEFT_PRESSED, record_mouse);
    headless::schedule_mouse_event(70000000, MOUSE_LEFT_PRESSED, 1, 2);

    for (int i = 0; i < 99; ++i) {
        poll();
    }
    EXPECT_EQ(headless::now(), 0u); // the clock is read only every 100th call
    poll();
    EXPECT_EQ(headless::now(), 1000000u);

    for (int i = 0; i < 100 * 99; ++i) { // up to 100 ms
        poll();
        if (!calls.empty()) {
            break;
        }
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(headless::now(), 70000000u);
    EXPECT_EQ(handler_ticks, 1); // tick 1 at 54.9 ms, tick 2 not yet
}

TEST_F(Headless, MouseDriverMaskRangesAndAbsence)
{
    mouse_set_horizontal_range(0, 639);
    mouse_set_vertical_range(0, 199);
    mouse_install_callback(MOUSE_LEFT_PRESSED, record_mouse);
    headless::push_mouse_event(MOUSE_MOVED, 700, 300);
    idle();
    EXPECT_TRUE(calls.empty()); // a move is not in the mask...
    EXPECT_EQ(headless::mouse_driver_x(), 639); // ...but it moves the driver, clamped
    EXPECT_EQ(headless::mouse_driver_y(), 199);

    headless::push_mouse_event(MOUSE_MOVED | MOUSE_LEFT_PRESSED, 5, 6);
    idle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].events, MOUSE_MOVED | MOUSE_LEFT_PRESSED);

    mouse_set_position(100, 100);
    EXPECT_EQ(headless::mouse_driver_x(), 100);
    mouse_install_callback(0, record_mouse);
    EXPECT_FALSE(headless::mouse_callback_installed());

    headless::set_mouse_driver_present(false);
    EXPECT_FALSE(mouse_reset());
}

bool push_from_hook = false;
bool throw_from_hook = false;
std::vector<bool> hook_calls;

void scripted_hook(bool blocking)
{
    hook_calls.push_back(blocking);
    if (throw_from_hook) {
        throw_from_hook = false;
        throw 42;
    }
    if (push_from_hook) {
        push_from_hook = false;
        headless::push_mouse_event(MOUSE_LEFT_PRESSED, 7, 8);
    }
}

TEST_F(Headless, PollingHookRunsFirstAndMayPushOrThrow)
{
    hook_calls.clear();
    headless::set_polling_hook(scripted_hook);
    mouse_install_callback(MOUSE_LEFT_PRESSED, record_mouse);

    push_from_hook = true;
    idle();
    EXPECT_EQ(headless::now(), 0u); // the pushed click was due, no time passed
    ASSERT_EQ(calls.size(), 1u);

    throw_from_hook = true;
    EXPECT_THROW(idle(), int);
    idle(); // still consistent: the next idle goes on to tick 1
    EXPECT_EQ(headless::ticks_delivered(), 1u);

    headless::set_poll_cost(1, 10);
    poll();
    EXPECT_EQ(hook_calls, (std::vector<bool>{true, true, true, false}));
}

int close_runs = 0;
void on_close()
{
    ++close_runs;
    print_text("bye$");
    terminate(28);
}

TEST_F(Headless, CloseRunsTheHandlerOrTerminates)
{
    headless::request_close();
    try {
        idle();
        FAIL() << "no handler: idle should terminate";
    } catch (const ProgramTerminated& end) {
        EXPECT_EQ(end.code, 28);
    }

    close_runs = 0;
    set_close_handler(on_close);
    idle(); // nothing requested: just a tick
    EXPECT_EQ(close_runs, 0);
    headless::request_close();
    EXPECT_THROW(idle(), ProgramTerminated);
    EXPECT_EQ(close_runs, 1);
    EXPECT_EQ(headless::printed_output(), "bye");
    idle(); // the request was used up
    EXPECT_EQ(close_runs, 1);
}

TEST_F(Headless, ColourRegistersActLikeTheDac)
{
    write_colour_index(255);
    for (std::uint8_t v : {1, 2, 3, 4, 5}) {
        write_colour_data(v);
    }
    const std::uint8_t* dac = headless::colour_registers();
    EXPECT_EQ(dac[765], 1);
    EXPECT_EQ(dac[767], 3);
    EXPECT_EQ(dac[0], 4); // wrapped to entry 0
    EXPECT_EQ(dac[1], 5);

    write_colour_data(9); // goes on with entry 0's blue
    EXPECT_EQ(dac[2], 9);
    write_colour_index(10);
    write_colour_data(30); // a new index starts at red again
    EXPECT_EQ(dac[30], 30);

    std::uint8_t all[768];
    for (int i = 0; i < 768; ++i) {
        all[i] = static_cast<std::uint8_t>(i % 64);
    }
    set_palette(all);
    EXPECT_EQ(std::memcmp(dac, all, 768), 0);
}

TEST_F(Headless, GraphicsModeClearsTheScreenAndCounts)
{
    EXPECT_FALSE(headless::in_graphics_mode());
    set_graphics_mode();
    screen_memory()[0] = 5;
    screen_memory()[SCREEN_BYTES - 1] = 6;
    set_graphics_mode();
    EXPECT_TRUE(headless::in_graphics_mode());
    EXPECT_EQ(headless::graphics_mode_sets(), 2u);
    EXPECT_EQ(screen_memory()[0], 0);
    EXPECT_EQ(screen_memory()[SCREEN_BYTES - 1], 0);
    const std::uint8_t* dac = headless::colour_registers();
    EXPECT_EQ(dac[15 * 3], 63); // default colours: entry 15 white
    set_text_mode();
    EXPECT_FALSE(headless::in_graphics_mode());
}

TEST_F(Headless, PrintCapturesRawBytesPerStreamAndTerminateThrows)
{
    print_text("\n\r\xC9\xCD\xBB$ not shown");
    print_text("Error: mouse driver not found$", TextStream::Error);
    print_text("no end marker");
    EXPECT_EQ(headless::printed_output(), "\n\r\xC9\xCD\xBBno end marker");
    EXPECT_EQ(headless::printed_error(), "Error: mouse driver not found");
    try {
        terminate(28);
        FAIL();
    } catch (const ProgramTerminated& end) {
        EXPECT_EQ(end.code, 28);
    }
}

void noop_tick() {}

TEST_F(Headless, ResetMachineRestoresPowerOnState)
{
    set_graphics_mode();
    screen_memory()[100] = 1;
    write_colour_index(0);
    write_colour_data(1); // leaves the component counter at green
    set_tick_vector(noop_tick);
    mouse_install_callback(3, record_mouse);
    mouse_set_position(50, 60);
    headless::set_mouse_driver_present(false);
    headless::schedule_mouse_event(1, MOUSE_MOVED, 1, 1);
    headless::set_poll_cost(1, 5);
    headless::set_polling_hook(scripted_hook);
    set_close_handler(on_close);
    print_text("x$");
    ASSERT_NE(file_open(KALONDE_RUN_DIR "/resource/kal3.dat"), NO_FILE);
    idle();
    idle();
    headless::request_close();

    headless::reset_machine();
    EXPECT_EQ(headless::now(), 0u);
    EXPECT_EQ(headless::ticks_delivered(), 0u);
    EXPECT_FALSE(headless::in_graphics_mode());
    EXPECT_EQ(headless::graphics_mode_sets(), 0u);
    EXPECT_EQ(screen_memory()[100], 0);
    EXPECT_TRUE(headless::tick_vector_is_original());
    EXPECT_FALSE(headless::mouse_callback_installed());
    EXPECT_EQ(headless::mouse_event_mask(), 0);
    EXPECT_EQ(headless::mouse_driver_x(), 0);
    EXPECT_TRUE(mouse_reset());
    EXPECT_TRUE(headless::printed_output().empty());
    EXPECT_EQ(headless::open_file_count(), 0);
    for (int i = 0; i < 768; ++i) {
        ASSERT_EQ(headless::colour_registers()[i], 0);
    }
    write_colour_data(7); // counter back at red of entry 0
    EXPECT_EQ(headless::colour_registers()[0], 7);

    hook_calls.clear();
    calls.clear();
    poll(); // default cost: one call moves no time
    idle();
    EXPECT_EQ(headless::now(), headless::tick_time(1)); // no event, no close left
    EXPECT_TRUE(hook_calls.empty());
    EXPECT_TRUE(calls.empty());
}

class HeadlessFiles : public Headless {
protected:
    std::string path;
    void SetUp() override
    {
        Headless::SetUp();
        // One file per test: ctest runs the tests side by side, and one
        // test's TearDown must not remove the file another is reading.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + "kalonde_platform_" + test->name() + ".bin";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite("0123456789", 1, 10, f);
        std::fclose(f);
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        Headless::TearDown();
    }
};

TEST_F(HeadlessFiles, ReadsSeeksAndReportsShortReads)
{
    const int h = file_open(path.c_str());
    ASSERT_NE(h, NO_FILE);
    EXPECT_EQ(headless::open_file_count(), 1);

    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    std::size_t got = 99;
    ASSERT_TRUE(file_read(h, 4, buffer, got));
    EXPECT_EQ(got, 4u);
    std::uint32_t size = 0;
    ASSERT_TRUE(file_seek_end(h, size));
    EXPECT_EQ(size, 10u);
    ASSERT_TRUE(file_seek_start(h));
    ASSERT_TRUE(file_read(h, 16, buffer, got)); // a short file is no failure
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(std::string(buffer, 11), "0123456789#");
    ASSERT_TRUE(file_read(h, 16, buffer, got));
    EXPECT_EQ(got, 0u);

    EXPECT_TRUE(file_close(h));
    EXPECT_FALSE(file_close(h)); // already closed
    EXPECT_FALSE(file_read(h, 1, buffer, got));
    EXPECT_FALSE(file_seek_start(NO_FILE));
    EXPECT_EQ(headless::open_file_count(), 0);
}

TEST_F(HeadlessFiles, FailuresAndTheHandleLimit)
{
    EXPECT_EQ(file_open("no/such/file.dat"), NO_FILE);

    std::vector<int> handles;
    for (int h = file_open(path.c_str()); h != NO_FILE; h = file_open(path.c_str())) {
        handles.push_back(h);
        ASSERT_LT(handles.size(), 100u);
    }
    ASSERT_GE(handles.size(), 2u); // a small fixed table, then NO_FILE
    ASSERT_TRUE(file_close(handles.back()));
    EXPECT_NE(file_open(path.c_str()), NO_FILE); // a freed slot is reused

    const int dir = file_open(::testing::TempDir().c_str());
    if (dir != NO_FILE) {
        char c;
        std::size_t got;
        EXPECT_FALSE(file_read(dir, 1, &c, got)); // a directory cannot be read
    }
}

} // namespace
