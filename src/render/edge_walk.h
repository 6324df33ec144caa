// What the two polygon fillers share: the clip rectangle as it applies to a
// 320 x 200 buffer, the checks that keep a request inside it, the walk of the
// points of one edge, and the dithered shade look-up.
#pragma once

#include "render/shade_table.h"
#include "shared_constants.h"

#include <cstdint>

namespace kalonde::fill {

inline constexpr int TARGET_WIDTH = SCREEN_WIDTH;
inline constexpr int TARGET_HEIGHT = SCREEN_HEIGHT;
inline constexpr int EDGE_LIMIT = 32768;       // corners of an edge must lie closer than this
inline constexpr std::int16_t NO_LEFT = 32767;  // span ends before any point is entered
inline constexpr std::int16_t NO_RIGHT = -32768;
inline constexpr std::uint8_t DITHER_STEP = 27;
inline constexpr int LAST_LEVEL = SHADE_LEVELS - 1;
inline constexpr std::int16_t LAST_LEVEL_SHADE = LAST_LEVEL << SHADE_FRACTION_BITS;

struct Clip {
    int left, right, top, bottom;
};

// The filler's clip rectangle, never reaching outside the buffer.
inline Clip clip_to_target(int left, int right, int top, int bottom)
{
    return {left < 0 ? 0 : left, right > TARGET_WIDTH - 1 ? TARGET_WIDTH - 1 : right, top < 0 ? 0 : top,
            bottom > TARGET_HEIGHT - 1 ? TARGET_HEIGHT - 1 : bottom};
}

// A polygon the fillers draw: 2 to 10 corners, each edge shorter than 32768
// in both directions.
inline bool corners_drawable(std::uint16_t count, const std::int16_t* x, const std::int16_t* y)
{
    if (count < 2 || count > 10) {
        return false;
    }
    for (int a = 0; a < count; ++a) {
        int b = a + 1 == count ? 0 : a + 1;
        int dx = x[b] - x[a];
        int dy = y[b] - y[a];
        if (dx >= EDGE_LIMIT || dx <= -EDGE_LIMIT || dy >= EDGE_LIMIT || dy <= -EDGE_LIMIT) {
            return false;
        }
    }
    return true;
}

// True when every corner shade lies within the table's levels (0..31.0), so
// that interpolated shades and the dither's extra level stay within them.
inline bool shades_in_table(std::uint16_t count, const std::int16_t* shade)
{
    for (int i = 0; i < count; ++i) {
        if (shade[i] < 0 || shade[i] > LAST_LEVEL_SHADE) {
            return false;
        }
    }
    return true;
}

// The rows the polygon covers inside the clip rectangle; top > bottom when
// none.
inline void row_range(std::uint16_t count, const std::int16_t* y, const Clip& clip, int& top, int& bottom)
{
    top = y[0];
    bottom = y[0];
    for (int i = 1; i < count; ++i) {
        top = y[i] < top ? y[i] : top;
        bottom = y[i] > bottom ? y[i] : bottom;
    }
    top = top < clip.top ? clip.top : top;
    bottom = bottom > clip.bottom ? clip.bottom : bottom;
}

inline std::int16_t shade_difference(std::int16_t from, std::int16_t to)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(to) - static_cast<std::uint16_t>(from));
}

// The shade change per step, truncated toward zero.
inline std::uint16_t shade_step(std::int16_t from, std::int16_t to, int steps)
{
    return static_cast<std::uint16_t>(shade_difference(from, to) / steps);
}

// The points of the edge from (xa, ya) to (xb, yb), ya <= yb: one per row
// when it is at most as wide as tall, else one per column, chosen by an
// error term so that the first point is a and the last is b. enter(x, y) is
// called for each point inside the clip rows, advance() after every point.
// The walk ends at the first point below the clip rows.
template <typename Enter, typename Advance>
void walk_points(int xa, int ya, int xb, int yb, const Clip& clip, Enter enter, Advance advance)
{
    int dy = yb - ya;
    int dx = xb - xa;
    int sx = dx >= 0 ? 1 : -1;
    int adx = dx >= 0 ? dx : -dx;
    int x = xa;
    int y = ya;
    if (adx <= dy) {
        int error = dy + 1;
        for (int k = 0; k <= dy; ++k) {
            if (y > clip.bottom) {
                return;
            }
            if (y >= clip.top) {
                enter(x, y);
            }
            advance();
            error -= adx + 1;
            if (error <= 0) {
                error += dy + 1;
                x += sx;
            }
            ++y;
        }
    } else {
        int error = adx + 1;
        for (int k = 0; k <= adx; ++k) {
            if (y > clip.bottom) {
                return;
            }
            if (y >= clip.top) {
                enter(x, y);
            }
            advance();
            error -= dy + 1;
            if (error <= 0) {
                error += adx + 1;
                ++y;
            }
            x += sx;
        }
    }
}

// The colour for shade s with the dither accumulator: the level is the high
// byte, one higher when adding the fraction carries out of the accumulator.
// Clamped is for shades that may leave the table's levels; within them it
// gives the same result.
template <bool Clamped>
inline std::uint8_t shaded_colour(const std::uint8_t* table, std::uint16_t s, std::uint8_t& accumulator,
                                  std::uint8_t colour)
{
    unsigned sum = unsigned{accumulator} + (s & 0xFFu);
    accumulator = static_cast<std::uint8_t>(sum);
    if constexpr (Clamped) {
        int level = (static_cast<std::int16_t>(s) >> SHADE_FRACTION_BITS) + static_cast<int>(sum >> 8);
        level = level < 0 ? 0 : (level > LAST_LEVEL ? LAST_LEVEL : level);
        return table[(level << 8) | colour];
    } else {
        unsigned level = (s >> SHADE_FRACTION_BITS) + (sum >> 8);
        return table[(level << 8) | colour];
    }
}

// An edge taken from its upper corner down (corner a above or level with
// corner b), and how many points it is walked in: its longer extent.
struct EdgeEnds {
    int a, b, steps;
};

inline EdgeEnds order_edge(const std::int16_t* x, const std::int16_t* y, int a, int b)
{
    if (y[a] > y[b]) {
        const int upper = b;
        b = a;
        a = upper;
    }
    const int dy = y[b] - y[a];
    const int adx = x[b] >= x[a] ? x[b] - x[a] : x[a] - x[b];
    return {a, b, dy > adx ? dy : adx};
}

// The outline both fillers share, after the request has been found drawable:
// clip the rows to the target, mark the touched rows' spans empty, walk every
// edge, then draw each row, clamped when a corner's shade lies outside the
// table.
template <typename Filler, typename Request, typename WalkEdge, typename DrawRow>
void fill_polygon(Filler& filler, const Request& p, WalkEdge walk_edge, DrawRow draw_row)
{
    const Clip clip = clip_to_target(filler.clip_left, filler.clip_right, filler.clip_top, filler.clip_bottom);
    int top = 0;
    int bottom = 0;
    row_range(p.vertex_count, p.y, clip, top, bottom);
    if (top > bottom) {
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        filler.span_table[y].left_x = NO_LEFT;
        filler.span_table[y].right_x = NO_RIGHT;
    }
    for (int a = 0; a < p.vertex_count; ++a) {
        walk_edge(a, a + 1 == p.vertex_count ? 0 : a + 1, clip);
    }
    const bool in_table = shades_in_table(p.vertex_count, p.shade);
    for (int y = top; y <= bottom; ++y) {
        draw_row(y, clip, in_table);
    }
}

} // namespace kalonde::fill
