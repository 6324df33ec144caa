// What several parts of the program share: its exit code, the size of the
// picture and the palette, and the fixed-point scales of the 3D path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kalonde {

// Every way out of the program ends with this code: quit, a closed window,
// a missing mouse driver or data file.
inline constexpr int EXIT_CODE = 28;

// The picture: 320 x 200 pixels, one palette index each, row by row; the
// palette: 256 entries of red, green and blue.
inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr std::size_t SCREEN_BYTES = std::size_t{SCREEN_WIDTH} * SCREEN_HEIGHT;
inline constexpr std::size_t PALETTE_BYTES = 768;

// Fixed point: view coordinates, depths, sines and cosines are 16.16; screen
// coordinates are 24.8; shades are 8.8, the high byte a shade level.
inline constexpr int VIEW_FRACTION_BITS = 16;
inline constexpr std::int32_t VIEW_ONE = std::int32_t{1} << VIEW_FRACTION_BITS;
inline constexpr int SCREEN_FRACTION_BITS = 8;
inline constexpr int SHADE_FRACTION_BITS = 8;

} // namespace kalonde
