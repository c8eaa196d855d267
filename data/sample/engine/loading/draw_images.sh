#!/usr/bin/env bash
# The match loading screen's pictures, which the client names in the match
# record: the full-screen backgrounds (bg01 to bg13, the night ones bg01n,
# bg02n, bg03n, bg05n, bg06n and bg11n, the cup rooms' bg_loading_cup00
# and 01), the tip panel its text is drawn over (helpful_tip) and the age
# rating mark in the top right corner (all), as shape files under
# <folder>/images.
#   draw_images.sh <folder> <ob2_fshwrite>
set -euo pipefail
out=$1/images
fshwrite=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2loading.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
shape() {  # shape <name> <png>
  "$fshwrite" "$out/$1.fsh.part" "img0=$2" >/dev/null
  mv "$out/$1.fsh.part" "$out/$1.fsh"
}
# A stadium seen from the stand: sky, the far stand's tiers, the pitch with
# its mown stripes, the halfway line and the centre circle; the hues and the
# circle's place change with the picture's number, night skies are dark
# with floodlights.
background() {  # background <name> <index> <night 0|1>
  local i=$2 night=$3 sky stand grass light dark
  local hues=(0 12 -10 20 -18 6 -6 16 -14 24 -22 10 -4 14)
  local shift=${hues[$((i % 14))]}
  if [ "$night" = 1 ]; then sky='gradient:#050b1e-#1b2a4e'; stand='#141c36'; light='#202c52'
  else sky='gradient:#6fa8e6-#d4e8fb'; stand='#1d2a55'; light='#2c3d74'; fi
  grass=$(printf '#%02x%02x%02x' 40 $((130 + shift)) 52)
  dark=$(printf '#%02x%02x%02x' 32 $((112 + shift)) 44)
  local cx=$((512 + (i % 5 - 2) * 60))
  local args=(-size 1024x330 "$sky" -background none -extent 1024x768
    -fill "$stand" -draw 'rectangle 0,200 1023,336'
    -fill "$light" -draw 'rectangle 0,222 1023,230' -draw 'rectangle 0,254 1023,262' -draw 'rectangle 0,286 1023,294'
    -fill "$grass" -draw 'rectangle 0,336 1023,767')
  local k
  for k in 0 2 4 6 8 10; do
    args+=(-fill "$dark" -draw "polygon $((k * 102 - 60)),336 $(((k + 1) * 102 - 60)),336 $(((k + 1) * 150 - 250)),767 $((k * 150 - 250)),767")
  done
  args+=(-fill none -stroke '#eef6ee' -strokewidth 4 -draw "line 40,352 984,352" -draw "line $cx,352 $((cx + 40)),767"
    -draw "ellipse $((cx + 18)),520 230,80 0,360")
  if [ "$night" = 1 ]; then
    args+=(-stroke none -fill '#26315a' -draw 'circle 120,80 120,150' -draw 'circle 904,80 904,150'
      -fill '#fff6c8' -draw 'circle 120,80 120,96' -draw 'circle 904,80 904,96')
  fi
  convert "${args[@]}" -alpha off -type TrueColor "$work/$1.png"
  shape "$1" "$work/$1.png"
}
for i in 01 02 03 04 05 06 07 08 09 10 11 12 13; do background "bg$i" $((10#$i)) 0; done
for i in 01 02 03 05 06 11; do background "bg${i}n" $((10#$i)) 1; done
background bg_loading_cup00 3 0
background bg_loading_cup01 8 1
# The tip panel (698 x 400 at 163, 293): its heading and a light bulb; the
# tip's text goes in the box from 164, 264 (370 x 110) of it.
convert -size 698x400 xc:none -fill '#0c1630e6' -stroke '#8fb4ff' -strokewidth 2 -draw 'roundrectangle 1,160 696,398 14,14' \
  -stroke none -fill '#ffd84a' -draw 'circle 90,300 90,262' -fill '#c9a02a' -draw 'rectangle 76,338 104,356' \
  -fill '#ffffff' -font NanumGothicBold -pointsize 22 -draw "text 164,218 '도움말'" \
  -fill none -stroke '#8fb4ff' -strokewidth 1 -draw 'line 164,236 660,236' "$work/helpful_tip.png"
shape helpful_tip "$work/helpful_tip.png"
# The rating mark: all ages.
convert -size 60x60 xc:none -fill '#2f9a3c' -stroke '#ffffff' -strokewidth 3 -draw 'circle 30,30 30,3' \
  -stroke none -fill '#ffffff' -font NanumGothicBold -pointsize 17 -gravity center -annotate +0+0 '전체' "$work/all.png"
shape all "$work/all.png"
