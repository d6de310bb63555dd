# Cross-build of the macOS plug-in bundle on Linux. Zig 0.11's C and C++ front end compiles
# (toolchains/zig.cmake: it carries the macOS headers and the system library's link stubs, and
# builds libc++ for either processor), LLVM's ld64.lld links each slice into a Mach-O bundle
# (signing arm64 ad hoc, as macOS requires), and llvm-lipo joins the slices. scripts/setup.sh
# installs all three.
#
#   cmake -S . -B build/macos -DCMAKE_TOOLCHAIN_FILE=toolchains/macos-universal.cmake
#   cmake --build build/macos        # build/macos/bin/Pelliwog.plugin: x86-64 and arm64
#
# Zig compiles for one processor at a time. With one processor in PELLIWOG_MACOS_SLICES the build
# makes that slice; with several (the default) it runs one build per processor, each with this
# file, and joins their bundles (cmake/MacUniversalBundle.cmake).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_VERSION 20)  # Darwin 20 is macOS 11

set(PELLIWOG_MACOS_SLICES "x86_64;arm64" CACHE STRING
    "Processors of the macOS bundle: one builds that slice, several a universal bundle")
set(PELLIWOG_MACOS_MINIMUM 11.0)

# The module only: the headless host, the tool and the tests run on the build machine.
set(PELLIWOG_BUILD_TESTS OFF CACHE BOOL "Build the tests")
set(PELLIWOG_BUILD_TOOLS OFF CACHE BOOL "Build the headless host and the pelliwog command-line tool")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELLIWOG_MACOS_SLICES)

# The compilers target the first processor listed; a universal build compiles nothing itself.
list(GET PELLIWOG_MACOS_SLICES 0 PELLIWOG_MACOS_ARCH)
if(PELLIWOG_MACOS_ARCH STREQUAL "x86_64")
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(PELLIWOG_ZIG_TARGET x86_64-macos.${PELLIWOG_MACOS_MINIMUM})
elseif(PELLIWOG_MACOS_ARCH STREQUAL "arm64")
  set(CMAKE_SYSTEM_PROCESSOR arm64)
  set(PELLIWOG_ZIG_TARGET aarch64-macos.${PELLIWOG_MACOS_MINIMUM})
else()
  message(FATAL_ERROR "PELLIWOG_MACOS_SLICES: '${PELLIWOG_MACOS_ARCH}' is not x86_64 or arm64")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
# The target is in the compiler's triple: no SDK folder, no -arch or version flags of Apple's.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)
set(CMAKE_OSX_ARCHITECTURES "" CACHE STRING "" FORCE)
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "" FORCE)

# ld64.lld 15 or later: lld 14 writes __eh_frame without resolving its entries' function addresses
# and leaves every DWARF encoding in __unwind_info without its entry's offset, so a function whose
# unwinding needs DWARF cannot be unwound through (and -dead_strip drops __eh_frame whole on
# arm64). Debian 12's newest is lld-16.
find_program(PELLIWOG_LD64 NAMES ld64.lld-16 ld64.lld PATHS /usr/lib/llvm-16/bin REQUIRED)
execute_process(COMMAND ${PELLIWOG_LD64} --version OUTPUT_VARIABLE _pelliwog_ld64_version)
string(REGEX MATCH "LLD ([0-9]+)" _pelliwog_ld64_version "${_pelliwog_ld64_version}")
if(NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 LESS 15)
  message(FATAL_ERROR "${PELLIWOG_LD64} is not LLD 15 or later: install Debian's lld-16 "
                      "(scripts/setup.sh), or set PELLIWOG_LD64")
endif()
find_program(PELLIWOG_LIPO NAMES llvm-lipo llvm-lipo-14 PATHS /usr/lib/llvm-14/bin REQUIRED)

# Headers and libraries come from Zig only.
set(CMAKE_FIND_ROOT_PATH ${PELLIWOG_ZIG_LIB})

# Modules are linked by ld64.lld itself (Zig's own linker has no exported-symbols list), with the
# static C++ runtime that toolchains/zig-cxx-runtime.cmake builds, against libSystem's stubs.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/macos-rules.cmake)
