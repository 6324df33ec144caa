// Placeholder definitions until the module is written. Delete when replaced.
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/shade_table.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
namespace kalonde {
// Defines the renderer's global records and gives its functions empty or constant bodies, so
// callers link and run but nothing is transformed, shaded or drawn. Each name here may have one
// definition in a program, so linking this beside a source that defines the same one, as
// lighting.cpp does, breaks the build.
SceneGeometry geometry;
ViewState view;
Lighting lighting;
ShadedFiller shaded_filler;
TexturedFiller textured_filler;
FrameComposition composition;
void build_board_vertices() {}
void build_frame_ring(std::int16_t) {}
void build_board_faces() {}
std::int32_t lookup_cos(int) { return 0; }
std::int32_t lookup_sin(int) { return 0; }
void rotate_pair(std::int32_t&, std::int32_t&) {}
// Marks each vertex as having no projection; the marker sits in x, and y carries no meaning.
ScreenVertex project_vertex(const ViewVertex&) { return {INVALID_VERTEX, 0}; }
void transform_board() {}
void transform_disc() {}
void project_board() {}
void project_disc() {}
std::uint32_t integer_sqrt(std::uint32_t) { return 0; }
std::int16_t corner_light(const ViewVertex&, const ViewVertex&, const ViewVertex&) { return 0; }
void fill_shade_table(ShadeTable&) {}
namespace shaded {
void build_shade_table() {}
void fill_shaded_polygon() {}
} // namespace shaded
// Zero c and d keep a Stepper at its start value.
PerspectiveFit fit_perspective_step(std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t) { return {}; }
namespace textured {
void build_shade_table() {}
void fill_textured_polygon() {}
} // namespace textured
void draw_frame() {}
void clear_frame_buffer() {}
void present_frame() {}
void draw_board_face(const QuadFace&) {}
void draw_discs() {}
void draw_disc() {}
void draw_disc_triangle(const TriangleFace&) {}
} // namespace kalonde
