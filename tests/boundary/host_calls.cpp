// A library that reaches the host directly: one call of each kind that the
// boundary guard forbids to the game's own code. Built with
// -D_FORTIFY_SOURCE=2, so that read, fgets and open take their checked forms.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <x86intrin.h>

// The two backends' libraries, as a stray call would name them.
extern "C" void SDL_Delay(unsigned int milliseconds);
extern "C" unsigned int SDL_GetTicks();
extern "C" double emscripten_get_now();

int boundary_violations(int choice, int flags, const char* path)
{
    char buffer[16];
    // Lengths the compiler cannot check, so that read and fgets are checked at run time.
    const int length = flags & 31;
    switch (choice) {
    case 0: {
        std::FILE* file = std::fopen(path, "rb");
        return file != nullptr ? std::fclose(file) : 1;
    }
    case 1: return std::printf("%d\n", choice);
    case 2: return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count());
    case 3: {
        std::ifstream stream(path);
        std::cout << stream.good();
        return 0;
    }
    case 4: return static_cast<int>(read(0, buffer, static_cast<std::size_t>(flags)));
    case 5: return std::fgets(buffer, length, stdin) != nullptr;
    case 6: return open(path, flags);
    case 7: return std::scanf("%15s", buffer);
    case 8: {
        std::string word;
        std::cin >> word;
        return static_cast<int>(word.size());
    }
    case 9: {
        std::timespec now{};
        return std::timespec_get(&now, TIME_UTC);
    }
    case 10: return static_cast<int>(syscall(SYS_getpid));
    case 11: return std::system(path);
    case 12: return std::getenv(path) != nullptr;
    case 13: return static_cast<int>(__rdtsc());
    case 14: SDL_Delay(1); return static_cast<int>(SDL_GetTicks());
    case 15: return static_cast<int>(emscripten_get_now());
    case 16: std::this_thread::sleep_for(std::chrono::milliseconds(1)); return 0;
    default: std::exit(choice);
    }
}
