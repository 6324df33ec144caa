// Text to UTF-16 in pieces: every valid character comes through whatever
// the pieces and the buffer, and each bad byte (or character cut short)
// becomes one U+FFFD; nothing is dropped.
#include "platform/win32/utf16_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::win32::Utf16Pieces;

// Converts text given in pieces of piece bytes through a buffer of Size
// units; also counts the buffers handed on.
template <std::size_t Size = 512>
std::u16string convert(const std::string& text, std::size_t piece, int* buffers = nullptr)
{
    Utf16Pieces<char16_t, Size> pieces;
    std::u16string out;
    auto sink = [&](const char16_t* p, std::size_t n) {
        EXPECT_LE(n, Size);
        out.append(p, n);
        if (buffers) {
            ++*buffers;
        }
    };
    for (std::size_t at = 0; at < text.size(); at += piece) {
        pieces.feed(text.data() + at, std::min(piece, text.size() - at), sink);
    }
    pieces.finish(sink);
    return out;
}

TEST(Win32Utf16Pieces, ValidTextComesThroughInAnyPieces)
{
    const std::string text = "kalonde: \xD0\x9A\xD0\xB0\xD0\xBB \xE2\x95\x9A\xE2\x95\x90 \xF0\x9F\x8E\xB2 end";
    const std::u16string expected = u"kalonde: Кал ╚═ \U0001F3B2 end";
    for (std::size_t piece : {1u, 2u, 3u, 7u, 100u}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(convert(text, piece), expected);
    }
    // A buffer of two units still takes the pair of surrogates whole.
    EXPECT_EQ(convert<2>(text, 5), expected);
}

TEST(Win32Utf16Pieces, BadBytesBecomeOneReplacementEach)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"bytes that never begin a character", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a long form of /", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"a long form of three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a character cut short by an ASCII byte", "\xE2\x95z", u"\uFFFDz"},
        {"a character cut short by another's start", "\xF0\x9F\xD0\x9A", u"\uFFFDК"},
        {"a character cut short at the end", "ok\xE2\x95", u"ok\uFFFD"},
        {"Latin-1 text", "caf\xE9 cr\xE8me", u"caf\uFFFD cr\uFFFDme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convert(c.bytes, 1), c.text);
        EXPECT_EQ(convert(c.bytes, c.bytes.size()), c.text);
    }
}

TEST(Win32Utf16Pieces, LongTextIsHandedOnInFullBuffers)
{
    std::string text;
    std::u16string expected;
    for (int i = 0; i < 3000; ++i) {
        text += "\xD0\x96-";
        expected += u"Ж-";
    }
    int buffers = 0;
    EXPECT_EQ(convert<512>(text, 4096, &buffers), expected);
    EXPECT_EQ(buffers, 12); // 6000 units in buffers of 512
}

} // namespace
