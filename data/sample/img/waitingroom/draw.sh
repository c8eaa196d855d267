#!/usr/bin/env bash
# Draws the digit images of the "num" control's first set: "_<c>.tga.bmp"
# below 14000 and "_<c>s.tga.bmp" (larger, another colour) from 14000 up.
set -euo pipefail
cd "$(dirname "$0")"
for c in 0 1 2 3 4 5 6 7 8 9; do
  convert -size 20x26 xc:'#1c2a44' -fill '#ffd040' -font DejaVu-Sans-Bold -pointsize 20 \
    -gravity center -annotate +0+0 "$c" -type TrueColor "BMP3:_$c.tga.bmp"
  convert -size 24x30 xc:'#44201c' -fill '#ff7040' -font DejaVu-Sans-Bold -pointsize 24 \
    -gravity center -annotate +0+0 "$c" -type TrueColor "BMP3:_${c}s.tga.bmp"
done
