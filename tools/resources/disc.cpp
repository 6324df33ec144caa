// The disc: a bevelled, slightly domed puck of 33 vertices and 48 triangles,
// resting on y = 0 with up along -y. Vertex 0 is the top centre, 1..16 the
// upper ring, 17..32 the lower ring.
#include "resources.h"

#include <cstdio>
#include <cstdlib>

namespace resources {
namespace {

constexpr int RING_POINTS = 16;
constexpr int TOP_Y = -18;
constexpr int UPPER_Y = -14;
constexpr int UPPER_RADIUS = 33;
constexpr int LOWER_RADIUS = 40;

constexpr int TOP_CENTRE = 0;
constexpr int UPPER_FIRST = 1;
constexpr int LOWER_FIRST = 1 + RING_POINTS;

// cos(22.5 k degrees) in 16.16, k = 0..15.
constexpr std::int64_t RING_COS[RING_POINTS] = {
    65536, 60547, 46341, 25080, 0, -25080, -46341, -60547,
    -65536, -60547, -46341, -25080, 0, 25080, 46341, 60547,
};

int scale_rounded(int radius, std::int64_t unit)
{
    const std::int64_t p = radius * unit;
    const std::int64_t m = (p < 0 ? -p : p) + 32768;
    return static_cast<int>(p < 0 ? -(m >> 16) : (m >> 16));
}

Vertex ring_vertex(int radius, int y, int k)
{
    return {scale_rounded(radius, RING_COS[k]), y, scale_rounded(radius, RING_COS[(k + 12) % RING_POINTS])};
}

struct Vec {
    std::int64_t x, y, z;
};
Vec sub(const Vertex& a, const Vertex& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
std::int64_t dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Outward normal by the winding rule: (P - Q) x (R - Q) for corners P, Q, R.
Vec face_normal(const DiscModel& d, const Triangle& t)
{
    const Vertex& p = d.vertices[t.a];
    const Vertex& q = d.vertices[t.b];
    const Vertex& r = d.vertices[t.c];
    return cross(sub(p, q), sub(r, q));
}

// Largest signed distance (times |n|) of any vertex above the plane of t.
std::int64_t worst_outside(const DiscModel& d, const Triangle& t)
{
    const Vec n = face_normal(d, t);
    std::int64_t worst = 0;
    for (const Vertex& v : d.vertices) {
        const std::int64_t s = dot(sub(v, d.vertices[t.b]), n);
        if (s > worst)
            worst = s;
    }
    return worst;
}

// Winds t so that its normal points away from the centre (scaled by 33 to
// stay in integers).
Triangle wound_outward(const DiscModel& d, Triangle t, const Vertex& centre33)
{
    const Vec n = face_normal(d, t);
    const Vertex& q = d.vertices[t.b];
    const Vec to_centre = {centre33.x - 33 * q.x, centre33.y - 33 * q.y, centre33.z - 33 * q.z};
    if (dot(n, to_centre) > 0)
        return {t.c, t.b, t.a};
    return t;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "kalonde-resources: disc model is %s\n", what);
    std::exit(1);
}

} // namespace

DiscModel disc_model()
{
    DiscModel d{};
    d.vertices[TOP_CENTRE] = {0, TOP_Y, 0};
    for (int k = 0; k < RING_POINTS; ++k) {
        d.vertices[UPPER_FIRST + k] = ring_vertex(UPPER_RADIUS, UPPER_Y, k);
        d.vertices[LOWER_FIRST + k] = ring_vertex(LOWER_RADIUS, 0, k);
    }
    Vertex centre33{0, 0, 0};
    for (const Vertex& v : d.vertices)
        centre33 = {centre33.x + v.x, centre33.y + v.y, centre33.z + v.z};

    int n = 0;
    for (int k = 0; k < RING_POINTS; ++k) {
        const int u0 = UPPER_FIRST + k, u1 = UPPER_FIRST + (k + 1) % RING_POINTS;
        d.triangles[n++] = wound_outward(d, {u0, TOP_CENTRE, u1}, centre33);
    }
    for (int k = 0; k < RING_POINTS; ++k) {
        const int u0 = UPPER_FIRST + k, u1 = UPPER_FIRST + (k + 1) % RING_POINTS;
        const int l0 = LOWER_FIRST + k, l1 = LOWER_FIRST + (k + 1) % RING_POINTS;
        // Split the side quad along the diagonal that keeps the solid convex
        // (rounded ring points need not be exactly coplanar).
        Triangle a1 = wound_outward(d, {u0, l0, l1}, centre33);
        Triangle a2 = wound_outward(d, {u0, l1, u1}, centre33);
        Triangle b1 = wound_outward(d, {u0, l0, u1}, centre33);
        Triangle b2 = wound_outward(d, {u1, l0, l1}, centre33);
        if (worst_outside(d, a1) == 0 && worst_outside(d, a2) == 0) {
            d.triangles[n++] = a1;
            d.triangles[n++] = a2;
        } else {
            d.triangles[n++] = b1;
            d.triangles[n++] = b2;
        }
    }

    for (const Triangle& t : d.triangles) {
        const Vec nrm = face_normal(d, t);
        if (nrm.x == 0 && nrm.y == 0 && nrm.z == 0)
            fail("degenerate");
        if (worst_outside(d, t) != 0)
            fail("not convex");
    }
    return d;
}

Bytes disc_vertex_bytes(const DiscModel& disc)
{
    Bytes out;
    for (const Vertex& v : disc.vertices) {
        put_u16(out, static_cast<std::uint16_t>(v.x));
        put_u16(out, static_cast<std::uint16_t>(v.y));
        put_u16(out, static_cast<std::uint16_t>(v.z));
    }
    return out;
}

Bytes disc_triangle_bytes(const DiscModel& disc)
{
    Bytes out;
    for (const Triangle& t : disc.triangles) {
        put_u16(out, static_cast<unsigned>(t.a));
        put_u16(out, static_cast<unsigned>(t.b));
        put_u16(out, static_cast<unsigned>(t.c));
    }
    return out;
}

} // namespace resources
