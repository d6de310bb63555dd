#!/usr/bin/env bash
# Builds everything and runs every test: the release build, the sanitizer builds, a build with the
# host interface's macOS type spellings, the fuzz smoke run, the Windows module cross-built and
# tested under Wine, the Linux arm64 build tested under QEMU, the module and its tests built by the
# macOS bundle's compiler for Linux and run, the macOS bundle cross-built and read back, then the
# release archives packed from the two tested modules and read back.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
# CI sets PELLIWOG_WARNINGS_AS_ERRORS=ON; the Windows and fuzz builds read it too.
werror=${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}
# The builds here are for testing: line tables (-g1) name a failure's place, and full debug
# information would make each build about a third slower (the sanitizer builds take -g1 anyway).
configure() {  # build folder, then extra CMake arguments
  local dir=$1
  shift
  cmake -S . -B "$dir" -DPELLIWOG_WARNINGS_AS_ERRORS="$werror" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "$@" >/dev/null
}
# Each section's time, listed at the end: what to look at first when the run grows.
times=()
current=""
started=$SECONDS
section() {  # ends the running section and starts the named one ("" ends the last)
  [ -z "$current" ] || times+=("$(printf '%5d s  %s' $((SECONDS - started)) "$current")")
  current=$1
  started=$SECONDS
  [ -z "$current" ] || echo "== $current"
}

section "set-up"
bash scripts/setup.sh

section "release build and tests"
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_BUILD_BENCH=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" -LE exhaustive

section "AddressSanitizer and UndefinedBehaviorSanitizer"
configure build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_SANITIZE=address,undefined
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -L sanitize -LE exhaustive

section "ThreadSanitizer"
configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_SANITIZE=thread
cmake --build build/tsan -j "$jobs" --target headless_host_tests headless_host_pelliwog_tests \
    module_concurrency_tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads

section "the host interface's macOS spellings (PF_Handle as char**, PF_Boolean unsigned char)"
configure build/mac-spellings -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLIWOG_MAC_SPELLINGS=ON
cmake --build build/mac-spellings -j "$jobs" --target host_layout_test module_tests \
    headless_host_tests
build/mac-spellings/bin/module_tests --gtest_brief=1
build/mac-spellings/bin/headless_host_tests --gtest_brief=1

section "fuzz smoke run"
bash fuzz/run.sh 45

section "Windows build under Wine"
bash tests/windows/run.sh "$PWD/build/windows"

section "Linux arm64 under QEMU"
bash tests/arm64/run.sh "$PWD/build/arm64"

section "the macOS bundle's compiler and C++ runtime on Linux x86-64 and, under QEMU, arm64"
# Its pixels are held to those of the GCC module that the arm64 run built for its comparison.
PELLIWOG_GCC_PIXEL_WRITER="$PWD/build/arm64/linux-x86-64/bin/write_linux_pixels" \
    bash tests/mac-compiler/run.sh "$PWD/build/mac-compiler"

section "macOS bundle"
bash tests/macos/run.sh "$PWD/build/macos"

section "release archives"
bash scripts/release.sh --aex build/windows/bin/Pelliwog.aex \
    --bundle build/macos/bundle/bin/Pelliwog.plugin build/dist

section ""
echo "== time per section"
printf '%s\n' "${times[@]}"
