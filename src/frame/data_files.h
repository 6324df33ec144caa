// The data files one at a time: where they are (resource/ in the current
// folder, or else beside the program), open, read, close, and the exit
// taken when one cannot be used.
#pragma once

#include <cstddef>

namespace kalonde {

// What went wrong with a data file, for the line that follows the message.
enum class DataFileFault { Missing, Unreadable, Damaged };

// The line that follows a start-up message on standard error, telling the
// cause and what to do, starts with the program's name.
inline constexpr const char* PROBLEM_PREFIX = "kalonde: ";
inline constexpr std::size_t FOLDER_PATH_SIZE = 4096;
inline constexpr std::size_t PROBLEM_LINE_SIZE = 2 * FOLDER_PATH_SIZE + 512;
// The data files' folder, in the current folder or in the program's.
inline constexpr const char* DATA_FOLDER = "resource";

struct DataFiles {
    int file_handle = -1;       // the one open data file
    const char* file_name = ""; // the data file last opened or tried, without its folder
    DataFileFault file_fault = DataFileFault::Missing;
    // Where the files are read: DATA_FOLDER in the current folder when
    // empty, else the full path of the one beside the program.
    char folder[FOLDER_PATH_SIZE] = {};
    // The first file was looked for in the current folder too, in vain.
    bool missing_here = false;
    char path[FOLDER_PATH_SIZE + 32] = {}; // the one open or tried
};
extern DataFiles data_files;
// Puts the record back as a fresh process has it.
void reset_data_files();

// Chooses where the data files are: DATA_FOLDER in the current folder when
// the first of them opens there, else the one in the program's folder.
void find_data_folder(const char* first_file);
// Each of these takes the error exit when the system call fails; a file is
// named without its folder.
void open_data_file(const char* name);
void read_data_file(std::size_t count, void* destination);
void close_data_file();
[[noreturn]] void data_file_error_exit();
// The same exit for a file that was read but holds what cannot be used.
[[noreturn]] void damaged_data_file_exit(const char* name);

} // namespace kalonde
