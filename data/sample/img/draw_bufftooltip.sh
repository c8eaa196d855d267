#!/usr/bin/env bash
# Draws the backgrounds of the legendary and world-eleven buff tooltips:
# three sizes each (the world-eleven tooltip's largest is the legendary
# one's), a dark panel with a title band, each a 24-bit BMP stored under
# its ".tga" name.
set -euo pipefail
cd "$(dirname "$0")"
panel() {  # panel <file> <w> <h> <band height> <band colour> <border>
  convert -size "$2x$3" xc:'#1c2230' -fill "$5" -stroke none -draw "rectangle 0,0 $(($2 - 1)),$(($4 - 1))" \
    -fill none -stroke "$6" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" -type TrueColor "BMP3:$1"
}
panel teammanagement/offline_buff_world11_bg.tga.bmp 201 72 30 '#1f5f8b' '#7fc8ff'
panel teammanagement/offline_buff_world11_bg2.tga.bmp 334 110 30 '#1f5f8b' '#7fc8ff'
panel teammanagement/offline_buff_legendary_bg.tga.bmp 201 79 37 '#8b6a1f' '#ffd27f'
panel teammanagement/offline_buff_legendary_bg2.tga.bmp 334 114 37 '#8b6a1f' '#ffd27f'
panel teammanagement/offline_buff_legendary_bg3.tga.bmp 201 206 37 '#8b6a1f' '#ffd27f'
