// One complete frame: the board's squares and frame, the discs, the panel,
// composed in the FrameBuffer and copied to the screen.
#pragma once

#include "render/geometry.h"
#include "render/textured_filler.h"

#include <cstddef>
#include <cstdint>

namespace kalonde {

inline constexpr std::size_t FRAME_BYTES = SCREEN_BYTES; // the same layout as the screen
inline constexpr std::size_t BOARD_TEXTURE_BYTES = 51200;
inline constexpr std::size_t FRAME_TEXTURE_BYTES = 25600;

inline constexpr std::int16_t EVEN_SQUARE_SHADE = -512;
inline constexpr std::int16_t ODD_SQUARE_SHADE = 0;
inline constexpr std::int16_t FRAME_SHADE = 768;
inline constexpr std::int16_t DISC_SHADE = 2048;
inline constexpr std::uint8_t COMPUTER_DISC_COLOUR = 208;
inline constexpr std::uint8_t HUMAN_DISC_COLOUR = 224;
inline constexpr std::uint16_t DISC_INTRO_FRAME = 22;

using FrameBuffer = std::uint8_t[FRAME_BYTES];

struct FrameComposition {
    FrameBuffer frame_buffer{};
    // Texture pages of 256 x 256 texels, so that any wrapped coordinate reads
    // inside the page; the sheets fill their first rows, the rest stays 0.
    std::uint8_t BoardTexture[TEXTURE_PAGE_BYTES]{}; // "resource/kal1.dat", 51,200 bytes
    std::uint8_t FrameTexture[TEXTURE_PAGE_BYTES]{}; // "resource/kal2.dat", 25,600 bytes
    std::int16_t tex_u0 = 0, tex_u1 = 0, tex_v0 = 0, tex_v1 = 0;
    const std::uint8_t* texture_page = nullptr;
    std::uint8_t disc_colour = 0;
    std::uint32_t faces_drawn = 0; // board faces passed to the filler in the last frame
};
extern FrameComposition composition;
// Puts the record back as a fresh process has it.
void reset_composition();

void draw_frame();
void clear_frame_buffer();
void present_frame();
void draw_board_face(const QuadFace& face);
void draw_discs();
void draw_disc();
void draw_disc_triangle(const TriangleFace& face);

} // namespace kalonde
