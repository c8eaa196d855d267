#!/usr/bin/env bash
# Draws the waiting room's frames: the seat card of a side, the settings
# panel and the room chat's strip.
set -euo pipefail
cd "$(dirname "$0")"
frame() { # file width height fill border
  convert -size "$2x$3" xc:"$4" -fill none -stroke "$5" -strokewidth 2 \
    -draw "rectangle 1,1 $(($2 - 2)),$(($3 - 2))" -type TrueColor "BMP3:$1"
}
frame room_card_home.bmp 470 250 '#14305a' '#5c8fd8'
frame room_card_away.bmp 470 250 '#4a1c22' '#d86c5c'
frame room_settings.bmp 580 180 '#182233' '#8090a8'
frame room_chat.bmp 370 180 '#101820' '#607088'
# The seat cards' name buttons (normal, hovered, picked).
frame seat_off.bmp 110 26 '#1c2a40' '#50607c'
frame seat_over.bmp 110 26 '#28406a' '#8ab0e8'
frame seat_on.bmp 110 26 '#3a5a2a' '#b8e080'
# The ping pictures (common\ping1.tga to ping4.tga): four bars, fewer and
# redder as the ping grows, on a transparent ground (32-bit with alpha).
ping() { # file bars colour
  local draw="" i
  for ((i = 0; i < $2; i++)); do
    draw+="rectangle $((1 + i * 4)),$((10 - i * 3)) $((3 + i * 4)),11 "
  done
  convert -size 16x12 xc:none -fill "$3" -stroke none -draw "$draw" -type TrueColorAlpha "BMP:../common/$1"
}
ping ping1.tga.bmp 4 '#40e040'
ping ping2.tga.bmp 3 '#c0e040'
ping ping3.tga.bmp 2 '#f0a030'
ping ping4.tga.bmp 1 '#f04030'
