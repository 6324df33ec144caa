// The title picture: the whole PCX file is read into a fixed buffer, its
// run-length pixels decoded straight into the screen, and its palette faded
// in, held and faded out through the colour registers.
#include "frame/title.h"

#include "frame/data_files.h"
#include "frame/timer.h"
#include "platform/platform.h"

namespace kalonde {

TitlePicture title;

void reset_title()
{
    title = TitlePicture{};
}

namespace {

constexpr const char* TITLE_FILE = "kal8.dat";
constexpr std::size_t TITLE_PALETTE_BYTES = 768;
constexpr std::size_t TITLE_MIN_SIZE = PCX_HEADER_SIZE + TITLE_PALETTE_BYTES;
constexpr std::uint8_t RUN_MARK = 0xC0;
constexpr std::uint8_t RUN_COUNT_MASK = 0x3F;
constexpr int FADE_FULL = 64;
constexpr int FADE_STEP = 4;
constexpr std::uint16_t FADE_STEP_TICKS = 1;
constexpr std::uint16_t HOLD_TICKS = 24;

} // namespace

void decode_title_pixels(const std::uint8_t* file, std::size_t size, std::uint8_t* screen)
{
    std::size_t in = PCX_HEADER_SIZE;
    std::size_t out = 0;
    while (out < platform::SCREEN_BYTES && in < size) {
        std::uint8_t code = file[in++];
        if (code < RUN_MARK) {
            screen[out++] = code;
            continue;
        }
        if (in >= size) {
            break; // a run mark without its colour byte
        }
        std::uint8_t colour = file[in++];
        std::size_t count = code & RUN_COUNT_MASK;
        for (; count > 0 && out < platform::SCREEN_BYTES; --count) {
            screen[out++] = colour;
        }
    }
}

void set_faded_palette(int factor)
{
    const std::uint8_t* palette = title.buffer + title.file_size - TITLE_PALETTE_BYTES;
    platform::write_colour_index(0);
    for (std::size_t i = 0; i < TITLE_PALETTE_BYTES; ++i) {
        platform::write_colour_data(static_cast<std::uint8_t>(palette[i] * factor / 256));
    }
}

void show_title_picture()
{
    open_data_file(TITLE_FILE);
    std::uint32_t length = 0;
    if (!platform::file_seek_end(data_files.file_handle, length)) {
        data_file_error_exit();
    }
    // The whole file must fit the buffer and hold at least a header and a palette.
    if (length > TITLE_BUFFER_SIZE || length < TITLE_MIN_SIZE) {
        damaged_data_file_exit(TITLE_FILE);
    }
    title.file_size = static_cast<std::uint16_t>(length);
    if (!platform::file_seek_start(data_files.file_handle)) {
        data_file_error_exit();
    }
    read_data_file(title.file_size, title.buffer);
    close_data_file();

    platform::set_graphics_mode();
    decode_title_pixels(title.buffer, title.file_size, platform::screen_memory());

    for (int factor = 0; factor <= FADE_FULL; factor += FADE_STEP) {
        set_faded_palette(factor);
        pause_ticks(FADE_STEP_TICKS);
    }
    pause_ticks(HOLD_TICKS);
    for (int factor = FADE_FULL; factor > 0; factor -= FADE_STEP) {
        set_faded_palette(factor);
        pause_ticks(FADE_STEP_TICKS);
    }
}

} // namespace kalonde
