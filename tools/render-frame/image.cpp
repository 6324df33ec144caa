/*
 * Cuts a rectangle of palette indexes out of a frame, scales it and saves it as a PNG. A cropped
 * picture can be enlarged, which repeats pixels and keeps the indexes, or averaged into a square,
 * which mixes colours and so yields RGB values instead. The picture itself carries that
 * difference: once its rgb vector is filled it counts as averaged, and the writer chooses the PNG
 * colour type by this. Averaging and writing both need the 8-bit colour table made from the DAC
 * levels. Nothing is kept between calls.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace render_frame {

namespace {

constexpr unsigned DAC_MAX = 63;
constexpr double FOUR_BY_THREE_STRETCH = 1.2; // 320 x 200 shown as 320 x 240

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::vector<Rgb> palette_colours(const std::uint8_t dac[768])
{
    auto expand = [](std::uint8_t level) {
        unsigned v = level & DAC_MAX;
        // Adding half the divisor rounds to the nearest level: 32 gives (8160 + 31) / 63 = 130,
        // and 63 gives 255.
        return static_cast<std::uint8_t>((v * 255 + DAC_MAX / 2) / DAC_MAX);
    };
    std::vector<Rgb> colours(256);
    for (int i = 0; i < 256; ++i) {
        colours[i] = {expand(dac[3 * i]), expand(dac[3 * i + 1]), expand(dac[3 * i + 2])};
    }
    return colours;
}

// The rectangle must lie inside the frame, since the indexes are read without a range test.
Picture crop(const std::uint8_t* frame, int frame_width, int x, int y, int w, int h)
{
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.indexes.reserve(static_cast<std::size_t>(w) * h);
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            picture.indexes.push_back(frame[row * frame_width + column]);
        }
    }
    return picture;
}

Picture enlarge(const Picture& source, int scale, bool four_by_three)
{
    Picture picture;
    picture.width = source.width * scale;
    double y_scale = four_by_three ? scale * FOUR_BY_THREE_STRETCH : scale;
    picture.height = static_cast<int>(std::lround(source.height * y_scale));
    picture.indexes.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // Samples at the middle of the target row. At scale 2 with the 4:3 stretch, y_scale is
        // 2.4: rows 0 and 1 come from source row 0, rows 2 to 4 from row 1. The limit keeps
        // rounding from going past the last row.
        int from_y = std::min(source.height - 1, static_cast<int>((y + 0.5) / y_scale));
        for (int x = 0; x < picture.width; ++x) {
            picture.indexes.push_back(source.indexes[from_y * source.width + x / scale]);
        }
    }
    return picture;
}

// Takes a picture of indexes. The axes have their own ratios, so a source that is not square is
// stretched to fit.
Picture box_to_square(const Picture& source, const std::vector<Rgb>& colours, int size)
{
    Picture picture;
    picture.width = size;
    picture.height = size;
    picture.rgb.reserve(static_cast<std::size_t>(size) * size);
    const double sx = static_cast<double>(source.width) / size;
    const double sy = static_cast<double>(source.height) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The footprint of the target pixel in source pixels.
            double x0 = x * sx, x1 = (x + 1) * sx;
            double y0 = y * sy, y1 = (y + 1) * sy;
            double r = 0, g = 0, b = 0, total = 0;
            for (int v = static_cast<int>(y0); v < source.height && v < y1; ++v) {
                // The part of source row v inside the footprint. From 3 rows to 2, the ratio is
                // 1.5: target row 0 takes row 0 with weight 1 and row 1 with 0.5.
                double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
                for (int u = static_cast<int>(x0); u < source.width && u < x1; ++u) {
                    double wx = std::min<double>(u + 1, x1) - std::max<double>(u, x0);
                    double weight = wx * wy;
                    const Rgb& c = colours[source.indexes[v * source.width + u]];
                    r += c.r * weight;
                    g += c.g * weight;
                    b += c.b * weight;
                    total += weight;
                }
            }
            auto channel = [total](double sum) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(sum / total), 0L, 255L));
            };
            picture.rgb.push_back({channel(r), channel(g), channel(b)});
        }
    }
    return picture;
}

std::string write_png(const std::string& path, const Picture& picture, const std::vector<Rgb>& colours)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return "cannot create " + path;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Also reached when png itself is null, which the destroy call accepts.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return "cannot set up the PNG writer";
    }
    // Everything the writer needs is prepared before the error return point,
    // so that nothing changes between it and a failing libpng call.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    std::vector<std::uint8_t> packed;
    const int channels = picture.averaged() ? 3 : 1;
    if (picture.averaged()) {
        packed.reserve(picture.rgb.size() * 3);
        for (const Rgb& c : picture.rgb) {
            packed.insert(packed.end(), {c.r, c.g, c.b});
        }
    } else {
        packed = picture.indexes;
    }
    for (int y = 0; y < picture.height; ++y) {
        // The rows point into packed, so it must not grow or move after this.
        rows[y] = packed.data() + static_cast<std::size_t>(y) * picture.width * channels;
    }
    png_color entries[256];
    for (int i = 0; i < 256; ++i) {
        entries[i] = {colours[i].r, colours[i].g, colours[i].b};
    }
    // setjmp returns 0 at first. A libpng call that fails below jumps back here with another
    // value; the structures are then freed, and the file closes as the function returns.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "cannot write " + path;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, picture.width, picture.height, 8,
                 picture.averaged() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette PNG must have its colours set before the info is written; an RGB one needs none.
    if (!picture.averaged()) {
        png_set_PLTE(png, info, entries, 256);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes may still be in the stdio buffer, and the closer ignores the result of fclose, so a
    // full disk has to be noticed here.
    if (std::fflush(file.get()) != 0) {
        return "cannot write " + path;
    }
    return {};
}

} // namespace render_frame
