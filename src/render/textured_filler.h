// Textured, shaded polygons with the quadratic perspective fit.
#pragma once

#include "render/shade_table.h"
#include "render/shaded_filler.h"
#include "shared_constants.h"

#include <cstddef>
#include <cstdint>

namespace kalonde {

inline constexpr std::size_t TEXTURE_PAGE_BYTES = 65536; // 256 x 256 texels

struct TexturedPolygon {
    std::uint16_t vertex_count = 0;
    std::int16_t x[MAX_POLYGON_CORNERS]{};
    std::int16_t y[MAX_POLYGON_CORNERS]{};
    std::uint16_t depth[MAX_POLYGON_CORNERS]{};
    std::uint16_t u[MAX_POLYGON_CORNERS]{};
    std::uint16_t v[MAX_POLYGON_CORNERS]{};
    std::int16_t shade[MAX_POLYGON_CORNERS]{};
    std::uint8_t* target = nullptr;        // SCREEN_WIDTH x SCREEN_HEIGHT bytes
    const std::uint8_t* texture = nullptr; // a whole page of 256 x 256 texels
};

struct TexturedSpan {
    std::int16_t left_x, right_x;
    std::uint32_t left_u, right_u;         // 8.24
    std::uint32_t left_v, right_v;         // 8.24
    std::uint32_t left_depth, right_depth; // 16.16
    std::int16_t left_shade, right_shade;
};

struct PerspectiveFit {
    std::int32_t c = 0, d = 0;
};
// C and D of the quadratic through start, the perspective middle and end;
// both 0 when a division would fail.
PerspectiveFit fit_perspective_step(std::int32_t b, std::uint32_t n, std::uint32_t z0, std::uint32_t z1);

struct TexturedFiller {
    TexturedPolygon request;
    ShadeTable shade_table{};
    TexturedSpan span_table[SCREEN_HEIGHT]{};
    std::uint8_t dither_phase = 0;
    std::int16_t clip_left = 0, clip_right = SCREEN_WIDTH - 1, clip_top = 0, clip_bottom = SCREEN_HEIGHT - 1;
};
extern TexturedFiller textured_filler;
// Puts the record back as a fresh process has it.
void reset_textured_filler();

namespace textured {
void build_shade_table();
void fill_textured_polygon();
} // namespace textured

} // namespace kalonde
