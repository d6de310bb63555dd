# GoogleTest built from Debian's sources by the cross compiler, for the test programs of the
# Windows and arm64 builds (libgtest-dev holds x86-64 Linux libraries only). Its targets are
# named GTest::*.
set(PELLIWOG_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
if(NOT EXISTS ${PELLIWOG_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${PELLIWOG_GOOGLETEST_SOURCE}: install Debian's "
                      "googletest package or set PELLIWOG_GOOGLETEST_SOURCE")
endif()
set(INSTALL_GTEST OFF)
add_subdirectory(${PELLIWOG_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
