// The title picture: a run-length coded PCX, faded in, held and faded out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kalonde {

inline constexpr std::size_t TITLE_BUFFER_SIZE = 10000;
inline constexpr std::size_t PCX_HEADER_SIZE = 128;

struct TitlePicture {
    std::uint8_t buffer[TITLE_BUFFER_SIZE] = {};
    std::uint16_t file_size = 0;
};
extern TitlePicture title;
// Puts the record back as a fresh process has it.
void reset_title();

void show_title_picture();
void set_faded_palette(int factor);

// Decodes the run-length pixels of a loaded PCX (from byte 128 up to size)
// into 64,000 screen bytes; never writes past pixel 64,000 nor reads past size.
void decode_title_pixels(const std::uint8_t* file, std::size_t size, std::uint8_t* screen);

} // namespace kalonde
