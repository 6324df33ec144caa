# Cross-compiling for 64-bit Windows on Linux with mingw-w64's compilers of
# the posix thread model, whose C++ library is the whole standard one (the
# win32 model, which Debian's plain x86_64-w64-mingw32-g++ is, lacks its
# threads; the game itself runs on one thread). The run-time libraries are linked statically, so the programs
# need no DLL beside the system's own, and they run here under wine: ctest
# runs the tests through it.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-posix.cmake \
#         -DKALONDE_RESOURCES_TOOL=/path/to/native/kalonde-resources
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALONDE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALONDE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALONDE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KALONDE_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KALONDE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ run-time libraries and the thread library inside the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and tools run under wine, through a wrapper that gives them a quiet
# wine in a prefix of the build's own, build/wine (scripts/wine-run).
get_filename_component(KALONDE_TOOLCHAIN_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KALONDE_TOOLCHAIN_ROOT}/scripts/wine-run ${CMAKE_BINARY_DIR}/wine)
