#!/usr/bin/env bash
# Soak run of the pelliwog tool: 500 frames (or $2) of a small sequence through `pelliwog
# distort`, the tool's resident memory sampled from /proc while it runs. Fails when a render
# fails or when resident memory grows by more than 512 KiB between a tenth of the frames and the end.
#
#   bench/soak/soak_cli.sh [build dir, default build/soak] [frames, default 500]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/soak}
frames=${2:-500}
tool="$build/bin/pelliwog"
if [ ! -x "$tool" ]; then
  echo "soak_cli: no pelliwog tool at $tool: build the 'pelliwog' target there first" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" lensmap --size 64x48 --k1 0.1 -o "$work/map.exr" -y >/dev/null
"$tool" pattern --size 64x48 -o "$work/in.exr" -y >/dev/null

"$tool" distort --map "$work/map.exr" --input "$work/in.exr" -o "$work/out.####.exr" \
  --frames "1-$frames" --filter lanczos6 -y >"$work/log" 2>&1 &
pid=$!

printf '%8s %12s %12s\n' frames "VmHWM KiB" "VmRSS KiB"
samples="$work/samples"
: >"$samples"
while kill -0 "$pid" 2>/dev/null; do
  status=$(cat "/proc/$pid/status" 2>/dev/null) || break
  done_frames=$(find "$work" -name 'out.*.exr' | wc -l)
  hwm=$(awk '/^VmHWM:/ {print $2}' <<<"$status")
  rss=$(awk '/^VmRSS:/ {print $2}' <<<"$status")
  [ -n "$rss" ] || break
  echo "$done_frames $hwm $rss" >>"$samples"
  sleep 0.05
done
if ! wait "$pid"; then
  echo "soak_cli: the render failed:" >&2
  cat "$work/log" >&2
  exit 1
fi

# Every tenth of the run, then the last sample.
awk -v step=$((frames / 10)) '$1 >= next_mark { printf "%8d %12d %12d\n", $1, $2, $3; next_mark = $1 + step }
     { last = $0 } END { split(last, f, " "); printf "%8d %12d %12d (last sample)\n", f[1], f[2], f[3] }' \
  next_mark=0 "$samples"
written=$(find "$work" -name 'out.*.exr' | wc -l)
echo "$written frames written; $(wc -l <"$samples") samples"

baseline=$(awk -v tenth=$((frames / 10)) '$1 >= tenth { print $3; exit }' "$samples")
final=$(tail -n 1 "$samples" | awk '{ print $3 }')
if [ -z "$baseline" ]; then
  echo "soak_cli: the run ended before a tenth of the frames was sampled; use more frames" >&2
  exit 1
fi
echo "resident memory at a tenth of the frames: $baseline KiB, at the end: $final KiB"
if ((final - baseline > 512)); then
  echo "soak_cli: resident memory grew by $((final - baseline)) KiB" >&2
  exit 1
fi
