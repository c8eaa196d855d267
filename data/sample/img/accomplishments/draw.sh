#!/usr/bin/env bash
# Draws the accomplishment level mark the team panels put before a lead's
# level: a small laurel-coloured disc with "Lv".
set -euo pipefail
cd "$(dirname "$0")"
convert -size 22x16 xc:none -fill '#3a8040' -stroke '#c0f0a0' -draw "roundrectangle 0,0 21,15 4,4" \
  -fill '#ffffff' -stroke none -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "Lv" \
  -type TrueColorAlpha "BMP:_lvl.tga.bmp"
# The user rows' marks: the PC room ("_pcbang"), the friends' online
# states (01 online, 02 offline, 05 request pending, 06 in a match) and
# the second PC-room mark ("common\pc23").
mark() { # name fill label
  convert -size 22x16 xc:none -fill "$2" -stroke '#ffffff' -draw "roundrectangle 0,0 21,15 4,4" \
    -fill '#ffffff' -stroke none -font DejaVu-Sans-Bold -pointsize 8 -gravity center -annotate +0+0 "$3" \
    -type TrueColorAlpha "BMP:$1.tga.bmp"
}
mark _pcbang '#4060c0' 'PC'
mark _friends01 '#30a050' 'ON'
mark _friends02 '#707070' 'OFF'
mark _friends05 '#c09030' '...'
mark _friends06 '#c04040' 'GO'
mark ../common/pc23 '#8040c0' '23'
