// Textured, Gouraud-shaded polygons. Texture coordinates follow a quadratic
// through the start, the perspective-correct middle and the end of each edge
// and each row, stepped by forward differences; the shade is linear and
// dithered as in the flat-colour filler.
#include "render/textured_filler.h"

#include "render/edge_walk.h"

#include <limits>

namespace kalonde {

TexturedFiller textured_filler;

void reset_textured_filler()
{
    textured_filler = TexturedFiller{};
}

namespace {

constexpr int TEXEL_SHIFT = 24; // 8.24 texture coordinates
constexpr int DEPTH_SHIFT = VIEW_FRACTION_BITS; // 16.16 depths
constexpr int PAGE_SHIFT = 8;   // 256 texels per texture row

bool fits_32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// An attribute stepped along its fit: each step adds the running difference
// and the linear constant, then the curve constant to the running difference.
// Everything wraps in 32 bits.
struct Stepper {
    std::uint32_t value = 0;
    std::uint32_t difference = 0;
    std::uint32_t linear = 0;
    std::uint32_t curve = 0;

    void start(std::uint32_t start_value, PerspectiveFit fit)
    {
        value = start_value;
        difference = static_cast<std::uint32_t>(fit.d);
        linear = static_cast<std::uint32_t>(fit.c);
        curve = difference * 2u;
    }
    void step()
    {
        value += difference + linear;
        difference += curve;
    }
    // The same as count steps taken right after start(): the value grows by
    // C*k + D*k*k and the running difference becomes D*(2k + 1).
    void skip_from_start(std::uint32_t count)
    {
        std::uint32_t d = difference;
        value += linear * count + d * count * count;
        difference = d + curve * count;
    }
};

std::uint32_t texel_start(std::uint16_t coordinate)
{
    return static_cast<std::uint32_t>(coordinate) << TEXEL_SHIFT;
}

// The change of a texture coordinate along an edge: its low 8 bits as a
// signed 16-bit difference, placed in the top 8 bits of 8.24.
std::int32_t texel_change(std::uint16_t from, std::uint16_t to)
{
    auto change = static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(change) << TEXEL_SHIFT);
}

std::int32_t depth_change(std::uint16_t from, std::uint16_t to)
{
    auto change = static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from));
    return std::int32_t{change} * (1 << DEPTH_SHIFT);
}

} // namespace

PerspectiveFit fit_perspective_step(std::int32_t b, std::uint32_t n, std::uint32_t z0, std::uint32_t z1)
{
    // Any division that would fail leaves the attribute at its start value.
    std::uint64_t depth_sum = std::uint64_t{z0} + z1;
    if (depth_sum == 0 || n == 0) {
        return {};
    }
    std::int64_t a = std::int64_t{z0} * b / static_cast<std::int64_t>(depth_sum);
    std::int64_t h = b >> 1;
    std::int64_t c = (4 * a - 2 * h) / std::int64_t{n};
    std::uint64_t n_squared = std::uint64_t{n} * n;
    std::int64_t d = n_squared > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                         ? 0
                         : (4 * h - 4 * a) / static_cast<std::int64_t>(n_squared);
    if (!fits_32(a) || !fits_32(c) || !fits_32(d)) {
        return {};
    }
    return {static_cast<std::int32_t>(c), static_cast<std::int32_t>(d)};
}

namespace textured {

namespace {

using fill::Clip;

void walk_edge(int a, int b, const Clip& clip)
{
    const TexturedPolygon& p = textured_filler.request;
    const fill::EdgeEnds edge = fill::order_edge(p.x, p.y, a, b);
    a = edge.a;
    b = edge.b;
    const int steps = edge.steps;

    Stepper u;
    Stepper v;
    Stepper depth;
    PerspectiveFit u_fit;
    PerspectiveFit v_fit;
    PerspectiveFit depth_fit;
    std::uint16_t shade_step = 0;
    if (steps > 0) {
        auto intervals = static_cast<std::uint32_t>(steps + 1);
        u_fit = fit_perspective_step(texel_change(p.u[a], p.u[b]), intervals, p.depth[a], p.depth[b]);
        v_fit = fit_perspective_step(texel_change(p.v[a], p.v[b]), intervals, p.depth[a], p.depth[b]);
        depth_fit =
            fit_perspective_step(depth_change(p.depth[a], p.depth[b]), intervals, p.depth[a], p.depth[b]);
        shade_step = fill::shade_step(p.shade[a], p.shade[b], steps);
    }
    u.start(texel_start(p.u[a]), u_fit);
    v.start(texel_start(p.v[a]), v_fit);
    depth.start(std::uint32_t{p.depth[a]} << DEPTH_SHIFT, depth_fit);
    std::uint16_t shade = static_cast<std::uint16_t>(p.shade[a]);

    auto enter = [&](int x, int y) {
        TexturedSpan& span = textured_filler.span_table[y];
        if (x < span.left_x) {
            span.left_x = static_cast<std::int16_t>(x);
            span.left_u = u.value;
            span.left_v = v.value;
            span.left_depth = depth.value;
            span.left_shade = static_cast<std::int16_t>(shade);
        }
        if (x > span.right_x) {
            span.right_x = static_cast<std::int16_t>(x);
            span.right_u = u.value;
            span.right_v = v.value;
            span.right_depth = depth.value;
            span.right_shade = static_cast<std::int16_t>(shade);
        }
    };
    auto advance = [&] {
        u.step();
        v.step();
        depth.step();
        shade = static_cast<std::uint16_t>(shade + shade_step);
    };
    fill::walk_points(p.x[a], p.y[a], p.x[b], p.y[b], clip, enter, advance);
}

template <bool Clamped>
void draw_row(int y, const Clip& clip)
{
    const TexturedSpan& span = textured_filler.span_table[y];
    int left = span.left_x;
    int right = span.right_x;
    if (left > clip.right || right < clip.left) {
        return;
    }
    int n = right - left;
    int hidden = left < clip.left ? clip.left - left : 0;
    int cut = right > clip.right ? right - clip.right : 0;
    int count = n + 1 - hidden - cut;
    textured_filler.dither_phase = static_cast<std::uint8_t>(textured_filler.dither_phase + fill::DITHER_STEP);

    // The per-span constants.
    PerspectiveFit u_fit;
    PerspectiveFit v_fit;
    std::uint16_t shade_step = 0;
    if (n > 0) {
        auto intervals = static_cast<std::uint32_t>(n + 1);
        std::uint32_t z0 = span.left_depth >> 1;
        std::uint32_t z1 = span.right_depth >> 1;
        u_fit = fit_perspective_step(static_cast<std::int32_t>(span.right_u - span.left_u), intervals, z0, z1);
        v_fit = fit_perspective_step(static_cast<std::int32_t>(span.right_v - span.left_v), intervals, z0, z1);
        shade_step = fill::shade_step(span.left_shade, span.right_shade, n);
    }
    Stepper u;
    Stepper v;
    u.start(span.left_u, u_fit);
    v.start(span.left_v, v_fit);
    std::uint16_t s = static_cast<std::uint16_t>(span.left_shade);
    // Hidden pixels on the left still take their steps, so the first visible
    // one shows what it would have shown unclipped.
    if (hidden > 0) {
        u.skip_from_start(static_cast<std::uint32_t>(hidden));
        v.skip_from_start(static_cast<std::uint32_t>(hidden));
        s = static_cast<std::uint16_t>(s + static_cast<std::uint32_t>(shade_step) * static_cast<std::uint32_t>(hidden));
    }

    const std::uint8_t* table = textured_filler.shade_table;
    const std::uint8_t* texture = textured_filler.request.texture;
    std::uint32_t uu = u.value, du = u.difference;
    std::uint32_t vv = v.value, dv = v.difference;
    const std::uint32_t u_linear = u.linear, u_curve = u.curve;
    const std::uint32_t v_linear = v.linear, v_curve = v.curve;
    std::uint8_t accumulator = textured_filler.dither_phase;
    std::uint8_t* out = textured_filler.request.target + y * fill::TARGET_WIDTH + (left + hidden);
    for (int i = 0; i < count; ++i) {
        std::uint8_t texel = texture[((vv >> TEXEL_SHIFT) << PAGE_SHIFT) | (uu >> TEXEL_SHIFT)];
        *out++ = fill::shaded_colour<Clamped>(table, s, accumulator, texel);
        uu += du + u_linear;
        du += u_curve;
        vv += dv + v_linear;
        dv += v_curve;
        s = static_cast<std::uint16_t>(s + shade_step);
    }
}

} // namespace

void build_shade_table()
{
    fill_shade_table(textured_filler.shade_table);
}

void fill_textured_polygon()
{
    const TexturedPolygon& p = textured_filler.request;
    textured_filler.dither_phase = 0;
    if (p.target == nullptr || p.texture == nullptr || !fill::corners_drawable(p.vertex_count, p.x, p.y)) {
        return;
    }
    fill::fill_polygon(textured_filler, p, [](int a, int b, const Clip& clip) { walk_edge(a, b, clip); },
                       [](int y, const Clip& clip, bool in_table) {
                           if (in_table) {
                               draw_row<false>(y, clip);
                           } else {
                               draw_row<true>(y, clip);
                           }
                       });
}

} // namespace textured

} // namespace kalonde
