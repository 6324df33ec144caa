// The board slab built at start-up: vertex and face order, and the winding
// that back-face culling and the lighting rely on.
#include <gtest/gtest.h>

#include "frame/program_state.h"
#include "render/geometry.h"

#include <array>
#include <cstdint>

namespace {

using namespace kalonde;

// The slab lives in the program-wide geometry record, not in the fixture, so each test rebuilds it
// and does not depend on what an earlier test left.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_program_state();
        build_board_vertices();
        build_board_faces();
    }
};

TEST_F(Geometry, VerticesAndFacesLieInTheirOrder)
{
    struct VertexCase {
        int index, x, y, z;
    };
    // Indices 0 to 120 are the grid, eleven to a row, 121 to 168 the outer ring at the top, and
    // 169 to 216 the same ring underneath. Top is y -50, so vertex 216 repeats 168 with y 50.
    for (const VertexCase& c : {VertexCase{0, -500, -50, 500}, VertexCase{120, 500, -50, -500},
                                VertexCase{121, -500, -50, 550}, VertexCase{132, 550, -50, 550},
                                VertexCase{133, 550, -50, 500}, VertexCase{156, -550, -50, -550},
                                VertexCase{168, -550, -50, 550}, VertexCase{216, -550, 50, 550}}) {
        const ModelVertex& v = geometry.board_vertices[c.index];
        EXPECT_EQ(v.x, c.x) << c.index;
        EXPECT_EQ(v.y, c.y) << c.index;
        EXPECT_EQ(v.z, c.z) << c.index;
    }
    EXPECT_EQ(geometry.board_vertex_total, BOARD_VERTEX_COUNT);

    struct FaceCase {
        int face;
        std::array<int, 4> corners;
    };
    // Faces 0 to 99 are the squares: 99 is row 9, column 9, so its first corner is 9 * 11 + 9 =
    // 108. Face 144 joins ring positions 0 and 47, closing the loop.
    for (const FaceCase& c : {FaceCase{0, {0, 1, 12, 11}}, FaceCase{99, {108, 109, 120, 119}},
                              FaceCase{110, {131, 132, 133, 10}}, FaceCase{132, {157, 110, 155, 156}},
                              FaceCase{143, {168, 121, 0, 167}}, FaceCase{144, {121, 168, 216, 169}},
                              FaceCase{191, {167, 215, 216, 168}}}) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(geometry.board_faces[c.face].corner[k], c.corners[k]) << "face " << c.face;
        }
    }
}

TEST_F(Geometry, EveryFaceIsWoundOutward)
{
    // (P - Q) x (R - Q) of every three consecutive corners points away from
    // the slab's centre, and each ring position starts and ends side pieces.
    int ring_uses[RING_SIZE] = {};
    for (int f = 0; f < BOARD_FACE_COUNT; ++f) {
        const QuadFace& face = geometry.board_faces[f];
        for (int k = 0; k < 4; ++k) {
            const ModelVertex& p = geometry.board_vertices[face.corner[k]];
            const ModelVertex& q = geometry.board_vertices[face.corner[(k + 1) % 4]];
            const ModelVertex& r = geometry.board_vertices[face.corner[(k + 2) % 4]];
            long ax = p.x - q.x, ay = p.y - q.y, az = p.z - q.z;
            long bx = r.x - q.x, by = r.y - q.y, bz = r.z - q.z;
            long nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            // The origin is the slab's centre, so an outward normal has a positive product with a
            // point of its face. For face 0, corner 0, the normal (0, -10000, 0) times (-400, -50,
            // 500) gives 500000. Zero fails too, which catches collapsed corners.
            ASSERT_GT(nx * q.x + ny * q.y + nz * q.z, 0) << "face " << f << " corner " << k;
        }
        // The 48 side pieces have two lower corners each, 96 uses for 48 positions; a gap or a
        // doubled piece upsets the count of two.
        if (f >= 144) {
            for (std::uint16_t corner : face.corner) {
                if (corner >= 169) {
                    ++ring_uses[corner - 169];
                }
            }
        }
    }
    for (int k = 0; k < RING_SIZE; ++k) {
        EXPECT_EQ(ring_uses[k], 2) << "ring position " << k;
    }
}

} // namespace
