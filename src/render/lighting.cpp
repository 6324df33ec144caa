// Corner shades: ambient plus 1.5 times the diffuse term of one point light
// fixed in view space, plus the group's base shade and the game's offset.
#include "render/lighting.h"

#include "game/flow_state.h"

namespace kalonde {

Lighting lighting;

void reset_lighting()
{
    lighting = Lighting{};
}

void set_shade_base(std::int16_t shade)
{
    lighting.shade_base = shade;
}

namespace {

constexpr std::uint32_t SQRT_START = 900;
constexpr int SQRT_STEPS = 10;
constexpr int FRACTION_BITS = VIEW_FRACTION_BITS;
constexpr int DIFFUSE_SHIFT = 19; // (1.0/2)^2 = 2^30 becomes 2048

struct Vector {
    std::int32_t x, y, z;
};

std::int32_t wrap_sub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

Vector difference(const ViewVertex& a, const ViewVertex& b)
{
    return {wrap_sub(a.x, b.x), wrap_sub(a.y, b.y), wrap_sub(a.z, b.z)};
}

// The high 32 bits of the exact product of two 16.16 values: the floor of
// the product in whole units squared.
std::int32_t high(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((std::int64_t{a} * b) >> 32);
}

// Squares and their sum wrap in 32 bits.
std::uint32_t length_squared(std::int32_t x, std::int32_t y, std::int32_t z)
{
    auto square = [](std::int32_t v) {
        return static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(v);
    };
    return square(x) + square(y) + square(z);
}

// Signed division truncated toward zero, kept as 32 bits.
std::int32_t divide(std::int64_t dividend, std::uint32_t divisor)
{
    return static_cast<std::int32_t>(dividend / std::int64_t{divisor});
}

std::int16_t diffuse_term(std::int32_t normal, std::int32_t light)
{
    std::int64_t product = std::int64_t{normal >> 1} * (light >> 1);
    return static_cast<std::int16_t>(product >> DIFFUSE_SHIFT);
}

std::int16_t offset_shade(std::int16_t shade)
{
    return static_cast<std::int16_t>(shade + AMBIENT_SHADE + lighting.shade_base + flow.light_offset);
}

} // namespace

std::uint32_t integer_sqrt(std::uint32_t n)
{
    std::uint32_t g = SQRT_START;
    std::uint32_t last = SQRT_START;
    for (int step = 0; step < SQRT_STEPS && g != 0; ++step) {
        g = (n / g + g) / 2;
        if (g == last) {
            break;
        }
        last = g;
    }
    return g;
}

std::int16_t corner_light(const ViewVertex& p, const ViewVertex& q, const ViewVertex& r)
{
    Vector e1 = difference(p, q);
    Vector e2 = difference(r, q);
    Vector normal = {wrap_sub(high(e1.y, e2.z), high(e2.y, e1.z)),
                     wrap_sub(high(e2.x, e1.z), high(e1.x, e2.z)),
                     wrap_sub(high(e1.x, e2.y), high(e2.x, e1.y))};
    std::uint32_t normal_length = integer_sqrt(length_squared(normal.x, normal.y, normal.z));

    const ViewVertex light_position = {LIGHT_X, LIGHT_Y, LIGHT_Z};
    Vector light = difference(light_position, q);
    std::uint32_t light_length = integer_sqrt(
        length_squared(light.x >> FRACTION_BITS, light.y >> FRACTION_BITS, light.z >> FRACTION_BITS));

    // A corner without area, or sitting on the light, has no direction to
    // compare: it gets the ambient level only.
    if (normal_length == 0 || light_length == 0) {
        return offset_shade(0);
    }
    auto unit_normal = [normal_length](std::int32_t c) {
        return divide(std::int64_t{c} * (1 << FRACTION_BITS), normal_length);
    };
    auto unit_light = [light_length](std::int32_t c) { return divide(c, light_length); };

    std::int16_t d = static_cast<std::int16_t>(diffuse_term(unit_normal(normal.x), unit_light(light.x)) +
                                               diffuse_term(unit_normal(normal.y), unit_light(light.y)) +
                                               diffuse_term(unit_normal(normal.z), unit_light(light.z)));
    if (d < 0) {
        d = 0;
    }
    return offset_shade(static_cast<std::int16_t>(d + d / 2));
}

} // namespace kalonde
