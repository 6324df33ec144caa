// Data files for every backend: a small fixed table of read-only handles on
// the real file system, paths relative to the current directory.
#pragma once

#include "platform/common/system_files.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>

namespace platform::common {

inline constexpr int MAX_OPEN_FILES = 8;
inline constexpr std::size_t FOLDER_NAME_SIZE = 4096;

struct FileTable {
    system_files::FileHandle fds[MAX_OPEN_FILES] = {system_files::NO_HANDLE, system_files::NO_HANDLE, system_files::NO_HANDLE, system_files::NO_HANDLE,
                                            system_files::NO_HANDLE, system_files::NO_HANDLE, system_files::NO_HANDLE, system_files::NO_HANDLE};
    char folder[FOLDER_NAME_SIZE] = {};
    char program[FOLDER_NAME_SIZE] = {};
    bool program_known = false; // told once, or set by the machine itself

    // The current folder, for messages; "" when it cannot be told (a path
    // too long, or a folder removed since).
    const char* current_folder()
    {
        return system_files::current_folder(folder, sizeof folder) ? folder : "";
    }

    // The folder of the program's file; "" when it cannot be told.
    const char* program_folder()
    {
        if (!program_known) {
            program_known = true;
            if (!system_files::program_folder(program, sizeof program)) {
                program[0] = '\0';
            }
        }
        return program;
    }

    // For a machine that names the folder itself (the headless one: "" or
    // the one a test chose), instead of the system's.
    void set_program_folder(const char* path)
    {
        program[0] = '\0';
        std::size_t n = 0;
        while (path && path[n] != '\0' && n + 1 < sizeof program) {
            program[n] = path[n];
            ++n;
        }
        program[n] = '\0';
        program_known = true;
    }

    system_files::FileHandle descriptor(int handle) const
    {
        return handle >= 0 && handle < MAX_OPEN_FILES ? fds[handle] : system_files::NO_HANDLE;
    }

    int open_file(const char* path)
    {
        if (!path) {
            return NO_FILE;
        }
        for (int h = 0; h < MAX_OPEN_FILES; ++h) {
            if (fds[h] == system_files::NO_HANDLE) {
                const system_files::FileHandle fd = system_files::open_for_reading(path);
                if (fd == system_files::NO_HANDLE) {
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
        const system_files::FileHandle fd = descriptor(handle);
        if (fd == system_files::NO_HANDLE || (count > 0 && !destination)) {
            return false;
        }
        auto* out = static_cast<unsigned char*>(destination);
        while (bytes_read < count) {
            const std::int64_t got = system_files::read(fd, out + bytes_read, count - bytes_read);
            if (got < 0) {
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
        const system_files::FileHandle fd = descriptor(handle);
        if (fd == system_files::NO_HANDLE) {
            return false;
        }
        const std::int64_t end = system_files::seek_end(fd);
        if (end < 0) {
            return false;
        }
        position = static_cast<std::uint32_t>(end); // low 32 bits, as the caller expects
        return true;
    }

    bool seek_start(int handle)
    {
        const system_files::FileHandle fd = descriptor(handle);
        return fd != system_files::NO_HANDLE && system_files::seek_start(fd);
    }

    bool close_file(int handle)
    {
        const system_files::FileHandle fd = descriptor(handle);
        if (fd == system_files::NO_HANDLE) {
            return false;
        }
        fds[handle] = system_files::NO_HANDLE;
        return system_files::close(fd);
    }

    int open_count() const
    {
        int n = 0;
        for (system_files::FileHandle fd : fds) {
            n += fd != system_files::NO_HANDLE;
        }
        return n;
    }

    void close_all()
    {
        for (int h = 0; h < MAX_OPEN_FILES; ++h) {
            if (fds[h] != system_files::NO_HANDLE) {
                system_files::close(fds[h]);
                fds[h] = system_files::NO_HANDLE;
            }
        }
    }
};

} // namespace platform::common
