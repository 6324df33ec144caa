// The renderer's cost: whole frames in the resting view and each polygon
// filler on a typical polygon. One tick of the game's clock is 54.9 ms.
#include "frame/startup.h"
#include "game/board.h"
#include "game/flow.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "support/run_dir.h"
#include "ui/panel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

using namespace kalonde;

// The data files from the build folder, the tables and the geometry, and
// the resting view after the fly-in.
void set_up_scene(const Board& board)
{
    // Google Benchmark may call a benchmark function several times, so files, tables and geometry
    // are built on the first call only, and later calls just reset the state below.
    static bool loaded = false;
    if (!loaded) {
        // The data files are opened by relative paths, so the folder has to change before
        // load_data_files().
        if (chdir(test_support::run_dir()) != 0) {
            std::abort();
        }
        platform::headless::reset_machine();
        load_data_files();
        textured::build_shade_table();
        shaded::build_shade_table();
        build_board_vertices();
        build_board_faces();
        loaded = true;
    }
    // This part runs on every call, because the benchmarks share these globals and each must start
    // from the same view.
    rules.board = board;
    count_discs();
    view.angle_z = 0;
    view.angle_y = 0;
    view.angle_x = 40;
    view.camera_x = view.camera_y = 0;
    view.camera_z = -1400 * 65536;
    flow.light_offset = 0;
    flow.intro_frame = INTRO_FRAMES;
    panel.panel_brightness = 0;
    panel.panel_target = platform::screen_memory();
}

// With 10 cells a row, i + i / 10 has the parity of row + column, which gives a checkerboard
// without empty cells: cell 0 gives 0 (computer), cell 10 below it gives 11 (human).
Board full_board()
{
    Board board{};
    for (int i = 0; i < BOARD_CELLS; ++i) {
        board[i] = static_cast<std::uint8_t>((i + i / 10) % 2 == 0 ? ComputerDisc : HumanDisc);
    }
    return board;
}

void BM_DrawFrameStartingPosition(benchmark::State& state)
{
    set_up_scene(StartingBoard);
    for (auto _ : state) {
        draw_frame();
        // Index 32160 is 100 * 320 + 160, the middle of the frame; reading it keeps the drawing
        // from being optimised away.
        benchmark::DoNotOptimize(composition.frame_buffer[32160]);
    }
}
BENCHMARK(BM_DrawFrameStartingPosition)->Unit(benchmark::kMillisecond);

void BM_DrawFrameFullBoard(benchmark::State& state)
{
    set_up_scene(full_board());
    for (auto _ : state) {
        draw_frame();
        benchmark::DoNotOptimize(composition.frame_buffer[32160]);
    }
}
BENCHMARK(BM_DrawFrameFullBoard)->Unit(benchmark::kMillisecond);

// Square (4, 4) near the middle of the board.
void BM_TexturedFillerSquare(benchmark::State& state)
{
    set_up_scene(StartingBoard);
    transform_board();
    project_board();
    composition.texture_page = composition.BoardTexture;
    // Drawing the face once leaves its polygon in textured_filler.request, which the timed loop
    // then fills again and again without the projection cost.
    draw_board_face(geometry.board_faces[44]);
    const TexturedPolygon& p = textured_filler.request;
    // The shoelace sum gives twice the signed area, so the sign is dropped and the result halved:
    // a 10 by 10 square sums to 200, or 100 pixels.
    long twice_area = 0;
    for (int k = 0; k < 4; ++k) {
        int next = (k + 1) % 4;
        twice_area += long{p.x[k]} * p.y[next] - long{p.x[next]} * p.y[k];
    }
    state.counters["pixels"] = static_cast<double>(twice_area < 0 ? -twice_area : twice_area) / 2;
    for (auto _ : state) {
        textured::fill_textured_polygon();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TexturedFillerSquare)->Unit(benchmark::kMicrosecond);

// The largest front-facing triangle of the disc on square (4, 4).
void BM_ShadedFillerDiscTriangle(benchmark::State& state)
{
    set_up_scene(StartingBoard);
    // Square centres lie 100 apart from -450 to 450, so index 4 gives -50 here and 50 on the
    // opposite-signed axis.
    view.disc_offset[0] = -450 + 100 * 4;
    view.disc_offset[1] = -50;
    view.disc_offset[2] = 450 - 100 * 4;
    transform_disc();
    project_disc();
    composition.disc_colour = HUMAN_DISC_COLOUR;
    ShadedPolygon best{};
    long best_area = 0;
    for (const TriangleFace& face : geometry.disc_triangles) {
        draw_disc_triangle(face);
        const ShadedPolygon& p = shaded_filler.request;
        // The cross product at corner 1 is twice the signed area, and only negative values can
        // win: corners (0,10), (0,0), (10,0) give -100, hence 50 pixels.
        long cross = long{p.x[0] - p.x[1]} * (p.y[2] - p.y[1]) - long{p.x[2] - p.x[1]} * (p.y[0] - p.y[1]);
        if (-cross > best_area) {
            best_area = -cross;
            best = p;
        }
    }
    // The loop leaves the last request behind, so the saved copy of the largest is put back before
    // timing.
    shaded_filler.request = best;
    state.counters["pixels"] = static_cast<double>(best_area) / 2;
    for (auto _ : state) {
        shaded::fill_shaded_polygon();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShadedFillerDiscTriangle)->Unit(benchmark::kMicrosecond);

} // namespace
