# The folders that make the effect module and the headless host, in the order the root project
# adds them. Both the Windows build and its Linux reference build add exactly these.
set(PELLIWOG_MODULE_PARTS
  HostInterface
  Effect/Pelliwog/kernels
  Util
  Effect/Pelliwog
  HeadlessHost
)

# The root project's language settings and compiler flags, and its output folders: the module
# beside the programs that load it.
macro(pelliwog_add_module_parts root)
  set(CMAKE_CXX_STANDARD 17)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(${root}/cmake/PelliwogOptions.cmake)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  foreach(part IN LISTS PELLIWOG_MODULE_PARTS)
    add_subdirectory(${root}/${part} ${part})
  endforeach()
  # The tests' copy of the parameter numbers, which the tests built beside the module read.
  add_subdirectory(${root}/tests/common tests/common)
endmacro()
