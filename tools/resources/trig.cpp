// Cosine and sine tables for whole degrees, nearest 16.16 values.
#include "resources.h"

#include <cmath>
#include <numbers>

namespace resources {
namespace {

// Nearest 16.16 value of sin(degrees) for 0..90; the other quadrants follow
// by symmetry, so the tables are exactly symmetric and exact at 0, 90, 180
// and 270 degrees.
std::int32_t quadrant_sine(int degrees)
{
    if (degrees == 0)
        return 0;
    if (degrees == 90)
        return 65536;
    return static_cast<std::int32_t>(std::lround(std::sin(degrees * std::numbers::pi / 180.0) * 65536.0));
}

} // namespace

std::int32_t sine_16_16(int degrees)
{
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    if (degrees <= 90)
        return quadrant_sine(degrees);
    if (degrees <= 180)
        return quadrant_sine(180 - degrees);
    if (degrees <= 270)
        return -quadrant_sine(degrees - 180);
    return -quadrant_sine(360 - degrees);
}

std::int32_t cosine_16_16(int degrees)
{
    return sine_16_16(degrees + 90);
}

Bytes trig_tables()
{
    Bytes out;
    out.reserve(2880);
    for (int i = 0; i < 360; ++i)
        put_u32(out, static_cast<std::uint32_t>(cosine_16_16(i)));
    for (int i = 0; i < 360; ++i)
        put_u32(out, static_cast<std::uint32_t>(sine_16_16(i)));
    return out;
}

} // namespace resources
