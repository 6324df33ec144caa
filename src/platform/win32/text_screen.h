// The text screen of a program started with no console and no file to write
// to: the text printed is kept, and shown when the program ends in a small
// window of its own, in a fixed-pitch font, until a key or a click closes it.
#pragma once

#include <cstddef>

namespace platform::win32 {

// Keeps UTF-8 text with '\n' between lines, converted as it comes (a byte
// that is not UTF-8 shows as U+FFFD); what the window could not show is
// not kept.
void text_screen_add(const char* text, std::size_t length);
// Shows what was kept, if anything, and returns when the window is closed.
void show_text_screen();

} // namespace platform::win32
