// Corner shading: ambient light plus a diffuse term from one point light.
#pragma once

#include "render/projection.h"

#include <cstdint>

namespace kalonde {

inline constexpr std::int32_t LIGHT_X = 0;
inline constexpr std::int32_t LIGHT_Y = 50 * VIEW_ONE;
inline constexpr std::int32_t LIGHT_Z = 400 * VIEW_ONE;
inline constexpr std::int16_t AMBIENT_SHADE = 1792;

struct Lighting {
    std::int16_t shade_base = 0;
};
extern Lighting lighting;
// Puts the record back as a fresh process has it.
void reset_lighting();
// The shade added to every corner of the faces drawn next (8.8).
void set_shade_base(std::int16_t shade);

std::uint32_t integer_sqrt(std::uint32_t n);
std::int16_t corner_light(const ViewVertex& p, const ViewVertex& q, const ViewVertex& r);

} // namespace kalonde
