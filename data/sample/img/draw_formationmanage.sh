#!/usr/bin/env bash
# Draws the formation screen's manage pane: its small tabs (off, pointed
# at, on; the display-mode tabs' looks at 70 x 24) and the panel its pages
# stand on; the field's deck legend's frame.
set -euo pipefail
cd "$(dirname "$0")"
for look in off over on; do
  convert sample/tab_$look.bmp -resize '70x24!' -type TrueColor "BMP3:sample/tab_s_$look.bmp"
done
convert -size 212x96 xc:'#e4eaf0' -fill none -stroke '#6f93c8' -draw 'rectangle 0,0 211,95' \
  -type TrueColor BMP3:sample/fm_managebg.bmp
convert -size 300x24 xc:'#16243c' -fill none -stroke '#6f93c8' -draw 'rectangle 0,0 299,23' \
  -type TrueColor BMP3:sample/fm_decklegend.bmp
