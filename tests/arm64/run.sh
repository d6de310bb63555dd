#!/usr/bin/env bash
# Builds the kernels, the module, the headless host and their tests for Linux arm64 with Debian's
# cross compiler and runs them under QEMU's user-mode emulation: the kernel tables, the random
# agreement with the plain formulas, the sine tests, the module and host tests through the loaded
# arm64 module, the check that no fused multiply-add reaches the arm64 code, and the arm64
# module's pixels against the x86-64 module's on every scene.
#
# Installs nothing. Needs Debian's cmake, g++, g++-aarch64-linux-gnu, binutils-aarch64-linux-gnu,
# qemu-user and googletest.
# Usage: tests/arm64/run.sh [build folder]   (default: build/arm64 in the repository)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/arm64}
jobs=${PELLIWOG_JOBS:-2}

fail() {
  echo "tests/arm64/run.sh: $*" >&2
  exit 1
}

command -v aarch64-linux-gnu-g++ >/dev/null ||
  fail "aarch64-linux-gnu-g++ not found (Debian package g++-aarch64-linux-gnu)"
command -v aarch64-linux-gnu-objdump >/dev/null ||
  fail "aarch64-linux-gnu-objdump not found (Debian package binutils-aarch64-linux-gnu)"
command -v qemu-aarch64 >/dev/null || fail "qemu-aarch64 not found (Debian package qemu-user)"
[ -f /usr/src/googletest/CMakeLists.txt ] ||
  fail "no GoogleTest sources in /usr/src/googletest (Debian package googletest)"

echo "== configuring and building $build"
mkdir -p "$build"
cmake -S "$root/tests/arm64" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/toolchains/aarch64-linux-gnu.cmake" \
  -DPELLIWOG_WARNINGS_AS_ERRORS="${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}" >"$build/configure.log" ||
  fail "configuring failed: see $build/configure.log"
cmake --build "$build" -j "$jobs"

echo "== testing $build/bin/Pelliwog.so under qemu-aarch64"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
