// Gouraud-shaded polygons of one colour: the corner shades are interpolated
// along the edges into the span table and then across each row, and the
// fraction of the shade is dithered into whole levels.
#include "render/shaded_filler.h"

#include "render/edge_walk.h"

namespace kalonde {

// Fills one single-colour polygon taken from the request in the shared record. After the checks,
// fill_shaded_polygon hands two callbacks to fill::fill_polygon: walk_edge records row ends and
// shades in span_table, and draw_row reads them back to write pixels. The request must be filled
// in and build_shade_table run beforehand, as the table starts out zeroed.
ShadedFiller shaded_filler;

void reset_shaded_filler()
{
    // This also zeroes the shade table and drops the target pointer, so both must be set up again
    // before the next fill.
    shaded_filler = ShadedFiller{};
}

namespace shaded {

namespace {

using fill::Clip;

void walk_edge(int a, int b, const Clip& clip)
{
    const ShadedPolygon& p = shaded_filler.request;
    const fill::EdgeEnds edge = fill::order_edge(p.x, p.y, a, b);
    a = edge.a;
    b = edge.b;
    const int steps = edge.steps;
    // Unsigned 16-bit shades let a falling shade work by wrapping: 0x1200 plus a step of 0xFF00
    // (-0x0100) gives 0x1100.
    std::uint16_t shade = static_cast<std::uint16_t>(p.shade[a]);
    std::uint16_t step = steps > 0 ? fill::shade_step(p.shade[a], p.shade[b], steps) : 0;

    auto enter = [&shade](int x, int y) {
        ShadedSpan& span = shaded_filler.span_table[y];
        // The two tests are independent, so one point can become both ends of a row. Being strict,
        // they keep the shade of the first point to reach a given x.
        if (x < span.left_x) {
            span.left_x = static_cast<std::int16_t>(x);
            span.left_shade = static_cast<std::int16_t>(shade);
        }
        if (x > span.right_x) {
            span.right_x = static_cast<std::int16_t>(x);
            span.right_shade = static_cast<std::int16_t>(shade);
        }
    };
    auto advance = [&shade, step] { shade = static_cast<std::uint16_t>(shade + step); };
    fill::walk_points(p.x[a], p.y[a], p.x[b], p.y[b], clip, enter, advance);
}

template <bool Clamped>
void draw_row(int y, const Clip& clip)
{
    const ShadedSpan& span = shaded_filler.span_table[y];
    int left = span.left_x;
    int right = span.right_x;
    if (left > clip.right || right < clip.left) {
        return;
    }
    int n = right - left;
    int hidden = left < clip.left ? clip.left - left : 0;
    int cut = right > clip.right ? right - clip.right : 0;
    // Both ends are inclusive, hence the 1. With left -5, right 10 and a clip of 0 to 319, n is
    // 15, hidden 5 and cut 0, leaving 11 pixels, columns 0 to 10.
    int count = n + 1 - hidden - cut;
    // The phase moves on once per visible row; rows rejected above leave it alone.
    shaded_filler.dither_phase = static_cast<std::uint8_t>(shaded_filler.dither_phase + fill::DITHER_STEP);

    std::uint16_t s = static_cast<std::uint16_t>(span.left_shade);
    std::uint16_t step = n > 0 ? fill::shade_step(span.left_shade, span.right_shade, n) : 0;
    // Hidden pixels on the left still take their steps, so the first visible
    // one has the shade it would have had unclipped.
    s = static_cast<std::uint16_t>(s + static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(hidden));

    const std::uint8_t* table = shaded_filler.shade_table;
    const std::uint8_t colour = shaded_filler.request.colour;
    std::uint8_t accumulator = shaded_filler.dither_phase;
    std::uint8_t* out = shaded_filler.request.target + y * fill::TARGET_WIDTH + (left + hidden);
    for (int i = 0; i < count; ++i) {
        *out++ = fill::shaded_colour<Clamped>(table, s, accumulator, colour);
        s = static_cast<std::uint16_t>(s + step);
    }
}

} // namespace

void build_shade_table()
{
    fill_shade_table(shaded_filler.shade_table);
}

void fill_shaded_polygon()
{
    const ShadedPolygon& p = shaded_filler.request;
    shaded_filler.dither_phase = 0;
    // A refused request leaves the target untouched, though the dither phase is already back at 0.
    if (p.target == nullptr || !fill::corners_drawable(p.vertex_count, p.x, p.y)) {
        return;
    }
    fill::fill_polygon(shaded_filler, p, [](int a, int b, const Clip& clip) { walk_edge(a, b, clip); },
                       [](int y, const Clip& clip, bool in_table) {
                           if (in_table) {
                               draw_row<false>(y, clip);
                           } else {
                               draw_row<true>(y, clip);
                           }
                       });
}

} // namespace shaded

} // namespace kalonde
