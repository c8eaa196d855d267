#!/usr/bin/env bash
# Draws the team management screen's player card strip, the legendary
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
box sample/lockrow.bmp 450 22 '#22324e' '#3c5070'
box sample/lockrow_over.bmp 450 22 '#34507a' '#9cc2ff'
mkdir -p teammanagement/new
box teammanagement/new/_legendaryplayer_lock_bg.tga.bmp 450 22 '#5a3a10' '#d8b050'
box teammanagement/_orbaworld11_lock_bg.tga.bmp 450 22 '#103a4a' '#60c0d8'
box teammanagement/new/_starplayer_lock_bg1.tga.bmp 450 22 '#4a1a3a' '#d870b0'
box teammanagement/new/_starplayer_lock_bg.tga.bmp 450 22 '#3a2a4a' '#a080d0'
convert -size 180x22 xc:'#18284a' -fill '#ffe070' -font /usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf -pointsize 15 \
  -gravity west -annotate +2+0 '보관 선수' -type TrueColor BMP3:sample/lockcaption.bmp
