# The effect's description for the host, generated at build time from Pelliwog_Constants.h, the
# header whose values the code reports at registration and global setup:
# - Windows: the "PIPL" resource (id 16000) and the asInvoker manifest, compiled into the module;
# - macOS: the module becomes a .plugin bundle with Contents/Info.plist, Contents/PkgInfo and
#   Contents/Resources/<name>.rsrc, and exports only its two entry points;
# - every platform: the files are generated beside the target, for the tests to read.
#
# Usage, beside the module's add_library:
#   include(${CMAKE_CURRENT_SOURCE_DIR}/resource/DescriptionResource.cmake)
#   pelliwog_add_description_resource(Pelliwog)
include_guard(GLOBAL)

set(PELLIWOG_BUNDLE_IDENTIFIER "example.pelliwog.Pelliwog" CACHE STRING
    "Bundle identifier of the macOS plug-in")

set(_pelliwog_resource_dir ${CMAKE_CURRENT_LIST_DIR})
set(_pelliwog_constants_header ${CMAKE_CURRENT_LIST_DIR}/../Pelliwog_Constants.h)

if(WIN32)
  enable_language(RC)
endif()

# The generator: a program that runs on the build machine.
set(_pelliwog_describe_library_sources
    ${_pelliwog_resource_dir}/BundleInfo.cpp
    ${_pelliwog_resource_dir}/MacResourceFork.cpp
    ${_pelliwog_resource_dir}/Pipl.cpp)
if(NOT CMAKE_CROSSCOMPILING)
  add_library(pelliwog_description STATIC ${_pelliwog_describe_library_sources})
  target_include_directories(pelliwog_description PUBLIC ${_pelliwog_resource_dir})

  add_executable(pelliwog_describe ${_pelliwog_resource_dir}/GenerateDescription.cpp)
  target_include_directories(pelliwog_describe PRIVATE ${_pelliwog_resource_dir}/..)
  target_link_libraries(pelliwog_describe PRIVATE pelliwog_description)
  set(_pelliwog_describe_command $<TARGET_FILE:pelliwog_describe>)
  set(_pelliwog_describe_depends pelliwog_describe)
else()
  # The target's compiler cannot build it: use the build machine's own, with the project's
  # floating-point and warning flags.
  find_program(PELLIWOG_BUILD_MACHINE_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(_pelliwog_describe_command ${CMAKE_BINARY_DIR}/build-machine/pelliwog_describe)
  set(_pelliwog_describe_headers
      ${_pelliwog_resource_dir}/BundleInfo.h
      ${_pelliwog_resource_dir}/ByteWriter.h
      ${_pelliwog_resource_dir}/MacResourceFork.h
      ${_pelliwog_resource_dir}/Pipl.h)
  add_custom_command(
    OUTPUT ${_pelliwog_describe_command}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/build-machine
    COMMAND ${PELLIWOG_BUILD_MACHINE_CXX} -std=c++17 -O1 ${PELLIWOG_EXACT_FP_FLAGS}
            ${PELLIWOG_WARNING_FLAGS}
            -I${_pelliwog_resource_dir}/.. ${_pelliwog_resource_dir}/GenerateDescription.cpp
            ${_pelliwog_describe_library_sources} -o ${_pelliwog_describe_command}
    DEPENDS ${_pelliwog_resource_dir}/GenerateDescription.cpp ${_pelliwog_describe_library_sources}
            ${_pelliwog_describe_headers} ${_pelliwog_constants_header}
    COMMENT "Building the description generator for the build machine"
    VERBATIM)
  add_custom_target(pelliwog_describe DEPENDS ${_pelliwog_describe_command})
  set(_pelliwog_describe_depends pelliwog_describe ${_pelliwog_describe_command})
endif()

function(pelliwog_add_description_resource target)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_description)
  set(manifest ${_pelliwog_resource_dir}/Pelliwog.manifest)
  set(outputs ${dir}/${name}.pipl ${dir}/${name}.rc ${dir}/${name}.rsrc ${dir}/Info.plist
              ${dir}/PkgInfo)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${_pelliwog_describe_command} --out-dir ${dir} --name ${name}
            --bundle-id ${PELLIWOG_BUNDLE_IDENTIFIER} --manifest ${manifest}
    DEPENDS ${_pelliwog_describe_depends} ${manifest}
    COMMENT "Generating the description resource of ${target}"
    VERBATIM)
  add_custom_target(${target}_description DEPENDS ${outputs})
  add_dependencies(${target} ${target}_description)
  set_target_properties(${target} PROPERTIES PELLIWOG_DESCRIPTION_DIR ${dir})

  if(WIN32)
    target_sources(${target} PRIVATE ${dir}/${name}.rc)
    # The resource compiler reads these files, but CMake does not scan a script for them.
    set_source_files_properties(${dir}/${name}.rc PROPERTIES
      OBJECT_DEPENDS "${dir}/${name}.pipl;${manifest}")
  elseif(APPLE)
    set(exported ${_pelliwog_resource_dir}/Pelliwog.exported_symbols)
    set_target_properties(${target} PROPERTIES BUNDLE TRUE BUNDLE_EXTENSION plugin)
    target_link_options(${target} PRIVATE "LINKER:-exported_symbols_list,${exported}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exported})
    # Replaces the Info.plist that CMake writes for every bundle with ours. CMake writes its own
    # again whenever it regenerates the build, without relinking the module, so the copy runs on
    # every build rather than after a link.
    set(contents $<TARGET_BUNDLE_CONTENT_DIR:${target}>)
    add_custom_target(${target}_bundle_files ALL
      COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/Resources
      COMMAND ${CMAKE_COMMAND} -E copy ${dir}/Info.plist ${dir}/PkgInfo ${contents}/
      COMMAND ${CMAKE_COMMAND} -E copy ${dir}/${name}.rsrc ${contents}/Resources/
      DEPENDS ${outputs}
      COMMENT "Placing the description files in the ${name} bundle"
      VERBATIM)
    add_dependencies(${target}_bundle_files ${target} ${target}_description)
  endif()
endfunction()
