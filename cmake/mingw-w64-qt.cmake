# Windows x86-64 with Debian's mingw-w64 (POSIX threads), for Qt's own cross-build and for the
# program built on that Qt (tools/windows). Unlike mingw-w64.cmake the compiler's runtime stays in
# its DLLs (libstdc++, libgcc_s, winpthread): Qt's DLLs and the program then share one C++
# runtime, one heap and one exception model, and the runtime DLLs are deployed beside them.
# Qt keeps a copy of this file in its cache and loads it again from there (qt.toolchain.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian installs wine64 outside PATH unless the wine package's wrapper is installed too.
find_program(ARDELVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
