#!/usr/bin/env bash
# Draws the league play screen's cup emblems (the cup start and victory
# dialogs and the cup day notice), 64 x 64 24-bit BMPs stored in the packs
# under their ".tga" names: a blue trophy for the European Challenge Cup and
# a green one for the International Cup.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p career_lobby/cup
for kind in 1 2; do
  if [ "$kind" = 1 ]; then colour='#2f6fd8'; else colour='#2fa85a'; fi
  convert -size 64x64 xc:'#1c2a44' -fill "$colour" -stroke '#ffe070' -strokewidth 2 \
    -draw "polygon 16,10 48,10 46,30 38,38 36,46 44,52 20,52 28,46 26,38 18,30" \
    -fill none -draw "arc 6,12 22,28 90,270" -draw "arc 42,12 58,28 270,90" \
    -stroke none -fill '#ffe070' -draw "rectangle 18,52 46,56" -type TrueColor "BMP3:career_lobby/cup/emblem_$kind.tga.bmp"
done
