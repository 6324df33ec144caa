// The file table's system calls on a POSIX system (system_files.h).
#include "platform/common/system_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::common::system_files {

FileHandle open_for_reading(const char* path)
{
    // O_CLOEXEC closes the descriptor when the process runs another program through exec, so data
    // files don't leak into it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    return fd < 0 ? NO_HANDLE : fd;
}

std::int64_t read(FileHandle file, void* destination, std::size_t count)
{
    // A signal can interrupt the read before any byte arrives; that EINTR is retried, not reported
    // as a failure. A short count is returned as it is, since FileTable::read_file loops for the
    // rest.
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(file), destination, count);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::int64_t seek_end(FileHandle file)
{
    // This also moves the file's offset, so reading from the beginning needs seek_start() first.
    return ::lseek(static_cast<int>(file), 0, SEEK_END);
}

bool seek_start(FileHandle file)
{
    return ::lseek(static_cast<int>(file), 0, SEEK_SET) == 0;
}

bool close(FileHandle file)
{
    return ::close(static_cast<int>(file)) == 0;
}

bool current_folder(char* out, std::size_t size)
{
    return ::getcwd(out, size) != nullptr;
}

// Linux names the program's file in /proc; elsewhere it cannot be told.
bool program_folder(char* out, std::size_t size)
{
    if (size == 0) {
        return false;
    }
    // readlink writes no terminating zero, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", out, size - 1);
    if (n <= 0 || out[0] != '/') {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    // Never null, as out[0] is '/': "/opt/game/run" becomes "/opt/game".
    char* last = std::strrchr(out, '/');
    *(last == out ? last + 1 : last) = '\0'; // a program in / keeps its /
    return true;
}

char folder_separator()
{
    return '/';
}

const char* data_files_remedy()
{
    return "make them with kalonde-resources, or start the game through ./play or the installed launcher";
}

} // namespace platform::common::system_files
