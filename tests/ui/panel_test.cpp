// The control panel: its pixel art, the brightness rule, the numbers, the
// whole panel, the progress bar and the two level buttons.
#include "ui_fixture.h"

#include <algorithm>
#include <array>

namespace {

using kalonde::panel;
using kalonde::PanelSprite;
using ui_test::H;
using ui_test::W;

// Pairs a sprite with its picture in text. The sprite is held by pointer, so the entries compare
// the real objects, including single elements of the digit array.
struct SpriteGrid {
    const char* name;
    const PanelSprite* sprite;
    const char* grid; // a dot is code 0, the letters a to f the codes 1 to 6
};

// A raised button has its bright codes f and e at the top and left and its dark b and c at the
// bottom and right; the pressed one swaps them and moves the label, by one pixel right and down
// for new game and one pixel right for quit. Both pictures need editing when a label changes.
const SpriteGrid SPRITE_GRIDS[] = {
    {"SPRITE_NEW_GAME", &kalonde::SPRITE_NEW_GAME, R"(
fffffffffffffffffffffffffffffffffffffffd
feeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeedb
feddddddddddddddddddddddddddddddddddddcb
feddaaadaddaddaaadaddaddaaadddaaddaaadcb
fedaddddaddadaddadaddadaddaddadadaddadcb
fedaddddaddadaddadaddadaddadaddadaddadcb
fedaddddaaaadaaaaddaaadaaaadaddadaaaadcb
fedaddddaddadaddaddddadaddadaddadaddadcb
feddaaadaddadaddaddddadaddadaddadaddadcb
feddddddddddddddddddddddddddddddddddddcb
fdcccccccccccccccccccccccccccccccccccccb
dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
)"},
    {"SPRITE_NEW_GAME_PRESSED", &kalonde::SPRITE_NEW_GAME_PRESSED, R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd
bcccccccccccccccccccccccccccccccccccccdf
bcddddddddddddddddddddddddddddddddddddef
bcddddddddddddddddddddddddddddddddddddef
bcdddaaadaddaddaaadaddaddaaadddaaddaaaef
bcddaddddaddadaddadaddadaddaddadadaddaef
bcddaddddaddadaddadaddadaddadaddadaddaef
bcddaddddaaaadaaaaddaaadaaaadaddadaaaaef
bcddaddddaddadaddaddddadaddadaddadaddaef
bcdddaaadaddadaddaddddadaddadaddadaddaef
bdeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeef
dfffffffffffffffffffffffffffffffffffffff
)"},
    {"SPRITE_QUIT", &kalonde::SPRITE_QUIT, R"(
fffffffffffffffffffffffffffffffffffffffd
feeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeedb
feddddddddddddddddddddddddddddddddddddcb
feddddaadddadddadaddaddaaddddaaaddddddcb
feddddadaddadddadaddadaddaddaddaddddddcb
feddddadaddadddaddaaddaddaddaddaddddddcb
feddddaaaadaaadadaddadaddaddaddaddddddcb
feddddaddadadadadaddadaddaddaddaddddddcb
feddddaaaadaaadadaddaddaaddaaaaaadddddcb
feddddddddddddddddddddddddddddddddddddcb
fdcccccccccccccccccccccccccccccccccccccb
dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
)"},
    {"SPRITE_QUIT_PRESSED", &kalonde::SPRITE_QUIT_PRESSED, R"(
bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd
bcccccccccccccccccccccccccccccccccccccdf
bcddddddddddddddddddddddddddddddddddddef
bcdddddaadddadddadaddaddaaddddaaadddddef
bcdddddadaddadddadaddadaddaddaddadddddef
bcdddddadaddadddaddaaddaddaddaddadddddef
bcdddddaaaadaaadadaddadaddaddaddadddddef
bcdddddaddadadadadaddadaddaddaddadddddef
bcdddddaaaadaaadadaddaddaaddaaaaaaddddef
bcddddddddddddddddddddddddddddddddddddef
bdeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeef
dfffffffffffffffffffffffffffffffffffffff
)"},
    {"SPRITE_SCORE_CAPTION", &kalonde::SPRITE_SCORE_CAPTION, R"(
...ddd.d..d.dddd.ddddd..
..d....d..d.d......d....
..d.....ddd.ddd....d....
..d.......d.d......d....
...ddd....d.dddd...d....
)"},
    {"SPRITE_LEVEL_CAPTION", &kalonde::SPRITE_LEVEL_CAPTION, R"(
..d..d.ddd...dd..dd...dddd.d..d.d....
..d..d.d..d.d..d.d.d..d....d..d.d....
...ddd.dddd.d..d.dddd.ddd..dddd.ddd..
.....d.d....d..d.d..d.d....d..d.d.d..
...dd..d.....dd..dddd.dddd.d..d.ddd..
)"},
    {"SPRITE_FRAME_LEFT", &kalonde::SPRITE_FRAME_LEFT, R"(
.de
ddb
ebb
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
eb.
ecc
cde
.bb
)"},
    {"SPRITE_FRAME_RIGHT", &kalonde::SPRITE_FRAME_RIGHT, R"(
ec.
ceb
ceb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
.eb
deb
ecb
bb.
)"},
    {"SPRITE_LEVEL_DOWN", &kalonde::SPRITE_LEVEL_DOWN, R"(
..efffffffffffffffd..
.fdddddddddddddddddc.
eddddddddddbddddddddb
fdddddddddbbddddddddc
fddddddddb.bddddddddc
fdddddddb..bddddddddc
fddddddddb.bddddddddc
fdddddddddbbddddddddc
dddddddddddbddddddddb
.cdddddddddddddddddc.
..bcccccccccccccccb..
)"},
    {"SPRITE_LEVEL_DOWN_PRESSED", &kalonde::SPRITE_LEVEL_DOWN_PRESSED, R"(
..bcccccccccccccccb..
.bdddddddddddddddddc.
bddddddddddddddddddde
cdddddddddddbdddddddf
cddddddddddbbdddddddf
cdddddddddb.bdddddddf
cddddddddb..bdddddddf
cdddddddddb.bdddddddf
cddddddddddbbddddddde
.cddddddddddbdddddde.
..efffffffffffffffe..
)"},
    {"SPRITE_LEVEL_UP", &kalonde::SPRITE_LEVEL_UP, R"(
..efffffffffffffffd..
.fdddddddddddddddddc.
eddddddddbddddddddddb
fddddddddbbdddddddddc
fddddddddb.bddddddddc
fddddddddb..bdddddddc
fddddddddb.bddddddddc
fddddddddbbdddddddddc
dddddddddbddddddddddb
.cdddddddddddddddddc.
..bcccccccccccccccb..
)"},
    {"SPRITE_LEVEL_UP_PRESSED", &kalonde::SPRITE_LEVEL_UP_PRESSED, R"(
..bcccccccccccccccb..
.bdddddddddddddddddc.
bddddddddddddddddddde
cdddddddddbdddddddddf
cdddddddddbbddddddddf
cdddddddddb.bdddddddf
cdddddddddb..bddddddf
cdddddddddb.bdddddddf
cdddddddddbbddddddddf
.cddddddddbdddddddde.
..efffffffffffffffe..
)"},
    {"SPRITE_DIGIT[0]", &kalonde::SPRITE_DIGIT[0], R"(
.cdddddc.
cdddddddc
ddb...bdd
dd.....dd
dd.....dd
dd.....dd
dd.....dd
dd.....dd
dd.....dd
ddb...bdd
cdddddddc
.cdddddc.
)"},
    {"SPRITE_DIGIT[1]", &kalonde::SPRITE_DIGIT[1], R"(
....dd...
...ddd...
..dddd...
.dd.dd...
....dd...
....dd...
....dd...
....dd...
....dd...
....dd...
....dd...
....dd...
)"},
    {"SPRITE_DIGIT[2]", &kalonde::SPRITE_DIGIT[2], R"(
..dddd...
.ddccdd..
ddc..cdc.
dc....dd.
.....cdc.
.....dd..
....dd...
...dd....
..dd.....
.dd......
dddddddd.
dddddddd.
)"},
    {"SPRITE_DIGIT[3]", &kalonde::SPRITE_DIGIT[3], R"(
dddddddd.
dddddddd.
......dd.
.....ddc.
...cddc..
...cddc..
.....ddc.
......dd.
......dd.
.....ddc.
ddddddd..
cddddc...
)"},
    {"SPRITE_DIGIT[4]", &kalonde::SPRITE_DIGIT[4], R"(
dd....dd.
dd....dd.
dd....dd.
dd....dd.
dd....dd.
dddddddd.
dddddddd.
......dd.
......dd.
......dd.
......dd.
......dd.
)"},
    {"SPRITE_DIGIT[5]", &kalonde::SPRITE_DIGIT[5], R"(
dddddddd.
dddddddd.
dd.......
dd.......
dddddc...
ddddddd..
.....cdc.
......dd.
......dd.
.....cdc.
ddddddd..
dddddc...
)"},
    {"SPRITE_DIGIT[6]", &kalonde::SPRITE_DIGIT[6], R"(
..cdddc..
.dddddd..
cdc......
dd.......
ddcddc...
ddddddd..
dd...cdc.
dd....dd.
dd....dd.
ddc..cdc.
cdddddd..
.cdddc...
)"},
    {"SPRITE_DIGIT[7]", &kalonde::SPRITE_DIGIT[7], R"(
dddddddd.
dddddddd.
......dd.
.....cdc.
....cdd..
....dd...
...cdc...
...dd....
...dd....
...dd....
...dd....
...dd....
)"},
    {"SPRITE_DIGIT[8]", &kalonde::SPRITE_DIGIT[8], R"(
..cddc...
.cddddc..
.dd..dd..
.dd..dd..
.cddddc..
.dddddd..
cdc..cdc.
dd....dd.
dd....dd.
ddc..cdc.
cddddddc.
.cddddc..
)"},
    {"SPRITE_DIGIT[9]", &kalonde::SPRITE_DIGIT[9], R"(
...cdddc.
..ddddddc
.cdc..cdd
.dd....dd
.dd....dd
.cdc...dd
..ddddddd
...cddcdd
.......dd
......cdc
..dddddd.
..cdddc..
)"},
    {"SPRITE_COLON", &kalonde::SPRITE_COLON, R"(
cec
eee
cec
...
...
cec
eee
cec
)"},
};

// Maps the letters in order, so 'a' is 1 and 'f' is 6. A dot is code 0, which is not the same as
// transparent: at full brightness it is drawn too, in 244.
int code_of(char ch)
{
    return ch == '.' ? 0 : ch - 'a' + 1;
}

// The codes are stored row after row without padding, so row 2, column 3 of a sprite 9 wide is
// codes[21]. The size checks come first to keep that index and the text index in range. A failed
// ASSERT leaves only this helper, so the caller goes on with its next sprite.
void expect_codes(const PanelSprite& sprite, const std::vector<std::string>& rows)
{
    ASSERT_EQ(sprite.height, rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(sprite.width, rows[r].size()) << "row " << r;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            EXPECT_EQ(sprite.codes[r * sprite.width + c], code_of(rows[r][c])) << "row " << r << " column " << c;
        }
    }
}

TEST(PanelSprites, MatchTheirGrids)
{
    for (const SpriteGrid& g : SPRITE_GRIDS) {
        SCOPED_TRACE(g.name);
        expect_codes(*g.sprite, ui_test::rows_of(g.grid));
    }
}

TEST(PanelSprites, RuleAndTroughAreStripes)
{
    // The rule is 90 pixels wide and two rows high, a light row of e over a dark row of b, so the
    // rows are built by repetition rather than typed out as a grid.
    expect_codes(kalonde::SPRITE_FRAME_RULE, {std::string(90, 'e'), std::string(90, 'b')});
    expect_codes(kalonde::SPRITE_TROUGH, {"bbbbbbbb", "cccccccc", "bbbbbbbb"});
}

class Panel : public ui_test::UiTest {
protected:
    // GoogleTest makes a new fixture object for each test, so this starts out all zero in every
    // test; cases inside one test have to refill it themselves.
    std::array<std::uint8_t, platform::SCREEN_BYTES> buffer{};

    // The sprite drawn alone into a clear area at (x, y) shows the same
    // pixels there as the area given.
    void expect_sprite_at(const std::uint8_t* area, const PanelSprite& sprite, int x, int y, const char* what)
    {
        // The expected pixels come from draw_panel_sprite itself under the current brightness, so
        // this checks place and choice of sprite, while the art and the colours have their own
        // tests. The whole rectangle is compared, so it fails for a sprite that something drawn
        // later partly covers. The sprite must lie wholly on the screen, because the indexes are
        // not clipped.
        std::array<std::uint8_t, platform::SCREEN_BYTES> alone{};
        std::uint8_t* saved = panel.panel_target;
        panel.panel_target = alone.data();
        kalonde::draw_panel_sprite(sprite, x, y);
        // The target goes back to what it was, so that the caller can keep drawing into its own
        // buffer after a check.
        panel.panel_target = saved;
        int differences = 0;
        for (int r = 0; r < sprite.height; ++r) {
            for (int c = 0; c < sprite.width; ++c) {
                const int i = (y + r) * W + x + c;
                differences += area[i] != alone[i];
            }
        }
        EXPECT_EQ(differences, 0) << what << " at (" << x << ", " << y << ")";
    }
};

// A sprite of every code, 0 to 6.
constexpr std::uint8_t ALL_CODES[] = {0, 1, 2, 3, 4, 5, 6};
// One row of seven pixels in which the column equals the code, so the pixel at x + code shows how
// that code is drawn.
constexpr PanelSprite ALL_CODES_SPRITE{7, 1, ALL_CODES};
// Negative, so it cannot be mistaken for a pixel value in the table of colours.
constexpr int KEPT = -1;
// Lies outside the panel's colours 244 to 249, so a drawn pixel can always be told from one that
// was left alone.
constexpr std::uint8_t BACKGROUND = 7;

// A code's colour is 243 + code + brightness, with 249 as the ceiling. Below zero brightness a
// result under 244 is not drawn: at -1, code 2 gives 244 and code 1 is skipped. At zero, code 0
// would give 243 but is raised to 244 and drawn, so sprites are solid rectangles at full
// brightness and get holes as soon as they fade.
TEST_F(Panel, BrightnessRule)
{
    struct Case {
        int brightness;
        int colours[7]; // for codes 0..6; KEPT: the pixel is not drawn
    } cases[] = {
        {0, {244, 244, 245, 246, 247, 248, 249}},
        {-1, {KEPT, KEPT, 244, 245, 246, 247, 248}},
        {-5, {KEPT, KEPT, KEPT, KEPT, KEPT, KEPT, 244}},
        {-6, {KEPT, KEPT, KEPT, KEPT, KEPT, KEPT, KEPT}},
        {-51, {KEPT, KEPT, KEPT, KEPT, KEPT, KEPT, KEPT}},
        {2, {245, 246, 247, 248, 249, 249, 249}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "brightness " << c.brightness);
        buffer.fill(BACKGROUND);
        panel.panel_target = buffer.data();
        panel.panel_brightness = static_cast<std::int8_t>(c.brightness);
        kalonde::draw_panel_sprite(ALL_CODES_SPRITE, 100, 50);
        for (int code = 0; code < 7; ++code) {
            const int expected = c.colours[code] == KEPT ? BACKGROUND : c.colours[code];
            EXPECT_EQ(buffer[50 * W + 100 + code], expected) << "code " << code;
        }
        // Checks the rest of the buffer as well: at brightness -1 five codes are drawn, so exactly
        // five background pixels may be gone. A stray write outside the sprite's row would lower
        // the count further.
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), BACKGROUND),
                  static_cast<long>(buffer.size()) - std::count_if(std::begin(c.colours), std::end(c.colours),
                                                                   [](int v) { return v != KEPT; }));
    }
}

TEST_F(Panel, DrawsOnTheScreenWithoutATarget)
{
    // A null target means the screen itself. The two pixels checked below are the ends of the
    // seven-pixel sprite, code 0 at column 3 and code 6 at column 9.
    panel.panel_target = nullptr;
    kalonde::draw_panel_sprite(ALL_CODES_SPRITE, 3, 4);
    EXPECT_EQ(ui_test::pixel(3, 4), 244);
    EXPECT_EQ(ui_test::pixel(9, 4), 249);

    buffer.fill(0);
    ui_test::fill_pattern(ui_test::screen());
    // The opposite case: with a target set, the whole panel goes into the buffer and the screen
    // must keep its pattern everywhere.
    panel.panel_target = buffer.data();
    kalonde::draw_panel();
    for (int i = 0; i < W * H; ++i) {
        ASSERT_EQ(ui_test::screen()[i], ui_test::pattern_at(i % W, i / W)) << "screen pixel " << i;
    }
}

// The expected picture is put together from single digit sprites and compared with draw_number
// over the whole buffer, so leading zeros, order, spacing and stray pixels are covered at once.
TEST_F(Panel, NumbersAreThreeDigitsHundredsFirst)
{
    struct Case {
        std::uint16_t value;
        int digits[3];
    } cases[] = {
        {7, {0, 0, 7}}, {100, {1, 0, 0}}, {42, {0, 4, 2}}, {999, {9, 9, 9}}, {0, {0, 0, 0}},
        {1234, {2, 3, 4}}, // beyond three digits: the thousands are dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        std::array<std::uint8_t, platform::SCREEN_BYTES> expected{};
        ui_test::fill_pattern(expected.data());
        panel.panel_target = expected.data();
        for (int i = 0; i < 3; ++i) {
            // Digits are 9 pixels wide and set 10 apart, so from x = 50 the columns 59 and 69 must
            // still show the pattern.
            kalonde::draw_panel_sprite(kalonde::SPRITE_DIGIT[c.digits[i]], 50 + 10 * i, 60);
        }
        ui_test::fill_pattern(buffer.data());
        // The target is switched only after the expected digits are drawn; both buffers start from
        // the same pattern, so the gaps compare equal.
        panel.panel_target = buffer.data();
        kalonde::draw_number(c.value, 50, 60);
        EXPECT_TRUE(buffer == expected);
    }
}

// Both ends are inclusive, so a sprite 40 wide at column 15 has x0 = 15 and x1 = 54.
struct Box {
    int x0, x1, y0, y1;
};

// What each element of the panel covers, inclusive. A count is three 9-pixel
// digits 10 pixels apart, so a one-pixel column between two digits stays
// untouched.
constexpr Box PANEL_BOXES[] = {
    {15, 54, 7, 18},    {15, 54, 22, 33},   {85, 87, 11, 33},   {178, 180, 11, 33}, {88, 177, 11, 12},
    {88, 177, 32, 33},  {121, 144, 10, 14}, {210, 212, 11, 33}, {303, 305, 11, 33}, {213, 302, 11, 12},
    {213, 302, 32, 33}, {239, 275, 10, 14}, {223, 243, 18, 28}, {271, 291, 18, 28}, {87, 302, 3, 5},
    {132, 134, 19, 26}, {98, 106, 17, 28},  {108, 116, 17, 28}, {118, 126, 17, 28}, {138, 146, 17, 28},
    {148, 156, 17, 28}, {158, 166, 17, 28}, {253, 261, 17, 28},
};

// Boxes may overlap, as the score caption does with the rule behind it, so one match is enough.
// Pixel (107, 20) falls in the gap between the first two digits and matches none.
bool in_panel(int x, int y)
{
    return std::any_of(std::begin(PANEL_BOXES), std::end(PANEL_BOXES),
                       [&](const Box& b) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; });
}

// Works because code 0 is drawn at full brightness, which makes each element fill its box. A
// change to a sprite's size or place, or a new element, needs a matching change in PANEL_BOXES.
TEST_F(Panel, FullBrightnessCoversExactlyItsElements)
{
    buffer.fill(0);
    panel.panel_target = buffer.data();
    kalonde::draw_panel();
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::uint8_t v = buffer[y * W + x];
            const bool drawn = v >= 244 && v <= 249;
            // Catches three faults: a box pixel that was not drawn, a panel colour outside the
            // boxes, and a value that is neither a panel colour nor the cleared 0.
            if (drawn != in_panel(x, y) || (!drawn && v != 0)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") = " << int(v);
                // Gives up at the eleventh bad pixel, since an element that has moved would
                // otherwise report hundreds.
                if (++wrong > 10) {
                    return;
                }
            }
        }
    }
}

TEST_F(Panel, FadedPanel)
{
    // -6 is the first step at which even code 6 disappears, as 243 + 6 - 6 is below 244. The
    // darker values make sure that nothing comes back further down.
    for (int brightness : {-6, -7, -51}) {
        ui_test::fill_pattern(buffer.data());
        panel.panel_target = buffer.data();
        panel.panel_brightness = static_cast<std::int8_t>(brightness);
        kalonde::draw_panel();
        std::array<std::uint8_t, platform::SCREEN_BYTES> untouched{};
        ui_test::fill_pattern(untouched.data());
        EXPECT_TRUE(buffer == untouched) << "brightness " << brightness;
    }

    // At -5 only the code-6 pixels show, all in 244: the bright bevel of the
    // raised buttons, say, but not their faces or the digits.
    buffer.fill(0);
    // The target is still the buffer set in the loop above, so only the brightness changes here.
    panel.panel_brightness = -5;
    kalonde::draw_panel();
    int shown = 0;
    for (std::uint8_t v : buffer) {
        EXPECT_TRUE(v == 0 || v == 244);
        shown += v == 244;
    }
    // Without this the loop above would also pass for a panel that draws nothing at all.
    EXPECT_GT(shown, 0);
    EXPECT_EQ(buffer[7 * W + 15], 244);  // new game, top-left bevel 'f'
    // Row 2, column 5 of the button is a 'd', code 4, which gives 243 + 4 - 5 = 242 and is
    // skipped.
    EXPECT_EQ(buffer[9 * W + 20], 0);    // its face 'd'
    // No digit grid uses the letter f, so this pixel stays 0 whichever digit is shown.
    EXPECT_EQ(buffer[17 * W + 99], 0);   // a digit stroke
}

// The counts and the level are chosen to give digits that can be told apart: 37 shows as 0, 3, 7
// and 100 as 1, 0, 0 on either side of the colon, with the level in its own frame.
TEST_F(Panel, ShowsTheStateItDraws)
{
    kalonde::rules.human_count = 37;
    kalonde::rules.computer_count = 100;
    // change_search_level takes a step and not a level, so the difference is passed: from level 3
    // this is +2.
    kalonde::change_search_level(5 - kalonde::search.SearchLevel);
    panel.panel_target = buffer.data();

    kalonde::draw_panel();
    expect_sprite_at(buffer.data(), kalonde::SPRITE_NEW_GAME, 15, 7, "new game");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_QUIT, 15, 22, "quit");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_LEVEL_DOWN, 223, 18, "level down");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_LEVEL_UP, 271, 18, "level up");
    // The captions lie over the top rules, drawn after them.
    expect_sprite_at(buffer.data(), kalonde::SPRITE_SCORE_CAPTION, 121, 10, "score caption");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_LEVEL_CAPTION, 239, 10, "level caption");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_FRAME_LEFT, 85, 11, "score frame left");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_FRAME_RIGHT, 303, 11, "level frame right");
    // The bottom rule is checked because a caption covers part of the top one, where a comparison
    // of the whole sprite would fail.
    expect_sprite_at(buffer.data(), kalonde::SPRITE_FRAME_RULE, 213, 32, "level frame bottom rule");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_TROUGH, 87, 3, "first trough segment");
    // Segments are 8 pixels wide from column 87, so the last of the 27 starts at 87 + 26 * 8 = 295
    // and ends at 302. Together they are 216 pixels long, the same as a full progress bar.
    expect_sprite_at(buffer.data(), kalonde::SPRITE_TROUGH, 295, 3, "last trough segment");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_COLON, 132, 19, "colon");
    const struct {
        int digit, x;
    } digits[] = {{0, 98}, {3, 108}, {7, 118}, {1, 138}, {0, 148}, {0, 158}, {5, 253}};
    for (const auto& d : digits) {
        expect_sprite_at(buffer.data(), kalonde::SPRITE_DIGIT[d.digit], d.x, 17, "digit");
    }

    // The second draw goes over the first in the same buffer. This leaves no trace of the raised
    // buttons, because at full brightness the pressed sprites cover their whole rectangles.
    panel.new_game_pressed = panel.quit_pressed = panel.level_down_pressed = panel.level_up_pressed = 1;
    kalonde::draw_panel();
    expect_sprite_at(buffer.data(), kalonde::SPRITE_NEW_GAME_PRESSED, 15, 7, "new game pressed");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_QUIT_PRESSED, 15, 22, "quit pressed");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_LEVEL_DOWN_PRESSED, 223, 18, "level down pressed");
    expect_sprite_at(buffer.data(), kalonde::SPRITE_LEVEL_UP_PRESSED, 271, 18, "level up pressed");
}

// The bar over the trough: rows 3 to 5 from column 87, `done` * 216 / `total`
// pixels long (truncated), 246 on its top and bottom rows and 248 between,
// straight onto the screen; every other pixel, the shown cursor's included,
// stays as it was.
TEST_F(Panel, ProgressBarGrowsByRootMovesBegun)
{
    struct Case {
        std::uint16_t done, total;
        int length;
    };
    // The sevenths test the truncation: 216 / 7 is 30.86 and gives 30, and 5 * 216 / 7 is 154.28
    // and gives 154. Nothing done gives no bar at all, and all done fills the trough to column
    // 302.
    const Case cases[] = {{1, 1, 216}, {1, 3, 72}, {2, 3, 144}, {1, 7, 30}, {5, 7, 154}, {0, 4, 0}, {7, 7, 216}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
        reset_all();
        ui_test::fill_pattern(ui_test::screen());
        platform::mouse_set_position(2 * 200, 150);
        kalonde::show_cursor();
        std::array<std::uint8_t, platform::SCREEN_BYTES> expected{};
        // Copied once the cursor is on the screen, so its pixels belong to the expected picture,
        // and a bar that hid or moved the cursor would be noticed.
        std::copy_n(ui_test::screen(), platform::SCREEN_BYTES, expected.begin());
        for (int x = 87; x < 87 + c.length; ++x) {
            expected[3 * W + x] = 246;
            expected[4 * W + x] = 248;
            expected[5 * W + x] = 246;
        }
        kalonde::draw_progress_bar(c.done, c.total);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ui_test::screen()));
        EXPECT_EQ(kalonde::mouse.cursor_shown, 1);
    }
}

// ---- Level buttons ----------------------------------------------------------

// Seen by the polling hook at the first wait inside a button press.
struct DuringPause {
    // Tells whether a wait happened at all. It also keeps later waits of the same press from
    // overwriting the first picture.
    bool seen = false;
    std::uint16_t cursor_shown = 0;
    std::uint16_t down_pressed = 0;
    std::uint16_t up_pressed = 0;
    std::int16_t level = 0;
    std::array<std::uint8_t, platform::SCREEN_BYTES> screen{};
};
// At file scope because the polling hook is a plain function that receives only the blocking flag
// and so has no way to reach the fixture.
DuringPause during;

void look_during_pause(bool blocking)
{
    // Polls that do not block are ignored, since they need not come from the pause. Only the first
    // blocking one is recorded, when the pressed button has been drawn and the level is still the
    // old one.
    if (!blocking || during.seen) {
        return;
    }
    during.seen = true;
    during.cursor_shown = kalonde::mouse.cursor_shown;
    during.down_pressed = panel.level_down_pressed;
    during.up_pressed = panel.level_up_pressed;
    during.level = kalonde::search.SearchLevel;
    // The screen is copied here because it will have been redrawn by the time handle_level_buttons
    // returns and the test can look.
    std::copy_n(ui_test::screen(), platform::SCREEN_BYTES, during.screen.begin());
}

class LevelButtons : public Panel {
protected:
    void SetUp() override
    {
        start_case();
    }

    // Kept apart from SetUp so that the tests can run it before each row of a table. Clearing the
    // record is essential: if seen stayed true, the hook would skip the next press and the checks
    // would read the old one.
    void start_case()
    {
        reset_all();
        during = DuringPause{};
        platform::headless::set_polling_hook(look_during_pause);
    }

    // The flow's state at a click: the panel on the screen, the cursor shown
    // at the click.
    void click_at(int x, int y)
    {
        // The panel is drawn first so that the cursor lies on top of it and the pixels saved under
        // the cursor are panel pixels.
        kalonde::draw_panel();
        platform::mouse_set_position(static_cast<std::uint16_t>(2 * x), static_cast<std::uint16_t>(y));
        kalonde::show_cursor();
        // Taken with the cursor already shown and just before the handler runs, so an ignored
        // click must leave exactly this picture. The handler has no arguments; the click reaches
        // it through the mouse state set up above.
        std::copy_n(ui_test::screen(), platform::SCREEN_BYTES, before.begin());
        kalonde::handle_level_buttons();
    }

    std::array<std::uint8_t, platform::SCREEN_BYTES> before{};
};

// The down button takes columns 223 to 243 and the up button 271 to 291, both in rows 18 to 28,
// edges included: column 243 counts and 244 does not. Levels run from 1 to 7, and a press that
// would go beyond either end is treated like a click beside the buttons.
TEST_F(LevelButtons, BoundsAndLimits)
{
    struct Case {
        int level, x, y, new_level;
    } cases[] = {
        {3, 243, 18, 2}, {3, 223, 28, 2}, {2, 230, 23, 1}, // level down
        {3, 271, 28, 4}, {3, 291, 18, 4}, {6, 280, 23, 7}, // level up
        {3, 244, 18, 3}, {3, 270, 18, 3}, {3, 257, 23, 3}, // the digit between
        {3, 222, 23, 3}, {3, 292, 23, 3}, {3, 230, 17, 3}, {3, 280, 29, 3},
        {1, 230, 23, 1}, {7, 280, 23, 7}, // at the limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at (" << c.x << ", " << c.y << ")");
        start_case();
        // The level is set by its difference from the one the reset leaves, and before click_at,
        // so that the panel drawn there already shows it.
        kalonde::change_search_level(c.level - kalonde::search.SearchLevel);
        click_at(c.x, c.y);
        EXPECT_EQ(kalonde::search.SearchLevel, c.new_level);
        EXPECT_EQ(kalonde::mouse.cursor_shown, 1);
        EXPECT_EQ(panel.level_down_pressed, 0);
        EXPECT_EQ(panel.level_up_pressed, 0);
        if (c.new_level == c.level) {
            // Nothing at all: no pause, no redraw, the cursor never hidden.
            EXPECT_FALSE(during.seen);
            EXPECT_EQ(platform::headless::ticks_delivered(), 0u);
            EXPECT_TRUE(std::equal(before.begin(), before.end(), ui_test::screen()));
        } else {
            // A press that changes the level holds the pressed look for at least three timer
            // ticks.
            EXPECT_GE(platform::headless::ticks_delivered(), 3u);
        }
    }
}

// Looks at one press twice: through the hook's record while the button is held down, and on the
// screen after the handler has returned.
TEST_F(LevelButtons, PressedLookThenTheNewLevel)
{
    struct Case {
        int x;
        int step;
        const PanelSprite* pressed;
        const PanelSprite* raised;
        int button_x;
    } cases[] = {
        {230, -1, &kalonde::SPRITE_LEVEL_DOWN_PRESSED, &kalonde::SPRITE_LEVEL_DOWN, 223},
        {280, +1, &kalonde::SPRITE_LEVEL_UP_PRESSED, &kalonde::SPRITE_LEVEL_UP, 271},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        start_case();
        click_at(c.x, 23);

        // Has to stop the test, because without a recorded wait the copied screen is all zero and
        // the checks below would say nothing about the press.
        ASSERT_TRUE(during.seen);
        // A cursor at (230, 23) overlaps the button's columns 223 to 243, so it must be off the
        // screen before the pressed sprite is drawn; otherwise hiding it later would put raised
        // pixels back.
        EXPECT_EQ(during.cursor_shown, 0);
        // The level changes only after the pause, so the old number stays on the panel while the
        // button is down.
        EXPECT_EQ(during.level, 3);
        EXPECT_EQ(during.down_pressed, c.step < 0 ? 1 : 0);
        EXPECT_EQ(during.up_pressed, c.step > 0 ? 1 : 0);
        expect_sprite_at(during.screen.data(), *c.pressed, c.button_x, 18, "pressed button during the pause");
        expect_sprite_at(during.screen.data(), kalonde::SPRITE_DIGIT[3], 253, 17, "old level during the pause");

        kalonde::hide_cursor(); // to see the panel under the cursor
        expect_sprite_at(ui_test::screen(), *c.raised, c.button_x, 18, "raised button afterwards");
        // The step is added to the starting level 3, so the down case must show the digit 2 and
        // the up case the digit 4.
        expect_sprite_at(ui_test::screen(), kalonde::SPRITE_DIGIT[3 + c.step], 253, 17, "new level afterwards");
    }
}

} // namespace
