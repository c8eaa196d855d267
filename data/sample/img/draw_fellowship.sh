#!/usr/bin/env bash
# Draws the fellowship lobby's pictures: the frames of its panes (dark
# panels with a light border, 24-bit), the large marks (59 pixels) of the
# codes 01 to 29 (a coloured shield behind, a white number with alpha in
# front, 32-bit) and the shout buff's small icon. Each is a BMP stored
# under its ".tga" name.
set -euo pipefail
cd "$(dirname "$0")"
panel() {  # panel <file> <w> <h>
  convert -size "$2x$3" xc:'#141c2c' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
panel fellowship/_panel_info.tga.bmp 300 590
panel fellowship/_panel_list.tga.bmp 674 590
panel fellowship/_panel_championship.tga.bmp 674 300
panel fellowship/_panel_user.tga.bmp 204 270
colours=('#8b1f1f' '#1f5f8b' '#2f7f2f' '#8b6a1f' '#5f2f8b' '#1f7f7f')
for n in $(seq 1 29); do
  code=$(printf '%02d' "$n")
  c=${colours[$((n % ${#colours[@]}))]}
  convert -size 59x59 xc:none -fill "$c" -stroke '#e0e0e0' -strokewidth 2 \
    -draw "polygon 4,4 54,4 54,34 29,55 4,34" -define bmp3:alpha=true "BMP3:fellowship/_mark_b_59_${code}.tga.bmp"
  convert -size 59x59 xc:none -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 22 -gravity center \
    -annotate +0-3 "$n" -define bmp3:alpha=true "BMP3:fellowship/_mark_f_59_${code}.tga.bmp"
done
convert -size 16x16 xc:none -fill '#ffb000' -stroke '#ffffff' -draw "polygon 8,1 10,6 15,6 11,9 13,15 8,11 3,15 5,9 1,6 6,6" \
  -define bmp3:alpha=true "BMP3:common/buff.tga.bmp"
