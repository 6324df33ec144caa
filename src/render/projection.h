// Rotation by whole-degree angles from tables, translation by the camera and
// perspective projection, all in 16.16 / 24.8 fixed point.
#pragma once

#include "render/geometry.h"
#include "shared_constants.h"

#include <cstdint>

namespace kalonde {

struct ViewVertex {
    std::int32_t x, y, z; // 16.16
};
struct ScreenVertex {
    std::int32_t x, y; // 24.8; x == INVALID_VERTEX: no projection
};

inline constexpr std::int32_t X_SCALE = 307;
inline constexpr std::int32_t Y_SCALE = 256;
inline constexpr std::int32_t CENTRE_X = 160;
inline constexpr std::int32_t CENTRE_Y = 100;
inline constexpr std::int32_t NEAR_LIMIT = 20 * VIEW_ONE;
inline constexpr std::int32_t INVALID_VERTEX = 1000000000;
inline constexpr int ANGLE_TABLE_SIZE = 360;

struct ViewState {
    std::int32_t cos_table[ANGLE_TABLE_SIZE]{}; // "resource/kal4.dat", first half
    std::int32_t sin_table[ANGLE_TABLE_SIZE]{}; // second half
    std::int16_t angle_z = 0, angle_y = 0, angle_x = 0;
    std::int32_t camera_x = 0, camera_y = 0, camera_z = -1400 * VIEW_ONE;
    std::int32_t current_cos = 0, current_sin = 0;
    std::int16_t disc_offset[3]{};
    ViewVertex view_vertices[BOARD_VERTEX_COUNT]{};
    ScreenVertex screen_vertices[BOARD_VERTEX_COUNT]{};
    ScreenVertex projected_board[BOARD_VERTEX_COUNT]{};
};
extern ViewState view;
// Puts the record back as a fresh process has it.
void reset_view();
static_assert(sizeof(view.cos_table) + sizeof(view.sin_table) == 2880);

// The view parameters that the fly-in and the camera move change: the
// rotation angles in degrees and the camera's height and distance (16.16).
void set_view(std::int16_t angle_z, std::int16_t angle_y, std::int16_t angle_x, std::int32_t camera_y,
              std::int32_t camera_z);
void turn_view(std::int16_t by_z, std::int16_t by_y, std::int16_t by_x);
void move_camera(std::int32_t by_y, std::int32_t by_z);
// Where the next disc drawn stands, in model units from the board's centre.
void set_disc_offset(std::int16_t x, std::int16_t y, std::int16_t z);

std::int32_t lookup_cos(int angle);
std::int32_t lookup_sin(int angle);
void rotate_pair(std::int32_t& b, std::int32_t& c);
ScreenVertex project_vertex(const ViewVertex& v);
void transform_board();
void transform_disc();
void project_board();
void project_disc();

} // namespace kalonde
