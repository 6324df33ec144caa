// A library that reaches the host directly, one call of each kind that the
// boundary guard forbids to the game's own code.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

int boundary_violations(int choice)
{
    switch (choice) {
    case 0: {
        std::FILE* file = std::fopen("resource/kal3.dat", "rb");
        return file != nullptr ? std::fclose(file) : 1;
    }
    case 1:
        std::printf("%d\n", choice);
        return 0;
    case 2:
        return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count());
    case 3: {
        std::ifstream stream("resource/kal3.dat");
        std::cout << stream.good();
        return 0;
    }
    default:
        std::exit(choice);
    }
}
