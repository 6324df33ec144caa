// The title picture: its run-length decoding, its fades and its size limits.
#include "frame_fixture.h"

#include <algorithm>
#include <vector>

namespace frame_test {
namespace {

namespace hl = platform::headless;
using namespace kalonde;

constexpr std::uint8_t UNTOUCHED = 0xEE;
constexpr std::size_t GUARD = 16;

// Decodes header + codes into a screen with a guard area behind it.
Bytes decode(const Bytes& codes)
{
    Bytes file(PCX_HEADER_SIZE + codes.size(), 0);
    std::copy(codes.begin(), codes.end(), file.begin() + PCX_HEADER_SIZE);
    Bytes screen(platform::SCREEN_BYTES + GUARD, UNTOUCHED);
    decode_title_pixels(file.data(), file.size(), screen.data());
    return screen;
}

TEST_F(FrameTest, RunLengthCodesDecode)
{
    struct Case {
        Bytes codes;
        Bytes pixels; // then the screen is untouched
    };
    const Case cases[] = {
        {{0xC3, 0x07}, {7, 7, 7}},
        {{0x45}, {69}},
        {{0xBF}, {191}},
        {{0xC1, 0xC5}, {197}},
        {{0xC0, 0x2A, 0x05}, {5}},   // an empty run uses up both bytes
        {{0x09, 0xC4}, {9}},         // the data ends inside a run
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.codes));
        Bytes screen = decode(c.codes);
        Bytes expected = c.pixels;
        expected.resize(screen.size(), UNTOUCHED);
        EXPECT_EQ(screen, expected);
    }
}

TEST_F(FrameTest, ARunPastTheLastPixelIsCut)
{
    // 63,999 pixels of 1, then a run of three 9s of which only one fits.
    Bytes codes;
    for (int i = 0; i < 63999 / 63; ++i) {
        codes.insert(codes.end(), {0xFF, 1});
    }
    codes.insert(codes.end(), {static_cast<std::uint8_t>(0xC0 | (63999 % 63)), 1, 0xC3, 9, 0x05});
    Bytes screen = decode(codes);
    EXPECT_EQ(screen[63998], 1);
    EXPECT_EQ(screen[63999], 9);
    EXPECT_EQ(Bytes(screen.begin() + 64000, screen.end()), Bytes(GUARD, UNTOUCHED));
}

// The first three colour registers at every polling point of the title.
std::vector<std::array<std::uint8_t, 3>> seen;

TEST_F(FrameTest, TheTitleFadesInHoldsAndFadesOutTickByTick)
{
    files_.write_all();
    set_up_mouse();
    install_tick_timer();
    seen.clear();
    hl::set_polling_hook([](bool) {
        const std::uint8_t* r = hl::colour_registers();
        seen.push_back({r[0], r[1], r[2]});
    });
    show_title_picture();

    std::vector<std::array<std::uint8_t, 3>> expected;
    auto at = [](int f) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(255 * f / 256), 0, static_cast<std::uint8_t>(128 * f / 256)};
    };
    for (int f = 0; f <= 64; f += 4) {
        expected.push_back(at(f));
    }
    expected.insert(expected.end(), 24, at(64));
    for (int f = 64; f >= 4; f -= 4) {
        expected.push_back(at(f));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(expected.front()[0], 0);
    EXPECT_EQ(expected[1][0], 3);
    EXPECT_EQ(expected[2][0], 7);
    EXPECT_EQ(expected[3][0], 11);
    EXPECT_EQ(expected[16][0], 63);
    EXPECT_EQ(expected[41 + 1][0], 59);

    // Left at factor 4, with the picture on the screen and the file closed.
    EXPECT_EQ(hl::colour_registers()[0], 3);
    EXPECT_TRUE(hl::in_graphics_mode());
    const std::uint8_t* screen = platform::screen_memory();
    EXPECT_EQ(bytes_of(screen, 7), (Bytes{7, 7, 7, 7, 7, 69, 0}));
    EXPECT_EQ(hl::open_file_count(), 0);
}

TEST_F(FrameTest, TitleFilesMustFitTheBufferAndHoldAPalette)
{
    struct Case {
        std::size_t size;
        bool accepted;
    };
    const Case cases[] = {
        {128 + 768 - 1, false},
        {128 + 768, true},
        {10000, true},
        {10001, false},
        {65536 + 1000, false}, // its low 16 bits alone would fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SetUp();
        files_.write_all();
        test_support::write_file("resource/kal8.dat", DataFiles::make_title(c.size));
        set_up_mouse();
        install_tick_timer();
        int code = 0;
        try {
            show_title_picture();
        } catch (const platform::ProgramTerminated& end) {
            code = end.code;
        }
        if (c.accepted) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(hl::colour_registers()[0], 3); // the palette is the file's last 768 bytes
        } else {
            EXPECT_EQ(code, 28);
            EXPECT_EQ(hl::printed_error(), DATA_FILE_MESSAGE);
            EXPECT_EQ(hl::graphics_mode_sets(), 0u);
            expect_installations_undone();
        }
    }
}

} // namespace
} // namespace frame_test
