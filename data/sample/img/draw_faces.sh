#!/usr/bin/env bash
# Draws the players' face pictures as the face lookup reads them
# ("newplayerface\s_<face>.tga"): a head and shoulders in a shirt's colour
# on a dark ground, 24-bit BMPs stored in the packs under their ".tga"
# names. Face 6 is the one every face without a picture of its own falls
# back to.
# An image control takes its picture's size, and one face picture shows in
# every face box of the layouts, the smallest 22 x 22 (the crest faces of
# the trade and player detail pages): drawn larger, a face covers the texts
# beside its box (the team information's birth date and the attribute
# tree's first group under the small information page's 36 x 36 box).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p newplayerface
# face, skin, hair, shirt
while read -r face skin hair shirt; do
  convert -size 22x22 xc:'#1a2433' \
    -fill "$shirt" -stroke none -draw "ellipse 11,23 10,7 180,360" \
    -fill "$skin" -draw "rectangle 9,13 13,17" \
    -draw "ellipse 11,9 5,6 0,360" \
    -fill "$hair" -draw "ellipse 11,5 6,3 180,360" \
    -fill '#202020' -draw "point 9,9 point 13,9" \
    -fill none -stroke '#6f93c8' -strokewidth 1 -draw "rectangle 0,0 21,21" \
    -type TrueColor "BMP3:newplayerface/s_$face.tga.bmp"
done <<'FACES'
0 #e0b090 #402010 #c02020
1 #c08060 #101010 #2050c0
2 #f0c8a0 #c09040 #f08020
3 #8a5a3a #101010 #2090d0
6 #d8a880 #5a3a20 #30a050
FACES
