#!/usr/bin/env bash
# Draws the player exchange screen's pictures: the backgrounds of the right
# panel in dream-team mode (candidates) and in team-move mode (the new
# side).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p teamselect
convert -size 300x520 xc:'#18243a' -fill none -stroke '#6a9ad8' -draw 'rectangle 0,0 299,519' \
  -fill '#10192a' -stroke '#304060' -draw 'rectangle 16,196 284,474' -type TrueColor BMP3:teamselect/player_bg_1.tga.bmp
convert -size 300x520 xc:'#1e2e24' -fill none -stroke '#7ac08a' -draw 'rectangle 0,0 299,519' \
  -fill '#12201a' -stroke '#305040' -draw 'rectangle 16,196 284,474' -type TrueColor BMP3:teamselect/besteleven_bg_1.tga.bmp
