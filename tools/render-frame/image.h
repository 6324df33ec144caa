// Pictures for kalonde-render-frame: a crop of the 320 x 200 frame, enlarged
// by nearest sampling or boxed down to a square icon, written as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render_frame {

struct Rgb {
    std::uint8_t r, g, b;
};

// A picture of palette indexes (exact colours) or of RGB values (averaged).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indexes; // width * height, when not averaged
    std::vector<Rgb> rgb;              // width * height, when averaged
    bool averaged() const { return !rgb.empty(); }
};

// The 256 palette colours on the 8-bit scale from 6-bit DAC levels.
std::vector<Rgb> palette_colours(const std::uint8_t dac[768]);

// The rectangle (x, y, w, h) of a 320-wide frame of indexes.
Picture crop(const std::uint8_t* frame, int frame_width, int x, int y, int w, int h);

// Each pixel repeated: x by scale, y by scale or, for a 4:3 look of the
// 320 x 200 picture, by scale * 1.2 (rows picked by nearest sampling).
Picture enlarge(const Picture& source, int scale, bool four_by_three);

// Scaled to size x size: each target pixel the area-weighted average of the
// source pixels it covers (an enlargement samples the nearest pixel).
Picture box_to_square(const Picture& source, const std::vector<Rgb>& colours, int size);

// Writes the picture; indexes as a palette PNG, averaged pictures as RGB.
// Returns an empty string, or what went wrong.
std::string write_png(const std::string& path, const Picture& picture, const std::vector<Rgb>& colours);

} // namespace render_frame
