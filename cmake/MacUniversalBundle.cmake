# The universal macOS bundle of the cross build (toolchains/macos-universal.cmake): one build of the
# module per processor in PELLIWOG_MACOS_SLICES, in slices/<processor>, each making a whole bundle
# for its processor; then bin/Pelliwog.plugin, the first slice's bundle with the executables of
# all the slices joined into one universal file by llvm-lipo. The slices' description files must
# agree byte for byte.
include(ExternalProject)

set(bundle_path Pelliwog.plugin)
set(executable_path Contents/MacOS/Pelliwog)
set(joined ${CMAKE_BINARY_DIR}/bin/${bundle_path})
# The settings a user gave this build, passed on to each slice's.
set(slice_settings)
foreach(setting PELLIWOG_HOST_SDK PELLIWOG_BUNDLE_IDENTIFIER)
  if(DEFINED ${setting})
    list(APPEND slice_settings -D${setting}=${${setting}})
  endif()
endforeach()
set(slice_executables)
set(slice_targets)
foreach(processor IN LISTS PELLIWOG_MACOS_SLICES)
  set(slice_build ${CMAKE_BINARY_DIR}/slices/${processor})
  ExternalProject_Add(slice_${processor}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${slice_build}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
               -DPELLIWOG_MACOS_SLICES=${processor}
               -DPELLIWOG_ZIG=${PELLIWOG_ZIG}
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DPELLIWOG_WARNINGS_AS_ERRORS=${PELLIWOG_WARNINGS_AS_ERRORS}
               ${slice_settings}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE)
  list(APPEND slice_executables ${slice_build}/bin/${bundle_path}/${executable_path})
  list(APPEND slice_targets slice_${processor})
  if(NOT first_slice_bundle)
    set(first_slice_bundle ${slice_build}/bin/${bundle_path})
  else()
    foreach(file Info.plist PkgInfo Resources/Pelliwog.rsrc)
      list(APPEND compare_descriptions COMMAND ${CMAKE_COMMAND} -E compare_files
           ${first_slice_bundle}/Contents/${file} ${slice_build}/bin/${bundle_path}/Contents/${file})
    endforeach()
  endif()
endforeach()

add_custom_target(Pelliwog ALL
  ${compare_descriptions}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${joined}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${first_slice_bundle} ${joined}
  COMMAND ${PELLIWOG_LIPO} -create ${slice_executables} -output ${joined}/${executable_path}
  DEPENDS ${slice_targets}
  COMMENT "Joining the slices ${PELLIWOG_MACOS_SLICES} into ${joined}"
  VERBATIM)
