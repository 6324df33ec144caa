// The palette is 16 ramps of 16 steps: a shade level moves a colour up or
// down its own ramp, 16 leaving it unchanged.
#include "render/shade_table.h"

namespace kalonde {

namespace {
constexpr int RAMP_MASK = 0xF0;
constexpr int STEP_MASK = 0x0F;
constexpr int LAST_STEP = 15;
} // namespace

void fill_shade_table(ShadeTable& table)
{
    for (int level = 0; level < SHADE_LEVELS; ++level) {
        for (int colour = 0; colour < 256; ++colour) {
            int step = (colour & STEP_MASK) + level - SHADE_UNCHANGED;
            step = step < 0 ? 0 : (step > LAST_STEP ? LAST_STEP : step);
            table[level * 256 + colour] = static_cast<std::uint8_t>((colour & RAMP_MASK) | step);
        }
    }
}

} // namespace kalonde
