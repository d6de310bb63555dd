#!/usr/bin/env bash
# Builds the module, the kernels, the headless host and their tests with the macOS bundle's
# compiler and C++ runtime (Zig 0.11's clang, static libc++; toolchains/zig-linux.cmake) for Linux
# x86_64 and aarch64, and runs them: natively, and under QEMU. The tests are the project's own
# kernel and module test programs, and the module's pixels against a GCC build's.
#
# Installs nothing: scripts/setup.sh installs Zig (npm), qemu-user, the arm64 sysroot
# (libc6-dev-arm64-cross, with g++-aarch64-linux-gnu) and googletest.
# Usage: tests/mac-compiler/run.sh [build folder]   (default: build/mac-compiler in the repository)
# The GCC pixels come from PELLIWOG_GCC_PIXEL_WRITER, a write_linux_pixels built by GCC from these
# sources (tests/windows/linux_reference; the Windows and arm64 runs build one), or else from a
# build of its own in <build folder>/gcc-reference. PELLIWOG_ZIG_LINUX_PROCESSORS chooses the
# processors (default "x86_64 aarch64").
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/mac-compiler}
jobs=${PELLIWOG_JOBS:-2}
processors=${PELLIWOG_ZIG_LINUX_PROCESSORS:-x86_64 aarch64}
werror=${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}
mkdir -p "$build"
build=$(cd "$build" && pwd)

fail() {
  echo "tests/mac-compiler/run.sh: $*" >&2
  exit 1
}

writer=${PELLIWOG_GCC_PIXEL_WRITER:-}
if [ -z "$writer" ]; then
  echo "== building the GCC reference in $build/gcc-reference"
  cmake -S "$root/tests/windows/linux_reference" -B "$build/gcc-reference" \
    -DCMAKE_BUILD_TYPE=Release -DPELLIWOG_WARNINGS_AS_ERRORS="$werror" >"$build/configure.log" ||
    fail "configuring the GCC reference failed: see $build/configure.log"
  cmake --build "$build/gcc-reference" -j "$jobs" --target write_linux_pixels
  writer=$build/gcc-reference/bin/write_linux_pixels
fi
[ -x "$writer" ] || fail "no GCC pixel writer at $writer"

for processor in $processors; do
  echo "== building $build/$processor with Zig's clang for $processor-linux-gnu"
  cmake -S "$root/tests/mac-compiler" -B "$build/$processor" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/toolchains/zig-linux.cmake" \
    -DPELLIWOG_ZIG_LINUX_PROCESSOR="$processor" -DPELLIWOG_GCC_PIXEL_WRITER="$writer" \
    -DPELLIWOG_WARNINGS_AS_ERRORS="$werror" >>"$build/configure.log" ||
    fail "configuring $processor failed: see $build/configure.log"
  cmake --build "$build/$processor" -j "$jobs"
  echo "== testing $build/$processor"
  ctest --test-dir "$build/$processor" --output-on-failure -j "$jobs"
done
