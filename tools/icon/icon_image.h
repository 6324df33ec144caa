// Turning a frame of the game into a square RGBA icon: the part of the
// picture to keep, scaling by area coverage, and writing PNG and icon files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Straight (not premultiplied) 8-bit RGBA, row-major.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Expands a 6-bit colour register value (0..63) to 8 bits (0..255).
std::uint8_t expand_six_bits(std::uint8_t value);

// The smallest rectangle that holds every pixel where covered is non-zero;
// width 0 when there is none.
Rect covered_bounds(const std::uint8_t* covered, int width, int height);

// A square of the given rectangle's larger side, centred on it.
Rect square_around(const Rect& r);

// The part of an indexed picture inside the rectangle (which may reach past
// its edges) as RGBA: covered pixels take their palette colour (768 bytes of
// 6-bit values), the rest is transparent.
Image crop_indexed(const std::uint8_t* pixels, const std::uint8_t* covered, int width, int height,
                   const std::uint8_t* palette, const Rect& r);

// Scales to size x size; each output pixel averages the source area it
// covers, weighting colours by their opacity so transparent pixels do not
// darken the edges.
Image resample(const Image& source, int size);

// Writes an 8-bit RGBA PNG. On failure returns false and says why.
bool write_png(const std::string& path, const Image& image, std::string& error);

// Writes an indexed PNG of at most 256 colours, a fraction of the size of
// RGBA: an image of at most 255 colours keeps them exactly (index 0 is the
// transparent colour); for a larger one its colours, grouped by each
// channel's top bits, are cut into 255 by the median cut, and every pixel
// takes the nearest of them. On failure returns false and says why.
bool write_palette_png(const std::string& path, const Image& image, std::string& error);

// The PNG form of an image, in memory. On failure returns false and says why.
bool encode_png(const Image& image, std::vector<std::uint8_t>& out, std::string& error);

// Writes a Windows icon file holding each image (at most 256 x 256) as PNG,
// the form icons take since Windows Vista. On failure returns false and
// says why.
bool write_ico(const std::string& path, const std::vector<Image>& images, std::string& error);

} // namespace icon
