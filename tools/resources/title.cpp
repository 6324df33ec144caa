// The title picture: the name in large gold letters over a board in play,
// in flat colours so the run-length code stays small.
#include "resources.h"

#include <algorithm>

namespace resources {
namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
// Pixel x has its centre at x * 16 + 8 in these units. Polygon corners keep the fraction of a
// pixel, so slanted edges are tested against centres and not against whole pixels.
constexpr int SUB = 16; // sub-pixel units per pixel

// Colours of the title's own palette (all below C0h, so that single pixels
// cost one byte in the run-length code).
constexpr std::uint8_t BACKGROUND = 0;
// The shades take entries 16 to 31, directly before GOLD_SHADOW at 32, so a shade index must stay
// within 0 to 15.
constexpr std::uint8_t GOLD_FIRST = 16; // 16 shades, top to bottom
constexpr std::uint8_t GOLD_SHADOW = 32;
constexpr std::uint8_t GOLD_DEEP = 33;
constexpr std::uint8_t FELT_ODD = 40;
constexpr std::uint8_t FELT_EVEN = 41;
constexpr std::uint8_t FELT_LINE = 42;
constexpr std::uint8_t FRAME_TOP = 44;
constexpr std::uint8_t FRAME_SIDE = 45;
constexpr std::uint8_t FRAME_RIM = 46;
constexpr std::uint8_t COMPUTER_SIDE = 48;
constexpr std::uint8_t COMPUTER_TOP = 49;
constexpr std::uint8_t COMPUTER_SHINE = 50;
constexpr std::uint8_t HUMAN_SIDE = 52;
constexpr std::uint8_t HUMAN_TOP = 53;
constexpr std::uint8_t HUMAN_SHINE = 54;

struct Point {
    std::int64_t x, y; // sub-pixels
};

class Canvas {
public:
    std::uint8_t pixels[WIDTH * HEIGHT]{};

    // Drops pixels off the picture, so callers may draw past the edges without clipping first.
    void set(int x, int y, std::uint8_t c)
    {
        if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT)
            pixels[y * WIDTH + x] = c;
    }

    // Fills a convex polygon (either winding): every pixel whose centre lies
    // inside or on the edges.
    void fill_convex(const Point* p, int n, std::uint8_t c)
    {
        // Sums the cross products of successive corners, which gives twice the signed area. Its
        // sign tells the winding; zero means the corners span no area, and nothing is drawn.
        std::int64_t area = 0;
        std::int64_t x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (int i = 0; i < n; ++i) {
            const Point& a = p[i];
            const Point& b = p[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
            x0 = std::min(x0, a.x), x1 = std::max(x1, a.x);
            y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
        }
        if (area == 0)
            return;
        const int sign = area > 0 ? 1 : -1;
        // The divisions cut towards zero, so the box is widened by one pixel each way before it is
        // held to the canvas. Without that, a left edge at a negative sub-pixel could be rounded
        // inwards.
        const int px0 = std::max<int>(0, static_cast<int>(x0 / SUB) - 1);
        const int px1 = std::min<int>(WIDTH - 1, static_cast<int>(x1 / SUB) + 1);
        const int py0 = std::max<int>(0, static_cast<int>(y0 / SUB) - 1);
        const int py1 = std::min<int>(HEIGHT - 1, static_cast<int>(y1 / SUB) + 1);
        for (int y = py0; y <= py1; ++y) {
            for (int x = px0; x <= px1; ++x) {
                const std::int64_t cx = x * SUB + SUB / 2, cy = y * SUB + SUB / 2;
                bool inside = true;
                for (int i = 0; i < n && inside; ++i) {
                    const Point& a = p[i];
                    const Point& b = p[(i + 1) % n];
                    // The cross product tells on which side of edge a-b the pixel centre lies;
                    // multiplying by sign makes inside positive for both windings. Zero counts as
                    // inside, so two polygons sharing an edge leave no gap, and the one drawn
                    // later gets the shared pixels.
                    const std::int64_t cr = (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
                    inside = cr * sign >= 0;
                }
                if (inside)
                    set(x, y, c);
            }
        }
    }
};

// ---- The name, in strokes on a letter grid of 44-pixel capitals ----

constexpr int LETTER_HEIGHT = 44;
constexpr int STEM = 9;

// Collects the letter shapes as on or off before any colour is chosen. Overlapping strokes simply
// merge, and the extrusion and the gold face are both painted from the same shape.
class Mask {
public:
    bool on[WIDTH * HEIGHT]{};

    // The far edges x1 and y1 are left out: 0 to STEM covers columns 0 to 8, nine pixels.
    void rect(int ox, int oy, int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                put(ox + x, oy + y);
    }
    // A straight stroke with flat ends, clipped to the letter box.
    void stroke(int ox, int oy, int w, int ax, int ay, int bx, int by, int thickness)
    {
        const std::int64_t dx = (bx - ax) * SUB, dy = (by - ay) * SUB;
        const std::int64_t len2 = dx * dx + dy * dy;
        const std::int64_t half = thickness * SUB / 2;
        // Only pixels of the letter box are tested. End points may therefore lie outside it, such
        // as y = -5 or 48, and the slanted stroke is cut level with the top and foot of the
        // letter.
        for (int y = 0; y < LETTER_HEIGHT; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::int64_t wx = x * SUB + SUB / 2 - ax * SUB, wy = y * SUB + SUB / 2 - ay * SUB;
                // The dot product places the pixel along the stroke, the cross product sideways
                // from it, both multiplied by the stroke's length. Comparing squares avoids a
                // square root: thickness 10 gives half = 80 sub-pixels, 5 pixels to each side of
                // the middle line.
                const std::int64_t along = wx * dx + wy * dy;
                const std::int64_t across = wx * dy - wy * dx;
                if (along >= 0 && along <= len2 && across * across <= half * half * len2)
                    put(ox + x, oy + y);
            }
        }
    }
    // An elliptic ring; only the part with x >= from_x (letter coordinates).
    void ring(int ox, int oy, int w, int cx2, int cy2, int ax, int ay, int bx, int by, int from_x)
    {
        // Centre given in half pixels.
        for (int y = 0; y < LETTER_HEIGHT; ++y) {
            for (int x = std::max(0, from_x); x < w; ++x) {
                // Distances are in half pixels, so a pixel centre is the whole number 2 * x + 1
                // and the ring's centre may fall between two pixels.
                const std::int64_t dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                auto inside = [&](std::int64_t a, std::int64_t b) {
                    // The ellipse equation multiplied out to stay in whole numbers; the factor 4
                    // makes up for dx and dy being doubled.
                    return dx * dx * b * b + dy * dy * a * a <= 4 * a * a * b * b;
                };
                if (inside(ax, ay) && !inside(bx, by))
                    put(ox + x, oy + y);
            }
        }
    }

private:
    void put(int x, int y)
    {
        if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT)
            on[y * WIDTH + x] = true;
    }
};

// Draws one capital at (ox, oy); returns its width.
int letter(Mask& m, char ch, int ox, int oy)
{
    const int h = LETTER_HEIGHT;
    switch (ch) {
    case 'K': {
        const int w = 33;
        m.rect(ox, oy, 0, 0, STEM, h);
        m.stroke(ox, oy, w, 6, 30, 32, -5, 10);
        m.stroke(ox, oy, w, 13, 20, 37, 50, 10);
        return w;
    }
    // The two legs mirror each other about x = 18: 4 and 32 at the foot, 19 and 17 at the top.
    case 'A': {
        const int w = 36;
        m.stroke(ox, oy, w, 4, 48, 19, -4, 10);
        m.stroke(ox, oy, w, 32, 48, 17, -4, 10);
        m.rect(ox, oy, 8, 28, 28, 34);
        return w;
    }
    case 'L': {
        const int w = 27;
        m.rect(ox, oy, 0, 0, STEM, h);
        m.rect(ox, oy, 0, h - STEM, w, h);
        return w;
    }
    case 'O': {
        const int w = 38;
        m.ring(ox, oy, w, w, h, 19, 22, 10, 13, 0);
        return w;
    }
    case 'N': {
        const int w = 34;
        m.rect(ox, oy, 0, 0, STEM, h);
        m.rect(ox, oy, w - STEM, 0, w, h);
        m.stroke(ox, oy, w, 4, -3, 30, 47, 10);
        return w;
    }
    // The ring is centred on x = 16 with outer radius 20, so it ends at the width, 36. It starts
    // only at the bowl column, where the bars stop; its left half would round off the inner
    // corners of the opening.
    case 'D': {
        const int w = 36, bowl = 16;
        m.rect(ox, oy, 0, 0, STEM, h);
        m.rect(ox, oy, 0, 0, bowl, STEM);
        m.rect(ox, oy, 0, h - STEM, bowl, h);
        m.ring(ox, oy, w, 2 * bowl, h, 20, 22, 11, 13, bowl);
        return w;
    }
    case 'E': {
        const int w = 28;
        m.rect(ox, oy, 0, 0, STEM, h);
        m.rect(ox, oy, 0, 0, w, STEM);
        m.rect(ox, oy, 0, 18, w - 4, 26);
        m.rect(ox, oy, 0, h - STEM, w, h);
        return w;
    }
    // An unknown character draws nothing and has no width, though draw_name still adds the gap
    // after it.
    default:
        return 0;
    }
}

constexpr const char* NAME = "KALONDE";
constexpr int LETTER_GAP = 8;
constexpr int NAME_TOP = 16;

void draw_name(Canvas& canvas)
{
    static Mask mask;
    static Mask measure;
    int width = 0;
    // A first pass into a spare mask finds the total width, with no gap after the last letter.
    // KALONDE takes 232 pixels of letters and 6 gaps of 8, 280 in all, so x starts at 20.
    for (const char* c = NAME; *c; ++c)
        width += letter(measure, *c, 0, 0) + (c[1] ? LETTER_GAP : 0);
    int x = (WIDTH - width) / 2;
    for (const char* c = NAME; *c; ++c)
        x += letter(mask, *c, x, NAME_TOP) + LETTER_GAP;

    // A short extrusion down and to the right, then the gold face.
    for (int depth = 3; depth >= 1; --depth)
        for (int y = 0; y < HEIGHT; ++y)
            for (int x2 = 0; x2 < WIDTH; ++x2)
                if (mask.on[y * WIDTH + x2])
                    canvas.set(x2 + depth, y + depth, depth == 3 ? GOLD_DEEP : GOLD_SHADOW);
    // The face goes on after the extrusion and covers the parts of the shifted copies that fall
    // within the letters; drawn earlier, it would be overpainted by them.
    for (int y = 0; y < HEIGHT; ++y) {
        const int row = std::clamp(y - NAME_TOP, 0, LETTER_HEIGHT - 1);
        // Row 0 gives shade 16 and row 43 gives 16 + 688 / 44 = 31, the last gold entry.
        const auto shade = static_cast<std::uint8_t>(GOLD_FIRST + row * 16 / LETTER_HEIGHT);
        for (int x2 = 0; x2 < WIDTH; ++x2)
            if (mask.on[y * WIDTH + x2])
                canvas.set(x2, y, shade);
    }
}

// ---- The board, seen as in the game but from farther back ----

constexpr int VIEW_ANGLE = 40; // degrees of tilt
constexpr std::int64_t VIEW_DISTANCE = 2050;
// The two focal lengths differ by a factor of about 1.2, the height of a pixel relative to its
// width when 320 x 200 fills a 4:3 screen.
constexpr std::int64_t FOCAL_X = 307;
constexpr std::int64_t FOCAL_Y = 256;
constexpr std::int64_t CENTRE_X = 160;
constexpr std::int64_t CENTRE_Y = 137;

// Tilts the point about the x axis, then divides by its depth. Smaller y is higher and larger z is
// farther away. vz must stay positive, which the board's size and VIEW_DISTANCE ensure. At y = z =
// 0, x = 100 lands 16 * 307 * 100 / 2050 = 239 sub-pixels, about 15 pixels, right of the centre.
Point project(std::int64_t x, std::int64_t y, std::int64_t z)
{
    const std::int64_t c = cosine_16_16(VIEW_ANGLE), s = sine_16_16(VIEW_ANGLE);
    const std::int64_t vy = c * y - s * z;                      // 16.16
    const std::int64_t vz = s * y + c * z + VIEW_DISTANCE * 65536; // 16.16
    return {CENTRE_X * SUB + (SUB * FOCAL_X * x * 65536) / vz, CENTRE_Y * SUB + (SUB * FOCAL_Y * vy) / vz};
}

// The corners must follow the outline round, in either direction; a crossed order would not be a
// convex polygon.
void quad(Canvas& canvas, Point a, Point b, Point c, Point d, std::uint8_t colour)
{
    const Point p[4] = {a, b, c, d};
    canvas.fill_convex(p, 4, colour);
}

constexpr int TOP_Y = -50;
constexpr int BOTTOM_Y = 50;
constexpr int HALF_BOARD = 500;
constexpr int HALF_SLAB = 550;
constexpr int LINE_HALF = 5; // half the width of the lines between squares

void draw_board(Canvas& canvas)
{
    // Nothing compares depths here: each layer covers part of the one before, so the order of the
    // calls decides what is seen.
    const int e = HALF_SLAB;
    // Near side of the slab, then the frame top with a lit rim, then the felt.
    quad(canvas, project(-e, TOP_Y, -e), project(e, TOP_Y, -e), project(e, BOTTOM_Y, -e),
         project(-e, BOTTOM_Y, -e), FRAME_SIDE);
    quad(canvas, project(-e, TOP_Y, e), project(e, TOP_Y, e), project(e, TOP_Y, -e), project(-e, TOP_Y, -e),
         FRAME_RIM);
    // Leaves a strip 12 units wide of the rim colour showing all round.
    const int f = HALF_SLAB - 12;
    quad(canvas, project(-f, TOP_Y, f), project(f, TOP_Y, f), project(f, TOP_Y, -f), project(-f, TOP_Y, -f),
         FRAME_TOP);
    const int b = HALF_BOARD;
    quad(canvas, project(-b, TOP_Y, b), project(b, TOP_Y, b), project(b, TOP_Y, -b), project(-b, TOP_Y, -b),
         FELT_LINE);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const int x0 = -500 + 100 * c + LINE_HALF, x1 = -400 + 100 * c - LINE_HALF;
            const int z0 = 500 - 100 * r - LINE_HALF, z1 = 400 - 100 * r + LINE_HALF;
            quad(canvas, project(x0, TOP_Y, z0), project(x1, TOP_Y, z0), project(x1, TOP_Y, z1),
                 project(x0, TOP_Y, z1), (r + c) % 2 == 0 ? FELT_EVEN : FELT_ODD);
        }
    }
}

// Must divide 360 evenly, because the sine and cosine take whole degrees.
constexpr int DISC_POINTS = 36; // every 10 degrees
constexpr int DISC_RADIUS = 40;
constexpr int DISC_TOP_RADIUS = 33;
constexpr int DISC_HEIGHT = 14;

// Fills DISC_POINTS entries of out with a level circle, already projected, ready for fill_convex.
void ring_points(Point* out, std::int64_t cx, std::int64_t y, std::int64_t cz, std::int64_t radius)
{
    for (int i = 0; i < DISC_POINTS; ++i) {
        const int angle = i * 360 / DISC_POINTS;
        out[i] = project(cx + (radius * cosine_16_16(angle)) / 65536, y, cz + (radius * sine_16_16(angle)) / 65536);
    }
}

void draw_disc(Canvas& canvas, int row, int column, bool human)
{
    // Centre of the square: row 2, column 6 gives cx = 150, cz = 250.
    const std::int64_t cx = -450 + 100 * column, cz = 450 - 100 * row;
    Point lower[DISC_POINTS], upper[DISC_POINTS], shine[DISC_POINTS];
    ring_points(lower, cx, TOP_Y, cz, DISC_RADIUS);
    ring_points(upper, cx, TOP_Y - DISC_HEIGHT, cz, DISC_TOP_RADIUS);
    // The highlight sits just above the top face, shifted left and away from the viewer; at radius
    // 13 it stays within the top's radius of 33.
    ring_points(shine, cx - 9, TOP_Y - DISC_HEIGHT - 2, cz + 9, 13);
    const std::uint8_t side = human ? HUMAN_SIDE : COMPUTER_SIDE;
    canvas.fill_convex(lower, DISC_POINTS, side);
    // The sloping wall is drawn all the way round, far side included. That needs no visibility
    // test, since the wall has one colour and the top face is painted over it afterwards.
    for (int i = 0; i < DISC_POINTS; ++i) {
        const int j = (i + 1) % DISC_POINTS;
        quad(canvas, lower[i], lower[j], upper[j], upper[i], side);
    }
    canvas.fill_convex(upper, DISC_POINTS, human ? HUMAN_TOP : COMPUTER_TOP);
    canvas.fill_convex(shine, DISC_POINTS, human ? HUMAN_SHINE : COMPUTER_SHINE);
}

struct Placed {
    int row, column;
    bool human;
};
// Listed from the far rows to the near ones, the order of drawing, so a nearer disc would cover a
// farther one and not the reverse.
constexpr Placed DISCS[] = {
    {2, 6, false}, {3, 3, false}, {3, 4, true}, {3, 5, true}, {4, 4, true}, {4, 5, false}, {4, 6, true},
    {5, 3, false}, {5, 4, false}, {5, 5, true}, {6, 5, false}, {6, 6, true},
};

std::array<Rgb, 256> title_palette()
{
    // Entries not set below stay black, the background's entry 0 among them.
    std::array<Rgb, 256> p{};
    // Gold, pale at the top of the letters to amber at the foot.
    for (int i = 0; i < 16; ++i)
        p[GOLD_FIRST + i] = {255 - i * 3, 236 - i * 7, 150 - i * 8};
    p[GOLD_SHADOW] = {150, 74, 12};
    p[GOLD_DEEP] = {70, 30, 6};
    p[FELT_ODD] = {42, 146, 70};
    p[FELT_EVEN] = {34, 122, 58};
    p[FELT_LINE] = {10, 44, 26};
    p[FRAME_TOP] = {160, 92, 40};
    p[FRAME_SIDE] = {98, 50, 20};
    p[FRAME_RIM] = {214, 150, 88};
    p[COMPUTER_SIDE] = {58, 12, 18};
    p[COMPUTER_TOP] = {128, 26, 36};
    p[COMPUTER_SHINE] = {186, 70, 70};
    p[HUMAN_SIDE] = {150, 142, 118};
    p[HUMAN_TOP] = {226, 218, 190};
    p[HUMAN_SHINE] = {252, 250, 238};
    return p;
}

} // namespace

// Paints name, board and discs in turn onto one canvas, later layers over earlier ones, then
// encodes it with the palette. The canvas is static, which keeps its 64000 bytes off the stack,
// and is therefore cleared on each call.
Bytes title_picture()
{
    static Canvas canvas;
    std::fill(std::begin(canvas.pixels), std::end(canvas.pixels), BACKGROUND);
    draw_name(canvas);
    draw_board(canvas);
    for (const Placed& d : DISCS)
        draw_disc(canvas, d.row, d.column, d.human);
    return encode_pcx(canvas.pixels, WIDTH, HEIGHT, title_palette());
}

} // namespace resources
