#!/usr/bin/env bash
# Draws the notice popup's pictures, 24-bit BMPs stored in the packs under
# their ".tga" names: the item notice (not wider than high, so it takes the
# double place), the PC-room banner (one banner place) and the popup's
# frame, the size of the popup.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 200x208 xc:'#1c3a66' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 199,207' \
  -stroke none -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 18 -gravity center -annotate +0-20 'Item shop' \
  -fill '#9cc2ff' -pointsize 12 -annotate +0+14 'new items this week' -type TrueColor BMP3:itemnotice.tga.bmp
convert -size 312x100 xc:'#603010' -fill none -stroke '#ffd040' -draw 'rectangle 0,0 311,99' \
  -stroke none -fill '#ffd040' -font DejaVu-Sans-Bold -pointsize 18 -gravity center -annotate +0+0 'PC room bonus' \
  -type TrueColor BMP3:pcbang.tga.bmp
convert -size 640x420 xc:'#14223c' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 639,419' \
  -draw 'line 8,30 631,30' -type TrueColor BMP3:frame.bmp
