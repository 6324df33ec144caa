// The board slab: a grid of 11 x 11 vertices on the top surface, two rings of
// 48 vertices around its outer edge (top and bottom), and the quads of the
// squares, the frame top and the frame sides, all wound clockwise seen from
// outside the slab.
#include "render/geometry.h"

namespace kalonde {

SceneGeometry geometry;

void reset_geometry()
{
    geometry = SceneGeometry{};
}

namespace {

constexpr std::int16_t SQUARE_SIZE = 100;
constexpr std::int16_t HALF_SQUARE = 50;
constexpr std::int16_t GRID_EDGE = 500;  // the squares cover -500..500
constexpr std::int16_t BOARD_EDGE = 550; // the frame's outer edge
constexpr std::int16_t TOP_Y = -50;
constexpr std::int16_t BOTTOM_Y = 50;
constexpr int GRID_VERTEX_COUNT = GRID_SIZE * GRID_SIZE;
constexpr int UPPER_RING = GRID_VERTEX_COUNT;             // 121
constexpr int LOWER_RING = GRID_VERTEX_COUNT + RING_SIZE; // 169
constexpr int RUN_LENGTH = RING_SIZE / 4;                 // 12 vertices per side
constexpr int BOARD_SQUARES = GRID_SIZE - 1;              // squares per row

void append_vertex(std::int16_t x, std::int16_t y, std::int16_t z)
{
    if (geometry.board_vertex_total < BOARD_VERTEX_COUNT) {
        geometry.board_vertices[geometry.board_vertex_total++] = {x, y, z};
    }
}

std::uint16_t grid(int row, int column)
{
    return static_cast<std::uint16_t>(GRID_SIZE * row + column);
}

std::uint16_t upper(int k)
{
    return static_cast<std::uint16_t>(UPPER_RING + k % RING_SIZE);
}

std::uint16_t lower(int k)
{
    return static_cast<std::uint16_t>(LOWER_RING + k % RING_SIZE);
}

} // namespace

void build_board_vertices()
{
    geometry.board_vertex_total = 0;
    for (int r = 0; r < GRID_SIZE; ++r) {
        for (int c = 0; c < GRID_SIZE; ++c) {
            append_vertex(static_cast<std::int16_t>(-GRID_EDGE + SQUARE_SIZE * c), TOP_Y,
                          static_cast<std::int16_t>(GRID_EDGE - SQUARE_SIZE * r));
        }
    }
    build_frame_ring(TOP_Y);
    build_frame_ring(BOTTOM_Y);
}

void build_frame_ring(std::int16_t y)
{
    if (geometry.board_vertex_total + RING_SIZE > BOARD_VERTEX_COUNT) {
        return;
    }
    // Four runs, one per side, each stepping by 100 and ending with a step of
    // 50 onto the board's corner; (dx, dz) is the direction of the run.
    struct Run {
        int x, z, dx, dz;
    };
    constexpr Run runs[4] = {
        {-GRID_EDGE, BOARD_EDGE, 1, 0},
        {BOARD_EDGE, GRID_EDGE, 0, -1},
        {GRID_EDGE, -BOARD_EDGE, -1, 0},
        {-BOARD_EDGE, -GRID_EDGE, 0, 1},
    };
    for (const Run& run : runs) {
        int x = run.x;
        int z = run.z;
        for (int i = 0; i < RUN_LENGTH; ++i) {
            append_vertex(static_cast<std::int16_t>(x), y, static_cast<std::int16_t>(z));
            int step = i == RUN_LENGTH - 2 ? HALF_SQUARE : SQUARE_SIZE;
            x += run.dx * step;
            z += run.dz * step;
        }
    }
}

void build_board_faces()
{
    int f = 0;
    auto quad = [&f](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        geometry.board_faces[f++] = {{a, b, c, d}};
    };
    // Squares, row by row.
    for (int r = 0; r < BOARD_SQUARES; ++r) {
        for (int c = 0; c < BOARD_SQUARES; ++c) {
            quad(grid(r, c), grid(r, c + 1), grid(r + 1, c + 1), grid(r + 1, c));
        }
    }
    // Frame top, going round the board: along row 0, the corner, down
    // column 9, the corner, back along row 9, the corner, up column 0, the
    // corner.
    for (int j = 0; j < BOARD_SQUARES; ++j) {
        quad(upper(j), upper(j + 1), grid(0, j + 1), grid(0, j));
    }
    quad(upper(10), upper(11), upper(12), grid(0, 10));
    for (int j = 0; j < BOARD_SQUARES; ++j) {
        quad(grid(j, 10), upper(12 + j), upper(13 + j), grid(j + 1, 10));
    }
    quad(grid(10, 10), upper(22), upper(23), upper(24));
    for (int j = 0; j < BOARD_SQUARES; ++j) {
        quad(grid(10, 9 - j), grid(10, 10 - j), upper(24 + j), upper(25 + j));
    }
    quad(upper(36), grid(10, 0), upper(34), upper(35));
    for (int j = 0; j < BOARD_SQUARES; ++j) {
        quad(grid(10 - j, 0), upper(36 + j), upper(37 + j), grid(9 - j, 0));
    }
    quad(upper(47), upper(0), grid(0, 0), upper(46));
    // Frame sides: the piece that closes the ring, then ring positions 0..46.
    quad(upper(0), upper(47), lower(47), lower(0));
    for (int k = 0; k < RING_SIZE - 1; ++k) {
        // Positions 0..10 and 23..34 start pieces of the z = +-550 sides,
        // 11..22 and 35..46 pieces of the x = +-550 sides.
        bool along_z = k <= 10 || (k >= 23 && k <= 34);
        if (along_z) {
            quad(upper(k + 1), upper(k), lower(k), lower(k + 1));
        } else {
            quad(upper(k), lower(k), lower(k + 1), upper(k + 1));
        }
    }
}

} // namespace kalonde
