// Rotation, camera translation and perspective projection in fixed point:
// 16.16 view coordinates with exact 64-bit products, 24.8 screen positions.
#include "render/projection.h"

namespace kalonde {

ViewState view;

void reset_view()
{
    view = ViewState{};
}

void set_view(std::int16_t angle_z, std::int16_t angle_y, std::int16_t angle_x, std::int32_t camera_y,
              std::int32_t camera_z)
{
    view.angle_z = angle_z;
    view.angle_y = angle_y;
    view.angle_x = angle_x;
    view.camera_y = camera_y;
    view.camera_z = camera_z;
}

void turn_view(std::int16_t by_z, std::int16_t by_y, std::int16_t by_x)
{
    view.angle_z = static_cast<std::int16_t>(view.angle_z + by_z);
    view.angle_y = static_cast<std::int16_t>(view.angle_y + by_y);
    view.angle_x = static_cast<std::int16_t>(view.angle_x + by_x);
}

void move_camera(std::int32_t by_y, std::int32_t by_z)
{
    view.camera_y += by_y;
    view.camera_z += by_z;
}

void set_disc_offset(std::int16_t x, std::int16_t y, std::int16_t z)
{
    view.disc_offset[0] = x;
    view.disc_offset[1] = y;
    view.disc_offset[2] = z;
}

namespace {

constexpr int FRACTION_BITS = VIEW_FRACTION_BITS;
constexpr std::int64_t SCREEN_ONE = 256;                   // 1 pixel in 24.8
constexpr std::int64_t SCREEN_LIMIT = 32768 * SCREEN_ONE;  // 32768 pixels off centre
constexpr std::int32_t SCREEN_CENTRE_X = CENTRE_X * 256;
constexpr std::int32_t SCREEN_CENTRE_Y = CENTRE_Y * 256;

// Angles are whole degrees; one outside 0..359 is brought into the table.
int table_index(int angle)
{
    int index = angle % ANGLE_TABLE_SIZE;
    return index < 0 ? index + ANGLE_TABLE_SIZE : index;
}

// 32-bit sums that wrap instead of overflowing.
std::int32_t wrap_sub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t to_fixed(int model)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(model) << FRACTION_BITS);
}

// A sum or difference of two exact 64-bit products, shifted right by 16 (the
// floor) and kept as a 32-bit value. Formed modulo 2^64, which leaves the
// bits kept after the shift exact even where the sum itself would not fit.
std::uint64_t product(std::int32_t a, std::int32_t b)
{
    return static_cast<std::uint64_t>(std::int64_t{a} * b);
}

std::int32_t shift_down(std::uint64_t sum)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(sum) >> FRACTION_BITS);
}

void select_angle(std::int16_t angle)
{
    view.current_cos = lookup_cos(angle);
    view.current_sin = lookup_sin(angle);
}

// The three rotation passes and the camera, for the first count vertices.
void transform_vertices(const ModelVertex* model, int count, const std::int16_t* offset)
{
    auto scaled = [offset](std::int16_t coordinate, int axis) {
        std::int16_t moved = static_cast<std::int16_t>(coordinate + offset[axis]);
        return to_fixed(moved);
    };
    select_angle(view.angle_z);
    for (int i = 0; i < count; ++i) {
        ViewVertex& v = view.view_vertices[i];
        v.x = scaled(model[i].x, 0);
        v.y = scaled(model[i].y, 1);
        rotate_pair(v.x, v.y);
        v.z = scaled(model[i].z, 2);
    }
    select_angle(view.angle_y);
    for (int i = 0; i < count; ++i) {
        rotate_pair(view.view_vertices[i].x, view.view_vertices[i].z);
    }
    select_angle(view.angle_x);
    for (int i = 0; i < count; ++i) {
        ViewVertex& v = view.view_vertices[i];
        rotate_pair(v.y, v.z);
        v.y = wrap_sub(v.y, view.camera_y);
        v.z = wrap_sub(v.z, view.camera_z);
        v.x = wrap_sub(v.x, view.camera_x);
    }
}

void project_vertices(int count)
{
    for (int i = 0; i < count; ++i) {
        view.screen_vertices[i] = project_vertex(view.view_vertices[i]);
    }
}

} // namespace

std::int32_t lookup_cos(int angle)
{
    return view.cos_table[table_index(angle)];
}

std::int32_t lookup_sin(int angle)
{
    return view.sin_table[table_index(angle)];
}

void rotate_pair(std::int32_t& b, std::int32_t& c)
{
    std::int32_t cs = view.current_cos;
    std::int32_t sn = view.current_sin;
    std::int32_t rotated_b = shift_down(product(cs, b) - product(sn, c));
    std::int32_t rotated_c = shift_down(product(sn, b) + product(cs, c));
    b = rotated_b;
    c = rotated_c;
}

ScreenVertex project_vertex(const ViewVertex& v)
{
    if (v.z < NEAR_LIMIT) {
        return {INVALID_VERTEX, 0};
    }
    std::int64_t qx = std::int64_t{X_SCALE} * v.x * SCREEN_ONE / v.z;
    if (qx >= SCREEN_LIMIT || qx <= -SCREEN_LIMIT) {
        return {INVALID_VERTEX, 0};
    }
    std::int64_t qy = std::int64_t{Y_SCALE} * v.y * SCREEN_ONE / v.z;
    if (qy >= SCREEN_LIMIT || qy <= -SCREEN_LIMIT) {
        return {INVALID_VERTEX, 0};
    }
    return {static_cast<std::int32_t>(qx) + SCREEN_CENTRE_X, static_cast<std::int32_t>(qy) + SCREEN_CENTRE_Y};
}

void transform_board()
{
    constexpr std::int16_t no_offset[3] = {0, 0, 0};
    transform_vertices(geometry.board_vertices, BOARD_VERTEX_COUNT, no_offset);
}

void transform_disc()
{
    transform_vertices(geometry.disc_vertices, DISC_VERTEX_COUNT, view.disc_offset);
}

void project_board()
{
    project_vertices(BOARD_VERTEX_COUNT);
}

void project_disc()
{
    project_vertices(DISC_VERTEX_COUNT);
}

} // namespace kalonde
