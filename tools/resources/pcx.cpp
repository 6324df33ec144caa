// Run-length PCX writer: version 5, one 8-bit plane, 256-colour palette at
// the end.
#include "resources.h"

namespace resources {
namespace {

constexpr int HEADER_BYTES = 128;
constexpr int MAX_RUN = 63;
constexpr std::uint8_t RUN_FLAG = 0xC0;
constexpr std::uint8_t PALETTE_MARK = 0x0C;

void encode_line(Bytes& out, const std::uint8_t* line, int width)
{
    int x = 0;
    while (x < width) {
        const std::uint8_t value = line[x];
        int run = 1;
        while (x + run < width && run < MAX_RUN && line[x + run] == value)
            ++run;
        // A single byte below C0h stands for itself; anything else needs a
        // run byte in front.
        if (run > 1 || value >= RUN_FLAG)
            out.push_back(static_cast<std::uint8_t>(RUN_FLAG | run));
        out.push_back(value);
        x += run;
    }
}

} // namespace

Bytes encode_pcx(const std::uint8_t* pixels, int width, int height, const std::array<Rgb, 256>& palette8)
{
    Bytes out(HEADER_BYTES, 0);
    out[0] = 0x0A; // manufacturer
    out[1] = 5;    // version: with a 256-colour palette
    out[2] = 1;    // run-length encoding
    out[3] = 8;    // bits per pixel
    auto set16 = [&](int at, int value) {
        out[at] = static_cast<std::uint8_t>(value & 0xFF);
        out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    set16(4, 0);
    set16(6, 0);
    set16(8, width - 1);
    set16(10, height - 1);
    set16(12, 72); // dots per inch
    set16(14, 72);
    out[65] = 1; // planes
    set16(66, width + (width & 1)); // bytes per line, even
    set16(68, 1);                   // colour palette
    set16(70, width);
    set16(72, height);

    Bytes line(width + (width & 1), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            line[x] = pixels[y * width + x];
        encode_line(out, line.data(), static_cast<int>(line.size()));
    }
    out.push_back(PALETTE_MARK);
    for (const Rgb& c : palette8) {
        out.push_back(static_cast<std::uint8_t>(c.r));
        out.push_back(static_cast<std::uint8_t>(c.g));
        out.push_back(static_cast<std::uint8_t>(c.b));
    }
    return out;
}

} // namespace resources
