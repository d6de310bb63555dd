#!/usr/bin/env bash
# Builds the four fuzz targets with clang in build/fuzz, then runs each for the given number of
# seconds (default 60) from its seed corpus. Fails on the first crash, leak or sanitizer report.
# New inputs go to build/fuzz/corpus/<target>, so the seeds kept here stay small.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

clang=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "fuzz: clang++ is needed (apt-get install clang libclang-rt-14-dev)" >&2
  exit 1
fi
cc=$(command -v clang-14 || command -v clang)

cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPELLIWOG_WARNINGS_AS_ERRORS="${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}" \
      -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_C_COMPILER="$cc" >/dev/null
cmake --build "$build" -j 2 --target fuzz_kernels fuzz_render fuzz_parsers fuzz_maps

# Everything shares clang's shared sanitizer runtime (see CMakeLists.txt), which libFuzzer's
# start-up order does not put first.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
for target in fuzz_kernels fuzz_render fuzz_parsers fuzz_maps; do
  echo "== $target for ${seconds}s"
  mkdir -p "$build/corpus/$target"
  "$build/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/$target-" \
      "$build/corpus/$target" "$root/fuzz/corpus/$target"
done
