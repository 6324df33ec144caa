// kalonde-render-frame: its raw frame is the frame the game draws from the
// same data files, and its PNGs have the asked-for sizes.
#include <gtest/gtest.h>

#include "frame/startup.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "platform/headless/headless.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "support/run_dir.h"
#include "support/scratch_dir.h"
#include "ui/panel.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <utility>

namespace {

using namespace kalonde;
namespace fs = std::filesystem;

const fs::path TOOL = fs::path(KALONDE_TOOLS_DIR) / "render-frame" / "kalonde-render-frame";

// Runs the tool from the folder that holds resource/; returns its exit code.
int run_tool(const std::string& arguments)
{
    // The cd happens in the child shell, so the test's own working directory stays put. The quotes
    // keep paths with spaces whole.
    std::string command = "cd '" + std::string(test_support::run_dir()) + "' && '" + TOOL.string() + "' " +
                          arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code. A shell that did not exit normally gives
    // -1, which matches neither code the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's header.
std::pair<int, int> png_size(const test_support::Bytes& png)
{
    auto big_endian = [&png](int at) {
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    // The size fields end at byte 24, so this check must pass before big_endian reads them. A
    // rejected file yields 0 by 0, which equals no expected size.
    if (png.size() < 24 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') {
        return {0, 0};
    }
    // Width bytes 00 00 01 40 give 256 + 64 = 320.
    return {big_endian(16), big_endian(20)};
}

class RenderFrameTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a build without the tool reports
        // a skip, not failures.
        if (!fs::exists(TOOL)) {
            GTEST_SKIP() << "kalonde-render-frame is not built";
        }
    }
    test_support::ScratchDir scratch_;
};

TEST_F(RenderFrameTool, WritesTheGamesFrameAndScaledPictures)
{
    const std::string out = scratch_.path().string();
    // One character per cell; '1' must stand for the same disc as the ComputerDisc fill below, or
    // the frames differ.
    const std::string board(BOARD_CELLS, '1');
    ASSERT_EQ(run_tool("--board " + board + " --png '" + out + "/a.png' --idx '" + out + "/a.idx'"), 0);
    // Three times 320 by 200 is 960 by 600; the aspect option stretches the height by 6/5 to 720.
    ASSERT_EQ(run_tool("--scale 3 --aspect --png '" + out + "/b.png' --idx '" + out + "/b.idx'"), 0);
    ASSERT_EQ(run_tool("--crop 100 60 120 80 --size 48 --png '" + out + "/c.png' --idx '" + out + "/c.idx'"), 0);

    // The same frame drawn here from the same data files.
    fs::path here = fs::current_path();
    // The data files are found relative to the working directory, so it is switched for the load
    // and then put back.
    fs::current_path(test_support::run_dir());
    platform::headless::reset_machine();
    load_data_files();
    fs::current_path(here);
    textured::build_shade_table();
    shaded::build_shade_table();
    build_board_vertices();
    build_board_faces();
    rules.board.fill(ComputerDisc);
    count_discs();
    reset_search_level();
    // The first run passes no angles, so these values have to equal the tool's default view. The
    // camera is in 16.16 fixed point, hence the factor 65536.
    view.angle_z = view.angle_y = 0;
    view.angle_x = 40;
    view.camera_x = view.camera_y = 0;
    view.camera_z = -1400 * 65536;
    flow.light_offset = 0;
    flow.intro_frame = INTRO_FRAMES;
    panel.panel_brightness = 0;
    panel.panel_target = platform::screen_memory();
    draw_frame();
    test_support::Bytes expected(composition.frame_buffer, composition.frame_buffer + FRAME_BYTES);
    EXPECT_EQ(test_support::read_file(out + "/a.idx"), expected);

    EXPECT_EQ(png_size(test_support::read_file(out + "/a.png")), std::make_pair(320, 200));
    EXPECT_EQ(png_size(test_support::read_file(out + "/b.png")), std::make_pair(960, 720));
    EXPECT_EQ(png_size(test_support::read_file(out + "/c.png")), std::make_pair(48, 48));
}

TEST_F(RenderFrameTool, RejectsBadArguments)
{
    // The length is right, so only the last digit can cause the rejection.
    const std::string bad_cell = "--board " + std::string(BOARD_CELLS - 1, '0') + "3";
    // The crop fails on its right edge: 300 + 30 = 330 exceeds the frame's 320 columns.
    for (const std::string& arguments : {std::string("--board 012"), bad_cell, std::string("--angles 0 0 360"),
                                         std::string("--scale 0"), std::string("--crop 300 0 30 10"),
                                         std::string("--fly-in"), std::string("--what")}) {
        // Exactly 2 is required, so a shell that cannot find the tool (127) does not pass as a
        // rejection.
        EXPECT_EQ(run_tool(arguments + " --png /dev/null --idx /dev/null"), 2) << arguments;
    }
}

} // namespace
