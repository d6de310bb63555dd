#!/usr/bin/env bash
# Makes the pictures of docs/guide.md, each from the effect's own renders through the pelliwog tool,
# into OUT/guide/ (which then holds those pictures only; the renders behind them go to
# OUT/guide_renders/). Called by scripts/demo.sh once it has rendered the 1920x1080 chart through the
# lens map in OUT (with every filter at 32 bits, bilinearly at 8 and 16 bits); the small scenes of
# the offset, premultiply and blank pictures are rendered here.
# Usage: guide_pictures.sh PELLIWOG OUT
set -euo pipefail
pelliwog=$1
out=$2
guide="$out/guide"
work="$out/guide_renders"
mkdir -p "$guide" "$work"

font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || true)
[ -n "$font" ] && [ -f "$font" ] || font=""

panel=()  # the oiiotool arguments of the panel being built
# A labelled 640x360 panel: a WxH+X+Y detail of FILE (640x360, 320x180 or 160x90, so that every
# pixel grows alike) enlarged without filtering so that single pixels show, then a title and
# optional lines of explanation.
# Usage: add_panel FILE DETAIL TITLE [LINE...]
add_panel() {
  local file=$1 detail=$2 title=$3
  shift 3
  panel+=("$file" --cut "$detail" --resample:interp=0 640x360 --ch R,G,B,A=1)
  [ -n "$font" ] || return 0
  # White on a black shadow reads on any picture.
  panel+=(--text:x=14:y=34:size=24:color=0,0,0,1:font="$font" "$title"
          --text:x=12:y=32:size=24:color=1,1,1,1:font="$font" "$title")
  local y=60
  for line in "$@"; do
    panel+=("--text:x=14:y=$((y + 2)):size=17:color=0,0,0,1:font=$font" "$line"
            "--text:x=12:y=$y:size=17:color=1,1,1,1:font=$font" "$line")
    y=$((y + 24))
  done
}
# Writes the panels built so far side by side (COLUMNSxROWS) to guide/NAME.png.
write_picture() {  # NAME COLUMNSxROWS
  oiiotool "${panel[@]}" --mosaic:pad=6 "$2" --ch R,G,B -d uint8 -o "$guide/$1.png"
  panel=()
}
quiet() { "$@" >/dev/null; }

echo "== guide pictures"
# Filtering Options: a detail where the lens bends the chart's finest lines, four times enlarged.
lens_detail=160x90+1400+290
add_panel "$out/chart_nearest_32bit.exr" "$lens_detail" "Nearest Neighbor(No filter)"
add_panel "$out/chart_bilinear_32bit.exr" "$lens_detail" "Bilinear(Default, fastest)"
add_panel "$out/chart_bicubic_32bit.exr" "$lens_detail" "Bicubic(fast, sharp)"
add_panel "$out/chart_lanczos6_32bit.exr" "$lens_detail" "Lanczos6(slower, sharpest)"
write_picture filters 2x2

# Project depth: the same render at 8, 16 and 32 bits. A map holds positions to its depth's step:
# 1/255 of the width at 8 bits, 1/32768 at 16 bits (the host's 16-bit range).
width=$(oiiotool --info "$out/lens_st.exr" | sed -E 's/.* : *([0-9]+) x.*/\1/')
step() { awk -v w="$width" -v levels="$1" 'BEGIN { printf "%.2g", w / levels }'; }
depth_detail=320x180+1400+260
add_panel "$out/chart_bilinear_8bit.png" "$depth_detail" "8-bit project" \
  "map positions in steps of $(step 255) px" "(1/255 of $width px)"
add_panel "$out/chart_bilinear_16bit.tif" "$depth_detail" "16-bit project" \
  "map positions in steps of $(step 32768) px" "(1/32768 of $width px); bilinear only"
add_panel "$out/chart_bilinear_32bit.exr" "$depth_detail" "32-bit (float) project" \
  "map positions as float: no visible step;" "every filter"
write_picture depth 3x1

# Offset: a UV map as a 3D render writes it (s = i / W, the pixel's corner), the identity, over a
# detail of the chart with one-pixel lines. Read with "+0.5 offset" it samples between pixels.
quiet "$pelliwog" blank --size 160x90 -o "$work/identity_st.exr" -y
oiiotool "$work/identity_st.exr" --subc 0.003125,0.0055555557,0,0 -o "$work/identity_uv.exr"
oiiotool "$out/chart.exr" --cut 160x90+1380+290 -o "$work/lines.exr"
for offset in half none; do
  quiet "$pelliwog" distort --map "$work/identity_uv.exr" --input "$work/lines.exr" \
    -o "$work/lines_uv_offset_$offset.exr" --offset "$offset" -y
done
add_panel "$work/lines.exr" 160x90+0+0 "Input Layer" "a detail with one-pixel lines"
add_panel "$work/lines_uv_offset_half.exr" 160x90+0+0 "+0.5 offset (ST Map)" \
  "on a UV map: every pixel blends four," "the lines turn grey"
add_panel "$work/lines_uv_offset_none.exr" 160x90+0+0 "no offset (UV Map from 3D render)" \
  "on the same UV map: the input exactly"
write_picture offset 3x1

# Premultiply: a UV map of a card, as a 3D render writes one: the chart's UVs across the card,
# alpha 0 and UV 0 around it.
quiet "$pelliwog" pattern --size 640x360 -o "$work/chart_small.exr" -y
oiiotool --pattern fill:topleft=0,1,0,1:topright=1,1,0,1:bottomleft=0,0,0,1:bottomright=1,0,0,1 400x225 4 \
  --pattern constant:color=0,0,0,0 640x360 4 --paste +120+68 -o "$work/card_uv.exr"
quiet "$pelliwog" distort --map "$work/card_uv.exr" --input "$work/chart_small.exr" \
  -o "$work/card_straight.exr" --offset none -y
quiet "$pelliwog" distort --map "$work/card_uv.exr" --input "$work/chart_small.exr" \
  -o "$work/card_premultiplied.exr" --offset none --premultiply -y
# Each shown over a grey checkerboard, where it is transparent.
checker=(--pattern checker:width=20:height=20:color1=0.3,0.3,0.3,1:color2=0.45,0.45,0.45,1 640x360 4)
oiiotool "$work/card_straight.exr" "${checker[@]}" --over -o "$work/card_straight_over.exr"
oiiotool "$work/card_premultiplied.exr" "${checker[@]}" --over -o "$work/card_premultiplied_over.exr"
add_panel "$work/card_uv.exr" 640x360+0+0 "a UV map of a card" "alpha 0 around the card"
add_panel "$work/card_straight_over.exr" 640x360+0+0 "Premultiply off" \
  "outside the card: the input's bottom-left" "pixel, opaque"
add_panel "$work/card_premultiplied_over.exr" 640x360+0+0 "Premultiply on" \
  "multiplied by the map's alpha:" "transparent outside the card"
write_picture premultiply 3x1

# Mode: the blank map the effect writes, and the chart redrawn through it: the chart unchanged.
quiet "$pelliwog" blank --size 640x360 -o "$work/blank_st.exr" -y
quiet "$pelliwog" distort --map "$work/blank_st.exr" --input "$work/chart_small.exr" \
  -o "$work/chart_through_blank.exr" -y
add_panel "$work/blank_st.exr" 640x360+0+0 "Create blank ST Map" \
  "red: across from the left; green: up from the bottom"
add_panel "$work/chart_through_blank.exr" 640x360+0+0 "Distort through the blank map" \
  "the Input Layer unchanged"
write_picture blank 2x1
