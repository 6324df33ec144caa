// The data files one at a time, where they are, and the exit taken when one
// cannot be used: the message, then a line that names the folder, the file
// and what to do.
#include "frame/data_files.h"

#include "frame/timer.h"
#include "platform/platform.h"
#include "shared_constants.h"

#include <cstdio>
#include <cstring>

namespace kalonde {

DataFiles data_files;

void reset_data_files()
{
    data_files = DataFiles{};
}

namespace {

constexpr const char* DATA_FILE_MESSAGE = "Error: Data file(s) not found$";

const char* fault_words(DataFileFault fault)
{
    switch (fault) {
    case DataFileFault::Missing: return "is missing or cannot be opened";
    case DataFileFault::Unreadable: return "cannot be read";
    case DataFileFault::Damaged: return "is damaged";
    }
    return "cannot be used";
}

// folder, a separator unless it ends in one, and name into out; false when
// it does not fit.
bool join(char* out, std::size_t size, const char* folder, const char* name)
{
    const std::size_t length = std::strlen(folder);
    const char separator = platform::folder_separator();
    const bool ends_in_separator = length > 0 && (folder[length - 1] == separator || folder[length - 1] == '/');
    const int n = ends_in_separator ? std::snprintf(out, size, "%s%s", folder, name)
                                    : std::snprintf(out, size, "%s%c%s", folder, separator, name);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

// The data folder in the current folder, for the message: its full path
// when the current folder can be told.
void folder_here(char* out, std::size_t size)
{
    const char* current = platform::current_folder();
    if (*current == '\0' || !join(out, size, current, DATA_FOLDER)) {
        std::snprintf(out, size, "%s in the current folder", DATA_FOLDER);
    }
}

// Names the folder (or both) the data files were looked for in, the file at
// fault and what to do, in the host's words.
void print_data_file_problem()
{
    char here[FOLDER_PATH_SIZE];
    folder_here(here, sizeof here);
    const bool beside_program = data_files.folder[0] != '\0';
    const bool both = beside_program && data_files.missing_here && data_files.file_fault == DataFileFault::Missing;
    char line[PROBLEM_LINE_SIZE];
    std::snprintf(line, sizeof line, "%slooked for the data files in %s%s%s, where %s %s; %s", PROBLEM_PREFIX,
                  beside_program && !both ? data_files.folder : here, both ? " and in " : "",
                  both ? data_files.folder : "", data_files.file_name, fault_words(data_files.file_fault),
                  platform::data_files_remedy());
    platform::print_problem(line);
}

// The path of a data file in the chosen folder.
bool make_path(const char* name)
{
    return join(data_files.path, sizeof data_files.path, data_files.folder[0] != '\0' ? data_files.folder : DATA_FOLDER,
                name);
}

} // namespace

void find_data_folder(const char* first_file)
{
    data_files.folder[0] = '\0';
    data_files.missing_here = false;
    if (make_path(first_file)) {
        const int handle = platform::file_open(data_files.path);
        if (handle != platform::NO_FILE) {
            platform::file_close(handle);
            return;
        }
    }
    // Started from another folder (a shortcut, a command prompt): the game's
    // own files are beside it.
    const char* program = platform::program_folder();
    const char* current = platform::current_folder();
    if (*program == '\0' || std::strcmp(program, current) == 0 ||
        !join(data_files.folder, sizeof data_files.folder, program, DATA_FOLDER)) {
        data_files.folder[0] = '\0';
        return;
    }
    data_files.missing_here = true;
}

void open_data_file(const char* name)
{
    data_files.file_name = name;
    data_files.file_fault = DataFileFault::Missing;
    if (!make_path(name)) {
        data_file_error_exit();
    }
    int handle = platform::file_open(data_files.path);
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

void damaged_data_file_exit(const char* name)
{
    data_files.file_name = name;
    data_files.file_fault = DataFileFault::Damaged;
    data_file_error_exit();
}

} // namespace kalonde
