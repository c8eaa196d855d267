#!/usr/bin/env bash
# Draws the instant messenger window's background: a dark panel with a
# light edge, a title band, and the boxes of the conversation and the
# member list, 24-bit BMP.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p sample
convert -size 340x260 xc:'#0e1626' -stroke '#5a7aaa' -strokewidth 2 -fill none -draw "rectangle 1,1 338,258" \
  -stroke none -fill '#1a2844' -draw "rectangle 3,3 336,24" \
  -stroke '#3a5a8a' -strokewidth 1 -fill '#161f33' -draw "rectangle 8,30 254,214" -draw "rectangle 260,30 331,214" \
  -fill '#101828' -draw "rectangle 8,220 254,244" \
  -type TrueColor "BMP3:sample/instantmsg_bg.bmp"
