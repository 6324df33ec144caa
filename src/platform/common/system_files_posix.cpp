// The file table's system calls on a POSIX system (system_files.h).
#include "platform/common/system_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::common::system_files {

FileHandle open_for_reading(const char* path)
{
    // Close-on-exec keeps the descriptor out of programs this process later executes.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    return fd < 0 ? NO_HANDLE : fd;
}

std::int64_t read(FileHandle file, void* destination, std::size_t count)
{
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(file), destination, count);
        // Only a read interrupted by a signal before any byte arrived is tried again.
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::int64_t seek_end(FileHandle file)
{
    // Leaves the position at the end, so seek_start must come before reading.
    return ::lseek(static_cast<int>(file), 0, SEEK_END);
}

bool seek_start(FileHandle file)
{
    return ::lseek(static_cast<int>(file), 0, SEEK_SET) == 0;
}

bool close(FileHandle file)
{
    // Not retried on EINTR, as the descriptor may already be released.
    return ::close(static_cast<int>(file)) == 0;
}

bool current_folder(char* out, std::size_t size)
{
    // The size must cover the terminating zero too.
    return ::getcwd(out, size) != nullptr;
}

} // namespace platform::common::system_files
