/*
 * Gives a test its own working folder and small helpers for whole binary files. The constructor
 * remembers the current folder before entering the new one, and the destructor goes back and
 * deletes it. The current folder belongs to the whole process, so nested objects must end in
 * reverse order.
 */
#include "support/scratch_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace test_support {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path())
{
    // A new folder of a random name (as mkdtemp makes, on any host): taken
    // only when this call made it.
    constexpr int ATTEMPTS = 100;
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int i = 0; i < ATTEMPTS && path_.empty(); ++i) {
        const std::filesystem::path candidate = temp / ("kalonde-test-" + std::to_string(random()));
        std::error_code error;
        // A name already in use returns false and an error is stored rather than thrown, so both
        // just lead to another try.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir()
{
    // Error codes keep the destructor from throwing; leaving comes first because some systems
    // refuse to delete the current folder.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& file, const Bytes& bytes)
{
    // A bare file name has an empty parent, which cannot be created.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// A file that cannot be opened gives empty Bytes, the same as an empty file.
Bytes read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace test_support
