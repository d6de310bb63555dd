# Compiler settings shared by every target.

# Pixel arithmetic is exact single precision in the written order: never contract a multiply and
# an add into one fused operation, never let the optimiser reassociate.
add_compile_options(-ffp-contract=off -fno-fast-math -fno-unsafe-math-optimizations)
add_compile_options(-Wall -Wextra -Wpedantic -Werror)

set(PELLIWOG_SANITIZE "" CACHE STRING
    "Sanitizers for every target: empty, 'address,undefined' or 'thread'")
if(PELLIWOG_SANITIZE)
  add_compile_options(-fsanitize=${PELLIWOG_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${PELLIWOG_SANITIZE})
endif()
