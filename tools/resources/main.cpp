// kalonde-resources OUTDIR: writes the game's seven data files into OUTDIR
// (created if missing). The output is the same bytes on every run.
#include "resources.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

constexpr std::size_t TITLE_LIMIT = 10000;

// An expected size of 0 turns the size check off. A mismatch returns before the stream opens, so a
// file already there keeps its old bytes.
bool write_file(const std::filesystem::path& dir, const char* name, const resources::Bytes& bytes,
                std::size_t expected)
{
    if (expected != 0 && bytes.size() != expected) {
        std::fprintf(stderr, "kalonde-resources: %s has %zu bytes, expected %zu\n", name, bytes.size(), expected);
        return false;
    }
    const std::filesystem::path path = dir / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error also shows in the stream state
    // tested next.
    out.close();
    if (!out) {
        std::fprintf(stderr, "kalonde-resources: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalonde-resources OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // An existing directory sets no error, and the false it returns then is no failure, so only
    // the error code is tested.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "kalonde-resources: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }

    using namespace resources;
    // Built before any file is written: a degenerate or non-convex disc ends the program here with
    // exit code 1.
    const DiscModel disc = disc_model();
    const Bytes title = title_picture();
    if (title.size() > TITLE_LIMIT) {
        std::fprintf(stderr, "kalonde-resources: title picture is %zu bytes, over %zu\n", title.size(), TITLE_LIMIT);
        return 1;
    }
    // The first failure stops the chain: later files are not written, earlier ones stay. Sizes
    // follow from the layouts, e.g. 33 vertices x 3 coordinates x 2 bytes = 198, and 2 tables x
    // 360 x 4 bytes = 2880. The title's run-length size varies, hence 0.
    const bool ok = write_file(dir, "kal1.dat", board_texture(), 51200)
        && write_file(dir, "kal2.dat", frame_texture(), 25600)
        && write_file(dir, "kal3.dat", palette_bytes(game_palette()), 768)
        && write_file(dir, "kal4.dat", trig_tables(), 2880)
        && write_file(dir, "kal5.dat", disc_vertex_bytes(disc), 198)
        && write_file(dir, "kal6.dat", disc_triangle_bytes(disc), 288)
        && write_file(dir, "kal8.dat", title, 0);
    return ok ? 0 : 1;
}
