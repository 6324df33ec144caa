// UTF-8 to UTF-16 in pieces of a fixed buffer, for text of any length: a
// byte that cannot be part of a character (and a character cut short)
// becomes U+FFFD, one for each longest run of bytes that began a character,
// so that no text is ever dropped. A character may be split between calls.
// Apart from the Win32 calls so that it is tested on any host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::win32 {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

template <class Unit, std::size_t Size>
class Utf16Pieces {
    static_assert(sizeof(Unit) == 2 && Size >= 2);

public:
    // Converts n bytes, handing each full buffer to sink(const Unit*, count)
    // as it goes; what is left stays for the next call or finish().
    template <class Sink>
    void feed(const char* text, std::size_t n, Sink&& sink)
    {
        for (std::size_t i = 0; i < n; ++i) {
            take(static_cast<unsigned char>(text[i]), sink);
        }
    }

    // Ends the text: a character cut short becomes U+FFFD, and the rest is
    // handed to sink.
    template <class Sink>
    void finish(Sink&& sink)
    {
        if (needed_ > 0) {
            put(REPLACEMENT_CHARACTER, sink);
            needed_ = 0;
        }
        flush(sink);
    }

private:
    template <class Sink>
    void take(unsigned char byte, Sink& sink)
    {
        if (needed_ > 0) {
            if (byte >= lower_ && byte <= upper_) {
                code_ = code_ << 6 | (byte & 0x3F);
                lower_ = 0x80;
                upper_ = 0xBF;
                if (--needed_ == 0) {
                    put(code_, sink);
                }
                return;
            }
            // The character ends short; the byte starts afresh.
            put(REPLACEMENT_CHARACTER, sink);
            needed_ = 0;
        }
        start(byte, sink);
    }

    // The first byte of a character: how many follow and, for the second,
    // the range that keeps out long forms, surrogates and values above
    // U+10FFFF.
    template <class Sink>
    void start(unsigned char byte, Sink& sink)
    {
        lower_ = 0x80;
        upper_ = 0xBF;
        if (byte < 0x80) {
            put(byte, sink);
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            begin(1, byte & 0x1F);
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            lower_ = byte == 0xE0 ? 0xA0 : 0x80;
            upper_ = byte == 0xED ? 0x9F : 0xBF;
            begin(2, byte & 0x0F);
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            lower_ = byte == 0xF0 ? 0x90 : 0x80;
            upper_ = byte == 0xF4 ? 0x8F : 0xBF;
            begin(3, byte & 0x07);
        } else {
            put(REPLACEMENT_CHARACTER, sink);
        }
    }

    void begin(int needed, char32_t code)
    {
        needed_ = needed;
        code_ = code;
    }

    template <class Sink>
    void put(char32_t code, Sink& sink)
    {
        if (used_ + 2 > Size) {
            flush(sink);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            buffer_[used_++] = static_cast<Unit>(0xD800 + (code >> 10));
            buffer_[used_++] = static_cast<Unit>(0xDC00 + (code & 0x3FF));
        } else {
            buffer_[used_++] = static_cast<Unit>(code);
        }
    }

    template <class Sink>
    void flush(Sink& sink)
    {
        if (used_ > 0) {
            sink(static_cast<const Unit*>(buffer_), used_);
            used_ = 0;
        }
    }

    Unit buffer_[Size] = {};
    std::size_t used_ = 0;
    int needed_ = 0;
    char32_t code_ = 0;
    unsigned char lower_ = 0x80;
    unsigned char upper_ = 0xBF;
};

} // namespace platform::win32
