# Cross-build for Windows x64 with Debian's MinGW-w64 (posix thread model), tests run under Wine.
#
#   cmake -S tests/windows -B build/windows -DCMAKE_TOOLCHAIN_FILE=toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELLIWOG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELLIWOG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELLIWOG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PELLIWOG_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW sysroot only; programs run at build time are the
# build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${PELLIWOG_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread are linked in, so that the module and the test programs need
# nothing beyond the DLLs that come with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine; Debian keeps wine64 outside PATH unless the wine package is there.
find_program(PELLIWOG_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PELLIWOG_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLIWOG_WINE64})
endif()
