# Rules of the macOS cross build (toolchains/macos-universal.cmake), read after CMake's own Darwin
# rules. Zig's driver refuses -Wl,-v, which CMake's compiler checks add for Clang.
set(CMAKE_C_VERBOSE_FLAG "-v")
set(CMAKE_CXX_VERBOSE_FLAG "-v")

# Modules are linked by ld64.lld directly, as bundles for the slice's processor,
# with the static C++ runtime (toolchains/zig-cxx-runtime.cmake) against libSystem's link stubs.
# ld64.lld signs an arm64 output ad hoc by itself.
set(_pelliwog_libsystem ${PELLIWOG_ZIG_LIB}/libc/darwin/libSystem.11.tbd)
string(CONCAT CMAKE_CXX_CREATE_SHARED_MODULE
       "${PELLIWOG_LD64} -arch ${PELLIWOG_MACOS_ARCH} "
       "-platform_version macos ${PELLIWOG_MACOS_MINIMUM} ${PELLIWOG_MACOS_MINIMUM} "
       "-bundle -dead_strip <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES> "
       "${PELLIWOG_ZIG_RUNTIME}/libc++.a ${PELLIWOG_ZIG_RUNTIME}/libc++abi.a "
       "${PELLIWOG_ZIG_RUNTIME}/libcompiler_rt.a ${_pelliwog_libsystem}")
# LINKER: options go to ld64.lld as they stand, not through a compiler driver's -Wl,.
set(CMAKE_CXX_LINKER_WRAPPER_FLAG "")
