# Compiler settings shared by every target: the root project includes this file, and so does
# every project of its own that builds the same code (the cross test builds, the fuzz targets, the
# macOS bundle's checks).

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Pixel arithmetic is exact single precision in the written order: never contract a multiply and
# an add into one fused operation, never let the optimiser reassociate. Every build includes this
# file before it adds a target (the cross builds too), and programs built by hand for the build
# machine take the same flags from PELLIWOG_EXACT_FP_FLAGS. Compilers for arm64 fuse by default:
# tests/arm64 disassembles the arm64 build to prove none is left.
set(PELLIWOG_EXACT_FP_FLAGS -ffp-contract=off -fno-fast-math -fno-unsafe-math-optimizations)
add_compile_options(${PELLIWOG_EXACT_FP_FLAGS})

# GCC for 64-bit Windows takes the stack as aligned for 256-bit values, which Windows does not
# promise: a 256-bit register spilled to the stack with an aligned move (vmovaps) faults there.
# The assembler writes every aligned vector move as its unaligned twin, as fast on aligned data,
# so the AVX2 pixel functions are safe whatever the compiler spills (tests/windows checks the
# module for aligned 256-bit moves).
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wa,-muse-unaligned-vector-move)
endif()

# CI turns warnings into errors; a user's build never fails on a warning of a newer compiler.
option(PELLIWOG_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(PELLIWOG_WARNING_FLAGS -Wall -Wextra -Wpedantic)
if(PELLIWOG_WARNINGS_AS_ERRORS)
  list(APPEND PELLIWOG_WARNING_FLAGS -Werror)
endif()
add_compile_options(${PELLIWOG_WARNING_FLAGS})

set(PELLIWOG_SANITIZE "" CACHE STRING
    "Sanitizers for every target: empty, 'address,undefined' or 'thread'")
# A sanitizer's report needs only line tables (-g1): full debug information made these builds,
# which compile nearly everything, about a third slower.
if(PELLIWOG_SANITIZE)
  add_compile_options(-fsanitize=${PELLIWOG_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=${PELLIWOG_SANITIZE})
endif()
