// The textured filler on arbitrary requests: corner positions, depths,
// texture coordinates and shades. It must write only inside its 320 x 200
// target and read only inside the 65,536-byte texture page (both exact heap
// blocks, so a stray access is caught), and change only pixels inside the
// corners' bounding box.
#include "render/textured_filler.h"

#include "fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Builds one polygon request from the input bytes in the global request record, runs the filler on
// it and judges the result from outside. The record must come back unchanged, and every target
// pixel that no longer holds the background value must lie in the corners' box. The shade table
// and the texture page are made on the first input and kept for later ones, while the target is
// new each time.
constexpr int W = 320;
constexpr int H = 200;
constexpr std::uint8_t BACKGROUND = 0xA5;

using fuzz_support::check;
using fuzz_support::Reader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kalonde;
    static std::unique_ptr<std::uint8_t[]> page;
    if (!page) {
        textured::build_shade_table();
        page = std::make_unique<std::uint8_t[]>(TEXTURE_PAGE_BYTES);
        for (std::size_t i = 0; i < TEXTURE_PAGE_BYTES; ++i) {
            // Neighbouring bytes differ by 37 and each row of 256 is shifted by one: offsets 0, 1
            // and 256 hold 0, 37 and 1.
            page[i] = static_cast<std::uint8_t>(i * 37 + (i >> 8));
        }
    }
    Reader in{data, size};
    TexturedPolygon& p = textured_filler.request;
    std::uint16_t count = in.u16();
    // A count with its top bit set goes through whole; any other is reduced to 0..11, so 25
    // becomes 1.
    p.vertex_count = (count & 0x8000) != 0 ? count : static_cast<std::uint16_t>(count % 12);
    // Every corner slot is filled whatever the count, so none keeps values from an earlier input.
    for (int k = 0; k < MAX_POLYGON_CORNERS; ++k) {
        p.x[k] = static_cast<std::int16_t>(in.u16());
        p.y[k] = static_cast<std::int16_t>(in.u16());
        p.depth[k] = in.u16();
        p.u[k] = in.u16();
        p.v[k] = in.u16();
        p.shade[k] = static_cast<std::int16_t>(in.u16());
    }

    auto target = std::make_unique<std::uint8_t[]>(W * H);
    std::memset(target.get(), BACKGROUND, W * H);
    p.target = target.get();
    p.texture = page.get();
    const TexturedPolygon before = p;
    textured::fill_textured_polygon();
    check(before.vertex_count == p.vertex_count && std::memcmp(before.x, p.x, sizeof p.x) == 0 &&
              std::memcmp(before.y, p.y, sizeof p.y) == 0 && std::memcmp(before.depth, p.depth, sizeof p.depth) == 0 &&
              std::memcmp(before.u, p.u, sizeof p.u) == 0 && std::memcmp(before.v, p.v, sizeof p.v) == 0 &&
              std::memcmp(before.shade, p.shade, sizeof p.shade) == 0 && before.target == p.target &&
              before.texture == p.texture,
          "the request record was changed");

    // The count can exceed the arrays, so the box takes in no more corners than they hold.
    int corners = std::min<int>(p.vertex_count, MAX_POLYGON_CORNERS);
    // With no corners the box stays inside out, and any written pixel fails the check.
    int min_x = 32767, max_x = -32768, min_y = 32767, max_y = -32768;
    for (int k = 0; k < corners; ++k) {
        min_x = std::min<int>(min_x, p.x[k]);
        max_x = std::max<int>(max_x, p.x[k]);
        min_y = std::min<int>(min_y, p.y[k]);
        max_y = std::max<int>(max_y, p.y[k]);
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (target[y * W + x] != BACKGROUND) {
                check(x >= min_x && x <= max_x && y >= min_y && y <= max_y, "pixel outside the polygon's box");
            }
        }
    }
    return 0;
}
