#!/usr/bin/env bash
# Builds everything and runs every test: the release build, then the sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
run_build() {  # name, then extra CMake arguments
  local dir="build/$1"; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== release build and tests"
run_build release
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
run_build asan -DPELLIWOG_SANITIZE=address,undefined -DPELLIWOG_BUILD_TOOLS=ON
ctest --test-dir build/asan --output-on-failure -j "$jobs" -L sanitize

echo "== ThreadSanitizer"
run_build tsan -DPELLIWOG_SANITIZE=thread
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads

echo "== Windows build under Wine"
bash tests/windows/run.sh "$PWD/build/windows"
