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
# The grade effect over a 48-pixel badge: a ring with the grade in a corner,
# warmer for higher grades ("grade_<g>.tga", g 1 to 9).
colours=('#9a9a9a' '#b07a40' '#c0c0d0' '#e0b030' '#40c0a0' '#4090e0' '#a060e0' '#e04080' '#ff4020')
for g in $(seq 1 9); do
  convert -size 48x48 xc:none -fill none -stroke "${colours[$((g - 1))]}" -strokewidth 3 -draw "circle 24,24 24,2" \
    -fill "${colours[$((g - 1))]}" -stroke none -draw "circle 40,40 40,32" \
    -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 10 -annotate +37+44 "$g" \
    -type TrueColorAlpha "BMP:badge/grade_$g.tga.bmp"
done
convert -size 35x35 xc:none -fill none -stroke '#8a8a8a' -strokewidth 2 -draw "circle 17,17 17,3" \
  -draw "line 7,27 27,7" -type TrueColorAlpha "BMP:badge/_no_badge.tga.bmp"
# The fellowship mark's two layers, 35 pixels as their names say.
convert -size 35x35 xc:none -fill '#3a6a3a' -stroke '#d0e0d0' -strokewidth 2 -draw "roundrectangle 2,2 32,32 6,6" \
  -type TrueColorAlpha "BMP:../fellowship/_mark_b_35_2.tga.bmp"
convert -size 35x35 xc:none -fill '#f0f0f0' -stroke none -draw "polygon 17,6 29,28 5,28" \
  -type TrueColorAlpha "BMP:../fellowship/_mark_f_35_1.tga.bmp"
# The same mark as a badge names it, its codes written with two digits.
cp ../fellowship/_mark_b_35_2.tga.bmp ../fellowship/_mark_b_35_02.tga.bmp
cp ../fellowship/_mark_f_35_1.tga.bmp ../fellowship/_mark_f_35_01.tga.bmp
# The badge page's frame: the options' frame with a light panel under the
# badges, so that their dark names read.
convert ../sample/option_bg.bmp -fill '#dfe3ea' -stroke '#8a94a6' -strokewidth 1 -draw "roundrectangle 26,124 670,478 6,6" \
  -type TrueColor "BMP3:../sample/userinfo_badges_bg.bmp"
