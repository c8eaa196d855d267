#!/usr/bin/env bash
# Draws the room's ball pictures, one for each ball kind's picture number
# ("ball\<n>.tga", 24 x 24): a ball in the kind's colour with a black
# patch, 32-bit BMPs with alpha stored in the packs under their ".tga"
# names.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p ball
# picture number, colour
while read -r n colour; do
  convert -size 24x24 xc:none -fill "$colour" -stroke black -strokewidth 1.5 -draw "circle 12,12 12,2" \
    -fill black -stroke none -draw "polygon 12,8 16,11 14,16 10,16 8,11" "BMP:ball/$n.tga.bmp"
done <<'LIST'
10 white
56 #f0d040
50 #e05050
55 #50a0e0
53 #60c060
54 #c070d0
66 #f09030
67 #a0a0a0
LIST
