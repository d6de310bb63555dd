# Cross-build for Linux arm64 with Debian's g++-aarch64-linux-gnu; programs run under qemu-user.
#
#   cmake -S tests/arm64 -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(PELLIWOG_ARM64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${PELLIWOG_ARM64_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PELLIWOG_ARM64_TRIPLE}-g++)

# Headers and libraries come from the arm64 sysroot only; programs run at build time are the
# build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${PELLIWOG_ARM64_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under QEMU's user-mode emulation, with the sysroot's loader and libraries.
find_program(PELLIWOG_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(PELLIWOG_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLIWOG_QEMU_AARCH64} -L /usr/${PELLIWOG_ARM64_TRIPLE})
endif()
