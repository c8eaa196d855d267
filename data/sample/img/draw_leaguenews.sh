#!/usr/bin/env bash
# Draws the league news popup's pictures: its frame, the page dots (grey, and the
# current page's in yellow) and ten news photos (frames in ten
# colours, a bar as long as the number), 24-bit BMPs stored in the packs under their ".tga" names.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p career_lobby/new/photo
convert -size 460x410 xc:'#1c2a44' -fill none -stroke '#8a94a8' -strokewidth 2 -draw "rectangle 1,1 458,408" \
  -stroke '#3b4a66' -draw "line 12,40 448,40" -type TrueColor "BMP3:career_lobby/new/newspopup_bg.tga.bmp"
convert -size 13x13 xc:'#1c2a44' -fill '#8a94a8' -draw "circle 6,6 6,2" -type TrueColor "BMP3:career_lobby/new/dot_n.tga.bmp"
convert -size 13x13 xc:'#1c2a44' -fill '#ffd23c' -draw "circle 6,6 6,1" -type TrueColor "BMP3:career_lobby/new/dot_s.tga.bmp"
colours=('#3b6fb6' '#3c9a5f' '#b8663a' '#7d4fb0' '#b03f55' '#3a8fa0' '#8f8a2e' '#5a6b7d' '#a0503a' '#2f7a4a')
for n in 1 2 3 4 5 6 7 8 9 10; do
  name=$(printf '%02d' "$n")
  convert -size 200x114 xc:"${colours[$((n - 1))]}" -fill '#ffffff33' -draw "rectangle 8,8 191,105" \
    -fill '#ffffff' -draw "circle 100,48 100,26" -draw "rectangle 70,72 130,100" \
    -fill '#1c2a44' -draw "rectangle 12,92 $((12 + 8 * n)),100" -type TrueColor "BMP3:career_lobby/new/photo/$name.tga.bmp"
done
