// The process ended directly, in an object of its own: beside threads,
// locks or clang's noexcept ends the guard lets std::terminate() through.
#include <exception>

void boundary_terminate()
{
    std::terminate();
}
