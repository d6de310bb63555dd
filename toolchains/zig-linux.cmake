# Linux builds with the macOS bundle's compiler and C++ runtime (toolchains/zig.cmake: Zig 0.11's
# clang, its code-generation flags, libc++ and libc++abi linked in statically), so that code made
# the way the bundle's slices are made runs here: natively for x86_64, under QEMU for aarch64.
#
#   cmake -S tests/mac-compiler -B build/mac-compiler/aarch64 \
#         -DCMAKE_TOOLCHAIN_FILE=toolchains/zig-linux.cmake -DPELLIWOG_ZIG_LINUX_PROCESSOR=aarch64
set(CMAKE_SYSTEM_NAME Linux)
set(PELLIWOG_ZIG_LINUX_PROCESSOR x86_64 CACHE STRING
    "x86_64 (run on this machine) or aarch64 (run under qemu-user)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELLIWOG_ZIG_LINUX_PROCESSOR)
set(CMAKE_SYSTEM_PROCESSOR ${PELLIWOG_ZIG_LINUX_PROCESSOR})

# glibc 2.36, Debian 12's, whose libraries the programs run with.
if(PELLIWOG_ZIG_LINUX_PROCESSOR STREQUAL "x86_64")
  set(PELLIWOG_ZIG_TARGET x86_64-linux-gnu.2.36)
elseif(PELLIWOG_ZIG_LINUX_PROCESSOR STREQUAL "aarch64")
  set(PELLIWOG_ZIG_TARGET aarch64-linux-gnu.2.36)
  # The processor Zig compiles the bundle's arm64 slice for (generic arm64 would call helpers in
  # Zig's compiler-rt for atomics where the M1 has instructions); char is signed on Apple's arm64,
  # unsigned on Linux's.
  set(PELLIWOG_ZIG_CPU apple_m1)
  set(PELLIWOG_ZIG_TARGET_FLAGS -fsigned-char)
  # Programs run under QEMU's user-mode emulation, with the arm64 sysroot's loader and libraries
  # (Debian's cross packages).
  find_program(PELLIWOG_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLIWOG_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
else()
  message(FATAL_ERROR "PELLIWOG_ZIG_LINUX_PROCESSOR: '${PELLIWOG_ZIG_LINUX_PROCESSOR}' is not "
                      "x86_64 or aarch64")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)

# Zig brings the target's C library headers and link stubs; nothing is taken from the build
# machine's own libraries.
set(CMAKE_FIND_ROOT_PATH ${PELLIWOG_ZIG_LIB})
find_program(CMAKE_NM NAMES llvm-nm llvm-nm-14 PATHS /usr/lib/llvm-14/bin REQUIRED)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/zig-linux-rules.cmake)
