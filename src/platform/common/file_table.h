// Data files for both backends: a small fixed table of read-only handles on
// the real file system, paths relative to the current directory.
#pragma once

#include "platform/platform.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace platform::common {

inline constexpr int MAX_OPEN_FILES = 8;
inline constexpr std::size_t FOLDER_NAME_SIZE = 4096;

struct FileTable {
    int fds[MAX_OPEN_FILES] = {-1, -1, -1, -1, -1, -1, -1, -1};
    char folder[FOLDER_NAME_SIZE] = {};

    // The current folder, for messages; "" when it cannot be told (a path
    // too long, or a folder removed since).
    const char* current_folder()
    {
        return ::getcwd(folder, sizeof folder) != nullptr ? folder : "";
    }

    int descriptor(int handle) const
    {
        return handle >= 0 && handle < MAX_OPEN_FILES ? fds[handle] : -1;
    }

    int open_file(const char* path)
    {
        if (!path) {
            return NO_FILE;
        }
        for (int h = 0; h < MAX_OPEN_FILES; ++h) {
            if (fds[h] < 0) {
                const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
                if (fd < 0) {
                    return NO_FILE;
                }
                fds[h] = fd;
                return h;
            }
        }
        return NO_FILE; // table full
    }

    // Reads until count bytes are in or the file ends; a short file is not
    // a failure.
    bool read_file(int handle, std::size_t count, void* destination, std::size_t& bytes_read)
    {
        bytes_read = 0;
        const int fd = descriptor(handle);
        if (fd < 0 || (count > 0 && !destination)) {
            return false;
        }
        auto* out = static_cast<unsigned char*>(destination);
        while (bytes_read < count) {
            const ssize_t got = ::read(fd, out + bytes_read, count - bytes_read);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            if (got == 0) {
                break;
            }
            bytes_read += static_cast<std::size_t>(got);
        }
        return true;
    }

    bool seek_end(int handle, std::uint32_t& position)
    {
        const int fd = descriptor(handle);
        if (fd < 0) {
            return false;
        }
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end < 0) {
            return false;
        }
        position = static_cast<std::uint32_t>(end); // low 32 bits, as the caller expects
        return true;
    }

    bool seek_start(int handle)
    {
        const int fd = descriptor(handle);
        return fd >= 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    }

    bool close_file(int handle)
    {
        const int fd = descriptor(handle);
        if (fd < 0) {
            return false;
        }
        fds[handle] = -1;
        return ::close(fd) == 0;
    }

    int open_count() const
    {
        int n = 0;
        for (int fd : fds) {
            n += fd >= 0;
        }
        return n;
    }

    void close_all()
    {
        for (int h = 0; h < MAX_OPEN_FILES; ++h) {
            if (fds[h] >= 0) {
                ::close(fds[h]);
                fds[h] = -1;
            }
        }
    }
};

} // namespace platform::common
