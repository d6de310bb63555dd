# Compiler settings shared by every target.

# Pixel arithmetic is exact single precision in the written order: never contract a multiply and
# an add into one fused operation, never let the optimiser reassociate.
add_compile_options(-ffp-contract=off -fno-fast-math -fno-unsafe-math-optimizations)

# CI turns warnings into errors; a user's build never fails on a warning of a newer compiler.
option(PELLIWOG_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(PELLIWOG_WARNING_FLAGS -Wall -Wextra -Wpedantic)
if(PELLIWOG_WARNINGS_AS_ERRORS)
  list(APPEND PELLIWOG_WARNING_FLAGS -Werror)
endif()
add_compile_options(${PELLIWOG_WARNING_FLAGS})

set(PELLIWOG_SANITIZE "" CACHE STRING
    "Sanitizers for every target: empty, 'address,undefined' or 'thread'")
if(PELLIWOG_SANITIZE)
  add_compile_options(-fsanitize=${PELLIWOG_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${PELLIWOG_SANITIZE})
endif()
