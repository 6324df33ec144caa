// Gouraud-shaded, dithered polygons of one colour.
#pragma once

#include "render/shade_table.h"
#include "shared_constants.h"

#include <cstdint>

namespace kalonde {

inline constexpr int MAX_POLYGON_CORNERS = 10;

struct ShadedPolygon {
    std::uint16_t vertex_count = 0;
    std::int16_t x[MAX_POLYGON_CORNERS]{};
    std::int16_t y[MAX_POLYGON_CORNERS]{};
    std::int16_t shade[MAX_POLYGON_CORNERS]{};
    std::uint8_t* target = nullptr; // SCREEN_WIDTH x SCREEN_HEIGHT bytes
    std::uint8_t colour = 0;
};

struct ShadedSpan {
    std::int16_t left_x, right_x;
    std::int16_t left_shade, right_shade;
};

struct ShadedFiller {
    ShadedPolygon request;
    ShadeTable shade_table{};
    ShadedSpan span_table[SCREEN_HEIGHT]{};
    std::uint8_t dither_phase = 0;
    std::int16_t clip_left = 0, clip_right = SCREEN_WIDTH - 1, clip_top = 0, clip_bottom = SCREEN_HEIGHT - 1;
};
extern ShadedFiller shaded_filler;
// Puts the record back as a fresh process has it.
void reset_shaded_filler();

namespace shaded {
void build_shade_table();
void fill_shaded_polygon();
} // namespace shaded

} // namespace kalonde
