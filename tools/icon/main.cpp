// kalonde-icon: draws the board at rest with a few discs, the way the game
// shows it, and writes it as square PNG icons.
//
// Usage: kalonde-icon [--palette] SIZE FILE [SIZE FILE ...]
//        kalonde-icon --ico FILE
// Run from the folder that holds resource/. Each SIZE (16 to 1024) gives one
// FILE of SIZE x SIZE pixels; the board is cropped to its own outline and
// everything around it is transparent. --palette writes them with at most
// 256 colours, a fraction of the size (the page's icons). --ico writes one
// Windows icon file with the sizes Windows shows (16 to 256).
#include "icon_image.h"

#include "frame/startup.h"
#include "game/board.h"
#include "game/flow.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/frame_composition.h"
#include "ui/panel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int MIN_SIZE = 16;
constexpr int MAX_SIZE = 1024;
constexpr int EXIT_FAILURE_CODE = 1;
constexpr int EXIT_USAGE = 2;
// Any texel of ramp 1: shading stays inside the ramp, so it never gives
// colour 0, the cleared background.
constexpr std::uint8_t COVER_TEXEL = 0x1F;
// Below the darkest shade the panel leaves out every pixel.
constexpr std::int8_t PANEL_HIDDEN = -(kalonde::PANEL_MAX_SHADE + 1);

struct Request {
    int size;
    std::string path;
};

constexpr const char* ICO_OPTION = "--ico";
constexpr const char* PALETTE_OPTION = "--palette";
constexpr int ICO_SIZES[] = {16, 20, 24, 32, 40, 48, 64, 256};

// The title and the fly-in take a few seconds of the machine's virtual
// time; a game that has not come to rest by this has gone wrong.
constexpr platform::headless::Nanos REST_DEADLINE = 120'000'000'000ull;

// Thrown from the polling hook once the game waits for the first move, or
// when it does not get there in time.
struct ReachedRest {};
struct MissedRest {};

void stop_at_rest(bool)
{
    if (kalonde::flow.phase == kalonde::Phase::Human && kalonde::flow.awaiting_input) {
        throw ReachedRest{};
    }
    if (platform::headless::now() > REST_DEADLINE) {
        throw MissedRest{};
    }
}

// A few moves into a game: the starting four and some more around them.
void set_icon_position()
{
    using namespace kalonde;
    struct Placed {
        int row, column;
        Cell cell;
    };
    constexpr Placed DISCS[] = {
        {3, 4, HumanDisc},    {3, 5, ComputerDisc}, {4, 3, ComputerDisc}, {4, 6, HumanDisc},
        {5, 3, HumanDisc},    {5, 6, ComputerDisc}, {6, 4, ComputerDisc}, {6, 5, HumanDisc},
        {2, 5, HumanDisc},    {7, 4, ComputerDisc},
    };
    for (const Placed& p : DISCS) {
        rules.board[p.row * 10 + p.column] = p.cell;
    }
}

// Runs the game on the headless machine up to its first wait for a move, so
// that data files, tables, geometry and view are exactly the game's own.
// Returns false (with the game's message printed) when it ends before.
bool run_to_rest()
{
    platform::headless::reset_machine();
    platform::headless::set_polling_hook(stop_at_rest);
    try {
        kalonde::start_up("");
    } catch (const ReachedRest&) {
        platform::headless::set_polling_hook(nullptr);
        return true;
    } catch (const MissedRest&) {
        std::fprintf(stderr, "kalonde-icon: the game did not come to wait for a move\n");
    } catch (const platform::ProgramTerminated&) {
        const std::string& message = platform::headless::printed_error();
        std::fprintf(stderr, "kalonde-icon: the game stopped: %s\n",
                     message.empty() ? "(no message)" : message.c_str());
    }
    platform::headless::set_polling_hook(nullptr);
    return false;
}

// The frame as drawn, and which of its pixels the board and discs cover:
// the same frame drawn again with every texel non-zero.
void draw_icon_frame(std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& covered)
{
    using namespace kalonde;
    panel.panel_brightness = PANEL_HIDDEN;
    draw_frame();
    pixels.assign(composition.frame_buffer, composition.frame_buffer + FRAME_BYTES);

    std::vector<std::uint8_t> board_page(composition.BoardTexture, composition.BoardTexture + TEXTURE_PAGE_BYTES);
    std::vector<std::uint8_t> frame_page(composition.FrameTexture, composition.FrameTexture + TEXTURE_PAGE_BYTES);
    std::memset(composition.BoardTexture, COVER_TEXEL, TEXTURE_PAGE_BYTES);
    std::memset(composition.FrameTexture, COVER_TEXEL, TEXTURE_PAGE_BYTES);
    draw_frame();
    covered.assign(composition.frame_buffer, composition.frame_buffer + FRAME_BYTES);
    std::memcpy(composition.BoardTexture, board_page.data(), TEXTURE_PAGE_BYTES);
    std::memcpy(composition.FrameTexture, frame_page.data(), TEXTURE_PAGE_BYTES);
}

bool parse_size(const char* text, int& size)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < MIN_SIZE || value > MAX_SIZE) {
        return false;
    }
    size = static_cast<int>(value);
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: kalonde-icon [--palette] SIZE FILE [SIZE FILE ...]   (SIZE %d to %d, run from the "
                         "folder that holds resource/; --palette: at most 256 colours)\n"
                         "       kalonde-icon --ico FILE                  (a Windows icon of sizes 16 to 256)\n",
                 MIN_SIZE, MAX_SIZE);
    return EXIT_USAGE;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Request> requests;
    std::string ico_path;
    const bool palette = argc > 1 && std::strcmp(argv[1], PALETTE_OPTION) == 0;
    const int first = palette ? 2 : 1;
    if (!palette && argc == 3 && std::strcmp(argv[1], ICO_OPTION) == 0) {
        ico_path = argv[2];
    } else if (argc - first < 2 || (argc - first) % 2 != 0) {
        return usage();
    }
    for (int i = first; ico_path.empty() && i + 1 < argc; i += 2) {
        Request request{0, argv[i + 1]};
        if (!parse_size(argv[i], request.size) || request.path.empty()) {
            return usage();
        }
        requests.push_back(request);
    }

    if (!run_to_rest()) {
        return EXIT_FAILURE_CODE;
    }
    set_icon_position();
    std::vector<std::uint8_t> pixels, covered;
    draw_icon_frame(pixels, covered);

    const icon::Rect bounds = icon::covered_bounds(covered.data(), platform::SCREEN_WIDTH, platform::SCREEN_HEIGHT);
    if (bounds.width == 0) {
        std::fprintf(stderr, "kalonde-icon: the frame shows no board\n");
        return EXIT_FAILURE_CODE;
    }
    const icon::Image picture = icon::crop_indexed(pixels.data(), covered.data(), platform::SCREEN_WIDTH,
                                                   platform::SCREEN_HEIGHT, kalonde::startup.game_palette,
                                                   icon::square_around(bounds));
    if (!ico_path.empty()) {
        std::vector<icon::Image> images;
        for (int size : ICO_SIZES) {
            images.push_back(icon::resample(picture, size));
        }
        std::string error;
        if (!icon::write_ico(ico_path, images, error)) {
            std::fprintf(stderr, "kalonde-icon: %s: %s\n", ico_path.c_str(), error.c_str());
            return EXIT_FAILURE_CODE;
        }
    }
    for (const Request& request : requests) {
        std::string error;
        const icon::Image image = icon::resample(picture, request.size);
        if (!(palette ? icon::write_palette_png(request.path, image, error) : icon::write_png(request.path, image, error))) {
            std::fprintf(stderr, "kalonde-icon: %s: %s\n", request.path.c_str(), error.c_str());
            return EXIT_FAILURE_CODE;
        }
    }
    return 0;
}
