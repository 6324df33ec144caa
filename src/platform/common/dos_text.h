// Text printed for a DOS screen, made fit for a Unix terminal: code page 437
// bytes become UTF-8, a line feed becomes a newline and a carriage return is
// dropped (the line feed already starts the new line), so the pairs "\n\r"
// and "\r\n" both give one newline. Control bytes that a DOS screen shows as
// glyphs are shown as those glyphs, so no byte reaches the terminal as a
// control sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::common {

inline constexpr char DOS_TEXT_END = '$';

// Length of a '$'-ended text; a missing '$' ends at the string's terminator.
inline std::size_t dos_text_length(const char* text)
{
    std::size_t n = 0;
    while (text[n] != DOS_TEXT_END && text[n] != '\0') {
        ++n;
    }
    return n;
}

// Unicode of each code page 437 glyph; 0 marks the bytes handled apart
// (line feed, carriage return, tab, bell, backspace).
inline constexpr char32_t CP437_LOW[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', 0, 0, 0, 0, U'♂', U'♀', 0, U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

inline constexpr char32_t CP437_HIGH[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

inline constexpr char32_t CP437_DELETE = U'⌂';

// Writes the UTF-8 form of c into out (room for 4); returns its length.
inline std::size_t encode_utf8(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Converts one byte; returns the number of UTF-8 bytes written (0 when the
// byte is dropped).
inline std::size_t convert_dos_byte(unsigned char byte, char* out)
{
    switch (byte) {
    case '\n':
        out[0] = '\n';
        return 1;
    case '\t':
        out[0] = '\t';
        return 1;
    case '\r':
    case '\a':
    case '\b':
        return 0;
    default:
        break;
    }
    if (byte < 0x20) {
        return encode_utf8(CP437_LOW[byte], out);
    }
    if (byte < 0x7F) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    if (byte == 0x7F) {
        return encode_utf8(CP437_DELETE, out);
    }
    return encode_utf8(CP437_HIGH[byte - 0x80], out);
}

// Converts a whole text, handing the UTF-8 to sink(const char*, size) in
// pieces. Remembers whether the output so far ends at the start of a line.
struct DosTextConverter {
    bool at_line_start = true;

    template <class Sink>
    void convert(std::string_view text, Sink&& sink)
    {
        char buffer[256];
        std::size_t used = 0;
        for (char ch : text) {
            if (used + 4 > sizeof buffer) {
                sink(static_cast<const char*>(buffer), used);
                used = 0;
            }
            const std::size_t n = convert_dos_byte(static_cast<unsigned char>(ch), buffer + used);
            if (n > 0) {
                at_line_start = buffer[used + n - 1] == '\n';
            }
            used += n;
        }
        if (used > 0) {
            sink(static_cast<const char*>(buffer), used);
        }
    }
};

} // namespace platform::common
