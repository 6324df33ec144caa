// Title pictures from arbitrary bytes. The run-length decoder never writes
// past the 64,000 pixels nor reads past the bytes it was given (both buffers
// are exactly that size on the heap, so the address sanitizer sees any step
// outside them), and it agrees with a plain decoding written here. The whole
// title then runs on the headless machine: a file that can hold a header and
// a palette and fits the title buffer is decoded, faded in, held and faded
// out, ending at a quarter of its palette's levels; any other is refused at
// once with the data-file message, before the screen mode changes.
#include "fuzz_support.h"

#include <memory>
#include <vector>

namespace {

using namespace fuzz_support;
namespace hl = platform::headless;

constexpr std::size_t PALETTE_BYTES = 768;
constexpr std::size_t SMALLEST_TITLE = kalonde::PCX_HEADER_SIZE + PALETTE_BYTES;
constexpr std::uint8_t UNTOUCHED = 0xEE;

// The picture the file describes: a run mark (C0h..FFh) repeats the next
// byte by its low six bits, any other byte is one pixel; at most 64,000.
std::vector<std::uint8_t> plain_decoding(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> pixels;
    std::size_t at = kalonde::PCX_HEADER_SIZE;
    while (at < size && pixels.size() < platform::SCREEN_BYTES) {
        const std::uint8_t code = data[at++];
        if (code < 0xC0) {
            pixels.push_back(code);
            continue;
        }
        if (at == size) {
            break;
        }
        const std::uint8_t colour = data[at++];
        for (int n = code & 0x3F; n > 0 && pixels.size() < platform::SCREEN_BYTES; --n) {
            pixels.push_back(colour);
        }
    }
    return pixels;
}

void check_decoder(const std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& expected)
{
    std::unique_ptr<std::uint8_t[]> file(new std::uint8_t[size]);
    if (size > 0) {
        std::memcpy(file.get(), data, size);
    }
    std::unique_ptr<std::uint8_t[]> screen(new std::uint8_t[platform::SCREEN_BYTES]);
    std::memset(screen.get(), UNTOUCHED, platform::SCREEN_BYTES);
    kalonde::decode_title_pixels(file.get(), size, screen.get());
    check(expected.empty() || std::memcmp(screen.get(), expected.data(), expected.size()) == 0,
          "decoded pixels differ");
    for (std::size_t i = expected.size(); i < platform::SCREEN_BYTES; ++i) {
        check(screen[i] == UNTOUCHED, "pixel written past the decoded picture");
    }
}

void check_whole_title(const std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& expected)
{
    reset_program();
    RunFolder& folder = RunFolder::get();
    folder.enter();
    write_file("resource/kal8.dat", data, size);
    kalonde::install_tick_timer();
    bool shown = false;
    int code = -1;
    try {
        kalonde::show_title_picture();
        shown = true;
    } catch (const platform::ProgramTerminated& end) {
        code = end.code;
    }
    folder.leave();
    check(hl::open_file_count() == 0, "a file left open");

    if (size < SMALLEST_TITLE || size > kalonde::TITLE_BUFFER_SIZE) {
        check(!shown && code == 28, "an unusable title was not refused");
        check(hl::printed_error() == DATA_FILE_MESSAGE, "wrong message for a refused title");
        check(hl::graphics_mode_sets() == 0, "the screen mode changed before the refusal");
        check(hl::tick_vector_is_original(), "the tick hook stayed after the refusal");
        return;
    }
    check(shown, "a usable title was refused");
    check(hl::in_graphics_mode() && hl::printed_error().empty(), "the title left the wrong mode or a message");
    const std::uint8_t* screen = platform::screen_memory();
    check(expected.empty() || std::memcmp(screen, expected.data(), expected.size()) == 0,
          "the screen differs from the picture");
    for (std::size_t i = expected.size(); i < platform::SCREEN_BYTES; ++i) {
        check(screen[i] == 0, "the screen changed past the decoded picture");
    }
    const std::uint8_t* palette = data + size - PALETTE_BYTES;
    const std::uint8_t* registers = hl::colour_registers();
    for (std::size_t i = 0; i < PALETTE_BYTES; ++i) {
        check(registers[i] == palette[i] * 4 / 256, "the fade did not end at factor 4");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> expected = plain_decoding(data, size);
    check_decoder(data, size, expected);
    check_whole_title(data, size, expected);
    return 0;
}
