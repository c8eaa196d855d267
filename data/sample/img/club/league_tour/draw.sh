#!/usr/bin/env bash
# Draws the league tour's two stage flags: conquered (flag_1, green) and in
# progress (flag_3, yellow), each a small pennant on a pole, 24-bit BMPs.
set -euo pipefail
cd "$(dirname "$0")"
flag() {  # flag <n> <colour>
  convert -size 24x24 xc:none -fill '#e0e0e0' -draw "rectangle 2,0 3,23" -fill "$2" -stroke '#202020' \
    -draw "polygon 4,1 22,6 4,12" -background '#000000' -flatten -type TrueColor "BMP3:flag_$1.tga.bmp"
}
flag 1 '#3cb44b'
flag 3 '#ffd21f'
