// Damaged data files: every one of the seven files missing, cut, lengthened
// or replaced by noise. The program either starts and plays (a damaged
// texture, palette or table only looks wrong) or stops at start-up with the
// data-file message and exit code 28; it never crashes. Each run goes from the
// entry through the title into the game: the fly-in, a click on a legal
// square and the computer's answer.
#include "frame_fixture.h"

#include "game/board.h"
#include "support/run_dir.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

namespace frame_test {
namespace {

namespace hl = platform::headless;
using namespace kalonde;

const char* const FILE_NAMES[] = {"kal1.dat", "kal2.dat", "kal3.dat", "kal4.dat",
                                  "kal5.dat", "kal6.dat", "kal8.dat"};
constexpr int FILE_COUNT = 7;
constexpr int NONE_DAMAGED = -1;
constexpr int DISC_TRIANGLE_FILE = 5;
constexpr int TITLE_FILE = 6;
constexpr std::size_t TITLE_SMALLEST = PCX_HEADER_SIZE + 768;

enum class Damage { Missing, Folder, Empty, OneByte, OneShort, OneLong, Doubled, Random };

const char* damage_name(Damage damage)
{
    switch (damage) {
    case Damage::Missing: return "missing";
    case Damage::Folder: return "a folder in its place";
    case Damage::Empty: return "empty";
    case Damage::OneByte: return "one byte";
    case Damage::OneShort: return "one byte short";
    case Damage::OneLong: return "one byte long";
    case Damage::Doubled: return "twice as long";
    case Damage::Random: return "random bytes";
    }
    return "";
}

constexpr Damage ALL_DAMAGES[] = {Damage::Missing,  Damage::Folder,  Damage::Empty,   Damage::OneByte,
                                  Damage::OneShort, Damage::OneLong, Damage::Doubled, Damage::Random};

// The generated set, read once from the folder the tests run in.
const std::vector<Bytes>& generated_files()
{
    static const std::vector<Bytes> files = [] {
        std::vector<Bytes> all;
        for (const char* name : FILE_NAMES) {
            all.push_back(test_support::read_file(std::filesystem::path(test_support::run_dir()) / "resource" / name));
        }
        return all;
    }();
    return files;
}

Bytes damaged(const Bytes& good, Damage damage, unsigned seed)
{
    switch (damage) {
    case Damage::Missing:
    case Damage::Folder:
    case Damage::Empty: return {};
    case Damage::OneByte: return Bytes(good.begin(), good.begin() + 1);
    case Damage::OneShort: return Bytes(good.begin(), good.end() - 1);
    case Damage::OneLong: {
        Bytes longer = good;
        longer.push_back(0xA5);
        return longer;
    }
    case Damage::Doubled: {
        Bytes twice = good;
        twice.insert(twice.end(), good.begin(), good.end());
        return twice;
    }
    case Damage::Random: {
        std::mt19937 noise(seed);
        Bytes bytes(good.size());
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(noise());
        }
        return bytes;
    }
    }
    return good;
}

// What start-up must make of one damaged file. Short and long files are not
// errors; only a file that cannot be opened or read, a title that cannot hold
// a header and a palette or does not fit its buffer, and disc triangles
// naming corners the model does not have are refused.
bool refused(int file, Damage damage, std::size_t damaged_size)
{
    if (damage == Damage::Missing || damage == Damage::Folder) {
        return true;
    }
    if (file == TITLE_FILE) {
        return damaged_size < TITLE_SMALLEST || damaged_size > TITLE_BUFFER_SIZE;
    }
    return file == DISC_TRIANGLE_FILE && damage == Damage::Random;
}

// ---- Driving one run --------------------------------------------------------

// How far a run got; filled by the polling hook.
struct Progress {
    bool reached_human_wait = false;
    bool clicked = false;
    bool move_started = false;
    bool answered = false; // back in the human's wait after the computer's turn
    int idles_since_click = 0;
};
Progress progress;

constexpr int IDLES_AFTER_CLICK = 400; // far more than a move and its answer take

// The centre of square (row, column) on the last projected board, in driver
// coordinates; false when a corner has no projection.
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
    std::int64_t px = sum_x / 4;
    std::int64_t py = sum_y / 4;
    if (px < 0 || px > 319 || py < 0 || py > 199) {
        return false;
    }
    x = static_cast<std::uint16_t>(px * 2); // the driver's x runs 0..639
    y = static_cast<std::uint16_t>(py);
    return true;
}

constexpr std::uint16_t CLICK = platform::MOUSE_MOVED | platform::MOUSE_LEFT_PRESSED;

// Clicks the first legal square that can be found on the screen. When the
// board cannot be seen (damaged angle tables), the clicks go to a few fixed
// places so that picking still meets the damaged projection.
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
    hl::push_mouse_event(CLICK, 0, 199);
    hl::push_mouse_event(CLICK, 639, 60);
}

void drive_the_game(bool blocking)
{
    Progress& p = progress;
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
        p.answered = true;
        throw StopRun{};
    }
    // A click that found no square (a damaged projection) leaves the game
    // waiting; the run ends after a while all the same.
    if (blocking && ++p.idles_since_click > IDLES_AFTER_CLICK) {
        throw StopRun{};
    }
}

class DataFileDamage : public FrameTest {
protected:
    // Writes the set with one file damaged and runs the program from its
    // entry. Returns the exit code, or -1 when the game was stopped while playing.
    int run_with(int file, Damage damage, const Bytes& contents)
    {
        SetUp();
        progress = {};
        std::filesystem::remove_all("resource");
        const std::vector<Bytes>& good = generated_files();
        for (int f = 0; f < FILE_COUNT; ++f) {
            const std::string path = std::string("resource/") + FILE_NAMES[f];
            if (f == file && damage == Damage::Missing) {
                continue;
            }
            if (f == file && damage == Damage::Folder) {
                std::filesystem::create_directories(path); // opens, but cannot be read
                continue;
            }
            test_support::write_file(path, f == file ? contents : good[f]);
        }
        hl::set_polling_hook(drive_the_game);
        return run_start_up();
    }
};

TEST_F(DataFileDamage, TheUndamagedSetPlaysAMoveAndTheComputerAnswers)
{
    EXPECT_EQ(run_with(NONE_DAMAGED, Damage::Empty, {}), -1);
    EXPECT_EQ(hl::printed_error(), "");
    EXPECT_TRUE(progress.reached_human_wait);
    EXPECT_TRUE(progress.answered);
    EXPECT_GE(rules.human_count + rules.computer_count, 6); // four at the start, one move each
}

TEST_F(DataFileDamage, EveryDamagedFileEitherPlaysOrIsRefused)
{
    ASSERT_GT(generated_files()[TITLE_FILE].size(), TITLE_SMALLEST);
    for (int file = 0; file < FILE_COUNT; ++file) {
        for (Damage damage : ALL_DAMAGES) {
            const Bytes contents = damaged(generated_files()[file], damage, 1000u + static_cast<unsigned>(file));
            const bool refuse = refused(file, damage, contents.size());
            SCOPED_TRACE(std::string(FILE_NAMES[file]) + ", " + damage_name(damage) + " (" +
                         std::to_string(contents.size()) + " bytes)");

            const int code = run_with(file, damage, contents);
            if (refuse) {
                EXPECT_EQ(code, 28);
                EXPECT_EQ(hl::printed_error(), DATA_FILE_MESSAGE);
                EXPECT_EQ(hl::printed_output(), "");
                EXPECT_EQ(hl::graphics_mode_sets(), 0u); // the message is shown in text mode
                expect_installations_undone();
            } else {
                EXPECT_EQ(code, -1);
                EXPECT_EQ(hl::printed_error(), "");
                EXPECT_TRUE(progress.reached_human_wait);
                EXPECT_EQ(hl::open_file_count(), 0);
            }
        }
    }
}

// Noise in a texture sheet or the palette changes only how the game looks:
// a move is still played and answered.
TEST_F(DataFileDamage, AGameWithANoisyTextureOrPaletteStillPlaysMoves)
{
    for (int file : {0, 1, 2}) {
        SCOPED_TRACE(FILE_NAMES[file]);
        const Bytes contents = damaged(generated_files()[file], Damage::Random, 7u);
        EXPECT_EQ(run_with(file, Damage::Random, contents), -1);
        EXPECT_TRUE(progress.answered);
    }
}

} // namespace
} // namespace frame_test
