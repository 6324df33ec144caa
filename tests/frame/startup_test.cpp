// Start-up order, the data files, the restart point and the two exits.
#include "frame_fixture.h"

#include "render/shaded_filler.h"
#include "render/textured_filler.h"

#include <algorithm>
#include <filesystem>

namespace frame_test {
namespace {

namespace hl = platform::headless;
using namespace kalonde;

constexpr std::size_t BOX_LINE = 2 + 51; // line feed, carriage return, 51 characters

std::string box_line(std::size_t index)
{
    return hl::printed_output().substr(index * BOX_LINE, BOX_LINE);
}

std::string framed(const std::string& inside)
{
    return "\n\r\xBA" + inside + "\xBA";
}

TEST_F(FrameTest, QuitPrintsTheCreditsBoxInTextModeAndUndoesInstallation)
{
    files_.write_all();
    set_up_mouse();
    install_tick_timer();
    set_game_video_mode();
    try {
        exit_to_dos();
    } catch (const platform::ProgramTerminated& end) {
        EXPECT_EQ(end.code, 28);
    }
    EXPECT_FALSE(hl::in_graphics_mode());
    expect_installations_undone();
    EXPECT_EQ(hl::printed_error(), "");

    const std::string& out = hl::printed_output();
    ASSERT_EQ(out.size(), 9 * BOX_LINE + 2);
    EXPECT_EQ(box_line(0), "\n\r\xC9" + std::string(49, '\xCD') + "\xBB");
    EXPECT_EQ(box_line(1), framed(std::string(18, ' ') + "**KALONDE**" + std::string(20, ' ')));
    EXPECT_EQ(box_line(2), framed(std::string(49, ' ')));
    EXPECT_EQ(box_line(5), framed(std::string(49, ' ')));
    for (std::size_t credit : {3, 4, 6, 7}) {
        std::string line = box_line(credit);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.substr(0, 4), "\n\r\xBA ");
        EXPECT_NE(line[4], ' ');
        EXPECT_EQ(line.back(), '\xBA');
        EXPECT_TRUE(std::all_of(line.begin() + 4, line.end() - 1, [](char c) { return c >= ' ' && c <= '~'; }));
    }
    EXPECT_EQ(box_line(8), "\n\r\xC8" + std::string(49, '\xCD') + "\xBC");
    EXPECT_EQ(out.substr(9 * BOX_LINE), "\n\r");
}

TEST_F(FrameTest, MouseSetUpHidesTheDriverCursorAndInstallsTheCallBack)
{
    mouse.cursor_shown = 1;
    set_up_mouse();
    EXPECT_TRUE(hl::mouse_callback_installed());
    EXPECT_EQ(hl::mouse_event_mask(), 3);
    EXPECT_EQ(hl::mouse_driver_x(), 100);
    EXPECT_EQ(hl::mouse_driver_y(), 100);
    EXPECT_EQ(mouse.cursor_shown, 0);
}

TEST_F(FrameTest, WithoutAMouseDriverNothingIsTouched)
{
    files_.write_all();
    hl::set_mouse_driver_present(false);
    EXPECT_EQ(run_start_up(), 28);
    EXPECT_EQ(hl::printed_error(), MOUSE_MESSAGE);
    // Then the cause, as the machine tells it.
    EXPECT_EQ(hl::printed_problems(), "kalonde: the headless machine was set up without a mouse driver\n");
    EXPECT_EQ(hl::printed_output(), "");
    expect_installations_undone();
    EXPECT_EQ(hl::graphics_mode_sets(), 0u);
    EXPECT_EQ(bytes_of(startup.game_palette, 768), Bytes(768, 0));
}

// The loaded buffers in load order, as bytes.
Bytes loaded(int which)
{
    switch (which) {
    case 0:
        return bytes_of(startup.game_palette, 768);
    case 1:
        return bytes_of(composition.BoardTexture, 51200);
    case 2:
        return bytes_of(composition.FrameTexture, 25600);
    case 3: {
        Bytes tables = bytes_of(view.cos_table, 1440);
        Bytes sines = bytes_of(view.sin_table, 1440);
        tables.insert(tables.end(), sines.begin(), sines.end());
        return tables;
    }
    case 4:
        return bytes_of(geometry.disc_vertices, 198);
    default:
        return bytes_of(geometry.disc_triangles, 288);
    }
}

TEST_F(FrameTest, AMissingFileStopsLoadingThereWithTheDataFileError)
{
    const char* order[] = {"kal3", "kal1", "kal2", "kal4", "kal5", "kal6", "kal8"};
    const Bytes* contents[] = {&files_.palette, &files_.board_texture, &files_.frame_texture,
                               &files_.angle_tables, &files_.disc_vertices, &files_.disc_triangles};
    for (int missing = 0; missing < 7; ++missing) {
        SCOPED_TRACE(order[missing]);
        SetUp();
        files_.write_all();
        std::filesystem::remove(std::string("resource/") + order[missing] + ".dat");

        EXPECT_EQ(run_start_up(), 28);
        EXPECT_EQ(hl::printed_error(), DATA_FILE_MESSAGE);
        EXPECT_EQ(hl::printed_output(), "");
        EXPECT_EQ(hl::graphics_mode_sets(), 0u);
        expect_installations_undone();
        for (int file = 0; file < 6; ++file) {
            Bytes expected = file < missing ? *contents[file] : Bytes(contents[file]->size(), 0);
            EXPECT_EQ(loaded(file), expected) << "buffer of " << order[file];
        }
    }
}

// After the message, one line names the folder looked in, the file at
// fault and what is wrong with it, and how to make the files.
TEST_F(FrameTest, TheDataFileErrorIsFollowedByItsCauseAndRemedy)
{
    struct Case {
        const char* file;
        const char* fault;
        void (*spoil)(const DataFiles&);
    } cases[] = {
        {"kal4.dat", "is missing or cannot be opened", [](const DataFiles&) {
             std::filesystem::remove("resource/kal4.dat");
         }},
        {"kal6.dat", "is damaged", [](const DataFiles& files) {
             Bytes triangles = files.disc_triangles;
             put16(triangles, 4, 33); // a corner outside the disc model
             test_support::write_file("resource/kal6.dat", triangles);
         }},
        {"kal8.dat", "is damaged", [](const DataFiles&) {
             test_support::write_file("resource/kal8.dat", Bytes(10, 0)); // too short for a picture
         }},
        // A folder opens but cannot be read where folders open as files (last:
        // the data files are not written over it); on Windows it does not open.
#ifdef _WIN32
        {"kal1.dat", "is missing or cannot be opened", [](const DataFiles&) {
#else
        {"kal1.dat", "cannot be read", [](const DataFiles&) {
#endif
             std::filesystem::remove("resource/kal1.dat");
             std::filesystem::create_directory("resource/kal1.dat");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetUp();
        files_.write_all();
        c.spoil(files_);
        const std::string folder = (std::filesystem::current_path() / "resource").string();
        EXPECT_EQ(run_start_up(), 28);
        EXPECT_EQ(hl::printed_error(), DATA_FILE_MESSAGE);
        EXPECT_EQ(hl::printed_problems(), "kalonde: looked for the data files in " + folder + ", where " + c.file +
                                              " " + c.fault + "; " + platform::data_files_remedy() + "\n");
        expect_installations_undone();
    }
}

// Started from another folder, the game reads the data files beside the
// program; missing in both places, the cause line names both folders, and a
// file at fault beside the program names that folder alone.
TEST_F(FrameTest, WithoutResourceHereTheDataFilesAreReadBesideTheProgram)
{
    files_.write_all();
    const std::filesystem::path program = std::filesystem::current_path();
    const std::filesystem::path elsewhere = program / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::current_path(elsewhere);
    hl::set_program_folder(program.string().c_str());
    load_data_files();
    EXPECT_EQ(loaded(0), files_.palette);
    EXPECT_EQ(loaded(5), files_.disc_triangles);
    EXPECT_EQ(hl::printed_error(), "");
    EXPECT_EQ(hl::open_file_count(), 0);

    const std::string here = (elsewhere / "resource").string();
    const std::string beside = (program / "resource").string();
    const std::string remedy = std::string("; ") + platform::data_files_remedy() + "\n";
    struct Case {
        const char* removed;
        std::string folders;
    } cases[] = {
        {"kal3.dat", here + " and in " + beside},
        {"kal5.dat", here + " and in " + beside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        SetUp();
        hl::set_program_folder(program.string().c_str());
        std::filesystem::remove(program / "resource" / c.removed);
        EXPECT_EQ(run_start_up(), 28);
        EXPECT_EQ(hl::printed_problems(), "kalonde: looked for the data files in " + c.folders + ", where " +
                                              c.removed + " is missing or cannot be opened" + remedy);
        std::filesystem::current_path(program);
        files_.write_all();
        std::filesystem::current_path(elsewhere);
    }
    SetUp();
    hl::set_program_folder(program.string().c_str());
    std::filesystem::current_path(program);
    test_support::write_file("resource/kal8.dat", Bytes(10, 0));
    std::filesystem::current_path(elsewhere);
    EXPECT_EQ(run_start_up(), 28);
    EXPECT_EQ(hl::printed_problems(), "kalonde: looked for the data files in " + beside + ", where kal8.dat is damaged" +
                                          remedy);
    std::filesystem::current_path(program);
}

TEST_F(FrameTest, WriteProtectedDataFilesLoad)
{
    files_.write_all();
    for (const auto& entry : std::filesystem::directory_iterator("resource")) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    }
    load_data_files();
    EXPECT_EQ(loaded(1), files_.board_texture);
    EXPECT_EQ(loaded(5), files_.disc_triangles);
    EXPECT_EQ(hl::printed_error(), "");
    EXPECT_EQ(hl::open_file_count(), 0);
}

TEST_F(FrameTest, ShortFilesKeepEarlierContentAndLongFilesAreReadUpToTheirCount)
{
    files_.write_all();
    std::memset(startup.game_palette, 0x2A, sizeof(startup.game_palette));
    std::fill(std::begin(view.sin_table), std::end(view.sin_table), 77);
    test_support::write_file("resource/kal3.dat", pattern(100, 1, 1));
    test_support::write_file("resource/kal1.dat", pattern(10, 1, 1));
    test_support::write_file("resource/kal4.dat", Bytes(files_.angle_tables.begin(), files_.angle_tables.begin() + 1440));
    Bytes long_vertices = files_.disc_vertices;
    long_vertices.resize(300, 0x55);
    test_support::write_file("resource/kal5.dat", long_vertices);

    load_data_files();

    Bytes palette = pattern(100, 1, 1);
    palette.resize(768, 0x2A);
    EXPECT_EQ(loaded(0), palette);
    const Bytes board_start = pattern(10, 1, 1);
    Bytes board(51200, 0);
    std::copy(board_start.begin(), board_start.end(), board.begin());
    EXPECT_EQ(loaded(1), board);
    EXPECT_EQ(bytes_of(view.cos_table, 1440), Bytes(files_.angle_tables.begin(), files_.angle_tables.begin() + 1440));
    EXPECT_TRUE(std::all_of(std::begin(view.sin_table), std::end(view.sin_table), [](std::int32_t v) { return v == 77; }));
    EXPECT_EQ(loaded(4), files_.disc_vertices);
    EXPECT_EQ(loaded(5), files_.disc_triangles);
}

TEST_F(FrameTest, DiscTriangleCornersOutsideTheModelAreRefused)
{
    struct Case {
        std::uint16_t corner;
        bool accepted;
    };
    for (Case c : {Case{32, true}, Case{33, false}, Case{0xFFFF, false}}) {
        SCOPED_TRACE(c.corner);
        SetUp();
        Bytes triangles = files_.disc_triangles;
        put16(triangles, 47 * 6 + 4, c.corner); // the last corner of the last triangle
        files_.write_all();
        test_support::write_file("resource/kal6.dat", triangles);
        set_up_mouse();
        install_tick_timer();
        bool refused = false;
        try {
            load_data_files();
        } catch (const platform::ProgramTerminated& end) {
            refused = end.code == 28;
        }
        EXPECT_EQ(refused, !c.accepted);
        EXPECT_EQ(hl::printed_error(), c.accepted ? "" : DATA_FILE_MESSAGE);
        EXPECT_EQ(hl::mouse_callback_installed(), c.accepted);
    }
}

TEST_F(FrameTest, GameVideoModeLoadsTheGamePalette)
{
    files_.write_all();
    load_data_files();
    set_game_video_mode();
    EXPECT_TRUE(hl::in_graphics_mode());
    EXPECT_EQ(bytes_of(hl::colour_registers(), 768), files_.palette);
}

TEST_F(FrameTest, ClosingTheWindowTakesTheNormalExit)
{
    files_.write_all();
    hl::set_polling_hook([](bool) { hl::request_close(); });
    EXPECT_EQ(run_start_up(), 28);
    EXPECT_FALSE(hl::in_graphics_mode());
    EXPECT_EQ(hl::printed_output().substr(0, 3), "\n\r\xC9");
    expect_installations_undone();
}

// Counts the games begun (each sets the game's video mode once the title,
// which sets it first, is over).
std::uint32_t games_begun()
{
    std::uint32_t sets = hl::graphics_mode_sets();
    return sets > 0 ? sets - 1 : 0;
}

TEST_F(FrameTest, StartUpBuildsTablesAndShowsTheTitleBeforeTheFirstGame)
{
    files_.write_all();
    hl::set_polling_hook([](bool) {
        if (games_begun() >= 1) {
            throw StopRun{};
        }
    });
    EXPECT_EQ(run_start_up("9"), -1);
    EXPECT_STREQ(startup.command_tail, "9");
    EXPECT_EQ(title.file_size, files_.title.size());
    EXPECT_EQ(geometry.board_vertex_total, BOARD_VERTEX_COUNT);
    auto filled = [](const ShadeTable& table) {
        return std::any_of(std::begin(table), std::end(table), [](std::uint8_t v) { return v != 0; });
    };
    EXPECT_TRUE(filled(textured_filler.shade_table));
    EXPECT_TRUE(filled(shaded_filler.shade_table));
    EXPECT_EQ(timer.TieBreakCounter, hl::ticks_delivered());
    EXPECT_TRUE(hl::mouse_callback_installed());
    EXPECT_FALSE(hl::tick_vector_is_original());
}

// A new game thrown from deep inside the flow restarts it at once: no file is
// read again (they are gone), the title is not shown again and the tie-break
// counter keeps counting.
std::uint16_t tie_break_at_restart = 0;

TEST_F(FrameTest, NewGameRestartsTheFlowWithoutReloadingAnything)
{
    files_.write_all();
    hl::set_polling_hook([](bool) {
        if (games_begun() == 1 && std::filesystem::exists("resource")) {
            std::filesystem::remove_all("resource");
            tie_break_at_restart = timer.TieBreakCounter;
            throw RestartGame{};
        }
        if (games_begun() >= 2) {
            throw StopRun{};
        }
    });
    EXPECT_EQ(run_start_up(), -1);
    EXPECT_EQ(games_begun(), 2u);
    EXPECT_EQ(hl::printed_error(), "");
    EXPECT_GE(tie_break_at_restart, 57); // the title's ticks at least
    EXPECT_EQ(timer.TieBreakCounter, hl::ticks_delivered());
}

} // namespace
} // namespace frame_test
