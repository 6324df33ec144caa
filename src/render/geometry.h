// The scene's fixed geometry: the board slab with its frame, built at
// start-up, and the disc model loaded from the data files.
#pragma once

#include <cstdint>

namespace kalonde {

struct ModelVertex {
    std::int16_t x, y, z;
};
struct QuadFace {
    std::uint16_t corner[4];
};
struct TriangleFace {
    std::uint16_t corner[3];
};
static_assert(sizeof(ModelVertex) == 6 && sizeof(TriangleFace) == 6);

inline constexpr int GRID_SIZE = 11;
inline constexpr int RING_SIZE = 48;
inline constexpr int BOARD_VERTEX_COUNT = 217;
inline constexpr int BOARD_FACE_COUNT = 192;
inline constexpr int DISC_VERTEX_COUNT = 33;
inline constexpr int DISC_TRIANGLE_COUNT = 48;

struct SceneGeometry {
    ModelVertex board_vertices[BOARD_VERTEX_COUNT]{};
    int board_vertex_total = 0; // how many build_* have appended
    QuadFace board_faces[BOARD_FACE_COUNT]{};
    ModelVertex disc_vertices[DISC_VERTEX_COUNT]{};   // "resource/kal5.dat"
    TriangleFace disc_triangles[DISC_TRIANGLE_COUNT]{}; // "resource/kal6.dat"
};
extern SceneGeometry geometry;
// Puts the record back as a fresh process has it.
void reset_geometry();

void build_board_vertices();
void build_frame_ring(std::int16_t y);
void build_board_faces();

} // namespace kalonde
