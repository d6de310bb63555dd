# The folders that make the effect module, and the headless host that loads it, added in this
# order (each uses only those before it). The root project adds them, and so does every test
# project that builds them with another compiler (tests/windows, tests/arm64, tests/mac-compiler,
# tests/windows/linux_reference): every build compiles the same parts with the same settings.
# Include after PelliwogOptions.cmake.
get_filename_component(PELLIWOG_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The host interface, the pixel kernels, the rectangle utilities and the effect module. Programs
# and the module go to bin/, where the command-line tool and the tests look for the module.
macro(pelliwog_add_module)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  foreach(part HostInterface Effect/Pelliwog/kernels Util Effect/Pelliwog)
    add_subdirectory(${PELLIWOG_SOURCE_ROOT}/${part} ${part})
  endforeach()
endmacro()

macro(pelliwog_add_headless_host)
  add_subdirectory(${PELLIWOG_SOURCE_ROOT}/HeadlessHost HeadlessHost)
endmacro()

# The tests' own copy of the parameter numbers saved projects store, for test projects that build
# the tests beside the module.
macro(pelliwog_add_test_common)
  add_subdirectory(${PELLIWOG_SOURCE_ROOT}/tests/common tests/common)
endmacro()
