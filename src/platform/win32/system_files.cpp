// The file table's system calls on Windows (common/system_files.h): files are
// opened through the wide functions, so a folder with any name works, and
// read as raw bytes, never through a text mode that would change them.
#include "platform/common/system_files.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cwchar>

namespace platform::common::system_files {

namespace {

// Long enough for any path the game opens and for a deep current folder.
constexpr std::size_t WIDE_PATH_SIZE = 4096;

HANDLE as_handle(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

FileHandle open_for_reading(const char* path)
{
    wchar_t wide[WIDE_PATH_SIZE];
    if (!win32::to_wide(path, wide, WIDE_PATH_SIZE) || wide[0] == L'\0') {
        return NO_HANDLE;
    }
    const HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return NO_HANDLE;
    }
    // A folder opens too (with the right flags); it is no data file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return NO_HANDLE;
    }
    return reinterpret_cast<FileHandle>(file);
}

std::int64_t read(FileHandle file, void* destination, std::size_t count)
{
    constexpr std::size_t MAX_PIECE = 1u << 30;
    const DWORD piece = static_cast<DWORD>(count < MAX_PIECE ? count : MAX_PIECE);
    DWORD got = 0;
    if (!ReadFile(as_handle(file), destination, piece, &got, nullptr)) {
        return -1;
    }
    return got;
}

std::int64_t seek_end(FileHandle file)
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(as_handle(file), zero, &position, FILE_END)) {
        return -1;
    }
    return position.QuadPart;
}

bool seek_start(FileHandle file)
{
    LARGE_INTEGER zero{};
    return SetFilePointerEx(as_handle(file), zero, nullptr, FILE_BEGIN) != 0;
}

bool close(FileHandle file)
{
    return CloseHandle(as_handle(file)) != 0;
}

bool current_folder(char* out, std::size_t size)
{
    wchar_t wide[WIDE_PATH_SIZE];
    const DWORD n = GetCurrentDirectoryW(WIDE_PATH_SIZE, wide);
    return n > 0 && n < WIDE_PATH_SIZE && win32::to_utf8(wide, out, size);
}

bool program_folder(char* out, std::size_t size)
{
    wchar_t wide[WIDE_PATH_SIZE];
    const DWORD n = GetModuleFileNameW(nullptr, wide, WIDE_PATH_SIZE);
    if (n == 0 || n >= WIDE_PATH_SIZE) {
        return false;
    }
    wchar_t* last = wcsrchr(wide, L'\\');
    if (!last) {
        return false;
    }
    // A program at a drive's root keeps the separator: "C:\\".
    *(last > wide && last[-1] == L':' ? last + 1 : last) = L'\0';
    return win32::to_utf8(wide, out, size);
}

char folder_separator()
{
    return '\\';
}

const char* data_files_remedy()
{
    return "unpack the whole zip again, or reinstall the game";
}

} // namespace platform::common::system_files
