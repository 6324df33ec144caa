// The services every backend gives in the same way (driver_services.h).
#include "platform/common/driver_services.h"

#include "platform/platform.h"

namespace platform {

namespace {

// The data files' handles: one table, the same in every backend.
constinit common::FileTable files;

} // namespace

// The table sits in the unnamed namespace and is reached from elsewhere through this reference.
// Being constinit, it is ready before any static constructor runs, so a call made that early still
// finds it initialised.
common::FileTable& common::file_table()
{
    return files;
}

// ---- Screen memory and colour registers -------------------------------------------

std::uint8_t* screen_memory()
{
    return common::video_memory().screen;
}

// ---- Colour registers --------------------------------------------------------------

void set_palette(const std::uint8_t rgb[PALETTE_BYTES])
{
    // Each component keeps its low 6 bits, so 0xFF is stored as 63. The index and component
    // counter stay as they were, so a port-by-port sequence under way goes on from its old place.
    common::video_memory().colours.load(rgb);
}

void write_colour_index(std::uint8_t index)
{
    common::video_memory().colours.write_index(index);
}

void write_colour_data(std::uint8_t value)
{
    // Three calls fill one entry: after index 255 they set bytes 765, 766 and 767, and the index
    // wraps to 0.
    common::video_memory().colours.write_data(value);
}

// ---- Tick --------------------------------------------------------------------------

TickHandler get_tick_vector()
{
    common::start_clock();
    // Not null through set_tick_vector, so a new handler can chain to the old one without a test.
    return common::delivery().tick_vector;
}

void set_tick_vector(TickHandler handler)
{
    common::start_clock();
    // The delivery loop calls the vector without a null test, so null is replaced by the handler
    // that does nothing; ticks are still counted.
    common::delivery().tick_vector = handler ? handler : common::original_tick_handler;
}

// ---- Mouse driver ------------------------------------------------------------------

void mouse_set_horizontal_range(std::uint16_t min, std::uint16_t max)
{
    common::delivery().mouse.set_x_range(min, max);
}

void mouse_set_vertical_range(std::uint16_t min, std::uint16_t max)
{
    common::delivery().mouse.set_y_range(min, max);
}

// Moves the driver's position only; the pointer of a window system stays
// where it is until it next moves.
void mouse_set_position(std::uint16_t x, std::uint16_t y)
{
    common::delivery().mouse.set_position(x, y);
}

void mouse_install_callback(std::uint16_t mask, MouseCallback callback)
{
    common::delivery().mouse.install(mask, callback);
}

void mouse_get_position(std::uint16_t& x, std::uint16_t& y, std::uint16_t& buttons)
{
    // Reads the record as it stands; input still queued is not delivered here.
    const common::MouseDriver& mouse = common::delivery().mouse;
    x = mouse.x;
    y = mouse.y;
    buttons = mouse.buttons;
}

void set_key_handler(KeyHandler handler)
{
    common::delivery().key_handler = handler;
}

// ---- Window events -----------------------------------------------------------------

void set_close_handler(CloseHandler handler)
{
    // Null is kept as it is: a close request then ends the program with EXIT_CODE. A request
    // already pending goes to whichever handler is set when it is delivered.
    common::delivery().close_handler = handler;
}

// ---- Files -------------------------------------------------------------------------

int file_open(const char* path)
{
    return common::file_table().open_file(path);
}

bool file_read(int handle, std::size_t count, void* destination, std::size_t& bytes_read)
{
    return common::file_table().read_file(handle, count, destination, bytes_read);
}

bool file_seek_end(int handle, std::uint32_t& position)
{
    return common::file_table().seek_end(handle, position);
}

bool file_seek_start(int handle)
{
    return common::file_table().seek_start(handle);
}

bool file_close(int handle)
{
    return common::file_table().close_file(handle);
}

const char* current_folder()
{
    return common::file_table().current_folder();
}

const char* program_folder()
{
    return common::file_table().program_folder();
}

char folder_separator()
{
    return common::system_files::folder_separator();
}

const char* data_files_remedy()
{
    return common::system_files::data_files_remedy();
}

} // namespace platform
