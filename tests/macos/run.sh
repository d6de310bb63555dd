#!/usr/bin/env bash
# Cross-builds the macOS plug-in (a universal Pelliwog.plugin, toolchains/macos-universal.cmake),
# then reads it back on this machine: each slice as built alone (its unwind data included) and the
# universal file joined from them, the bundle's folder, Info.plist and PkgInfo, and its
# description against the Windows module's (tests/macos/CMakeLists.txt).
#
# Installs nothing: scripts/setup.sh installs Zig 0.11 (npm) and Debian's lld-16, llvm and
# googletest.
# Usage: tests/macos/run.sh [build folder]   (default: build/macos in the repository)
# The bundle is built in <build folder>/bundle, the checks in <build folder>/checks. With
# PELLIWOG_MACOS_SLICES=x86_64 (or arm64) in the environment, one slice is built and checked alone.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/macos}
jobs=${PELLIWOG_JOBS:-2}
slices=${PELLIWOG_MACOS_SLICES:-x86_64;arm64}
mkdir -p "$build"
build=$(cd "$build" && pwd)

fail() {
  echo "tests/macos/run.sh: $*" >&2
  exit 1
}

echo "== building $build/bundle/bin/Pelliwog.plugin"
cmake -S "$root" -B "$build/bundle" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/toolchains/macos-universal.cmake" -DPELLIWOG_MACOS_SLICES="$slices" \
  -DPELLIWOG_WARNINGS_AS_ERRORS="${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}" >"$build/configure.log" ||
  fail "configuring failed: see $build/configure.log"
cmake --build "$build/bundle" -j "$jobs"

echo "== reading $build/bundle/bin/Pelliwog.plugin back"
cmake -S "$root/tests/macos" -B "$build/checks" -DPELLIWOG_MAC_BUILD="$build/bundle" \
  -DPELLIWOG_MACOS_SLICES="$slices" \
  -DPELLIWOG_WARNINGS_AS_ERRORS="${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}" >>"$build/configure.log" ||
  fail "configuring the checks failed: see $build/configure.log"
cmake --build "$build/checks" -j "$jobs"
ctest --test-dir "$build/checks" --output-on-failure -j "$jobs"
