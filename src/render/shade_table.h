// The 32-level table that turns a shade level and a palette index into the
// palette index to draw: each colour moves within its ramp of 16.
#pragma once

#include <cstdint>

namespace kalonde {

inline constexpr int SHADE_LEVELS = 32;
inline constexpr int SHADE_UNCHANGED = 16;
using ShadeTable = std::uint8_t[SHADE_LEVELS * 256];

void fill_shade_table(ShadeTable& table);

} // namespace kalonde
