#!/usr/bin/env bash
# Draws the quest badge pictures of the sample quest table ("badge_<n>.tga"
# for badges 501 and 502) and the picture of no badge ("_no_badge.tga"),
# and the sample fellowship's mark (back code 2, front code 1).
set -euo pipefail
cd "$(dirname "$0")"
badge() { # number colour label
  convert -size 48x48 xc:none -fill "$2" -stroke '#ffffff' -strokewidth 2 -draw "circle 24,24 24,3" \
    -fill '#101010' -stroke none -font DejaVu-Sans-Bold -pointsize 12 -gravity center -annotate +0+0 "$3" \
    -type TrueColorAlpha "BMP:badge/badge_$1.tga.bmp"
}
badge 501 '#f0c040' 'GOAL'
badge 502 '#70b8e8' 'WALL'
convert -size 48x48 xc:none -fill none -stroke '#8a8a8a' -strokewidth 2 -draw "circle 24,24 24,4" \
  -draw "line 10,38 38,10" -type TrueColorAlpha "BMP:badge/_no_badge.tga.bmp"
convert -size 48x48 xc:none -fill '#3a6a3a' -stroke '#d0e0d0' -strokewidth 2 -draw "roundrectangle 3,3 44,44 8,8" \
  -type TrueColorAlpha "BMP:../fellowship/_mark_b_35_2.tga.bmp"
convert -size 48x48 xc:none -fill '#f0f0f0' -stroke none -draw "polygon 24,8 40,38 8,38" \
  -type TrueColorAlpha "BMP:../fellowship/_mark_f_35_1.tga.bmp"
