#!/usr/bin/env bash
# Draws the league play screen's season schedule pictures: the strip's day
# cell, its result marks (win, loss, draw), the no-match picture, the
# progress marker and the start button, 24-bit BMPs stored in the packs
# under their ".tga" names.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p career_lobby/schedule
convert -size 42x50 xc:'#1d2c47' -fill none -stroke '#3e5270' -draw "rectangle 0,0 41,49" \
  -type TrueColor "BMP3:career_lobby/schedule/day.tga.bmp"
for s in "win:#2f7de1" "loss:#d9413a" "draw:#8a8f99"; do
  convert -size 42x6 "xc:${s#*:}" -type TrueColor "BMP3:career_lobby/schedule/mark_${s%%:*}.tga.bmp"
done
convert -size 20x20 xc:'#1d2c47' -fill none -stroke '#6b7a90' -strokewidth 2 -draw "line 3,3 16,16" \
  -draw "line 16,3 3,16" -type TrueColor "BMP3:career_lobby/schedule/nomatch.tga.bmp"
convert -size 9x9 xc:'#16223a' -fill '#f0c419' -stroke none -draw "polygon 0,0 8,0 4,8" \
  -type TrueColor "BMP3:career_lobby/schedule/marker.tga.bmp"
convert -size 150x8 xc:'#2f7de1' -type TrueColor "BMP3:career_lobby/schedule/bar.tga.bmp"
for s in "normal:#2b6e3f" "over:#38904f" "pressed:#1f5230"; do
  convert -size 38x14 "xc:${s#*:}" -type TrueColor "BMP3:career_lobby/schedule/start_${s%%:*}.tga.bmp"
done
# The strip's step buttons and thumb.
convert -size 16x16 xc:'#2a3b58' -fill '#c9d4e3' -stroke none -draw "polygon 3,11 12,11 8,4" \
  -type TrueColor "BMP3:career_lobby/schedule/back.tga.bmp"
convert -size 16x16 xc:'#2a3b58' -fill '#c9d4e3' -stroke none -draw "polygon 3,5 12,5 8,12" \
  -type TrueColor "BMP3:career_lobby/schedule/on.tga.bmp"
convert -size 12x14 xc:'#5a6b7d' -type TrueColor "BMP3:career_lobby/schedule/thumb.tga.bmp"
