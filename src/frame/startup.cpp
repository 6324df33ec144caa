// Start-up, the data files, the restart point and the two exits.
#include "frame/startup.h"

#include "frame/timer.h"
#include "frame/title.h"
#include "game/flow.h"
#include "platform/platform.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "ui/mouse_cursor.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

// The data files hold little-endian numbers that are loaded straight into
// the tables.
static_assert(std::endian::native == std::endian::little);

namespace kalonde {

StartUp startup;

void reset_startup()
{
    startup = StartUp{};
}

namespace {

constexpr const char* MOUSE_MESSAGE = "Error: mouse driver not found$";
constexpr const char* DATA_FILE_MESSAGE = "Error: Data file(s) not found$";
// The lines after the messages, on standard error: the cause, and what to do.
constexpr const char* PROBLEM_PREFIX = "kalonde: ";
constexpr const char* MAKING_DATA_FILES =
    "make them with kalonde-resources, or start the game through ./play or the installed launcher";
constexpr std::size_t PROBLEM_LINE_SIZE = 4096 + 512;

constexpr const char* PALETTE_FILE = "resource/kal3.dat";
constexpr const char* BOARD_TEXTURE_FILE = "resource/kal1.dat";
constexpr const char* FRAME_TEXTURE_FILE = "resource/kal2.dat";
constexpr const char* ANGLE_TABLE_FILE = "resource/kal4.dat";
constexpr const char* DISC_VERTEX_FILE = "resource/kal5.dat";
constexpr const char* DISC_TRIANGLE_FILE = "resource/kal6.dat";

constexpr std::uint16_t MOUSE_EVENTS = platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED;
constexpr std::uint16_t MOUSE_X_MAX = 639;
constexpr std::uint16_t MOUSE_Y_MAX = SCREEN_HEIGHT - 1;
constexpr std::uint16_t MOUSE_START = 100;

// ---- The credits box ------------------------------------------------------

constexpr int BOX_WIDTH = 51;
constexpr int BOX_LINES = 9;
constexpr int CREDIT_WIDTH = 48;
constexpr char BOX_TOP_LEFT = '\xC9', BOX_TOP_RIGHT = '\xBB';
constexpr char BOX_BOTTOM_LEFT = '\xC8', BOX_BOTTOM_RIGHT = '\xBC';
constexpr char BOX_RULE = '\xCD', BOX_SIDE = '\xBA';
constexpr std::string_view BOX_TITLE = "**KALONDE**";
constexpr int TITLE_LEFT_BLANKS = 18;
constexpr std::string_view BOX_CREDITS[4] = {
    "The disc-flipping game on a 10 x 10 board,",
    "played against the computer at levels 1 to 7.",
    "A lit, textured 3D board drawn in 320 x 200.",
    "Bracket a line of discs and they change sides.",
};
// Each line is preceded by line feed and carriage return; one more pair ends it.
constexpr std::size_t BOX_BYTES = BOX_LINES * (2 + BOX_WIDTH) + 2 + 1;

using BoxLine = std::array<char, BOX_WIDTH>;

constexpr BoxLine rule_line(char left, char right)
{
    BoxLine line{};
    line.fill(BOX_RULE);
    line.front() = left;
    line.back() = right;
    return line;
}

constexpr BoxLine text_line(std::string_view text, int left_blanks)
{
    BoxLine line{};
    line.fill(' ');
    line.front() = BOX_SIDE;
    line.back() = BOX_SIDE;
    for (std::size_t i = 0; i < text.size(); ++i) {
        line[1 + left_blanks + i] = text[i];
    }
    return line;
}

constexpr std::array<char, BOX_BYTES> make_credits_box()
{
    for (std::string_view credit : BOX_CREDITS) {
        if (credit.size() > CREDIT_WIDTH) {
            throw "credit line too long"; // compile-time error
        }
    }
    const BoxLine lines[BOX_LINES] = {
        rule_line(BOX_TOP_LEFT, BOX_TOP_RIGHT),
        text_line(BOX_TITLE, TITLE_LEFT_BLANKS),
        text_line("", 0),
        text_line(BOX_CREDITS[0], 1),
        text_line(BOX_CREDITS[1], 1),
        text_line("", 0),
        text_line(BOX_CREDITS[2], 1),
        text_line(BOX_CREDITS[3], 1),
        rule_line(BOX_BOTTOM_LEFT, BOX_BOTTOM_RIGHT),
    };
    std::array<char, BOX_BYTES> box{};
    std::size_t at = 0;
    for (const BoxLine& line : lines) {
        box[at++] = '\n';
        box[at++] = '\r';
        for (char c : line) {
            box[at++] = c;
        }
    }
    box[at++] = '\n';
    box[at++] = '\r';
    box[at++] = '$';
    return box;
}

constexpr std::array<char, BOX_BYTES> CREDITS_BOX = make_credits_box();

// ---- Data files -------------------------------------------------------------

constexpr std::size_t ANGLE_TABLE_BYTES = sizeof(view.cos_table) + sizeof(view.sin_table);

void load_file(const char* path, std::size_t count, void* destination)
{
    open_data_file(path);
    read_data_file(count, destination);
    close_data_file();
}

// The cosines come first in the file, then the sines; the staging copy keeps
// the tables' earlier content where the file is short.
void load_angle_tables()
{
    std::uint8_t staging[ANGLE_TABLE_BYTES];
    std::memcpy(staging, view.cos_table, sizeof(view.cos_table));
    std::memcpy(staging + sizeof(view.cos_table), view.sin_table, sizeof(view.sin_table));
    load_file(ANGLE_TABLE_FILE, ANGLE_TABLE_BYTES, staging);
    std::memcpy(view.cos_table, staging, sizeof(view.cos_table));
    std::memcpy(view.sin_table, staging + sizeof(view.cos_table), sizeof(view.sin_table));
}

// A triangle corner outside the disc model would later be read out of bounds.
bool disc_triangles_valid()
{
    for (const TriangleFace& face : geometry.disc_triangles) {
        for (std::uint16_t corner : face.corner) {
            if (corner >= DISC_VERTEX_COUNT) {
                return false;
            }
        }
    }
    return true;
}

void close_window_handler()
{
    exit_to_dos();
}

const char* fault_words(DataFileFault fault)
{
    switch (fault) {
    case DataFileFault::Missing: return "is missing or cannot be opened";
    case DataFileFault::Unreadable: return "cannot be read";
    case DataFileFault::Damaged: return "is damaged";
    }
    return "cannot be used";
}

// Names the folder the data files were looked for in, the file at fault and
// how to make the files.
void print_data_file_problem()
{
    std::string_view path = startup.file_path;
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    const std::string_view file = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    const char* current = platform::current_folder();
    char line[PROBLEM_LINE_SIZE];
    std::snprintf(line, sizeof line, "%slooked for the data files in %s%s%.*s, where %.*s %s; %s", PROBLEM_PREFIX,
                  *current ? current : "the current folder", folder.empty() ? "" : "/",
                  static_cast<int>(folder.size()), folder.data(), static_cast<int>(file.size()), file.data(),
                  fault_words(startup.file_fault), MAKING_DATA_FILES);
    platform::print_problem(line);
}

void print_mouse_problem()
{
    const char* cause = platform::mouse_missing_cause();
    if (*cause == '\0') {
        return;
    }
    char line[PROBLEM_LINE_SIZE];
    std::snprintf(line, sizeof line, "%s%s", PROBLEM_PREFIX, cause);
    platform::print_problem(line);
}

} // namespace

const char* credits_box()
{
    return CREDITS_BOX.data();
}

void set_up_mouse()
{
    if (!platform::mouse_reset()) {
        platform::print_text(MOUSE_MESSAGE, platform::TextStream::Error);
        print_mouse_problem();
        platform::terminate(EXIT_CODE);
    }
    platform::mouse_hide_driver_cursor();
    mouse.cursor_shown = 0;
    platform::mouse_set_horizontal_range(0, MOUSE_X_MAX);
    platform::mouse_set_vertical_range(0, MOUSE_Y_MAX);
    platform::mouse_set_position(MOUSE_START, MOUSE_START);
    platform::mouse_install_callback(MOUSE_EVENTS, mouse_event);
}

void open_data_file(const char* path)
{
    startup.file_path = path;
    startup.file_fault = DataFileFault::Missing;
    int handle = platform::file_open(path);
    if (handle == platform::NO_FILE) {
        data_file_error_exit();
    }
    startup.file_handle = handle;
    startup.file_fault = DataFileFault::Unreadable; // what any later failure means
}

void read_data_file(std::size_t count, void* destination)
{
    std::size_t bytes_read = 0;
    if (!platform::file_read(startup.file_handle, count, destination, bytes_read)) {
        data_file_error_exit();
    }
}

void close_data_file()
{
    int handle = startup.file_handle;
    startup.file_handle = platform::NO_FILE;
    if (!platform::file_close(handle)) {
        data_file_error_exit();
    }
}

void load_data_files()
{
    load_file(PALETTE_FILE, PALETTE_BYTES, startup.game_palette);
    load_file(BOARD_TEXTURE_FILE, BOARD_TEXTURE_BYTES, composition.BoardTexture);
    load_file(FRAME_TEXTURE_FILE, FRAME_TEXTURE_BYTES, composition.FrameTexture);
    load_angle_tables();
    load_file(DISC_VERTEX_FILE, sizeof(geometry.disc_vertices), geometry.disc_vertices);
    load_file(DISC_TRIANGLE_FILE, sizeof(geometry.disc_triangles), geometry.disc_triangles);
    if (!disc_triangles_valid()) {
        damaged_data_file_exit(DISC_TRIANGLE_FILE);
    }
}

void set_game_video_mode()
{
    platform::set_graphics_mode();
    platform::set_palette(startup.game_palette);
}

void exit_to_dos()
{
    platform::set_text_mode();
    platform::print_text(credits_box(), platform::TextStream::Output);
    platform::mouse_install_callback(0, nullptr);
    remove_tick_timer();
    platform::terminate(EXIT_CODE);
}

void data_file_error_exit()
{
    // A file left open by a failed read is closed here, as the system would
    // at termination.
    if (startup.file_handle != platform::NO_FILE) {
        platform::file_close(startup.file_handle);
        startup.file_handle = platform::NO_FILE;
    }
    platform::print_text(DATA_FILE_MESSAGE, platform::TextStream::Error);
    print_data_file_problem();
    platform::mouse_install_callback(0, nullptr);
    remove_tick_timer();
    platform::terminate(EXIT_CODE);
}

void damaged_data_file_exit(const char* path)
{
    startup.file_path = path;
    startup.file_fault = DataFileFault::Damaged;
    data_file_error_exit();
}

void start_up(const char* command_tail)
{
    startup.command_tail = command_tail != nullptr ? command_tail : "";
    set_up_mouse();
    install_tick_timer();
    platform::set_close_handler(close_window_handler);
    load_data_files();
    textured::build_shade_table();
    shaded::build_shade_table();
    build_board_vertices();
    build_board_faces();
    show_title_picture();
    // The restart point: a new game unwinds every call in progress to here.
    for (;;) {
        try {
            run_game();
        } catch (const RestartGame&) {
        }
    }
}

} // namespace kalonde
