// UTF-8 and UTF-16 through the system's own conversion (wide_text.h).
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace platform::win32 {

bool to_wide(const char* text, wchar_t* out, std::size_t size)
{
    if (size == 0) {
        return false;
    }
    out[0] = L'\0';
    if (!text || size > INT_MAX) {
        return false;
    }
    // The length of -1 takes in the terminator, so "abc" needs a size of 4; without the flag,
    // malformed bytes would be replaced instead of failing.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out, static_cast<int>(size)) > 0) {
        return true;
    }
    // A call that ran out of room may leave unterminated text behind.
    out[0] = L'\0';
    return false;
}

bool to_utf8(const wchar_t* text, char* out, std::size_t size)
{
    if (size == 0) {
        return false;
    }
    out[0] = '\0';
    if (!text || size > INT_MAX) {
        return false;
    }
    // With no flags an unpaired surrogate becomes U+FFFD instead of failing.
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, static_cast<int>(size), nullptr, nullptr) > 0) {
        return true;
    }
    out[0] = '\0';
    return false;
}

} // namespace platform::win32
