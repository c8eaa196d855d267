#!/usr/bin/env bash
# Draws the team management screen's player card strip, the player detail
# popup's frame, the legendary
# history popup's frame and its scroll buttons, and the locker rows' line
# faces and kind backgrounds.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [text]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "$(($3 - 6))" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
box sample/tmcard_bg.bmp 470 84 '#18284a' '#9cc2ff'
box sample/history_bg.bmp 380 280 '#1a2236' '#d8b050'
box sample/history_up.bmp 16 16 '#26344e' '#9cc2ff' '^'
box sample/history_down.bmp 16 16 '#26344e' '#9cc2ff' 'v'
box sample/lockrow.bmp 450 22 '#c8d0e0' '#a0a8b8'
box sample/lockrow_over.bmp 450 22 '#5a78a8' '#ffffff'
mkdir -p teammanagement/new
box teammanagement/new/_legendaryplayer_lock_bg.tga.bmp 450 22 '#f0d890' '#b08820'
box teammanagement/_orbaworld11_lock_bg.tga.bmp 450 22 '#a8e0ec' '#3090b0'
box teammanagement/new/_starplayer_lock_bg1.tga.bmp 450 22 '#f0b8dc' '#b04890'
box teammanagement/new/_starplayer_lock_bg.tga.bmp 450 22 '#d8c8f0' '#8060c0'
# The kept players' page: its caption over a light panel behind the rows.
convert -size 450x118 xc:'#18284a' -fill '#ffe070' -font /usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf -pointsize 15 \
  -gravity northwest -annotate +2+2 '보관 선수' -fill '#c8d0e0' -draw 'rectangle 0,52 449,117' -type TrueColor BMP3:sample/lockcaption.bmp
box sample/detail_bg.bmp 420 404 '#1a2236' '#9cc2ff'
