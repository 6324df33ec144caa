// What the fuzz targets share: a private folder to run the program in, a
// clean machine and clean records before every input, and file writing.
#pragma once

#include "frame/program_state.h"
#include "frame/startup.h"
#include "frame/timer.h"
#include "frame/title.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/search.h"
#include "platform/headless/headless.h"
#include "render/frame_composition.h"
#include "render/geometry.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/shaded_filler.h"
#include "render/textured_filler.h"
#include "ui/mouse_cursor.h"
#include "ui/panel.h"
#include "ui/picking.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz_support {

inline const std::string DATA_FILE_MESSAGE = "Error: Data file(s) not found";

// Stops a check that failed: the fuzzer reports it as a crash with the input.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition) {
        fail(what);
    }
}

// Reads a fuzz input as little-endian values; past its end every byte is 0.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    void bytes(void* destination, std::size_t count)
    {
        auto* out = static_cast<std::uint8_t*>(destination);
        for (std::size_t i = 0; i < count; ++i, ++at) {
            out[i] = at < size ? data[at] : 0;
        }
    }
    template <typename T>
    T value()
    {
        T v{};
        bytes(&v, sizeof v);
        return v;
    }
    std::uint16_t u16() { return value<std::uint16_t>(); }
};

// A temporary folder with a resource/ inside, made on first use and removed
// when the process ends. The program is entered only while it runs an input,
// so the fuzzer's own relative paths (corpus, artifacts) keep working.
class RunFolder {
public:
    static RunFolder& get()
    {
        static RunFolder folder;
        return folder;
    }

    void enter() { check(::chdir(path_.c_str()) == 0, "cannot enter the run folder"); }
    void leave() { check(::chdir(previous_.c_str()) == 0, "cannot leave the run folder"); }

    ~RunFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    RunFolder() : previous_(std::filesystem::current_path().string())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kalonde-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "cannot make a run folder");
        path_ = pattern;
        check(::mkdir((path_ + "/resource").c_str(), 0700) == 0, "cannot make resource/");
    }

    std::string path_;
    std::string previous_;
};

// Writes a file relative to the current folder, replacing what was there.
inline void write_file(const char* path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "cannot create a data file");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        check(put > 0, "cannot write a data file");
        done += static_cast<std::size_t>(put);
    }
    check(::close(fd) == 0, "cannot close a data file");
}

inline void remove_file(const char* path)
{
    ::unlink(path);
}

// The machine at power-on and every record as the program finds it at its
// entry (all buffers zero), so that no input sees what an earlier one left.
inline void reset_program()
{
    platform::headless::reset_machine();
    kalonde::reset_program_state();
}

} // namespace fuzz_support
