// What the tools and tests that drive the game read of it: its state as one
// line of text, and where a board square shows on the screen.
#pragma once

#include <cstddef>

namespace kalonde {

inline constexpr std::size_t STATE_LINE_CAPACITY = 256;

// "board=<100 digits> human=N computer=N level=N cursor=N phase=NAME",
// without a line end, into out; returns its length. The board digits run
// row by row (0 empty, 1 the computer's disc, 2 the human's); cursor is the
// cursor's shape (0 arrow, 1 pass notice, 2 smiling face, 3 frowning face).
std::size_t format_state(char* out, std::size_t capacity);

// The centre of board square (row, column) in screen pixels, from the last
// frame's projection of the board grid, kept on the screen.
void square_centre(int row, int column, int& x, int& y);

} // namespace kalonde
