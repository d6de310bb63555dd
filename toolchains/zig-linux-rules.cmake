# Rules of the Linux builds by Zig (toolchains/zig-linux.cmake), read after CMake's own Clang
# rules. Zig's driver takes linker options as -Wl,a,b; it refuses the -Xlinker a=b that CMake
# writes for Clang (the module's --version-script=FILE).
set(CMAKE_C_LINKER_WRAPPER_FLAG "-Wl,")
set(CMAKE_C_LINKER_WRAPPER_FLAG_SEP ",")
set(CMAKE_CXX_LINKER_WRAPPER_FLAG "-Wl,")
set(CMAKE_CXX_LINKER_WRAPPER_FLAG_SEP ",")
