// The game's state as one line of text, for the tools and tests that drive
// the game: "board=<100 digits> human=N computer=N level=N cursor=N phase=NAME".
// The board digits run row by row (0 empty, 1 the computer's disc, 2 the
// human's); cursor is the cursor's shape (0 arrow, 1 pass notice, 2 smiling
// face, 3 frowning face).
#pragma once

#include <cstddef>

namespace kalonde {

inline constexpr std::size_t STATE_LINE_CAPACITY = 256;

// Writes the line, without a line end, into out; returns its length.
std::size_t format_state(char* out, std::size_t capacity);

} // namespace kalonde
