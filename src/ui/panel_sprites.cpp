// The panel's pixel art. In the grids a dot is shade code 0 and the letters
// a to f are the codes 1 to 6.
#include "ui/panel.h"
#include "ui/pixel_grid.h"

namespace kalonde {

namespace {

// Turns the panel's drawings, written as rows of letters, into arrays of shade codes while the
// program is being compiled, and publishes each as a PanelSprite for the panel to draw. A grid
// passes through shades, which decodes it letter by letter with shade_code; artwork whose rows are
// each of one code is built by striped instead. sprite_of then wraps the finished array with its
// size. The sprites hold only pointers, so the arrays stay at namespace scope and live as long as
// the program.
constexpr std::uint8_t shade_code(char ch)
{
    if (ch == '.') {
        return 0;
    }
    if (ch >= 'a' && ch <= 'f') {
        // So 'a' gives 1, 'd' gives 4 and 'f' gives 6.
        return static_cast<std::uint8_t>(ch - 'a' + 1);
    }
    // The grids are decoded into constexpr constants, where reaching a throw is a compile error: a
    // mistyped letter stops the build instead of showing up on the screen.
    throw "unknown shade code in a panel grid";
}

// H is given by the caller and must also match the array's length, so a grid with a row too many
// or too few does not compile.
template <std::size_t W, std::size_t H>
constexpr pixel_grid::Pixels<W, H> shades(const char* const (&rows)[H])
{
    return pixel_grid::decode<W, H>(rows, shade_code);
}

// A sprite whose rows are each of one code throughout.
template <std::size_t W, std::size_t H>
constexpr pixel_grid::Pixels<W, H> striped(const std::uint8_t (&row_codes)[H])
{
    // The result is stored row by row, as draw_panel_sprite reads it: striped<90, 2> with codes 5
    // and 2 gives ninety 5s followed by ninety 2s.
    pixel_grid::Pixels<W, H> out{};
    for (std::size_t r = 0; r < H; ++r) {
        for (std::size_t c = 0; c < W; ++c) {
            out.bytes[r * W + c] = row_codes[r];
        }
    }
    return out;
}

// Only the address of the bytes is kept, so the argument must outlive the sprite; a temporary here
// would leave a dangling pointer.
template <class P>
constexpr PanelSprite sprite_of(const P& pixels)
{
    return PanelSprite{static_cast<std::uint16_t>(P::width), static_cast<std::uint16_t>(P::height), pixels.bytes};
}

// Buttons: raised and pressed looks, 40 x 12. The words are "from the start"
// and "exit".
constexpr const char* NEW_GAME_ROWS[] = {
    "fffffffffffffffffffffffffffffffffffffffd",
    "feeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeedb",
    "feddddddddddddddddddddddddddddddddddddcb",
    "feddaaadaddaddaaadaddaddaaadddaaddaaadcb",
    "fedaddddaddadaddadaddadaddaddadadaddadcb",
    "fedaddddaddadaddadaddadaddadaddadaddadcb",
    "fedaddddaaaadaaaaddaaadaaaadaddadaaaadcb",
    "fedaddddaddadaddaddddadaddadaddadaddadcb",
    "feddaaadaddadaddaddddadaddadaddadaddadcb",
    "feddddddddddddddddddddddddddddddddddddcb",
    "fdcccccccccccccccccccccccccccccccccccccb",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
};

// The bevel is reversed against the raised look: the dark b and c edges are now at the top and
// left, the light e and f edges at the bottom and right. The word moves one column right and one
// row down, from rows 3 to 8 to rows 4 to 9. Both looks have the same size, so at full brightness
// either one completely covers the other.
constexpr const char* NEW_GAME_PRESSED_ROWS[] = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "bcccccccccccccccccccccccccccccccccccccdf",
    "bcddddddddddddddddddddddddddddddddddddef",
    "bcddddddddddddddddddddddddddddddddddddef",
    "bcdddaaadaddaddaaadaddaddaaadddaaddaaaef",
    "bcddaddddaddadaddadaddadaddaddadadaddaef",
    "bcddaddddaddadaddadaddadaddadaddadaddaef",
    "bcddaddddaaaadaaaaddaaadaaaadaddadaaaaef",
    "bcddaddddaddadaddaddddadaddadaddadaddaef",
    "bcdddaaadaddadaddaddddadaddadaddadaddaef",
    "bdeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeef",
    "dfffffffffffffffffffffffffffffffffffffff",
};

// Light edges at the top and left and dark ones at the bottom and right make the face, code d,
// look raised. The two corners where light meets dark take the face's own shade.
constexpr const char* QUIT_ROWS[] = {
    "fffffffffffffffffffffffffffffffffffffffd",
    "feeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeedb",
    "feddddddddddddddddddddddddddddddddddddcb",
    "feddddaadddadddadaddaddaaddddaaaddddddcb",
    "feddddadaddadddadaddadaddaddaddaddddddcb",
    "feddddadaddadddaddaaddaddaddaddaddddddcb",
    "feddddaaaadaaadadaddadaddaddaddaddddddcb",
    "feddddaddadadadadaddadaddaddaddaddddddcb",
    "feddddaaaadaaadadaddaddaaddaaaaaadddddcb",
    "feddddddddddddddddddddddddddddddddddddcb",
    "fdcccccccccccccccccccccccccccccccccccccb",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
};

// Here the word moves one column right but stays on rows 3 to 8, unlike the word on the pressed
// new-game button, which also moves down.
constexpr const char* QUIT_PRESSED_ROWS[] = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "bcccccccccccccccccccccccccccccccccccccdf",
    "bcddddddddddddddddddddddddddddddddddddef",
    "bcdddddaadddadddadaddaddaaddddaaadddddef",
    "bcdddddadaddadddadaddadaddaddaddadddddef",
    "bcdddddadaddadddaddaaddaddaddaddadddddef",
    "bcdddddaaaadaaadadaddadaddaddaddadddddef",
    "bcdddddaddadadadadaddadaddaddaddadddddef",
    "bcdddddaaaadaaadadaddaddaaddaaaaaaddddef",
    "bcddddddddddddddddddddddddddddddddddddef",
    "bdeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeef",
    "dfffffffffffffffffffffffffffffffffffffff",
};

// Captions: "score" and "level", 24 x 5 and 37 x 5.
constexpr const char* SCORE_CAPTION_ROWS[] = {
    "...ddd.d..d.dddd.ddddd..",
    "..d....d..d.d......d....",
    "..d.....ddd.ddd....d....",
    "..d.......d.d......d....",
    "...ddd....d.dddd...d....",
};

// The dots around the letters matter: at full brightness they are painted in the darkest shade and
// interrupt the frame's top rule beside the word. During the fade they are left out and the rule
// shows through.
constexpr const char* LEVEL_CAPTION_ROWS[] = {
    "..d..d.ddd...dd..dd...dddd.d..d.d....",
    "..d..d.d..d.d..d.d.d..d....d..d.d....",
    "...ddd.dddd.d..d.dddd.ddd..dddd.ddd..",
    ".....d.d....d..d.d..d.d....d..d.d.d..",
    "...dd..d.....dd..dddd.dddd.d..d.ddd..",
};

// The two ends of an engraved frame, 3 x 23.
constexpr const char* FRAME_LEFT_ROWS[] = {
    ".de",
    "ddb",
    "ebb",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "eb.",
    "ecc",
    "cde",
    ".bb",
};

// As on the left end, the light e line lies to the left of the dark b line. The first column has
// to meet the rules: e in the top row continues the upper rule's light row, and e and b in the
// last two rows continue both rows of the lower rule.
constexpr const char* FRAME_RIGHT_ROWS[] = {
    "ec.",
    "ceb",
    "ceb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    ".eb",
    "deb",
    "ecb",
    "bb.",
};

// Level buttons with a triangle pointing left (down) and right (up), 21 x 11.
constexpr const char* LEVEL_DOWN_ROWS[] = {
    "..efffffffffffffffd..",
    ".fdddddddddddddddddc.",
    "eddddddddddbddddddddb",
    "fdddddddddbbddddddddc",
    "fddddddddb.bddddddddc",
    "fdddddddb..bddddddddc",
    "fddddddddb.bddddddddc",
    "fdddddddddbbddddddddc",
    "dddddddddddbddddddddb",
    ".cdddddddddddddddddc.",
    "..bcccccccccccccccb..",
};

// The triangle moves one column right and one row down with the press: its tip goes from column 8,
// row 5 to column 9, row 6. The dots inside it are code 0, one step darker than its b outline at
// full brightness.
constexpr const char* LEVEL_DOWN_PRESSED_ROWS[] = {
    "..bcccccccccccccccb..",
    ".bdddddddddddddddddc.",
    "bddddddddddddddddddde",
    "cdddddddddddbdddddddf",
    "cddddddddddbbdddddddf",
    "cdddddddddb.bdddddddf",
    "cddddddddb..bdddddddf",
    "cdddddddddb.bdddddddf",
    "cddddddddddbbddddddde",
    ".cddddddddddbdddddde.",
    "..efffffffffffffffe..",
};

// The triangle's tip is at column 12, row 5, and at column 13, row 6 in the pressed look. The dots
// at the four corners round the button off, but they still belong to its 21 x 11 rectangle, which
// is what a click is tested against.
constexpr const char* LEVEL_UP_ROWS[] = {
    "..efffffffffffffffd..",
    ".fdddddddddddddddddc.",
    "eddddddddbddddddddddb",
    "fddddddddbbdddddddddc",
    "fddddddddb.bddddddddc",
    "fddddddddb..bdddddddc",
    "fddddddddb.bddddddddc",
    "fddddddddbbdddddddddc",
    "dddddddddbddddddddddb",
    ".cdddddddddddddddddc.",
    "..bcccccccccccccccb..",
};

constexpr const char* LEVEL_UP_PRESSED_ROWS[] = {
    "..bcccccccccccccccb..",
    ".bdddddddddddddddddc.",
    "bddddddddddddddddddde",
    "cdddddddddbdddddddddf",
    "cdddddddddbbddddddddf",
    "cdddddddddb.bdddddddf",
    "cdddddddddb..bddddddf",
    "cdddddddddb.bdddddddf",
    "cdddddddddbbddddddddf",
    ".cddddddddbdddddddde.",
    "..efffffffffffffffe..",
};

// Digits 0 to 9, 9 x 12 each.
constexpr const char* DIGIT_0_ROWS[] = {
    ".cdddddc.",
    "cdddddddc",
    "ddb...bdd",
    "dd.....dd",
    "dd.....dd",
    "dd.....dd",
    "dd.....dd",
    "dd.....dd",
    "dd.....dd",
    "ddb...bdd",
    "cdddddddc",
    ".cdddddc.",
};

// Narrow as it is, the digit is padded to the full 9 columns, so that at full brightness it wipes
// out a wider digit drawn there before.
constexpr const char* DIGIT_1_ROWS[] = {
    "....dd...",
    "...ddd...",
    "..dddd...",
    ".dd.dd...",
    "....dd...",
    "....dd...",
    "....dd...",
    "....dd...",
    "....dd...",
    "....dd...",
    "....dd...",
    "....dd...",
};

constexpr const char* DIGIT_2_ROWS[] = {
    "..dddd...",
    ".ddccdd..",
    "ddc..cdc.",
    "dc....dd.",
    ".....cdc.",
    ".....dd..",
    "....dd...",
    "...dd....",
    "..dd.....",
    ".dd......",
    "dddddddd.",
    "dddddddd.",
};

// The c codes soften the bends of the d strokes. In the fade-in they appear one step later: d
// first shows at brightness -3 (4 - 3 = 1), c at -2.
constexpr const char* DIGIT_3_ROWS[] = {
    "dddddddd.",
    "dddddddd.",
    "......dd.",
    ".....ddc.",
    "...cddc..",
    "...cddc..",
    ".....ddc.",
    "......dd.",
    "......dd.",
    ".....ddc.",
    "ddddddd..",
    "cddddc...",
};

constexpr const char* DIGIT_4_ROWS[] = {
    "dd....dd.",
    "dd....dd.",
    "dd....dd.",
    "dd....dd.",
    "dd....dd.",
    "dddddddd.",
    "dddddddd.",
    "......dd.",
    "......dd.",
    "......dd.",
    "......dd.",
    "......dd.",
};

constexpr const char* DIGIT_5_ROWS[] = {
    "dddddddd.",
    "dddddddd.",
    "dd.......",
    "dd.......",
    "dddddc...",
    "ddddddd..",
    ".....cdc.",
    "......dd.",
    "......dd.",
    ".....cdc.",
    "ddddddd..",
    "dddddc...",
};

constexpr const char* DIGIT_6_ROWS[] = {
    "..cdddc..",
    ".dddddd..",
    "cdc......",
    "dd.......",
    "ddcddc...",
    "ddddddd..",
    "dd...cdc.",
    "dd....dd.",
    "dd....dd.",
    "ddc..cdc.",
    "cdddddd..",
    ".cdddc...",
};

constexpr const char* DIGIT_7_ROWS[] = {
    "dddddddd.",
    "dddddddd.",
    "......dd.",
    ".....cdc.",
    "....cdd..",
    "....dd...",
    "...cdc...",
    "...dd....",
    "...dd....",
    "...dd....",
    "...dd....",
    "...dd....",
};

constexpr const char* DIGIT_8_ROWS[] = {
    "..cddc...",
    ".cddddc..",
    ".dd..dd..",
    ".dd..dd..",
    ".cddddc..",
    ".dddddd..",
    "cdc..cdc.",
    "dd....dd.",
    "dd....dd.",
    "ddc..cdc.",
    "cddddddc.",
    ".cddddc..",
};

// This digit keeps its first column blank, where 1 to 8 keep their last one blank and 0 uses all
// nine. Digits are drawn 10 pixels apart, so at least one column always separates neighbours.
constexpr const char* DIGIT_9_ROWS[] = {
    "...cdddc.",
    "..ddddddc",
    ".cdc..cdd",
    ".dd....dd",
    ".dd....dd",
    ".cdc...dd",
    "..ddddddd",
    "...cddcdd",
    ".......dd",
    "......cdc",
    "..dddddd.",
    "..cdddc..",
};

// Colon between the two counts, 3 x 8.
constexpr const char* COLON_ROWS[] = {
    "cec",
    "eee",
    "cec",
    "...",
    "...",
    "cec",
    "eee",
    "cec",
};

// Light over dark, the same e and b pair that the frame's ends carry, so the lines run on without
// a step.
constexpr std::uint8_t FRAME_RULE_ROW_CODES[] = {5, 2};
// At full brightness the empty trough has colours 245, 246 and 245; the progress bar paints 246,
// 248 and 246 over them, so the filled part stands out as lighter.
constexpr std::uint8_t TROUGH_ROW_CODES[] = {2, 3, 2};

// The four button grids must stay the size of BUTTON_WIDTH x BUTTON_HEIGHT. The mouse and the keys
// work from those constants and not from the sprites, so a new size has to be changed in both
// places.
constexpr auto NEW_GAME = shades<40, 12>(NEW_GAME_ROWS);
constexpr auto NEW_GAME_PRESSED = shades<40, 12>(NEW_GAME_PRESSED_ROWS);
constexpr auto QUIT = shades<40, 12>(QUIT_ROWS);
constexpr auto QUIT_PRESSED = shades<40, 12>(QUIT_PRESSED_ROWS);
// The captions' x positions in the panel code suit these widths: 24 pixels from x 121 are centred
// in the score frame, which spans 85 to 180. A wider caption needs a new position as well.
constexpr auto SCORE_CAPTION = shades<24, 5>(SCORE_CAPTION_ROWS);
constexpr auto LEVEL_CAPTION = shades<37, 5>(LEVEL_CAPTION_ROWS);
constexpr auto FRAME_LEFT = shades<3, 23>(FRAME_LEFT_ROWS);
constexpr auto FRAME_RIGHT = shades<3, 23>(FRAME_RIGHT_ROWS);
// The width of 90 also sets how far apart the frame's two ends stand, since the right end is
// placed after the rule: 3 + 90 + 3 makes a frame 96 pixels wide.
constexpr auto FRAME_RULE = striped<90, 2>(FRAME_RULE_ROW_CODES);
// These sizes repeat LEVEL_BUTTON_WIDTH and LEVEL_BUTTON_HEIGHT, which the click test uses.
constexpr auto LEVEL_DOWN = shades<21, 11>(LEVEL_DOWN_ROWS);
constexpr auto LEVEL_DOWN_PRESSED = shades<21, 11>(LEVEL_DOWN_PRESSED_ROWS);
constexpr auto LEVEL_UP = shades<21, 11>(LEVEL_UP_ROWS);
constexpr auto LEVEL_UP_PRESSED = shades<21, 11>(LEVEL_UP_PRESSED_ROWS);
// The size comes from the layout constants, so a different TROUGH_HEIGHT does not compile until
// TROUGH_ROW_CODES has as many entries.
constexpr auto TROUGH = striped<TROUGH_SEGMENT_WIDTH, TROUGH_HEIGHT>(TROUGH_ROW_CODES);
constexpr auto COLON = shades<3, 8>(COLON_ROWS);
// Entry n must hold the picture of digit n, because the panel indexes the sprites by the digit's
// value.
constexpr pixel_grid::Pixels<9, 12> DIGITS[10] = {
    shades<9, 12>(DIGIT_0_ROWS), shades<9, 12>(DIGIT_1_ROWS), shades<9, 12>(DIGIT_2_ROWS),
    shades<9, 12>(DIGIT_3_ROWS), shades<9, 12>(DIGIT_4_ROWS), shades<9, 12>(DIGIT_5_ROWS),
    shades<9, 12>(DIGIT_6_ROWS), shades<9, 12>(DIGIT_7_ROWS), shades<9, 12>(DIGIT_8_ROWS),
    shades<9, 12>(DIGIT_9_ROWS),
};

} // namespace

// A const object at namespace scope is normally private to its source file; the extern
// declarations in panel.h are what make these sprites visible to the panel code, so a new sprite
// needs one there too.
const PanelSprite SPRITE_NEW_GAME = sprite_of(NEW_GAME);
const PanelSprite SPRITE_NEW_GAME_PRESSED = sprite_of(NEW_GAME_PRESSED);
const PanelSprite SPRITE_QUIT = sprite_of(QUIT);
const PanelSprite SPRITE_QUIT_PRESSED = sprite_of(QUIT_PRESSED);
const PanelSprite SPRITE_SCORE_CAPTION = sprite_of(SCORE_CAPTION);
const PanelSprite SPRITE_LEVEL_CAPTION = sprite_of(LEVEL_CAPTION);
const PanelSprite SPRITE_FRAME_LEFT = sprite_of(FRAME_LEFT);
const PanelSprite SPRITE_FRAME_RIGHT = sprite_of(FRAME_RIGHT);
const PanelSprite SPRITE_FRAME_RULE = sprite_of(FRAME_RULE);
const PanelSprite SPRITE_LEVEL_DOWN = sprite_of(LEVEL_DOWN);
const PanelSprite SPRITE_LEVEL_DOWN_PRESSED = sprite_of(LEVEL_DOWN_PRESSED);
const PanelSprite SPRITE_LEVEL_UP = sprite_of(LEVEL_UP);
const PanelSprite SPRITE_LEVEL_UP_PRESSED = sprite_of(LEVEL_UP_PRESSED);
// Keeps the order of DIGITS, so SPRITE_DIGIT[7] draws a 7.
const PanelSprite SPRITE_DIGIT[10] = {
    sprite_of(DIGITS[0]), sprite_of(DIGITS[1]), sprite_of(DIGITS[2]), sprite_of(DIGITS[3]),
    sprite_of(DIGITS[4]), sprite_of(DIGITS[5]), sprite_of(DIGITS[6]), sprite_of(DIGITS[7]),
    sprite_of(DIGITS[8]), sprite_of(DIGITS[9]),
};
// One segment, 8 pixels wide; the panel lays 27 side by side to make the trough of 216.
const PanelSprite SPRITE_TROUGH = sprite_of(TROUGH);
// Eight rows against the digits' twelve: drawn two rows lower than they are, it leaves two rows
// free above and below.
const PanelSprite SPRITE_COLON = sprite_of(COLON);

} // namespace kalonde
