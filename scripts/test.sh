#!/usr/bin/env bash
# Builds everything and runs every test: the release build, the sanitizer builds, a build with the
# host interface's macOS type spellings, the fuzz smoke run, the Windows module cross-built and
# tested under Wine, the Linux arm64 build tested under QEMU, the module and its tests built by the
# macOS bundle's compiler for Linux and run, the macOS bundle cross-built and read back, then the
# release archives packed from the two tested modules and read back.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# CI sets PELLIWOG_WARNINGS_AS_ERRORS=ON; the Windows and fuzz builds read it too.
werror=${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}
configure() {  # build folder, then extra CMake arguments
  local dir=$1
  shift
  cmake -S . -B "$dir" -DPELLIWOG_WARNINGS_AS_ERRORS="$werror" "$@" >/dev/null
}

echo "== release build and tests"
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_BUILD_BENCH=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" -LE exhaustive

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
configure build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_SANITIZE=address,undefined
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -L sanitize -LE exhaustive

echo "== ThreadSanitizer"
configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_SANITIZE=thread
cmake --build build/tsan -j "$jobs" --target headless_host_tests headless_host_pelliwog_tests \
    module_concurrency_tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads

echo "== the host interface's macOS spellings (PF_Handle as char**, PF_Boolean unsigned char)"
configure build/mac-spellings -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_MAC_SPELLINGS=ON
cmake --build build/mac-spellings -j "$jobs" --target host_layout_test module_tests \
    headless_host_tests
build/mac-spellings/bin/module_tests --gtest_brief=1
build/mac-spellings/bin/headless_host_tests --gtest_brief=1

echo "== fuzz smoke run"
bash fuzz/run.sh 45

echo "== Windows build under Wine"
bash tests/windows/run.sh "$PWD/build/windows"

echo "== Linux arm64 under QEMU"
bash tests/arm64/run.sh "$PWD/build/arm64"

echo "== the macOS bundle's compiler and C++ runtime on Linux x86-64 and, under QEMU, arm64"
# Its pixels are held to those of the GCC module that the arm64 run built for its comparison.
PELLIWOG_GCC_PIXEL_WRITER="$PWD/build/arm64/linux-x86-64/bin/write_linux_pixels" \
    bash tests/mac-compiler/run.sh "$PWD/build/mac-compiler"

echo "== macOS bundle"
bash tests/macos/run.sh "$PWD/build/macos"

echo "== release archives"
bash scripts/release.sh --aex build/windows/bin/Pelliwog.aex \
    --bundle build/macos/bundle/bin/Pelliwog.plugin build/dist
