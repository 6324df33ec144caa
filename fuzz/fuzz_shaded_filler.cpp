// The flat-colour filler on arbitrary requests: any corner count, positions,
// shades and colour. It must stay inside its 320 x 200 target (an exact heap
// block, so a stray write is caught) and only change pixels inside the
// corners' bounding box.
#include "render/shaded_filler.h"

#include "fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int W = 320;
constexpr int H = 200;
constexpr std::uint8_t BACKGROUND = 0xA5;

using fuzz_support::check;
using fuzz_support::Reader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kalonde;
    static bool built = false;
    if (!built) {
        shaded::build_shade_table();
        built = true;
    }
    Reader in{data, size};
    ShadedPolygon& p = shaded_filler.request;
    // Mostly 2 to 10 corners, sometimes any count.
    std::uint16_t count = in.u16();
    p.vertex_count = (count & 0x8000) != 0 ? count : static_cast<std::uint16_t>(count % 12);
    for (int k = 0; k < MAX_POLYGON_CORNERS; ++k) {
        p.x[k] = static_cast<std::int16_t>(in.u16());
        p.y[k] = static_cast<std::int16_t>(in.u16());
        p.shade[k] = static_cast<std::int16_t>(in.u16());
    }
    p.colour = static_cast<std::uint8_t>(in.u16());

    auto target = std::make_unique<std::uint8_t[]>(W * H);
    std::memset(target.get(), BACKGROUND, W * H);
    p.target = target.get();
    const ShadedPolygon before = p;
    shaded::fill_shaded_polygon();
    check(before.vertex_count == p.vertex_count && std::memcmp(before.x, p.x, sizeof p.x) == 0 &&
              std::memcmp(before.y, p.y, sizeof p.y) == 0 && std::memcmp(before.shade, p.shade, sizeof p.shade) == 0 &&
              before.target == p.target && before.colour == p.colour,
          "the request record was changed");

    int corners = std::min<int>(p.vertex_count, MAX_POLYGON_CORNERS);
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
