#!/usr/bin/env bash
# Builds the four fuzz targets with clang in build/fuzz, then runs each for the given number of
# seconds (default 60) from its seed corpus, as many at once as there are cores. Fails on any crash,
# leak or sanitizer report.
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
targets=(fuzz_kernels fuzz_render fuzz_parsers fuzz_maps)
fuzz() {  # one target for the given time; its log in build/fuzz/<target>.log
  local target=$1
  mkdir -p "$build/corpus/$target"
  "$build/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/$target-" \
      "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$build/$target.log" 2>&1
}
# A fuzzer uses one core: run as many at once as there are cores, each still for its full time.
jobs=$(nproc)
failed=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  batch=("${targets[@]:first:jobs}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz "$target" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== ${batch[$i]} for ${seconds}s"
    if [ "$status" -eq 0 ]; then
      grep '^stat::' "$build/${batch[$i]}.log" || true
    else
      cat "$build/${batch[$i]}.log" >&2
      echo "fuzz: ${batch[$i]} failed (exit $status)" >&2
      failed=1
    fi
  done
done
exit "$failed"
