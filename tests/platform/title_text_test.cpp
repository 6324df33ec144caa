// The window title's text for the window system: cut without splitting a
// character, and its Latin-1 form for the older name property.
#include "platform/common/title_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::common::copy_title;
using platform::common::latin1_title;

TEST(TitleText, CutsLongTextBeforeACharacterThatDoesNotFit)
{
    struct Case {
        const char* text;
        std::size_t size;
        std::string expected;
    } cases[] = {
        {"Kalonde", 64, "Kalonde"},
        {"Kalonde", 8, "Kalonde"},
        {"Kalonde", 4, "Kal"},
        {"", 1, ""},
        // The em dash is three bytes, at 8..10: none of it goes in when cut inside it.
        {"Kalonde \xE2\x80\x94 x", 12, "Kalonde \xE2\x80\x94"},
        {"Kalonde \xE2\x80\x94 x", 11, "Kalonde "},
        {"Kalonde \xE2\x80\x94 x", 10, "Kalonde "},
    };
    for (const Case& c : cases) {
        char out[64];
        copy_title(c.text, out, c.size);
        EXPECT_EQ(out, c.expected) << c.text << " in " << c.size;
    }
}

TEST(TitleText, Latin1KeepsWhatItCanAndMarksTheRest)
{
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"Kalonde \xE2\x80\x94 you won 52 : 48", "Kalonde - you won 52 : 48"},
        {"caf\xC3\xA9", "caf\xE9"},                   // é is in Latin-1
        {"\xD0\xA5\xD0\x9E\xD0\x94", "???"},          // Cyrillic is not
        {"\xF0\x9F\x8E\xB2 dice", "? dice"},          // nor anything beyond the first plane
        {"a\x80z", "a?z"},                            // a stray continuation byte
        {"a\xE2\x80z", "a?z"},                        // a character cut short
        {"a\xC0\x80z", "a?z"},                        // an over-long zero does not end the text
    };
    for (const Case& c : cases) {
        char out[64];
        latin1_title(c.text, out, sizeof out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
    char small[6];
    latin1_title("Kalonde", small, sizeof small);
    EXPECT_STREQ(small, "Kalon");
}

} // namespace
