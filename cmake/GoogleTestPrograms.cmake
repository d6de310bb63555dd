# GoogleTest programs as CTest tests. pelliwog_add_gtest_program(TARGET [gtest_discover_tests
# arguments]) lists each test case as a test (GoogleTest's gtest_discover_tests), except in builds
# whose programs run under an emulator, which set PELLIWOG_ONE_TEST_PER_PROGRAM: every program
# start costs about a second under QEMU, so there each program is one CTest test, its failures
# listed by GoogleTest in the output (only PROPERTIES of the arguments apply). The test folders
# those builds add (tests/kernels, tests/module) add their programs with it.
include(GoogleTest)

function(pelliwog_add_gtest_program target)
  if(NOT PELLIWOG_ONE_TEST_PER_PROGRAM)
    gtest_discover_tests(${target} ${ARGN})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 discover "" "" "PROPERTIES")
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  if(discover_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${discover_PROPERTIES})
  endif()
endfunction()
