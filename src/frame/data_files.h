// The data files one at a time: open, read, close, and the exit taken when
// one cannot be used.
#pragma once

#include <cstddef>

namespace kalonde {

// What went wrong with a data file, for the line that follows the message.
enum class DataFileFault { Missing, Unreadable, Damaged };

// The line that follows a start-up message on standard error, telling the
// cause and what to do, starts with the program's name.
inline constexpr const char* PROBLEM_PREFIX = "kalonde: ";
inline constexpr std::size_t PROBLEM_LINE_SIZE = 4096 + 512;

struct DataFiles {
    int file_handle = -1;       // the one open data file
    const char* file_path = ""; // the data file last opened or tried
    DataFileFault file_fault = DataFileFault::Missing;
};
extern DataFiles data_files;
// Puts the record back as a fresh process has it.
void reset_data_files();

// Each of these takes the error exit when the system call fails.
void open_data_file(const char* path);
void read_data_file(std::size_t count, void* destination);
void close_data_file();
[[noreturn]] void data_file_error_exit();
// The same exit for a file that was read but holds what cannot be used.
[[noreturn]] void damaged_data_file_exit(const char* path);

} // namespace kalonde
