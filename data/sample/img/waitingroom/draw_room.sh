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
