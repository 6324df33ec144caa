// Text for a DOS screen turned into terminal text.
#include "platform/common/dos_text.h"
#include "platform/common/vga_palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::common::DosTextConverter;

// The caller keeps the converter, so its line state carries over from one call to the next. Output
// arrives as pointer and length, and appending makes the result independent of how many pieces it
// comes in.
std::string convert(const std::string& dos, DosTextConverter& converter)
{
    std::string out;
    converter.convert(dos, [&](const char* p, std::size_t n) { out.append(p, n); });
    return out;
}

// For cases that stand alone: a new converter each time, so no row depends on the one before.
std::string convert(const std::string& dos)
{
    DosTextConverter converter;
    return convert(dos, converter);
}

TEST(DosText, BytesBecomeUtf8)
{
    struct Case {
        const char* dos;
        const char* utf8;
    };
    // Bytes from 0x80 up are read as code page 437. Control codes that have a glyph there, such as
    // 0x1B, become that glyph, while tab passes through and bell and backspace are dropped.
    const Case cases[] = {
        {"plain ASCII ~", "plain ASCII ~"},
        {"\xC9\xCD\xBB", "╔═╗"},
        {"\xBA \xC8\xBC", "║ ╚╝"},
        {"\x80\x9B\xA8\xB0\xDB\xE1\xE3\xFB\xFE", "Ç¢¿░█ßπ√■"},
        {"\xFF", "\u00A0"},
        {"\x1B[2J\x01\x7F", "←[2J☺⌂"}, // no escape sequence reaches the terminal
        {"a\tb\a\bc", "a\tbc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(c.dos), c.utf8) << c.dos;
    }
}

TEST(DosText, LineBreaksBecomeUnixNewlines)
{
    struct Case {
        const char* dos;
        const char* out;
    };
    // Carriage returns vanish and line feeds stay, so both orders of the pair give one newline. A
    // lone carriage return does not break the line: "a\rb" joins up as "ab".
    const Case cases[] = {
        {"\n\rline\n\r", "\nline\n"}, // the box's leading empty line is kept
        {"a\r\nb", "a\nb"},
        {"a\rb", "ab"},
        {"\n\r\n\r", "\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(c.dos), c.out);
    }
}

// One converter serves all three calls, so their order matters: each check depends on the text
// converted before it.
TEST(DosText, TracksWhetherTheLineIsEnded)
{
    DosTextConverter converter;
    EXPECT_TRUE(converter.at_line_start);
    convert("Error: mouse driver not found", converter);
    EXPECT_FALSE(converter.at_line_start);
    convert("\n\r", converter);
    EXPECT_TRUE(converter.at_line_start); // the trailing carriage return changes nothing
    convert("\xBB", converter);
    EXPECT_FALSE(converter.at_line_start);
}

TEST(DosText, LongTextIsNotCut)
{
    std::string dos(1000, '\xCD');
    std::string out = convert(dos);
    // Each 0xCD becomes three bytes of UTF-8, so 1000 characters make 3000 bytes and the last one
    // starts at 2997.
    EXPECT_EQ(out.size(), 3000u);
    EXPECT_EQ(out.substr(2997), "═");
}

// The length leaves out the end marker, so a lone "$" counts as empty.
TEST(DosText, TextEndsAtTheDollarOrTheTerminator)
{
    EXPECT_EQ(platform::common::dos_text_length("abc$def"), 3u);
    EXPECT_EQ(platform::common::dos_text_length("$"), 0u);
    EXPECT_EQ(platform::common::dos_text_length("abc"), 3u);
}

TEST(DefaultPalette, HasTheStandardLayout)
{
    const auto& p = platform::common::DEFAULT_PALETTE;
    // Entries lie flat as red, green, blue: entry 40 is read from elements 120 to 122.
    auto rgb = [&](int i) { return std::to_string(p[i * 3]) + "," + std::to_string(p[i * 3 + 1]) + "," + std::to_string(p[i * 3 + 2]); };
    EXPECT_EQ(rgb(1), "0,0,42");
    EXPECT_EQ(rgb(15), "63,63,63");
    EXPECT_EQ(rgb(31), "63,63,63");
    // A ring has 24 entries, 32 to 55 for the first. Nine rings fill 32 to 247, and black follows
    // at 248.
    EXPECT_EQ(rgb(32), "0,0,63");   // first hue ring starts at blue
    EXPECT_EQ(rgb(40), "63,0,0");   // ... passes red
    EXPECT_EQ(rgb(55), "0,16,63");  // ... and ends next to blue
    EXPECT_EQ(rgb(247), "11,12,16"); // last ring: dark, pale, next to blue
    EXPECT_EQ(rgb(248), "0,0,0");
    // Colour registers hold six bits per component, so 63 is full brightness.
    for (std::uint8_t v : p) {
        ASSERT_LE(v, 63);
    }
}

} // namespace
