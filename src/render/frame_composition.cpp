// One frame from scratch: the squares far row first, the frame pieces, the
// discs in board order, the panel on top, then the copy to the screen. What
// covers what follows from that order and back-face culling alone.
#include "render/frame_composition.h"

#include "game/board.h"
#include "game/flow_state.h"
#include "platform/platform.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "ui/panel.h"

#include <cstring>

namespace kalonde {

// Builds each frame in an off-screen buffer by turning projected corners into requests for the
// textured and shaded fillers. The board is transformed and projected once, and its faces then
// look up their corners by index in the view record. Discs go through the same vertex arrays one
// at a time, so the board faces must be drawn before the first disc. Texture window, page, disc
// colour and shade base are shared state that the loops set before calling the drawing functions.
FrameComposition composition;

void reset_composition()
{
    // This also zeroes both texture pages and clears the page pointer, so the sheets have to be
    // loaded again before the next frame.
    composition = FrameComposition{};
}

namespace {

constexpr int SQUARES_PER_SIDE = 10;
constexpr int FIRST_FRAME_FACE = 100;
constexpr std::int16_t SQUARE_TEXELS = 20;
constexpr std::int16_t LAST_TEXEL = SQUARE_TEXELS - 1;
constexpr std::int16_t FRAME_FIRST_U = 1840; // face 100 starts at column 1840 mod 256 = 48
// Disc positions are square centres: x runs from -450 to 450 and z from 450 down to -450, inside
// squares that cover -500 to 500.
constexpr std::int16_t DISC_START_X = -450;
constexpr std::int16_t DISC_Y = -50;
constexpr std::int16_t DISC_START_Z = 450;
constexpr std::int16_t DISC_SPACING = 100;
constexpr int LAST_PIXEL_X = SCREEN_WIDTH - 1;
constexpr int LAST_PIXEL_Y = SCREEN_HEIGHT - 1;

// Pixel positions of the corners, or false when one has no projection.
template <int Corners>
bool corner_pixels(const std::uint16_t* index, std::int16_t* x, std::int16_t* y)
{
    for (int k = 0; k < Corners; ++k) {
        const ScreenVertex& s = view.screen_vertices[index[k]];
        if (s.x == INVALID_VERTEX) {
            return false;
        }
        // The marker is tested before this shift, because the shifted value would no longer match
        // it.
        x[k] = static_cast<std::int16_t>(s.x >> SCREEN_FRACTION_BITS);
        y[k] = static_cast<std::int16_t>(s.y >> SCREEN_FRACTION_BITS);
    }
    return true;
}

// True when all corners lie beyond one edge of the screen.
template <int Corners>
bool off_screen(const std::int16_t* x, const std::int16_t* y)
{
    // Each side is tracked separately, so a face with one corner left of the screen and the others
    // above it is still passed on, and the filler's clipping deals with it.
    bool left = true, right = true, above = true, below = true;
    for (int k = 0; k < Corners; ++k) {
        left = left && x[k] < 0;
        right = right && x[k] > LAST_PIXEL_X;
        above = above && y[k] < 0;
        below = below && y[k] > LAST_PIXEL_Y;
    }
    return left || right || above || below;
}

// Corners 0, 1, 2 run clockwise on the screen (y grows downward); a face
// seen edge-on is dropped too.
bool faces_viewer(const std::uint16_t* index)
{
    const ScreenVertex& p0 = view.screen_vertices[index[0]];
    const ScreenVertex& p1 = view.screen_vertices[index[1]];
    const ScreenVertex& p2 = view.screen_vertices[index[2]];
    // For corners (0,0), (10,0), (10,10) this gives -10 * 10 - 0 * 0 = -100, so the face is
    // visible. The products are taken in 64 bits because fixed-point differences multiplied
    // together can exceed 32.
    std::int64_t cross = (std::int64_t{p0.x} - p1.x) * (std::int64_t{p2.y} - p1.y) -
                         (std::int64_t{p2.x} - p1.x) * (std::int64_t{p0.y} - p1.y);
    return cross < 0;
}

std::int16_t light_corner(const std::uint16_t* index, int count, int k)
{
    // Neighbours wrap round the outline: corner 0 of a quad is lit from corners 3, 0 and 1.
    int before = k == 0 ? count - 1 : k - 1;
    int after = k == count - 1 ? 0 : k + 1;
    return corner_light(view.view_vertices[index[before]], view.view_vertices[index[k]],
                        view.view_vertices[index[after]]);
}

void draw_squares()
{
    composition.tex_v0 = 0;
    composition.tex_v1 = LAST_TEXEL;
    composition.texture_page = composition.BoardTexture;
    for (int r = 0; r < SQUARES_PER_SIDE; ++r) {
        composition.tex_u0 = 0;
        composition.tex_u1 = LAST_TEXEL;
        for (int c = 0; c < SQUARES_PER_SIDE; ++c) {
            // Neighbouring squares differ in the parity of r + c, which gives the checkerboard its
            // two shades.
            set_shade_base((r + c) % 2 == 0 ? EVEN_SQUARE_SHADE : ODD_SQUARE_SHADE);
            // The index relies on build_board_faces storing the squares first, row by row. Row 3,
            // column 4 is face 34 and takes texels u 80..99, v 60..79.
            draw_board_face(geometry.board_faces[SQUARES_PER_SIDE * r + c]);
            composition.tex_u0 = static_cast<std::int16_t>(composition.tex_u0 + SQUARE_TEXELS);
            composition.tex_u1 = static_cast<std::int16_t>(composition.tex_u1 + SQUARE_TEXELS);
        }
        composition.tex_v0 = static_cast<std::int16_t>(composition.tex_v0 + SQUARE_TEXELS);
        composition.tex_v1 = static_cast<std::int16_t>(composition.tex_v1 + SQUARE_TEXELS);
    }
}

// The frame pieces walk backward through the strip, 20 texels at a time.
void draw_frame_pieces()
{
    composition.tex_u0 = FRAME_FIRST_U;
    composition.tex_u1 = FRAME_FIRST_U + LAST_TEXEL;
    composition.tex_v0 = 0;
    composition.tex_v1 = LAST_TEXEL;
    composition.texture_page = composition.FrameTexture;
    set_shade_base(FRAME_SHADE);
    for (int f = FIRST_FRAME_FACE; f < BOARD_FACE_COUNT; ++f) {
        draw_board_face(geometry.board_faces[f]);
        // The 92 frame faces use up the start value exactly: face 191, the last, is drawn with u
        // 20..39, so u never goes negative while drawing.
        composition.tex_u0 = static_cast<std::int16_t>(composition.tex_u0 - SQUARE_TEXELS);
        composition.tex_u1 = static_cast<std::int16_t>(composition.tex_u1 - SQUARE_TEXELS);
    }
}

} // namespace

void draw_frame()
{
    clear_frame_buffer();
    composition.faces_drawn = 0;
    transform_board();
    project_board();
    // The board's screen positions are saved here because project_disc later overwrites entries of
    // screen_vertices.
    std::memcpy(view.projected_board, view.screen_vertices, sizeof(view.projected_board));
    draw_squares();
    draw_frame_pieces();
    draw_discs();
    draw_panel_into(composition.frame_buffer);
    present_frame();
}

void clear_frame_buffer()
{
    std::memset(composition.frame_buffer, 0, FRAME_BYTES);
}

void present_frame()
{
    std::memcpy(platform::screen_memory(), composition.frame_buffer, FRAME_BYTES);
}

void draw_board_face(const QuadFace& face)
{
    TexturedPolygon& p = textured_filler.request;
    const std::uint16_t* index = face.corner;
    // The order matters: corner_pixels fills the positions that off_screen reads. A rejected face
    // leaves stale corners in the shared request, which the next accepted face overwrites.
    if (!corner_pixels<4>(index, p.x, p.y) || off_screen<4>(p.x, p.y) || !faces_viewer(index)) {
        return;
    }
    // Texture corners follow the winding of the face: (u0,v0), (u1,v0), (u1,v1), (u0,v1).
    const std::uint16_t u[4] = {static_cast<std::uint16_t>(composition.tex_u0),
                                static_cast<std::uint16_t>(composition.tex_u1),
                                static_cast<std::uint16_t>(composition.tex_u1),
                                static_cast<std::uint16_t>(composition.tex_u0)};
    const std::uint16_t v[4] = {static_cast<std::uint16_t>(composition.tex_v0),
                                static_cast<std::uint16_t>(composition.tex_v0),
                                static_cast<std::uint16_t>(composition.tex_v1),
                                static_cast<std::uint16_t>(composition.tex_v1)};
    for (int k = 0; k < 4; ++k) {
        p.u[k] = u[k];
        p.v[k] = v[k];
        p.depth[k] = static_cast<std::uint16_t>(view.view_vertices[index[k]].z >> VIEW_FRACTION_BITS);
    }
    for (int k : {1, 2, 3, 0}) {
        p.shade[k] = light_corner(index, 4, k);
    }
    p.vertex_count = 4;
    p.target = composition.frame_buffer;
    p.texture = composition.texture_page;
    ++composition.faces_drawn;
    textured::fill_textured_polygon();
}

void draw_discs()
{
    if (flow.intro_frame < DISC_INTRO_FRAME) {
        return;
    }
    std::int16_t z = DISC_START_Z;
    for (int r = 0; r < SQUARES_PER_SIDE; ++r) {
        std::int16_t x = DISC_START_X;
        for (int c = 0; c < SQUARES_PER_SIDE; ++c) {
            std::uint8_t cell = rules.board[SQUARES_PER_SIDE * r + c];
            if (cell != Empty) {
                // Any cell that is neither empty nor a computer disc gets the human colour.
                composition.disc_colour = cell == ComputerDisc ? COMPUTER_DISC_COLOUR : HUMAN_DISC_COLOUR;
                set_disc_offset(x, DISC_Y, z);
                draw_disc();
            }
            x = static_cast<std::int16_t>(x + DISC_SPACING);
        }
        z = static_cast<std::int16_t>(z - DISC_SPACING);
    }
}

void draw_disc()
{
    // Every disc reuses the one model, so its vertices must be transformed and projected again
    // after each new offset, before any triangle reads them.
    transform_disc();
    project_disc();
    for (const TriangleFace& face : geometry.disc_triangles) {
        set_shade_base(DISC_SHADE);
        draw_disc_triangle(face);
    }
}

void draw_disc_triangle(const TriangleFace& face)
{
    const std::uint16_t* index = face.corner;
    // A corner outside the disc model would read another model's vertex.
    for (std::uint16_t corner : face.corner) {
        if (corner >= DISC_VERTEX_COUNT) {
            return;
        }
    }
    ShadedPolygon& p = shaded_filler.request;
    if (!corner_pixels<3>(index, p.x, p.y) || off_screen<3>(p.x, p.y) || !faces_viewer(index)) {
        return;
    }
    for (int k : {1, 2, 0}) {
        p.shade[k] = light_corner(index, 3, k);
    }
    p.vertex_count = 3;
    p.target = composition.frame_buffer;
    p.colour = composition.disc_colour;
    shaded::fill_shaded_polygon();
}

} // namespace kalonde
