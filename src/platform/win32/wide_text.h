// UTF-8 to and from the UTF-16 that Windows' wide functions take, into
// buffers of fixed size.
#pragma once

#include <cstddef>

namespace platform::win32 {

// Converts zero-terminated UTF-8 into out (size wide characters, at least
// 1), zero-terminated; false, with out empty, when it does not fit or is not
// UTF-8.
bool to_wide(const char* text, wchar_t* out, std::size_t size);
// Converts zero-terminated UTF-16 into UTF-8; false, with out empty, when it
// does not fit.
bool to_utf8(const wchar_t* text, char* out, std::size_t size);

} // namespace platform::win32
