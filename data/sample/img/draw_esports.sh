#!/usr/bin/env bash
# Draws the world-tour match dialog's backgrounds, 420 x 300 as its layout:
# the world tour's dark blue panel, and the e-Sports look's (the tournament
# channel's) deep violet panel with a gold frame; each with a band behind
# the title. 24-bit BMPs, the e-Sports one stored in the packs under its
# ".tga" name.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p match_lobby
convert -size 420x300 xc:'#16223a' -fill '#24385a' -draw "rectangle 0,0 419,44" \
  -fill none -stroke '#5a6b7d' -strokewidth 2 -draw "rectangle 1,1 418,298" \
  -type TrueColor "BMP3:sample/worldtour_bg.bmp"
convert -size 420x300 xc:'#241436' -fill '#3a2260' -draw "rectangle 0,0 419,44" \
  -fill none -stroke '#c89a3a' -strokewidth 2 -draw "rectangle 1,1 418,298" \
  -type TrueColor "BMP3:match_lobby/_esports_bg.tga.bmp"
