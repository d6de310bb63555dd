# The pixels that a cross build of the module must reproduce: the module and host built for this
# machine by its own compiler (tests/windows/linux_reference, an external project in BINARY_DIR),
# and the test linux_pixels that writes them into PIXELS_DIR, the fixture linux_pixels for the
# comparisons. CMAKE_ARGS go to that build besides the build type and the warnings setting.
#   pelliwog_linux_reference_pixels(BINARY_DIR dir PIXELS_DIR dir LABEL label [CMAKE_ARGS ...])
include(ExternalProject)

function(pelliwog_linux_reference_pixels)
  cmake_parse_arguments(PARSE_ARGV 0 reference "" "BINARY_DIR;PIXELS_DIR;LABEL" "CMAKE_ARGS")
  ExternalProject_Add(linux_reference
    SOURCE_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/windows/linux_reference
    BINARY_DIR ${reference_BINARY_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DPELLIWOG_WARNINGS_AS_ERRORS=${PELLIWOG_WARNINGS_AS_ERRORS}
               ${reference_CMAKE_ARGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
  )
  add_test(NAME linux_pixels
           COMMAND ${reference_BINARY_DIR}/bin/write_linux_pixels ${reference_PIXELS_DIR})
  set_tests_properties(linux_pixels PROPERTIES FIXTURES_SETUP linux_pixels
                                               LABELS ${reference_LABEL})
endfunction()
