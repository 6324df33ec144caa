// The icon: its image operations on small pictures, the icons drawn at
// build time, and how the icon tool fails.
#include "icon_image.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace {

using icon::Image;
using icon::Rect;

// The channels are int rather than bytes so that a failed comparison prints them as numbers, and
// the defaulted comparison is what EXPECT_EQ uses to match all four at once.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Rgba; without it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Pixels lie row by row from the top, four bytes each. Nothing checks x and y here, so callers
// must stay inside the image. The cast comes first so that the product is worked out in
// std::size_t, not int.
Rgba pixel(const Image& image, int x, int y)
{
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// An image from rows of letters: 'W' opaque white, 'K' opaque black, 'R'
// opaque red, '.' transparent.
Image picture(std::initializer_list<std::string> rows)
{
    Image image;
    // The first row sets the width, so the list must not be empty and each row must have the same
    // length; otherwise rgba would not hold width * height * 4 bytes and pixel() would read the
    // wrong place. A letter not named above also becomes transparent.
    image.height = static_cast<int>(rows.size());
    image.width = static_cast<int>(rows.begin()->size());
    for (const std::string& row : rows) {
        for (char c : row) {
            const std::array<std::uint8_t, 4> colour = c == 'W'   ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                                                       : c == 'K' ? std::array<std::uint8_t, 4>{0, 0, 0, 255}
                                                       : c == 'R' ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                                                                  : std::array<std::uint8_t, 4>{0, 0, 0, 0};
            image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
        }
    }
    return image;
}

bool read_png(const std::string& path, Image& image)
{
    // This is libpng's simplified reader: the version must be set before the call, and the rest of
    // the structure must be zero.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    // The begin call fills in the file's own format, so the request for RGBA has to come after it
    // and before PNG_IMAGE_SIZE, which works out the buffer from format, width and height. An
    // indexed file is thus expanded to the same four-byte layout that Image uses.
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

TEST(IconImage, SixBitColoursSpanTheFullRange)
{
    EXPECT_EQ(icon::expand_six_bits(0), 0);
    EXPECT_EQ(icon::expand_six_bits(63), 255);
    // 32 * 255 / 63 is 129.5, rounded up to 130. Merely shifting left by two would give 128 here
    // and 252 instead of 255 for the top value.
    EXPECT_EQ(icon::expand_six_bits(32), 130);
}

TEST(IconImage, ResamplingAveragesTheCoveredArea)
{
    // Each case resamples source to a square of size pixels and looks at the single output pixel
    // (x, y).
    struct Case {
        const char* name;
        Image source;
        int size;
        int x, y;
        Rgba expected;
    };
    // Colour is weighted by alpha, alpha by area: half transparent and half red stays 255 red with
    // alpha 127.5, rounded to 128. In the 3 to 2 case an output pixel is 1.5 columns wide, one
    // black and half a white, so 255 * 0.5 / 1.5 = 85. Going from 2 to 4, output (3, 1) falls in
    // source pixel (1, 0) and output (1, 2) in (0, 1).
    const Case cases[] = {
        {"uniform block keeps its colour", picture({"RR", "RR"}), 1, 0, 0, {255, 0, 0, 255}},
        {"transparent half does not darken", picture({".R", ".R"}), 1, 0, 0, {255, 0, 0, 128}},
        {"fully transparent stays transparent", picture({"..", ".."}), 1, 0, 0, {0, 0, 0, 0}},
        // 3 -> 2: the first output pixel covers column 0 and half of column 1.
        {"fractional cover", picture({"KWK", "KWK", "KWK"}), 2, 0, 0, {85, 85, 85, 255}},
        {"upscaling repeats pixels", picture({"KW", "RK"}), 4, 3, 1, {255, 255, 255, 255}},
        {"upscaling repeats pixels", picture({"KW", "RK"}), 4, 1, 2, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const Image out = icon::resample(c.source, c.size);
        ASSERT_EQ(out.width, c.size) << c.name;
        ASSERT_EQ(out.height, c.size) << c.name;
        EXPECT_EQ(pixel(out, c.x, c.y), c.expected) << c.name;
    }
}

TEST(IconImage, BoundsAndSquareCrop)
{
    constexpr int W = 8, H = 6;
    std::uint8_t covered[W * H] = {};
    // With nothing covered there is no box, and a width of 0 reports that.
    EXPECT_EQ(icon::covered_bounds(covered, W, H).width, 0);

    covered[1 * W + 2] = 1;
    covered[2 * W + 6] = 1;
    const Rect bounds = icon::covered_bounds(covered, W, H);
    // Columns 2 to 6 and rows 1 to 2 are both inclusive, hence 5 by 2.
    EXPECT_EQ(std::tie(bounds.x, bounds.y, bounds.width, bounds.height), std::make_tuple(2, 1, 5, 2));
    const Rect square = icon::square_around(bounds);
    // The side is the longer edge, 5. The three extra rows are split around the box with one
    // above, so y goes from 1 to 0.
    EXPECT_EQ(std::tie(square.x, square.y, square.width, square.height), std::make_tuple(2, 0, 5, 5));

    // The square reaches past the picture's top: that row is transparent,
    // covered pixels take their palette colour, uncovered ones none.
    std::uint8_t pixels[W * H] = {};
    // Palette entry 1 starts at byte 3, so this pixel has the six-bit colour (63, 32, 0), which
    // expands to (255, 130, 0).
    pixels[1 * W + 2] = 1;
    std::uint8_t palette[768] = {};
    palette[3] = 63;
    palette[4] = 32;
    const Image crop = icon::crop_indexed(pixels, covered, W, H, palette, {2, -1, 5, 5});
    // Crop pixel (x, y) is picture pixel (x + 2, y - 1): (0, 2) is the covered (2, 1), (1, 2) is
    // the uncovered (3, 1), and (4, 3) is the covered (6, 2), whose index 0 is opaque black and
    // must not be taken for transparent.
    EXPECT_EQ(pixel(crop, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixel(crop, 0, 2), (Rgba{255, 130, 0, 255}));
    EXPECT_EQ(pixel(crop, 1, 2), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixel(crop, 4, 3), (Rgba{0, 0, 0, 255}));
}

TEST(IconImage, PngRoundTripAndWriteFailure)
{
    test_support::ScratchDir scratch;
    const Image image = picture({"KW.", "R.W", "..K"});
    std::string error;
    ASSERT_TRUE(icon::write_png("icon.png", image, error)) << error;
    Image back;
    ASSERT_TRUE(read_png("icon.png", back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, image.rgba);

    EXPECT_FALSE(icon::write_png("no such folder/icon.png", image, error));
    EXPECT_FALSE(error.empty());
}

// An indexed PNG: an image of few colours comes back exactly, one of many
// colours within a few steps of each channel, transparent where it was.
TEST(IconImage, PalettePngKeepsFewColoursExactlyAndManyClosely)
{
    test_support::ScratchDir scratch;
    const Image few = picture({"KW.", "R.W", "..K"});
    std::string error;
    ASSERT_TRUE(icon::write_palette_png("few.png", few, error)) << error;
    Image back;
    ASSERT_TRUE(read_png("few.png", back));
    EXPECT_EQ(back.rgba, few.rgba);

    // 64 x 64 smooth blends of 4,096 colours, a transparent border and half-transparent corners.
    Image many;
    many.width = many.height = 64;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool border = x == 0 || y == 0 || x == 63 || y == 63;
            // The border test wins, so the half-transparent patch is the 7 by 7 pixels from (1, 1)
            // to (7, 7). The 62 * 62 = 3,844 pixels inside the border all differ in red or green,
            // far more than the 256 entries of a PNG palette, so colours have to be merged.
            const int alpha = border ? 0 : (x < 8 && y < 8 ? 128 : 255);
            const std::array<std::uint8_t, 4> colour{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                                                     static_cast<std::uint8_t>(128 + (x + y) % 8),
                                                     static_cast<std::uint8_t>(alpha)};
            many.rgba.insert(many.rgba.end(), colour.begin(), colour.end());
        }
    }
    ASSERT_TRUE(icon::write_palette_png("many.png", many, error)) << error;
    // read_png() asks for RGBA and so cannot tell how the file is stored. Only the header is read
    // here, and since no finish call follows, png_image_free() has to release the reader.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, "many.png"), 0);
    EXPECT_NE(png.format & PNG_FORMAT_FLAG_COLORMAP, 0u) << "not an indexed PNG";
    png_image_free(&png);
    ASSERT_TRUE(read_png("many.png", back));
    int worst = 0;
    for (std::size_t i = 0; i < many.rgba.size(); i += 4) {
        // The colour under a fully transparent pixel is invisible and may change; only its alpha
        // has to survive exactly.
        if (many.rgba[i + 3] == 0) {
            ASSERT_EQ(back.rgba[i + 3], 0) << "pixel " << i / 4 << " is no longer transparent";
            continue;
        }
        for (int c = 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(back.rgba[i + c] - many.rgba[i + c]));
        }
    }
    EXPECT_LE(worst, 24) << "a colour moved this far";

    EXPECT_FALSE(icon::write_palette_png("no such folder/icon.png", few, error));
}

// The icons the build drew with the game's renderer: the right size, the
// board in the middle, transparent around it, in many colours.
TEST(BuiltIcons, ShowTheBoardOnATransparentGround)
{
    for (int size : {48, 128, 256}) {
        const std::string path =
            std::string(KALONDE_ICON_DIR) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/kalonde.png";
        Image image;
        ASSERT_TRUE(read_png(path, image)) << path;
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        EXPECT_EQ(pixel(image, 0, 0).a, 0) << size;
        EXPECT_EQ(pixel(image, size - 1, 0).a, 0) << size;
        EXPECT_EQ(pixel(image, size / 2, size / 2).a, 255) << size;
        int opaque = 0;
        std::set<int> colours;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Rgba c = pixel(image, x, y);
                opaque += c.a == 255;
                colours.insert((c.r << 16) | (c.g << 8) | c.b);
            }
        }
        // Only fully opaque pixels count, not blended edges. For size 48 the count must lie above
        // 460 and below 2,073 of the 2,304 pixels.
        EXPECT_GT(opaque, size * size / 5) << size;
        EXPECT_LT(opaque, size * size * 9 / 10) << size;
        EXPECT_GT(colours.size(), 50u) << size;
    }
}

int run_tool(const std::string& arguments)
{
    // The shell splits the arguments, so an empty string passes none, while the quotes keep a tool
    // path with spaces whole. Each run overwrites tool.err in the current folder.
    const std::string command = std::string("'") + KALONDE_ICON_TOOL + "' " + arguments + " 2>tool.err";
    const int status = std::system(command.c_str());
    // A tool that did not exit by itself, for example one ended by a signal, gives -1, which no
    // exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(IconTool, FailsWithoutWritingAnIcon)
{
    test_support::ScratchDir scratch;
    // No resource/ here: the game's data-file error, no file.
    EXPECT_NE(run_tool("48 icon.png"), 0);
    EXPECT_FALSE(std::filesystem::exists("icon.png"));
    // The message has to be read before the next run_tool() call, which empties the file.
    EXPECT_NE(test_support::read_file("tool.err").size(), 0u);
    // Bad requests are refused before anything is drawn.
    for (const char* arguments : {"", "48", "8 icon.png", "48x icon.png", "48 icon.png 64"}) {
        // Exit code 2 marks a bad request: no arguments, no file name, a size of 8, a size with a
        // trailing letter, and one argument too many.
        EXPECT_EQ(run_tool(arguments), 2) << arguments;
    }
    EXPECT_FALSE(std::filesystem::exists("icon.png"));
}

} // namespace
