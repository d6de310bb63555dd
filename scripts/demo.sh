#!/usr/bin/env bash
# Builds the plug-in and the pelliwog tool, then shows the effect at work: a test chart (made by
# `pelliwog pattern`) redrawn through a barrel lens ST map (made by `pelliwog lensmap`) with every
# filter at 32 bits and bilinearly at 8 and 16 bits; the lens map's inspect report, its inverse
# (`pelliwog invert`) and the chart taken through the lens and back through the inverse; and a
# labelled contact sheet of a detail of each result (oiiotool); then the pictures of docs/guide.md
# (scripts/guide_pictures.sh). Everything lands in demo-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build/release
# Release unless the folder is configured already (the test command's build is reused as it is).
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target pelliwog

pelliwog="$build/bin/pelliwog"
out=demo-output
size=1920x1080
mkdir -p "$out"

echo "== test chart and lens map"
"$pelliwog" pattern --size "$size" -o "$out/chart.exr" -y
"$pelliwog" lensmap --size "$size" --k1 0.12 --k2 0.03 -o "$out/lens_st.exr" -y

echo "== renders through the effect module"
render() {  # name, then pelliwog distort options
  local name=$1
  shift
  "$pelliwog" distort --map "$out/lens_st.exr" --input "$out/chart.exr" -o "$out/$name" -y "$@"
}
for filter in nearest bilinear bicubic lanczos6; do
  render "chart_${filter}_32bit.exr" --filter "$filter"
done
render chart_bilinear_8bit.png --depth 8 --type uint8
render chart_bilinear_16bit.tif --depth 16 --type uint16

echo "== the lens map inspected and inverted"
"$pelliwog" inspect "$out/lens_st.exr" | tee "$out/lens_st_inspect.txt"
"$pelliwog" invert "$out/lens_st.exr" -o "$out/lens_st_inverse.exr" -y
# Through the lens and back: the chart again wherever the inverse has a value (its alpha, applied
# by --premultiply, is 0 where the lens map's image does not reach).
"$pelliwog" distort --map "$out/lens_st_inverse.exr" --input "$out/chart_lanczos6_32bit.exr" \
    -o "$out/chart_round_trip.exr" --filter lanczos6 --premultiply -y
oiiotool "$out/chart.exr" "$out/chart_round_trip.exr" --absdiff --mulc 4 -o "$out/round_trip_difference.exr"

echo "== contact sheet"
# A 640x360 detail where the lens bends the fine lines most; labels need a TrueType font.
font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || true)
tiles=()
tile() {  # file, label, then any lines of explanation in a smaller size
  tiles+=("$out/$1" --cut 640x360+1240+180)
  if [ -n "$font" ] && [ -f "$font" ]; then
    # White on a black shadow reads on the chart and on the map alike.
    tiles+=(--text:x=16:y=36:size=26:color=0,0,0:font="$font" "$2"
            --text:x=14:y=34:size=26:color=1,1,1:font="$font" "$2")
    local y=64 line
    for line in "${@:3}"; do
      tiles+=("--text:x=16:y=$((y + 2)):size=19:color=0,0,0:font=$font" "$line"
              "--text:x=14:y=$y:size=19:color=1,1,1:font=$font" "$line")
      y=$((y + 26))
    done
  fi
}
# An 8-bit map holds positions to 1/255 of the image: the reason its panel looks broken.
width=${size%x*}
step_8bit=$(awk -v w="$width" 'BEGIN { printf "%.1f", w / 255 }')
tile chart.exr "input chart"
tile lens_st.exr "lens ST map"
tile chart_nearest_32bit.exr "nearest, 32-bit"
tile chart_bilinear_32bit.exr "bilinear, 32-bit"
tile chart_bicubic_32bit.exr "bicubic, 32-bit"
tile chart_lanczos6_32bit.exr "lanczos6, 32-bit"
tile chart_bilinear_8bit.png "bilinear, 8-bit" "an 8-bit map holds positions to 1/255:" \
  "steps of $step_8bit px at $width px wide;" "16 or 32-bit maps avoid it"
tile chart_bilinear_16bit.tif "bilinear, 16-bit"
tile lens_st_inverse.exr "inverse of the lens map"
tile chart_round_trip.exr "lens, then its inverse"
tile round_trip_difference.exr "difference x4: resampled twice"
# The inspect report, one line of text each (long ones folded to the tile's width), on a tile of
# its own, in a fixed-width font so that its columns line up.
mono=$(fc-match -f '%{file}' 'DejaVu Sans Mono' 2>/dev/null || true)
tiles+=(--pattern constant:color=0.08,0.08,0.1,1 640x360 4)
if [ -n "$mono" ] && [ -f "$mono" ]; then
  y=26
  while IFS= read -r line; do
    tiles+=(--text:x=10:y=$y:size=12:color=1,1,1:font="$mono" "$line")
    y=$((y + 21))
  done < <(sed "s|^$out/||" "$out/lens_st_inspect.txt" | fold -s -w 84)
fi
oiiotool "${tiles[@]}" --mosaic:pad=6 4x3 --ch R,G,B -d uint8 -o "$out/contact_sheet.png"

bash scripts/guide_pictures.sh "$pelliwog" "$out"

echo
echo "Results are in $(pwd)/$out/:"
ls -1 "$out"
echo "Contact sheet: $(pwd)/$out/contact_sheet.png"
echo "Pictures of docs/guide.md: $(pwd)/$out/guide/"
