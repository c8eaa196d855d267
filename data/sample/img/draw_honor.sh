#!/usr/bin/env bash
# Draws the honour shop's sample pictures: the owned-items panel's ground
# and the catalogue's and owned items' background marks. BMPs stored in the
# packs under their ".tga" names.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p shop
# The owned items' ground: a dark blue panel with a gold rim and a laurel
# band along its top.
convert -size 690x470 gradient:'#1c2a48'-'#0c1424' -fill none -stroke '#c8a040' -strokewidth 3 \
  -draw "rectangle 2,2 687,467" -fill '#c8a040' -stroke none -draw "rectangle 2,26 687,29" \
  -type TrueColor BMP3:shop/_honor_items_bg1.tga.bmp
# The marks over the panels: gold for the catalogue, silver for the owned
# items.
convert -size 120x24 xc:'#a07818' -fill '#f0d070' -draw "rectangle 2,2 117,21" -type TrueColor \
  BMP3:shop/_honor_mark_shop.tga.bmp
convert -size 120x24 xc:'#707888' -fill '#d0d8e8' -draw "rectangle 2,2 117,21" -type TrueColor \
  BMP3:shop/_honor_mark_my.tga.bmp
