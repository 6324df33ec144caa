// The four cursor pictures. In the grids a dot is transparent and the digits
// 0 to 3 are the cursor colours 240 to 243.
#include "ui/mouse_cursor.h"
#include "ui/pixel_grid.h"

namespace kalonde {

namespace {

// Turns four character grids into cursor pictures at compile time. build_cursor_set passes each
// grid to store, which decodes it through cursor_colour and copies the pixels into the slot named
// by its cursor constant. The finished set is a constant that code elsewhere reads through
// CursorImages.
constexpr std::uint8_t CURSOR_COLOUR_BASE = 240;

constexpr std::uint8_t cursor_colour(char ch)
{
    if (ch == '.') {
        return CURSOR_TRANSPARENT;
    }
    if (ch >= '0' && ch <= '3') {
        // The digit is an offset from the base, so '2' becomes 242.
        return static_cast<std::uint8_t>(CURSOR_COLOUR_BASE + (ch - '0'));
    }
    // A throw cannot be part of a constant expression, so a stray character in a grid stops the
    // build instead of raising anything at run time.
    throw "unknown colour in a cursor grid";
}

// An arrow pointing up and to the left, its tip at the hot spot.
constexpr const char* ARROW_ROWS[] = {
    "13.........................",
    "2023.......................",
    "30002......................",
    ".100013....................",
    ".200013....................",
    "..00013....................",
    "..12201....................",
    ".....102...................",
    "......102..................",
    "......3003.................",
    ".......201.................",
    "........22.................",
};

// The pass notice: "turn skipped" in two lines of capitals.
constexpr const char* PASS_ROWS[] = {
    "000.000.000.000.0.0.000.0.0",
    "0.0.0.0.0.0.0.0.0.0.0...0.0",
    "0.0.000.0.0.0.0.000.0...00.",
    "0.0.0...0.0.0.0...0.0...0.0",
    "0.0.0...000.0.0.000.000.0.0",
    "...........................",
    "...........................",
    ".....0.0.000..000..000.....",
    ".....0.0.0.0..0.0..0.0.....",
    "......0..0.0..0.0..000.....",
    ".....0.0.0.0..0.0..0.0.....",
    ".....0.0.000.00000.0.0.....",
};

// The faces shown at the end of a game.
constexpr const char* SMILE_ROWS[] = {
    ".......000.......000.......",
    "......0...0.....0...0......",
    ".......000...0...000.......",
    ".............0.............",
    "............000............",
    "............000............",
    "...........00000...........",
    "...........................",
    "........00000000000........",
    "........0.........0........",
    ".........00.....00.........",
    "...........00000...........",
};

// The same face as SMILE_ROWS, with the last four rows in reverse order to turn the mouth over.
constexpr const char* FROWN_ROWS[] = {
    ".......000.......000.......",
    "......0...0.....0...0......",
    ".......000...0...000.......",
    ".............0.............",
    "............000............",
    "............000............",
    "...........00000...........",
    "...........................",
    "...........00000...........",
    ".........00.....00.........",
    "........0.........0........",
    "........00000000000........",
};

// A function cannot return a bare array, so the struct lets build_cursor_set return all the
// pictures by value.
struct CursorSet {
    CursorImage images[4];
};

// Taking the rows as a reference to an array of exactly CURSOR_HEIGHT makes a grid with a missing
// or extra row fail to compile.
constexpr void store(CursorImage& image, const char* const (&rows)[CURSOR_HEIGHT])
{
    const auto pixels = pixel_grid::decode<CURSOR_WIDTH, CURSOR_HEIGHT>(rows, cursor_colour);
    for (int r = 0; r < CURSOR_HEIGHT; ++r) {
        for (int c = 0; c < CURSOR_WIDTH; ++c) {
            // The decoded pixels lie row by row in one flat array: with 27 columns, row 2, column
            // 3 is at 2 * 27 + 3 = 57.
            image[r][c] = pixels.bytes[r * CURSOR_WIDTH + c];
        }
    }
}

constexpr CursorSet build_cursor_set()
{
    CursorSet set{};
    store(set.images[CURSOR_ARROW], ARROW_ROWS);
    store(set.images[CURSOR_PASS], PASS_ROWS);
    store(set.images[CURSOR_SMILE], SMILE_ROWS);
    store(set.images[CURSOR_FROWN], FROWN_ROWS);
    return set;
}

// Being constexpr, this forces the decoding, and with it the character check, to happen during
// compilation.
constexpr CursorSet CURSOR_SET = build_cursor_set();

} // namespace

// A reference to the array inside CURSOR_SET, not a copy; index it with the same cursor constants
// used to store the pictures.
const CursorImage (&CursorImages)[4] = CURSOR_SET.images;

} // namespace kalonde
