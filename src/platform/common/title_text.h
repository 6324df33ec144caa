// The window title's text as the window system's name properties take it:
// cut to a buffer without splitting a character, and the Latin-1 form that
// the older name property holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::common {

// Copies UTF-8 text into a buffer of `size` bytes (at least 1), ended by a
// zero; text that does not fit is cut before the character that would not.
inline void copy_title(const char* text, char* out, std::size_t size)
{
    std::size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    if (n >= size) {
        n = size - 1;
        // Continuation bytes are 10xxxxxx: back up to a character's start.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            --n;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = text[i];
    }
    out[n] = '\0';
}

inline constexpr std::uint32_t NOT_LATIN1 = '?';
inline constexpr std::uint32_t DASH_FIRST = 0x2010; // hyphen to horizontal bar
inline constexpr std::uint32_t DASH_LAST = 0x2015;

// UTF-8 text as ISO 8859-1 into a buffer of `size` bytes (at least 1),
// ended by a zero: dashes become '-', other characters beyond Latin-1 and
// malformed bytes '?'.
inline void latin1_title(const char* text, char* out, std::size_t size)
{
    std::size_t at = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0 && at + 1 < size) {
        std::uint32_t code = NOT_LATIN1;
        int more = 0;
        if (*p < 0x80) {
            code = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            code = *p & 0x1F;
            more = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0F;
            more = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            code = *p & 0x07;
            more = 3;
        }
        ++p;
        for (; more > 0; --more, ++p) {
            if ((*p & 0xC0) != 0x80) {
                code = NOT_LATIN1; // cut short: the next byte starts afresh
                break;
            }
            code = (code << 6) | (*p & 0x3F);
        }
        if (code == 0) {
            code = NOT_LATIN1; // an over-long zero would end the text
        } else if (code >= DASH_FIRST && code <= DASH_LAST) {
            code = '-';
        } else if (code > 0xFF) {
            code = NOT_LATIN1;
        }
        out[at++] = static_cast<char>(code);
    }
    out[at] = '\0';
}

} // namespace platform::common
