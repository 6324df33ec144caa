// The data files one at a time, and the exit taken when one cannot be used:
// the message, then a line that names the folder, the file and what to do.
#include "frame/data_files.h"

#include "frame/timer.h"
#include "platform/platform.h"
#include "shared_constants.h"

#include <cstdio>
#include <string_view>

namespace kalonde {

DataFiles data_files;

void reset_data_files()
{
    data_files = DataFiles{};
}

namespace {

constexpr const char* DATA_FILE_MESSAGE = "Error: Data file(s) not found$";
constexpr const char* MAKING_DATA_FILES =
    "make them with kalonde-resources, or start the game through ./play or the installed launcher";

const char* fault_words(DataFileFault fault)
{
    switch (fault) {
    case DataFileFault::Missing: return "is missing or cannot be opened";
    case DataFileFault::Unreadable: return "cannot be read";
    case DataFileFault::Damaged: return "is damaged";
    }
    return "cannot be used";
}

// Names the folder the data files were looked for in, the file at fault and
// how to make the files.
void print_data_file_problem()
{
    std::string_view path = data_files.file_path;
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    const std::string_view file = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    const char* current = platform::current_folder();
    char line[PROBLEM_LINE_SIZE];
    std::snprintf(line, sizeof line, "%slooked for the data files in %s%s%.*s, where %.*s %s; %s", PROBLEM_PREFIX,
                  *current ? current : "the current folder", folder.empty() ? "" : "/",
                  static_cast<int>(folder.size()), folder.data(), static_cast<int>(file.size()), file.data(),
                  fault_words(data_files.file_fault), MAKING_DATA_FILES);
    platform::print_problem(line);
}

} // namespace

void open_data_file(const char* path)
{
    data_files.file_path = path;
    data_files.file_fault = DataFileFault::Missing;
    int handle = platform::file_open(path);
    if (handle == platform::NO_FILE) {
        data_file_error_exit();
    }
    data_files.file_handle = handle;
    data_files.file_fault = DataFileFault::Unreadable; // what any later failure means
}

void read_data_file(std::size_t count, void* destination)
{
    std::size_t bytes_read = 0;
    if (!platform::file_read(data_files.file_handle, count, destination, bytes_read)) {
        data_file_error_exit();
    }
}

void close_data_file()
{
    int handle = data_files.file_handle;
    data_files.file_handle = platform::NO_FILE;
    if (!platform::file_close(handle)) {
        data_file_error_exit();
    }
}

void data_file_error_exit()
{
    // A file left open by a failed read is closed here, as the system would
    // at termination.
    if (data_files.file_handle != platform::NO_FILE) {
        platform::file_close(data_files.file_handle);
        data_files.file_handle = platform::NO_FILE;
    }
    platform::print_text(DATA_FILE_MESSAGE, platform::TextStream::Error);
    print_data_file_problem();
    platform::mouse_install_callback(0, nullptr);
    remove_tick_timer();
    platform::terminate(EXIT_CODE);
}

void damaged_data_file_exit(const char* path)
{
    data_files.file_path = path;
    data_files.file_fault = DataFileFault::Damaged;
    data_file_error_exit();
}

} // namespace kalonde
