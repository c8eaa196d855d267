#!/usr/bin/env bash
# Draws the player exchange screen's pictures: the backgrounds of the right
# panel in dream-team mode (candidates) and in team-move mode (the new
# side); their lists lie on a light sheet, where the rows' dark texts are
# read.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p teamselect
convert -size 300x520 xc:'#18243a' -fill none -stroke '#6a9ad8' -draw 'rectangle 0,0 299,519' \
  -fill '#e4e9f1' -stroke '#304060' -draw 'rectangle 16,196 284,474' -type TrueColor BMP3:teamselect/player_bg_1.tga.bmp
convert -size 300x520 xc:'#1e2e24' -fill none -stroke '#7ac08a' -draw 'rectangle 0,0 299,519' \
  -fill '#e6efe8' -stroke '#305040' -draw 'rectangle 16,196 284,474' -type TrueColor BMP3:teamselect/besteleven_bg_1.tga.bmp
