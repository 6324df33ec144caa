// Start-up, the loading of the data files, the restart point and the exit
// through quit.
#include "frame/startup.h"

#include "frame/data_files.h"
#include "frame/timer.h"
#include "frame/title.h"
#include "game/flow.h"
#include "platform/platform.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "ui/keyboard.h"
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

// Brings the program up in a fixed order, then runs the game in an endless loop whose way out is
// platform::terminate. start_up hooks the mouse, the tick timer and the window close, has
// load_file copy each data file into the record that uses it, builds the shade tables and the
// board, and shows the title. A RestartGame lands back in the loop, past all of this, so what was
// loaded stays. The palette waits in startup until set_game_video_mode hands it to the platform.
StartUp startup;

void reset_startup()
{
    startup = StartUp{};
}

namespace {

constexpr const char* MOUSE_MESSAGE = "Error: mouse driver not found$";
constexpr const char* PALETTE_FILE = "kal3.dat";
constexpr const char* BOARD_TEXTURE_FILE = "kal1.dat";
constexpr const char* FRAME_TEXTURE_FILE = "kal2.dat";
constexpr const char* ANGLE_TABLE_FILE = "kal4.dat";
constexpr const char* DISC_VERTEX_FILE = "kal5.dat";
constexpr const char* DISC_TRIANGLE_FILE = "kal6.dat";

constexpr std::uint16_t MOUSE_EVENTS = platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED;
constexpr std::uint16_t MOUSE_X_MAX = 639;
constexpr std::uint16_t MOUSE_Y_MAX = SCREEN_HEIGHT - 1;
constexpr std::uint16_t MOUSE_START = 100;

// ---- The credits box ------------------------------------------------------

constexpr int BOX_WIDTH = 51;
// make_credits_box must list exactly this many rows: one too many does not compile, one too few
// leaves a row of zero bytes.
constexpr int BOX_LINES = 9;
// A credit starts in column 2, after the side and one blank, so 48 characters end in column 49,
// just short of the right side in column 50.
constexpr int CREDIT_WIDTH = 48;
constexpr char BOX_TOP_LEFT = '\xC9', BOX_TOP_RIGHT = '\xBB';
constexpr char BOX_BOTTOM_LEFT = '\xC8', BOX_BOTTOM_RIGHT = '\xBC';
constexpr char BOX_RULE = '\xCD', BOX_SIDE = '\xBA';
constexpr std::string_view BOX_TITLE = "**KALONDE**";
// The title has 11 characters, so 18 blanks before it leave 20 after it in the 49 columns between
// the sides.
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

// The text is laid over a finished blank row, so it needs no padding. The caller must keep 1 +
// left_blanks + text.size() at or below 50, or the text replaces the right side.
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
    // Nine rows of 2 + 51 bytes, the last pair and this mark fill all 480 bytes. No zero byte
    // follows, so a reader must stop at '$', and no text in the box may contain one.
    box[at++] = '$';
    return box;
}

constexpr std::array<char, BOX_BYTES> CREDITS_BOX = make_credits_box();

// ---- Data files -------------------------------------------------------------

constexpr std::size_t ANGLE_TABLE_BYTES = sizeof(view.cos_table) + sizeof(view.sin_table);

// The single handle lives in data_files, so each file is closed before the next is opened. A
// failure in any of the three steps takes the error exit and does not come back here. destination
// must have room for count bytes.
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
    // The file is one run of bytes but the tables are two arrays, so a single read lands here and
    // is split at sizeof(view.cos_table).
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
            // corner is unsigned, so the upper bound is the only test needed; a corner equal to
            // DISC_VERTEX_COUNT is already one too far.
            if (corner >= DISC_VERTEX_COUNT) {
                return false;
            }
        }
    }
    return true;
}

void print_mouse_problem()
{
    const char* cause = platform::mouse_missing_cause();
    // With no cause to tell, the message printed before this call stands alone.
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
        // start_up has not installed the tick timer yet, so this exit has none to remove.
        platform::terminate(EXIT_CODE);
    }
    platform::mouse_hide_driver_cursor();
    hide_cursor(); // nothing is drawn yet, so nothing is put back
    platform::mouse_set_horizontal_range(0, MOUSE_X_MAX);
    platform::mouse_set_vertical_range(0, MOUSE_Y_MAX);
    platform::mouse_set_position(MOUSE_START, MOUSE_START);
    // Installed after the ranges and the position are set, so that mouse_event is not called
    // before the pointer is in place.
    platform::mouse_install_callback(MOUSE_EVENTS, mouse_event);
    // The keys play through the same call-back, at the places they act.
    platform::set_key_handler(key_to_mouse_event);
}

void load_data_files()
{
    // The folder is chosen once, by whether the palette file opens in the current one; later
    // opens, the title picture's included, follow that choice.
    find_data_folder(PALETTE_FILE);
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
    // Needs the palette that load_data_files has read; before that the record holds zeros.
    platform::set_palette(startup.game_palette);
}

// wait_ticks calls this after each idle, so closing the window ends the program from inside a
// timed wait.
void quit_if_window_closed()
{
    if (mouse.PendingButton == BUTTON_CLOSE) {
        take_pending_button();
        exit_to_dos();
    }
}

void exit_to_dos()
{
    // The text mode comes first so that the box is printed on the text screen. The call-back and
    // the tick handler are taken out before the program ends, so neither is left hooked.
    platform::set_text_mode();
    platform::print_text(credits_box(), platform::TextStream::Output);
    platform::mouse_install_callback(0, nullptr);
    remove_tick_timer();
    platform::terminate(EXIT_CODE);
}

void start_up(const char* command_tail)
{
    // Only the pointer is kept, so the caller's text must outlive the run.
    startup.command_tail = command_tail != nullptr ? command_tail : "";
    set_up_mouse();
    // Must precede load_data_files, whose error exit puts back the handler saved here, and the
    // title picture, whose fades wait on ticks.
    install_tick_timer();
    platform::set_close_handler(window_close_handler);
    load_data_files();
    textured::build_shade_table();
    shaded::build_shade_table();
    build_board_vertices();
    build_board_faces();
    show_title_picture();
    // The restart point: a new game unwinds every call in progress to here.
    for (;;) {
        // Only RestartGame is caught: ProgramTerminated has to pass through, or the program could
        // not end. A plain return from run_game also starts it again.
        try {
            run_game();
        } catch (const RestartGame&) {
        }
    }
}

} // namespace kalonde
