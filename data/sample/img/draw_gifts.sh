#!/usr/bin/env bash
# Draws the gift box's pictures: its frame, the empty slot, the new mark
# and the small icons (_s_r) of the products the term alarms list.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [label [pointsize]]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "${7:-11}" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
box sample/gift_frame.bmp 560 460 '#142238' '#5a7aaa'
box sample/shop_giftbox_noitem.bmp 46 46 '#1a2230' '#3a4658'
box sample/gift_new.bmp 22 12 '#c02020' '#ffffff' 'N' 9
for p in 10010100:'#3060c0':U 10020100:'#30a050':E 10030100:'#c06030':F; do
  IFS=: read -r code colour letter <<<"$p"
  box "item/use_${code}_s_r.tga.bmp" 40 40 "$colour" '#ffffff' "$letter" 16
done
# The popups' frames: the note, the arrival and the two term alarms.
box sample/gift_msg_frame.bmp 380 250 '#182a44' '#5a7aaa'
box sample/gift_info_frame.bmp 380 280 '#182a44' '#5a7aaa'
box sample/gift_alarm_frame.bmp 400 380 '#182a44' '#5a7aaa'
# The item box's open dialog: its rewards and buttons below the message.
box sample/boxitem_open_frame.bmp 380 330 '#182a44' '#5a7aaa'
# The item boxes: the four box pictures, the opening's still picture and
# its 26 frames (the lid lifting), the sample box's and keys' icons and
# the small icons of the two sample rewards.
for p in beginner:'#8a6a3a' blue:'#3060c0' green:'#30a050' red:'#c03030'; do
  IFS=: read -r name colour <<<"$p"
  box "item/itembox/itembox_${name}.tga.bmp" 96 96 "$colour" '#ffffff' 'BOX' 20
done
box item/itembox/itembox_open0.tga.bmp 80 80 '#30a050' '#ffffff' 'BOX' 16
for i in $(seq 0 25); do
  box "item/itembox/itembox_open$i.tga.bmp" 80 80 '#30a050' '#ffffff' "$((i * 4))%" 14
done
box item/10080300.tga.bmp 60 60 '#30a050' '#ffffff' 'BOX' 14
box item/81010.tga.bmp 60 60 '#2a8a40' '#ffe060' 'KEY' 14
box item/81010_s.tga.bmp 26 26 '#2a8a40' '#ffe060' 'K' 12
box item/81020.tga.bmp 60 60 '#a08020' '#ffe060' 'KEY' 14
box item/81020_s.tga.bmp 26 26 '#a08020' '#ffe060' 'K' 12
# The bar's and the box dialog's slots: a held box or key (_s_r), a key
# for sale (_b).
box item/10080300_s_r.tga.bmp 26 26 '#30a050' '#ffffff' 'B' 12
box item/81010_s_r.tga.bmp 26 26 '#2a8a40' '#ffe060' 'K' 12
box item/81020_b.tga.bmp 26 26 '#5a4a20' '#ffe060' 'K' 12
