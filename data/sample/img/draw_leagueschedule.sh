#!/usr/bin/env bash
# Draws the frame of the league play screen's schedule block (its season
# schedule and cup views until their lists come), a 24-bit BMP stored in
# the packs under its ".tga" name.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p career_lobby
convert -size 560x64 xc:'#16223a' -fill none -stroke '#5a6b7d' -strokewidth 2 -draw "rectangle 1,1 558,62" \
  -type TrueColor "BMP3:career_lobby/schedule_frame.tga.bmp"
