// kalonde-render-frame: draws one frame of the scene on the headless machine
// and writes it as a PNG in the game palette and as the raw 64,000 palette
// indexes. Run it from the build folder (it reads resource/).
//
//   kalonde-render-frame [options]
//     --board DIGITS      100 cells, row by row: 0 empty, 1 computer, 2 human
//                         (default: the starting position)
//     --angles Z Y X      rotation angles in whole degrees, 0..359 (default 0 0 40)
//     --camera X Y Z      camera position in model units (default 0 0 -1400)
//     --light-offset N    shade offset of every lit corner (default 0)
//     --intro-frame N     fly-in frame counter, 0..51; discs from 22 (default 51)
//     --panel-brightness B  panel brightness, -128..127 (default 0)
//     --fly-in K          frame K (0..50) of the fly-in: its angles, counter and
//                         panel brightness
//     --png FILE          PNG to write (default frame.png)
//     --idx FILE          raw indexes to write (default frame.idx)
//     --crop X Y W H      only this part of the frame goes into the PNG
//     --scale S           enlarge the PNG S times (nearest), 1..16
//     --aspect            rows also stretched by 1.2, for the 4:3 look
//     --size N            square PNG of N x N pixels, box-averaged from the
//                         (cropped) frame; for icons
//
// Exit codes: 0 done, 1 the data files or an output file failed, 2 usage.
#include "image.h"

#include "frame/startup.h"
#include "game/board.h"
#include "game/flow.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "ui/panel.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int REST_ANGLE_X = 40;
constexpr int FLY_IN_ANGLE_Z = 100;
constexpr int FLY_IN_ANGLE_Y = 50;
constexpr int FLY_IN_LAST_FRAME = 50;
constexpr int MAX_SCALE = 16;
constexpr int MAX_ICON = 1024;

struct Options {
    kalonde::Board board = kalonde::StartingBoard;
    int angle_z = 0, angle_y = 0, angle_x = REST_ANGLE_X;
    int camera_x = 0, camera_y = 0, camera_z = -1400;
    int light_offset = 0;
    int intro_frame = kalonde::INTRO_FRAMES;
    int panel_brightness = 0;
    std::string png = "frame.png";
    std::string idx = "frame.idx";
    int crop_x = 0, crop_y = 0, crop_w = platform::SCREEN_WIDTH, crop_h = platform::SCREEN_HEIGHT;
    int scale = 1;
    bool four_by_three = false;
    int size = 0;
};

struct UsageError {
    std::string what;
};

int number(std::string_view text, int low, int high, const char* what)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        throw UsageError{std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + std::string(text) + "\""};
    }
    return value;
}

kalonde::Board parse_board(std::string_view cells)
{
    if (cells.size() != kalonde::BOARD_CELLS) {
        throw UsageError{"the board needs exactly 100 cells"};
    }
    kalonde::Board board{};
    for (int i = 0; i < kalonde::BOARD_CELLS; ++i) {
        if (cells[i] < '0' || cells[i] > '2') {
            throw UsageError{"cells are 0 (empty), 1 (computer) or 2 (human)"};
        }
        board[i] = static_cast<std::uint8_t>(cells[i] - '0');
    }
    return board;
}

Options parse_options(int argc, char** argv)
{
    Options o;
    int i = 1;
    auto take = [&](const char* option) -> std::string_view {
        if (i + 1 >= argc) {
            throw UsageError{std::string(option) + " needs a value"};
        }
        return argv[++i];
    };
    for (; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--board") {
            o.board = parse_board(take("--board"));
        } else if (a == "--angles") {
            o.angle_z = number(take("--angles"), 0, 359, "an angle");
            o.angle_y = number(take("--angles"), 0, 359, "an angle");
            o.angle_x = number(take("--angles"), 0, 359, "an angle");
        } else if (a == "--camera") {
            o.camera_x = number(take("--camera"), -32767, 32767, "a camera coordinate");
            o.camera_y = number(take("--camera"), -32767, 32767, "a camera coordinate");
            o.camera_z = number(take("--camera"), -32767, 32767, "a camera coordinate");
        } else if (a == "--light-offset") {
            o.light_offset = number(take("--light-offset"), -32768, 32767, "the light offset");
        } else if (a == "--intro-frame") {
            o.intro_frame = number(take("--intro-frame"), 0, kalonde::INTRO_FRAMES, "the intro frame");
        } else if (a == "--panel-brightness") {
            o.panel_brightness = number(take("--panel-brightness"), -128, 127, "the panel brightness");
        } else if (a == "--fly-in") {
            int k = number(take("--fly-in"), 0, FLY_IN_LAST_FRAME, "the fly-in frame");
            o.angle_z = FLY_IN_ANGLE_Z - 2 * k;
            o.angle_y = FLY_IN_ANGLE_Y - k;
            o.angle_x = REST_ANGLE_X;
            o.camera_x = o.camera_y = 0;
            o.camera_z = -1400;
            o.intro_frame = k;
            o.panel_brightness = k - FLY_IN_LAST_FRAME;
        } else if (a == "--png") {
            o.png = take("--png");
        } else if (a == "--idx") {
            o.idx = take("--idx");
        } else if (a == "--crop") {
            o.crop_x = number(take("--crop"), 0, platform::SCREEN_WIDTH - 1, "the crop's x");
            o.crop_y = number(take("--crop"), 0, platform::SCREEN_HEIGHT - 1, "the crop's y");
            o.crop_w = number(take("--crop"), 1, platform::SCREEN_WIDTH - o.crop_x, "the crop's width");
            o.crop_h = number(take("--crop"), 1, platform::SCREEN_HEIGHT - o.crop_y, "the crop's height");
        } else if (a == "--scale") {
            o.scale = number(take("--scale"), 1, MAX_SCALE, "the scale");
        } else if (a == "--aspect") {
            o.four_by_three = true;
        } else if (a == "--size") {
            o.size = number(take("--size"), 1, MAX_ICON, "the icon size");
        } else if (a == "--help" || a == "-h") {
            throw UsageError{};
        } else {
            throw UsageError{"unknown option \"" + std::string(a) + "\""};
        }
    }
    return o;
}

// Start-up's part that the renderer needs: the data files, both shade
// tables and the board geometry.
bool load_scene()
{
    try {
        kalonde::load_data_files();
    } catch (const platform::ProgramTerminated&) {
        return false;
    }
    kalonde::textured::build_shade_table();
    kalonde::shaded::build_shade_table();
    kalonde::build_board_vertices();
    kalonde::build_board_faces();
    return true;
}

void set_scene(const Options& o)
{
    using namespace kalonde;
    rules.board = o.board;
    count_discs();
    view.angle_z = static_cast<std::int16_t>(o.angle_z);
    view.angle_y = static_cast<std::int16_t>(o.angle_y);
    view.angle_x = static_cast<std::int16_t>(o.angle_x);
    view.camera_x = o.camera_x * kalonde::VIEW_ONE;
    view.camera_y = o.camera_y * kalonde::VIEW_ONE;
    view.camera_z = o.camera_z * kalonde::VIEW_ONE;
    flow.light_offset = static_cast<std::int16_t>(o.light_offset);
    flow.intro_frame = static_cast<std::uint16_t>(o.intro_frame);
    panel.panel_brightness = static_cast<std::int8_t>(o.panel_brightness);
    panel.panel_target = platform::screen_memory();
}

bool write_indexes(const std::string& path, const std::uint8_t* frame)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(frame), kalonde::FRAME_BYTES);
    return static_cast<bool>(out.flush());
}

void print_usage()
{
    std::fputs("usage: kalonde-render-frame [--board DIGITS] [--angles Z Y X] [--camera X Y Z]\n"
               "         [--light-offset N] [--intro-frame N] [--panel-brightness B] [--fly-in K]\n"
               "         [--png FILE] [--idx FILE] [--crop X Y W H] [--scale S] [--aspect] [--size N]\n",
               stderr);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parse_options(argc, argv);
    } catch (const UsageError& error) {
        if (!error.what.empty()) {
            std::fprintf(stderr, "kalonde-render-frame: %s\n", error.what.c_str());
        }
        print_usage();
        return error.what.empty() ? 0 : EXIT_USAGE;
    }

    platform::headless::reset_machine();
    if (!load_scene()) {
        std::fputs("kalonde-render-frame: cannot read the data files under resource/ "
                   "(run it from the build folder)\n",
                   stderr);
        return EXIT_FAILED;
    }
    set_scene(options);
    kalonde::draw_frame();
    const std::uint8_t* frame = kalonde::composition.frame_buffer;

    if (!write_indexes(options.idx, frame)) {
        std::fprintf(stderr, "kalonde-render-frame: cannot write %s\n", options.idx.c_str());
        return EXIT_FAILED;
    }
    const auto colours = render_frame::palette_colours(kalonde::startup.game_palette);
    render_frame::Picture picture = render_frame::crop(frame, platform::SCREEN_WIDTH, options.crop_x,
                                                       options.crop_y, options.crop_w, options.crop_h);
    if (options.size > 0) {
        picture = render_frame::box_to_square(picture, colours, options.size);
    } else if (options.scale > 1 || options.four_by_three) {
        picture = render_frame::enlarge(picture, options.scale, options.four_by_three);
    }
    std::string failure = render_frame::write_png(options.png, picture, colours);
    if (!failure.empty()) {
        std::fprintf(stderr, "kalonde-render-frame: %s\n", failure.c_str());
        return EXIT_FAILED;
    }
    return 0;
}
