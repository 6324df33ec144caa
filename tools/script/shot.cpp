// Screen shots: the visible picture as a PNG in the colours of the colour
// registers, and the raw palette indexes and register values beside it.
#include "script_runner.h"

#include "platform/platform.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kalonde::script {

namespace {

constexpr int DAC_MAX = 63;
constexpr int BYTE_MAX = 255;

// A 6-bit register value as an 8-bit colour value, rounded.
std::uint8_t dac_to_byte(std::uint8_t value)
{
    // Adding 31, half the divisor, makes the integer division round to nearest: 32 gives 8191 / 63
    // = 130, where plain truncation would give 129. Inputs must stay within 0..63, since 64 would
    // give 259 and wrap to 3.
    return static_cast<std::uint8_t>((value * BYTE_MAX + DAC_MAX / 2) / DAC_MAX);
}

bool write_bytes(const std::string& path, const std::uint8_t* bytes, std::size_t count, std::string& reason)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes, 1, count, file) == count;
    // Closing flushes buffered bytes, so it can fail after a full fwrite. It runs before either
    // result is tested, so a short write still releases the file.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        reason = path + ": write failed";
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const std::uint8_t* screen, const std::uint8_t* registers,
               std::string& reason)
{
    // Static keeps this 192,000-byte buffer off the stack, but all calls share it, so they must
    // not overlap.
    static std::uint8_t rgb[platform::SCREEN_BYTES * 3];
    for (std::size_t i = 0; i < platform::SCREEN_BYTES; ++i) {
        // Registers are packed three bytes each: index 255 starts at byte 765 and ends at 767, the
        // last of the 768.
        const std::uint8_t* entry = registers + screen[i] * 3;
        for (int c = 0; c < 3; ++c) {
            rgb[i * 3 + c] = dac_to_byte(entry[c]);
        }
    }
    png_image image;
    // libpng's simplified API needs the structure zeroed, with the version set, before the write
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = platform::SCREEN_WIDTH;
    image.height = platform::SCREEN_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr) == 0) {
        reason = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace

bool write_shot(const std::string& dir, std::string_view name, const std::uint8_t* screen,
                const std::uint8_t* registers, std::string& reason)
{
    std::error_code error;
    // An existing folder is no error, so the error code is tested, not the returned bool.
    std::filesystem::create_directories(dir, error);
    if (error) {
        reason = dir + ": " + error.message();
        return false;
    }
    const std::string base = (std::filesystem::path(dir) / std::string(name)).string();
    // The chain stops at the first failure, keeping its reason; files already written stay, so a
    // failed .idx leaves the .png behind.
    return write_png(base + ".png", screen, registers, reason) &&
           write_bytes(base + ".idx", screen, platform::SCREEN_BYTES, reason) &&
           write_bytes(base + ".pal", registers, platform::PALETTE_BYTES, reason);
}

} // namespace kalonde::script
