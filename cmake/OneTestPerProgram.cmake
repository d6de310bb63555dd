# For test builds whose programs run under an emulator: every program run starts one, about a
# second under QEMU, so each GoogleTest program is one CTest test rather than one per test case,
# its failures listed by GoogleTest in the output. Include after CrossGoogleTest.cmake: this
# gtest_discover_tests replaces GoogleTest's for the folders added afterwards.
function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 discover "" "" "PROPERTIES")
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  if(discover_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${discover_PROPERTIES})
  endif()
endfunction()
