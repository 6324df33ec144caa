// The host system's file calls under the file table: read-only opening in
// binary mode, reading, seeking and closing, the current folder and the
// program's own, and how paths and advice read on the host. POSIX
// systems take system_files_posix.cpp, Windows win32/system_files.cpp; every
// backend on a host (the headless machine too) uses the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::common::system_files {

using FileHandle = std::intptr_t;
inline constexpr FileHandle NO_HANDLE = -1;

// Opens an existing file for reading only; the path is UTF-8, relative to
// the current folder or absolute. NO_HANDLE on failure.
FileHandle open_for_reading(const char* path);
// Reads up to count bytes; the count read (0 at the end), or -1 on failure.
std::int64_t read(FileHandle file, void* destination, std::size_t count);
// The file's size, or -1 when it cannot be told.
std::int64_t seek_end(FileHandle file);
bool seek_start(FileHandle file);
bool close(FileHandle file);
// The current folder as UTF-8 into out; false when it does not fit or
// cannot be told.
bool current_folder(char* out, std::size_t size);
// The folder that holds the running program's file, as UTF-8 into out,
// absolute, without a separator at its end; false when it does not fit or
// cannot be told.
bool program_folder(char* out, std::size_t size);
// The separator between folders in the host's own paths.
char folder_separator();
// What a player does when the data files are missing or damaged, in the
// words of how the game comes on this host.
const char* data_files_remedy();

} // namespace platform::common::system_files
