#!/usr/bin/env bash
# Draws the e-Sports match dialog's background (the tournament channel's
# look of the world-tour dialog): a deep violet panel with a gold frame and
# a band behind the title, a 24-bit BMP stored in the packs under its
# ".tga" name.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p match_lobby
convert -size 420x300 xc:'#241436' -fill '#3a2260' -draw "rectangle 0,0 419,44" \
  -fill none -stroke '#c89a3a' -strokewidth 2 -draw "rectangle 1,1 418,298" \
  -type TrueColor "BMP3:match_lobby/_esports_bg.tga.bmp"
