#!/usr/bin/env bash
# Draws the make-team screen's team selector: the light sheet behind its
# list (the rows' dark and grey names are read on it) and a row's normal
# and chosen faces.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 280x291 xc:'#e4e9f1' -fill none -stroke '#8a98b0' -draw "rectangle 0,0 279,290" \
  -type TrueColor BMP3:sample/teamselect_sheet.bmp
convert -size 280x17 xc:'#e4e9f1' -stroke '#cfd6e2' -draw "line 0,16 279,16" \
  -type TrueColor BMP3:sample/teamselect_row.bmp
convert -size 280x17 xc:'#a9c4ea' -stroke '#5a7fb8' -draw "line 0,16 279,16" \
  -type TrueColor BMP3:sample/teamselect_row_on.bmp
