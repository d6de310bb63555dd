# The C++ runtime that every Zig build links statically (toolchains/zig.cmake): Zig's libc++ and
# libc++abi, with compiler-rt on macOS (where libSystem unwinds) and LLVM's libunwind on Linux.
# Zig builds them for the target the first time a build folder is configured (a few minutes;
# Zig keeps them in its cache for later builds) and they are copied into PELLIWOG_ZIG_RUNTIME in
# the build folder, where the link rules find them: one build of the runtime per target, with the
# frame and processor flags of the code it is linked with (PELLIWOG_ZIG_RUNTIME_FLAGS), whether it
# goes into a module or a program.
list(LENGTH PELLIWOG_MACOS_SLICES _pelliwog_slice_count)
if(_pelliwog_slice_count GREATER 1)
  return()  # a universal macOS build links nothing itself
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  set(PELLIWOG_ZIG_RUNTIME_ARCHIVES libc++.a libc++abi.a libcompiler_rt.a)
else()
  set(PELLIWOG_ZIG_RUNTIME_ARCHIVES libc++.a libc++abi.a libunwind.a)
endif()
# Linking a C++ library makes Zig build the runtime; its link line names the archives.
set(_pelliwog_probe_command
    "${PELLIWOG_ZIG}" build-lib -dynamic -lc++ -O ReleaseFast ${PELLIWOG_ZIG_RUNTIME_FLAGS}
    -target ${PELLIWOG_ZIG_TARGET} probe.cpp --verbose-link)

set(_pelliwog_runtime_current TRUE)
foreach(archive IN LISTS PELLIWOG_ZIG_RUNTIME_ARCHIVES)
  if(NOT EXISTS ${PELLIWOG_ZIG_RUNTIME}/${archive})
    set(_pelliwog_runtime_current FALSE)
  endif()
endforeach()
set(_pelliwog_probe_stamp ${PELLIWOG_ZIG_RUNTIME}/probe-command.txt)
if(EXISTS ${_pelliwog_probe_stamp})
  file(READ ${_pelliwog_probe_stamp} _pelliwog_probe_before)
  if(NOT _pelliwog_probe_before STREQUAL "${_pelliwog_probe_command}")
    set(_pelliwog_runtime_current FALSE)
  endif()
else()
  set(_pelliwog_runtime_current FALSE)
endif()

if(NOT _pelliwog_runtime_current)
  message(STATUS "Building the C++ runtime for ${PELLIWOG_ZIG_TARGET} with Zig")
  file(MAKE_DIRECTORY ${PELLIWOG_ZIG_RUNTIME}/probe)
  file(WRITE ${PELLIWOG_ZIG_RUNTIME}/probe/probe.cpp "int pelliwog_runtime_probe() { return 0; }\n")
  execute_process(
    COMMAND ${_pelliwog_probe_command}
    WORKING_DIRECTORY ${PELLIWOG_ZIG_RUNTIME}/probe
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Zig could not build the C++ runtime for ${PELLIWOG_ZIG_TARGET}:\n"
                        "${output}")
  endif()
  foreach(archive IN LISTS PELLIWOG_ZIG_RUNTIME_ARCHIVES)
    string(REPLACE "+" "\\+" pattern "${archive}")
    string(REPLACE "." "\\." pattern "${pattern}")
    string(REGEX MATCH "[^ \n]*/${pattern}" built "${output}")
    if(NOT built OR NOT EXISTS "${built}")
      message(FATAL_ERROR "Zig's link line names no ${archive}:\n${output}")
    endif()
    file(COPY_FILE "${built}" ${PELLIWOG_ZIG_RUNTIME}/${archive})
  endforeach()
  file(WRITE ${_pelliwog_probe_stamp} "${_pelliwog_probe_command}")
endif()

# Linux programs and modules are linked by Zig's driver, which would otherwise build the runtime
# again for each kind of output (position-independent or not): it takes these archives instead.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  list(TRANSFORM PELLIWOG_ZIG_RUNTIME_ARCHIVES PREPEND ${PELLIWOG_ZIG_RUNTIME}/
       OUTPUT_VARIABLE _pelliwog_runtime_paths)
  string(JOIN " " CMAKE_CXX_STANDARD_LIBRARIES ${_pelliwog_runtime_paths})
  add_link_options(-nostdlib++)
endif()
