#!/usr/bin/env bash
# Draws the accomplishment level mark the team panels put before a lead's
# level: a small laurel-coloured disc with "Lv".
set -euo pipefail
cd "$(dirname "$0")"
convert -size 22x16 xc:none -fill '#3a8040' -stroke '#c0f0a0' -draw "roundrectangle 0,0 21,15 4,4" \
  -fill '#ffffff' -stroke none -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "Lv" \
  -type TrueColorAlpha "BMP:_lvl.tga.bmp"
