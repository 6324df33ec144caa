// Cropping, area-coverage scaling and PNG output for the icon.
#include "icon_image.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace icon {

namespace {

constexpr int CHANNELS = 4;
// Place of the opacity byte in a pixel. As the colours come before it, it also serves as their
// count in resample.
constexpr int ALPHA = 3;
constexpr int OPAQUE = 255;

// How much of each source cell [i, i + 1) the output cell [o * step,
// (o + 1) * step) covers.
struct Span {
    // weights[k] belongs to source cell first + k.
    int first = 0;
    std::vector<double> weights;
};

// Works on one axis; size must be above 0. From 5 cells to 2 the step is 2.5: output 0 gets cells
// 0 to 2 with weights 1, 1, 0.5, and output 1 gets cells 2 to 4 with 0.5, 1, 1. When enlarging,
// the step is below 1 and an output cell may lie within a single source cell.
std::vector<Span> spans(int source_size, int size)
{
    const double step = static_cast<double>(source_size) / size;
    std::vector<Span> result(static_cast<std::size_t>(size));
    for (int o = 0; o < size; ++o) {
        const double begin = o * step;
        // Rounding can put the last product slightly above source_size; without the limit the loop
        // would add a cell past the end.
        const double end = std::min<double>(source_size, (o + 1) * step);
        Span& span = result[static_cast<std::size_t>(o)];
        span.first = static_cast<int>(std::floor(begin));
        for (int i = span.first; i < end; ++i) {
            span.weights.push_back(std::min<double>(end, i + 1) - std::max<double>(begin, i));
        }
    }
    return result;
}

std::uint8_t to_byte(double value)
{
    // std::clamp needs all three arguments of one type, and lround gives a long.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, static_cast<long>(OPAQUE)));
}

} // namespace

std::uint8_t expand_six_bits(std::uint8_t value)
{
    const unsigned v = value & 63u;
    // The top two bits are repeated at the bottom, so that the range is filled: 63 gives 252 + 3 =
    // 255, 32 gives 128 + 2 = 130, and 0 stays 0.
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

Rect covered_bounds(const std::uint8_t* covered, int width, int height)
{
    // The limits start crossed over, so the first covered pixel sets all four. right stays -1 when
    // there is none.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (covered[y * width + x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    // Both ends are included, hence the + 1: columns 3 to 7 are 5 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

Rect square_around(const Rect& r)
{
    const int side = std::max(r.width, r.height);
    // The origin may become negative: a 10 x 6 rectangle at 0, 0 gives a square of side 10 at 0,
    // -2. When the difference is odd, the extra row or column falls at the bottom or right.
    return {r.x - (side - r.width) / 2, r.y - (side - r.height) / 2, side, side};
}

Image crop_indexed(const std::uint8_t* pixels, const std::uint8_t* covered, int width, int height,
                   const std::uint8_t* palette, const Rect& r)
{
    // The vector starts out all zero, so a pixel skipped below is already fully transparent.
    Image image{r.width, r.height, std::vector<std::uint8_t>(static_cast<std::size_t>(r.width) * r.height * CHANNELS)};
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const int sx = r.x + x;
            const int sy = r.y + y;
            // The range tests must stay ahead of the look into covered, because the rectangle may
            // reach outside the picture.
            if (sx < 0 || sy < 0 || sx >= width || sy >= height || covered[sy * width + sx] == 0) {
                continue; // left transparent
            }
            const std::uint8_t* colour = palette + 3 * pixels[sy * width + sx];
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * r.width + x) * CHANNELS];
            out[0] = expand_six_bits(colour[0]);
            out[1] = expand_six_bits(colour[1]);
            out[2] = expand_six_bits(colour[2]);
            out[ALPHA] = OPAQUE;
        }
    }
    return image;
}

Image resample(const Image& source, int size)
{
    Image image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * CHANNELS)};
    // An empty source has no cells to average, so the result stays fully transparent.
    if (source.width <= 0 || source.height <= 0) {
        return image;
    }
    // The two axes are independent, so the spans are worked out once for each, and a source
    // pixel's weight is the product of its row's and column's weights.
    const std::vector<Span> columns = spans(source.width, size);
    const std::vector<Span> rows = spans(source.height, size);
    for (int oy = 0; oy < size; ++oy) {
        const Span& row = rows[static_cast<std::size_t>(oy)];
        for (int ox = 0; ox < size; ++ox) {
            const Span& column = columns[static_cast<std::size_t>(ox)];
            double sum[CHANNELS] = {};
            double area = 0;
            for (std::size_t j = 0; j < row.weights.size(); ++j) {
                const int sy = row.first + static_cast<int>(j);
                for (std::size_t i = 0; i < column.weights.size(); ++i) {
                    const int sx = column.first + static_cast<int>(i);
                    const double w = row.weights[j] * column.weights[i];
                    const std::uint8_t* p =
                        &source.rgba[(static_cast<std::size_t>(sy) * source.width + sx) * CHANNELS];
                    // Colours are summed by area times opacity and later divided by the summed
                    // opacity. If half the area is opaque with red 200 and half is transparent,
                    // red stays 200 and the opacity becomes 127.5, rounded to 128.
                    const double alpha = p[ALPHA] * w;
                    sum[0] += p[0] * alpha;
                    sum[1] += p[1] * alpha;
                    sum[2] += p[2] * alpha;
                    sum[ALPHA] += alpha;
                    area += w;
                }
            }
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(oy) * size + ox) * CHANNELS];
            // Avoids dividing by zero where everything under the pixel is transparent; its colour
            // then stays 0.
            if (sum[ALPHA] > 0) {
                for (int c = 0; c < ALPHA; ++c) {
                    out[c] = to_byte(sum[c] / sum[ALPHA]);
                }
            }
            out[ALPHA] = area > 0 ? to_byte(sum[ALPHA] / area) : 0;
        }
    }
    return image;
}

bool write_png(const std::string& path, const Image& image, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The zeros ask for no conversion to 8 bits and for rows that follow each other without gaps;
    // the null is the colour map, which RGBA does not use.
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

namespace {

constexpr std::size_t PALETTE_COLOURS = 255; // besides the transparent colour at index 0
// The top bits of red, green, blue and alpha that group colours when there
// are too many to keep.
constexpr int GROUP_COLOUR_BITS = 5;
constexpr int GROUP_ALPHA_BITS = 4;

using Colour = std::array<std::uint8_t, CHANNELS>;

std::uint32_t exact_key(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t group_key(const std::uint8_t* p)
{
    const int colour_shift = 8 - GROUP_COLOUR_BITS;
    const int alpha_shift = 8 - GROUP_ALPHA_BITS;
    return static_cast<std::uint32_t>(p[0] >> colour_shift) << (2 * GROUP_COLOUR_BITS + GROUP_ALPHA_BITS) |
           static_cast<std::uint32_t>(p[1] >> colour_shift) << (GROUP_COLOUR_BITS + GROUP_ALPHA_BITS) |
           static_cast<std::uint32_t>(p[2] >> colour_shift) << GROUP_ALPHA_BITS | static_cast<std::uint32_t>(p[3] >> alpha_shift);
}

std::size_t nearest(const std::vector<Colour>& palette, const std::uint8_t* p)
{
    std::size_t best = 1;
    long best_distance = -1;
    for (std::size_t i = 1; i < palette.size(); ++i) {
        long distance = 0;
        for (int c = 0; c < CHANNELS; ++c) {
            const long d = static_cast<long>(palette[i][c]) - p[c];
            distance += d * d;
        }
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// Pixels of one group of colours (or of one box of groups).
struct Group {
    std::size_t count = 0;
    std::array<std::uint64_t, CHANNELS> sum{};

    Colour mean() const
    {
        Colour m{};
        for (int c = 0; c < CHANNELS; ++c) {
            m[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
        return m;
    }
    void add(const Group& other)
    {
        count += other.count;
        for (int c = 0; c < CHANNELS; ++c) {
            sum[c] += other.sum[c];
        }
    }
};

std::map<std::uint32_t, Group> colour_groups(const Image& image)
{
    std::map<std::uint32_t, Group> groups;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.rgba[i * CHANNELS];
        if (p[ALPHA] != 0) {
            Group& g = groups[group_key(p)];
            ++g.count;
            for (int c = 0; c < CHANNELS; ++c) {
                g.sum[c] += p[c];
            }
        }
    }
    return groups;
}

// Median cut: the groups split into up to PALETTE_COLOURS boxes, each time
// the box with the widest spread of one channel at the pixels' median along
// it; a box's colour is its pixels' mean.
std::vector<Group> cut_boxes(const std::map<std::uint32_t, Group>& groups)
{
    struct Entry {
        Colour mean;
        Group group;
    };
    std::vector<Entry> entries;
    for (const auto& [key, g] : groups) {
        entries.push_back({g.mean(), g});
    }
    std::vector<std::pair<std::size_t, std::size_t>> boxes{{0, entries.size()}};
    while (boxes.size() < PALETTE_COLOURS) {
        std::size_t widest = boxes.size();
        int channel = 0;
        int spread = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            for (int c = 0; c < CHANNELS; ++c) {
                int low = 255;
                int high = 0;
                for (std::size_t i = boxes[b].first; i < boxes[b].second; ++i) {
                    low = std::min<int>(low, entries[i].mean[c]);
                    high = std::max<int>(high, entries[i].mean[c]);
                }
                if (high - low > spread) {
                    widest = b;
                    channel = c;
                    spread = high - low;
                }
            }
        }
        if (widest == boxes.size()) {
            break; // every box holds one colour
        }
        const auto [first, last] = boxes[widest];
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first),
                         entries.begin() + static_cast<std::ptrdiff_t>(last),
                         [channel](const Entry& a, const Entry& b) { return a.mean[channel] < b.mean[channel]; });
        std::size_t total = 0;
        for (std::size_t i = first; i < last; ++i) {
            total += entries[i].group.count;
        }
        std::size_t split = first + 1;
        for (std::size_t i = first, seen = 0; i + 1 < last; ++i) {
            seen += entries[i].group.count;
            split = i + 1;
            if (2 * seen >= total) {
                break;
            }
        }
        boxes[widest] = {first, split};
        boxes.emplace_back(split, last);
    }
    std::vector<Group> result;
    for (const auto& [first, last] : boxes) {
        Group box;
        for (std::size_t i = first; i < last; ++i) {
            box.add(entries[i].group);
        }
        result.push_back(box);
    }
    return result;
}

// The palette (index 0 transparent) and each pixel's index.
void quantize(const Image& image, std::vector<Colour>& palette, std::vector<std::uint8_t>& indexes)
{
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    std::map<std::uint32_t, std::size_t> exact;
    for (std::size_t i = 0; i < pixels && exact.size() <= PALETTE_COLOURS; ++i) {
        const std::uint8_t* p = &image.rgba[i * CHANNELS];
        if (p[ALPHA] != 0) {
            exact.emplace(exact_key(p), 0);
        }
    }
    palette.assign(1, Colour{0, 0, 0, 0});
    std::map<std::uint32_t, std::size_t> index_of; // by exact key, or by group key when grouped
    const bool grouped = exact.size() > PALETTE_COLOURS;
    if (!grouped) {
        for (auto& [key, index] : exact) {
            index = palette.size();
            palette.push_back(Colour{static_cast<std::uint8_t>(key >> 24), static_cast<std::uint8_t>(key >> 16),
                                     static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key)});
        }
        index_of = exact;
    } else {
        const std::map<std::uint32_t, Group> groups = colour_groups(image);
        for (const Group& g : cut_boxes(groups)) {
            palette.push_back(g.mean());
        }
        for (const auto& [key, g] : groups) {
            const Colour mean = g.mean();
            index_of[key] = nearest(palette, mean.data());
        }
    }
    indexes.assign(pixels, 0);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.rgba[i * CHANNELS];
        if (p[ALPHA] != 0) {
            indexes[i] = static_cast<std::uint8_t>(index_of[grouped ? group_key(p) : exact_key(p)]);
        }
    }
}

} // namespace

bool write_palette_png(const std::string& path, const Image& image, std::string& error)
{
    std::vector<Colour> palette;
    std::vector<std::uint8_t> indexes;
    quantize(image, palette, indexes);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(palette.size());
    if (png_image_write_to_file(&png, path.c_str(), 0, indexes.data(), 0, palette.data()) == 0) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

// The PNG form of an image, in memory.
bool encode_png(const Image& image, std::vector<std::uint8_t>& out, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only reports the size needed; the second call below does the
    // writing.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr) == 0) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    out.resize(size);
    if (png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr) == 0) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    // The second call sets size to the bytes really written, so the vector is cut to that.
    out.resize(size);
    return true;
}

namespace {

constexpr std::size_t ICO_HEADER_BYTES = 6;
constexpr std::size_t ICO_ENTRY_BYTES = 16;
constexpr int ICO_TYPE = 1;
constexpr int ICO_BITS = 32;
constexpr int ICO_MAX_SIZE = 256; // written as 0 in the entry's byte

// Low byte first, as icon files need, whatever the byte order of the machine: 0x1234 becomes 34
// 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// The file is a header, one entry for each image, then the PNG data. Everything is built in memory
// before the file is opened, so an image that is too large or cannot be encoded leaves an existing
// file untouched.
bool write_ico(const std::string& path, const std::vector<Image>& images, std::string& error)
{
    std::vector<std::vector<std::uint8_t>> pngs(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The entry has one byte for each side, and the remainder taken below would turn 300 into
        // 44.
        if (images[i].width > ICO_MAX_SIZE || images[i].height > ICO_MAX_SIZE) {
            error = "an icon is at most 256 pixels wide";
            return false;
        }
        if (!encode_png(images[i], pngs[i], error)) {
            return false;
        }
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, ICO_TYPE);
    put16(out, static_cast<std::uint32_t>(images.size()));
    // The data starts right after the last entry. Two images of 100 and 200 bytes have their
    // entries end at 6 + 32 = 38, so their offsets are 38 and 138.
    std::size_t offset = ICO_HEADER_BYTES + ICO_ENTRY_BYTES * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].width % ICO_MAX_SIZE));
        out.push_back(static_cast<std::uint8_t>(images[i].height % ICO_MAX_SIZE));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(out, 1); // planes
        put16(out, ICO_BITS);
        put32(out, static_cast<std::uint32_t>(pngs[i].size()));
        put32(out, static_cast<std::uint32_t>(offset));
        offset += pngs[i].size();
    }
    // Must keep the order of the entries, as the offsets were added up in that order.
    for (const auto& png : pngs) {
        out.insert(out.end(), png.begin(), png.end());
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot be written";
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first in the test so that the file is closed after a short write too. Its
    // result counts because buffered bytes may fail to reach the disk only then.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot be written";
        return false;
    }
    return true;
}

} // namespace icon
