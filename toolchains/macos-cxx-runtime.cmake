# The C++ runtime that each macOS slice links statically (toolchains/macos-universal.cmake): Zig's
# libc++, libc++abi and compiler-rt, built by Zig for the slice's processor the first time a build
# folder is configured (about two minutes; Zig keeps them in its cache for later builds) and
# copied into the build folder, where the link rule finds them.
list(LENGTH PELLIWOG_MACOS_SLICES _pelliwog_slice_count)
if(NOT _pelliwog_slice_count EQUAL 1)
  return()  # a universal build links nothing itself
endif()

set(_pelliwog_runtime ${CMAKE_BINARY_DIR}/macos-cxx-runtime)
set(_pelliwog_runtime_archives libc++.a libc++abi.a libcompiler_rt.a)
set(_pelliwog_runtime_missing FALSE)
foreach(archive IN LISTS _pelliwog_runtime_archives)
  if(NOT EXISTS ${_pelliwog_runtime}/${archive})
    set(_pelliwog_runtime_missing TRUE)
  endif()
endforeach()

if(_pelliwog_runtime_missing)
  message(STATUS "Building the C++ runtime for ${_pelliwog_zig_target} with Zig")
  file(MAKE_DIRECTORY ${_pelliwog_runtime}/probe)
  file(WRITE ${_pelliwog_runtime}/probe/probe.cpp "int pelliwog_runtime_probe() { return 0; }\n")
  # Linking a C++ library makes Zig build the runtime; its link line names the archives.
  execute_process(
    COMMAND "${PELLIWOG_ZIG}" build-lib -dynamic -lc++ -O ReleaseFast
            -target ${_pelliwog_zig_target} probe.cpp --verbose-link
    WORKING_DIRECTORY ${_pelliwog_runtime}/probe
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Zig could not build the C++ runtime for ${_pelliwog_zig_target}:\n"
                        "${output}")
  endif()
  foreach(archive IN LISTS _pelliwog_runtime_archives)
    string(REPLACE "+" "\\+" pattern "${archive}")
    string(REPLACE "." "\\." pattern "${pattern}")
    string(REGEX MATCH "[^ \n]*/${pattern}" built "${output}")
    if(NOT built OR NOT EXISTS "${built}")
      message(FATAL_ERROR "Zig's link line names no ${archive}:\n${output}")
    endif()
    file(COPY_FILE "${built}" ${_pelliwog_runtime}/${archive})
  endforeach()
endif()
