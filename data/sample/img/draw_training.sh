#!/usr/bin/env bash
# Draws the training camp's pictures: the map, the region tags (right- and
# left-hand, open and locked, in their normal, rollover and checked looks),
# the panels' frames and the players-in-training row.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border>
  convert -size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" -type TrueColor "BMP3:$1"
}
box training/camp_map.bmp 520 400 '#1d4a2e' '#6aa06a'
box training/camp_panel.bmp 1004 240 '#162238' '#5a7aaa'
box training/camp_frame.bmp 474 400 '#182a44' '#5a7aaa'
box training/list_player.tga.bmp 440 28 '#20304a' '#3a5070'
for side in 1 2; do
  box "training/bt_map${side}.tga.bmp" 110 24 '#2a5a9a' '#ffffff'
  box "training/bt_map${side}_r.tga.bmp" 110 24 '#3a70b8' '#ffffff'
  box "training/bt_map${side}_c.tga.bmp" 110 24 '#c08020' '#ffffff'
  box "training/bt_map${side}_lock.tga.bmp" 110 24 '#555555' '#aaaaaa'
  box "training/bt_map${side}_lock_r.tga.bmp" 110 24 '#666666' '#cccccc'
  box "training/bt_map${side}_lock_c.tga.bmp" 110 24 '#807060' '#cccccc'
done
box training/lock.bmp 20 20 '#aa3030' '#ffffff'
# The buttons, rows and selector entries at the sizes the layouts give them.
box training/bt_110x18.bmp 110 18 '#2a4a7a' '#7a9aca'
box training/bt_110x18_over.bmp 110 18 '#3a5a9a' '#aac0ea'
box training/bt_110x18_pressed.bmp 110 18 '#1a3a6a' '#7a9aca'
box training/bt_116x22.bmp 116 22 '#2a4a7a' '#7a9aca'
box training/bt_116x22_over.bmp 116 22 '#3a5a9a' '#aac0ea'
box training/bt_116x22_pressed.bmp 116 22 '#1a3a6a' '#7a9aca'
box training/bt_120x20.bmp 120 20 '#2a4a7a' '#7a9aca'
box training/bt_120x20_over.bmp 120 20 '#3a5a9a' '#aac0ea'
box training/bt_120x20_pressed.bmp 120 20 '#1a3a6a' '#7a9aca'
box training/bt_150x20.bmp 150 20 '#2a4a7a' '#7a9aca'
box training/bt_150x20_over.bmp 150 20 '#3a5a9a' '#aac0ea'
box training/bt_150x20_pressed.bmp 150 20 '#1a3a6a' '#7a9aca'
box training/bt_150x36.bmp 150 36 '#2a4a7a' '#7a9aca'
box training/bt_150x36_over.bmp 150 36 '#3a5a9a' '#aac0ea'
box training/bt_150x36_pressed.bmp 150 36 '#1a3a6a' '#7a9aca'
box training/bt_20x20.bmp 20 20 '#2a4a7a' '#7a9aca'
box training/bt_20x20_over.bmp 20 20 '#3a5a9a' '#aac0ea'
box training/bt_20x20_pressed.bmp 20 20 '#1a3a6a' '#7a9aca'
box training/bt_200x20.bmp 200 20 '#2a4a7a' '#7a9aca'
box training/bt_200x20_over.bmp 200 20 '#3a5a9a' '#aac0ea'
box training/bt_200x20_pressed.bmp 200 20 '#1a3a6a' '#7a9aca'
box training/bt_40x18.bmp 40 18 '#2a4a7a' '#7a9aca'
box training/bt_40x18_over.bmp 40 18 '#3a5a9a' '#aac0ea'
box training/bt_40x18_pressed.bmp 40 18 '#1a3a6a' '#7a9aca'
box training/bt_60x18.bmp 60 18 '#2a4a7a' '#7a9aca'
box training/bt_60x18_over.bmp 60 18 '#3a5a9a' '#aac0ea'
box training/bt_60x18_pressed.bmp 60 18 '#1a3a6a' '#7a9aca'
box training/bt_60x20.bmp 60 20 '#2a4a7a' '#7a9aca'
box training/bt_60x20_over.bmp 60 20 '#3a5a9a' '#aac0ea'
box training/bt_60x20_pressed.bmp 60 20 '#1a3a6a' '#7a9aca'
box training/bt_90x25.bmp 90 25 '#2a4a7a' '#7a9aca'
box training/bt_90x25_over.bmp 90 25 '#3a5a9a' '#aac0ea'
box training/bt_90x25_pressed.bmp 90 25 '#1a3a6a' '#7a9aca'
box training/bt_90x28.bmp 90 28 '#2a4a7a' '#7a9aca'
box training/bt_90x28_over.bmp 90 28 '#3a5a9a' '#aac0ea'
box training/bt_90x28_pressed.bmp 90 28 '#1a3a6a' '#7a9aca'
# The start popup's coupon combo: a light face of the row's combo width
# (the dark shared one is wider and hides its black text).
box training/combo_130x20.bmp 130 20 '#f4f7fb' '#6080b0'
box training/choice_120x24_off.bmp 120 24 '#c8d0dc' '#8898b0'
box training/choice_120x24_over.bmp 120 24 '#dde4ee' '#8898b0'
box training/choice_120x24_on.bmp 120 24 '#a8d070' '#608040'
box training/row_210x32.bmp 210 32 '#dde4ee' '#8898b0'
box training/row_210x32_over.bmp 210 32 '#e8eef8' '#8898b0'
box training/row_210x32_on.bmp 210 32 '#f0d890' '#b09040'
box training/row_960x33.bmp 960 33 '#dde4ee' '#8898b0'
box training/row_960x33_over.bmp 960 33 '#e8eef8' '#8898b0'
box training/row_960x33_on.bmp 960 33 '#f0d890' '#b09040'
# The start popup's and the reset dialog's light frames.
box training/popup_start.bmp 560 430 '#e4e9f0' '#5a7aaa'
box training/popup_reset.bmp 440 360 '#e4e9f0' '#5a7aaa'
