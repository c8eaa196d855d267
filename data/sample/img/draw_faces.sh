#!/usr/bin/env bash
# Draws the players' face pictures as the face lookup reads them
# ("newplayerface\s_<face>.tga", 52 x 64): a head and shoulders in a
# shirt's colour on a dark ground, 24-bit BMPs stored in the packs under
# their ".tga" names. Face 6 is the one every face without a picture of its
# own falls back to.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p newplayerface
# face, skin, hair, shirt
while read -r face skin hair shirt; do
  convert -size 52x64 xc:'#1a2433' \
    -fill "$shirt" -stroke none -draw "ellipse 26,66 24,20 180,360" \
    -fill "$skin" -draw "rectangle 21,36 31,48" \
    -draw "ellipse 26,26 12,15 0,360" \
    -fill "$hair" -draw "ellipse 26,15 13,7 180,360" \
    -fill '#202020' -draw "point 21,26 point 22,26 point 30,26 point 31,26" \
    -fill none -stroke '#6f93c8' -strokewidth 1 -draw "rectangle 0,0 51,63" \
    -type TrueColor "BMP3:newplayerface/s_$face.tga.bmp"
done <<'FACES'
0 #e0b090 #402010 #c02020
1 #c08060 #101010 #2050c0
2 #f0c8a0 #c09040 #f08020
3 #8a5a3a #101010 #2090d0
6 #d8a880 #5a3a20 #30a050
FACES
