#!/usr/bin/env bash
# Draws the deck system's compose pictures: the composer's background, the
# target scope comparison of the two decks, and the frames of the result
# animation (burst, star, the three effects, failure).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 640x560 xc:'#18222e' -fill none -stroke '#8090a8' -strokewidth 2 -draw "rectangle 1,1 638,558" \
  -stroke '#304050' -draw "line 14,230 626,230" -type TrueColor BMP3:compose_bg.tga.bmp
for kind in ge lt; do
  if [ $kind = ge ]; then label='≥'; else label='<'; fi
  convert -size 120x40 xc:'#202c3c' -fill none -stroke '#f0c040' -strokewidth 2 -draw "rectangle 1,1 118,38" \
    -fill '#f0c040' -stroke none -font DejaVu-Sans-Bold -pointsize 24 -gravity center -annotate +0+0 "$label" \
    -type TrueColor "BMP3:compose_scope_$kind.tga.bmp"
done
for i in 1 2 3; do
  r=$((30 * i))
  convert -size 192x192 xc:'#101820' -fill '#f8e070' -stroke '#ffffff' -strokewidth 2 -draw "circle 96,96 96,$((96 - r))" \
    -type TrueColor "BMP3:compose_burst$i.tga.bmp"
done
for i in 1 2; do
  convert -size 96x96 xc:'#101820' -fill "$([ $i = 1 ] && echo '#f0c040' || echo '#fff0a0')" -stroke none \
    -draw "polygon 48,4 60,36 94,36 66,56 76,90 48,70 20,90 30,56 2,36 36,36" -type TrueColor "BMP3:compose_star$i.tga.bmp"
done
for b in 1 2 4; do
  convert -size 64x64 xc:'#101820' -fill '#60c0f0' -stroke '#ffffff' -strokewidth 2 -draw "roundrectangle 4,4 59,59 10,10" \
    -fill '#101010' -stroke none -font DejaVu-Sans-Bold -pointsize 24 -gravity center -annotate +0+0 "$b" \
    -type TrueColor "BMP3:compose_fx$b.tga.bmp"
done
convert -size 192x192 xc:'#101820' -stroke '#e04040' -strokewidth 12 -draw "line 40,40 152,152" -draw "line 152,40 40,152" \
  -type TrueColor BMP3:compose_fail.tga.bmp
