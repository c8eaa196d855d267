#!/usr/bin/env bash
# Draws the sample's consumable items' pictures (the shop's home kit, energy
# drink and first-aid kit, whose products name them as their icons), 64 x 64
# 24-bit BMPs stored in the packs under their ".tga" names, and their small
# forms.
set -euo pipefail
cd "$(dirname "$0")"
# The home kit: a red shirt with white sleeves' cuffs.
convert -size 64x64 xc:'#1c2a44' -stroke '#f0f0f0' -strokewidth 2 -fill '#c8282e' \
  -draw "polygon 20,10 27,14 37,14 44,10 58,20 52,30 46,26 46,56 18,56 18,26 12,30 6,20" \
  -stroke none -fill white -draw "rectangle 28,14 36,17" -type TrueColor "BMP3:item/use_10010100.tga.bmp"
# The energy drink: a can with a lightning bolt.
convert -size 64x64 xc:'#1c2a44' -fill '#2f9fd8' -stroke '#d8f0ff' -strokewidth 2 \
  -draw "roundrectangle 20,8 44,58 6,6" -stroke none -fill '#ffe040' \
  -draw "polygon 34,16 24,36 31,36 28,50 40,28 33,28 37,16" -type TrueColor "BMP3:item/use_10020100.tga.bmp"
# The first-aid kit: a white case with a red cross.
convert -size 64x64 xc:'#1c2a44' -fill '#f4f4f4' -stroke '#a0a8b8' -strokewidth 2 \
  -draw "roundrectangle 8,18 56,54 5,5" -fill none -draw "rectangle 24,10 40,18" -stroke none -fill '#d02030' \
  -draw "rectangle 28,24 36,48" -draw "rectangle 20,32 44,40" -type TrueColor "BMP3:item/use_10030100.tga.bmp"
# Their small pictures (_s), which the reward items draw (the special
# event's achievements give them): the same drawings at 40 x 40.
for code in 10010100 10020100 10030100; do
  convert "item/use_$code.tga.bmp" -resize 40x40 -type TrueColor "BMP3:item/use_${code}_s.tga.bmp"
done
