// The whole set of data files as one input, run from the program's entry on
// the headless machine: start-up, the title, the fly-in, a click on a legal
// square and the computer's answer. Whatever the files hold, the program
// either plays or stops at start-up with the data-file message and exit code
// 28, and which of the two follows from the files alone: a missing file, a
// title that cannot hold a header and a palette or does not fit its buffer,
// or a disc triangle naming a corner outside the model is refused.
//
// Input layout: one byte, the command-line character (0 for none); then the
// seven files in the order kal1..kal6, kal8, each a 4-byte little-endian
// length followed by that many bytes. A length with its top bit set stands
// for a missing file (no bytes follow); a length beyond the end of the input
// takes what is left; files after the end of the input are empty.
#include "fuzz_support.h"

namespace {

using namespace fuzz_support;
namespace hl = platform::headless;
using namespace kalonde;

constexpr int FILE_COUNT = 7;
const char* const FILE_PATHS[FILE_COUNT] = {"resource/kal1.dat", "resource/kal2.dat", "resource/kal3.dat",
                                            "resource/kal4.dat", "resource/kal5.dat", "resource/kal6.dat",
                                            "resource/kal8.dat"};
constexpr int DISC_TRIANGLE_FILE = 5;
constexpr int TITLE_FILE = 6;
constexpr std::uint32_t MISSING = 0x80000000u;
constexpr std::size_t SMALLEST_TITLE = PCX_HEADER_SIZE + 768;
constexpr std::size_t TRIANGLE_BYTES = sizeof(geometry.disc_triangles);

struct FileSlice {
    bool present = true;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

struct InputSet {
    char command[2] = {0, 0};
    FileSlice files[FILE_COUNT];
};

InputSet split(const std::uint8_t* data, std::size_t size)
{
    InputSet set;
    std::size_t at = 0;
    if (at < size) {
        set.command[0] = static_cast<char>(data[at++]);
    }
    for (FileSlice& file : set.files) {
        if (size - at < 4) {
            at = size;
            continue;
        }
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
            length |= std::uint32_t{data[at + i]} << (8 * i);
        }
        at += 4;
        if (length & MISSING) {
            file.present = false;
            continue;
        }
        file.data = data + at;
        file.size = length < size - at ? length : size - at;
        at += file.size;
    }
    return set;
}

// Whether start-up must refuse the set, from the files alone.
bool must_refuse(const InputSet& set)
{
    for (const FileSlice& file : set.files) {
        if (!file.present) {
            return true;
        }
    }
    const FileSlice& title = set.files[TITLE_FILE];
    if (title.size < SMALLEST_TITLE || title.size > TITLE_BUFFER_SIZE) {
        return true;
    }
    // The triangle buffer is zero where the file is short.
    std::uint8_t triangles[TRIANGLE_BYTES] = {};
    const FileSlice& file = set.files[DISC_TRIANGLE_FILE];
    if (file.size > 0) {
        std::memcpy(triangles, file.data, file.size < TRIANGLE_BYTES ? file.size : TRIANGLE_BYTES);
    }
    for (std::size_t at = 0; at < TRIANGLE_BYTES; at += 2) {
        if ((triangles[at] | triangles[at + 1] << 8) >= DISC_VERTEX_COUNT) {
            return true;
        }
    }
    return false;
}

// ---- Driving the game ---------------------------------------------------------

struct StopRun {};

struct Progress {
    bool reached_human_wait = false;
    bool clicked = false;
    bool move_started = false;
    int idles = 0;
    int idles_since_click = 0;
};
Progress progress;

constexpr int IDLE_LIMIT = 2000;      // far more than the title, the fly-in and a move take
constexpr int IDLES_AFTER_CLICK = 80; // a missed click leaves the game waiting
constexpr std::uint16_t CLICK = platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED;

bool square_centre(int row, int column, std::uint16_t& x, std::uint16_t& y)
{
    const int corners[4] = {GRID_SIZE * row + column, GRID_SIZE * row + column + 1,
                            GRID_SIZE * (row + 1) + column + 1, GRID_SIZE * (row + 1) + column};
    std::int64_t sum_x = 0;
    std::int64_t sum_y = 0;
    for (int index : corners) {
        const ScreenVertex& s = view.projected_board[index];
        if (s.x == INVALID_VERTEX) {
            return false;
        }
        sum_x += s.x >> 8;
        sum_y += s.y >> 8;
    }
    const std::int64_t px = sum_x / 4;
    const std::int64_t py = sum_y / 4;
    if (px < 0 || px > 319 || py < 0 || py > 199) {
        return false;
    }
    x = static_cast<std::uint16_t>(px * 2);
    y = static_cast<std::uint16_t>(py);
    return true;
}

void click_a_legal_square()
{
    for (int row = 0; row < BOARD_SIDE; ++row) {
        for (int column = 0; column < BOARD_SIDE; ++column) {
            std::uint16_t x = 0;
            std::uint16_t y = 0;
            if (test_human_move(column, row) == 0 && square_centre(row, column, x, y)) {
                hl::push_mouse_event(CLICK, x, y);
                return;
            }
        }
    }
    hl::push_mouse_event(CLICK, 320, 100);
}

void drive_the_game(bool blocking)
{
    Progress& p = progress;
    if (blocking && ++p.idles > IDLE_LIMIT) {
        throw StopRun{};
    }
    if (!p.clicked) {
        if (flow.awaiting_input && flow.phase == Phase::Human) {
            p.reached_human_wait = true;
            p.clicked = true;
            click_a_legal_square();
        }
        return;
    }
    if (!flow.awaiting_input) {
        p.move_started = true;
    } else if (p.move_started) {
        throw StopRun{}; // the computer has answered
    }
    if (blocking && ++p.idles_since_click > IDLES_AFTER_CLICK) {
        throw StopRun{};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const InputSet set = split(data, size);
    const bool refuse = must_refuse(set);

    reset_program();
    progress = {};
    RunFolder& folder = RunFolder::get();
    folder.enter();
    for (int f = 0; f < FILE_COUNT; ++f) {
        if (set.files[f].present) {
            write_file(FILE_PATHS[f], set.files[f].data, set.files[f].size);
        } else {
            remove_file(FILE_PATHS[f]);
        }
    }
    hl::set_polling_hook(drive_the_game);
    int code = -1;
    try {
        start_up(set.command);
    } catch (const platform::ProgramTerminated& end) {
        code = end.code;
    } catch (const StopRun&) {
    }
    folder.leave();

    check(hl::open_file_count() == 0, "a data file left open");
    if (refuse) {
        check(code == 28, "a damaged set was not refused");
        check(hl::printed_error() == DATA_FILE_MESSAGE && hl::printed_output().empty(), "wrong refusal message");
        check(hl::graphics_mode_sets() == 0, "the screen mode changed before the refusal");
        check(!hl::mouse_callback_installed() && hl::tick_vector_is_original(), "the refusal left an installation");
        return 0;
    }
    check(hl::printed_error().empty(), "a usable set printed an error");
    check(progress.reached_human_wait, "a usable set never reached the human's turn");
    // A click that lands on the quit button of a damaged picture quits the
    // normal way.
    check(code == -1 || (code == 28 && !hl::printed_output().empty()), "a usable set ended the program");
    return 0;
}
