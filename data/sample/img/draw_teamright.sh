#!/usr/bin/env bash
# Draws the formation screen's right-hand team pane: its frame, the page
# tabs, the squad-wide buttons, the all-players rows, the adaptability
# bars with their cover, the warning and new-equipment marks, and the cure
# dialog's frame.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [text]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "$(($3 - 4))" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
panel='#101c30'
box sample/tr_bg.bmp 264 290 "$panel" '#4a6a9a'
box sample/tr_tab_off.bmp 86 20 '#1a2c48' '#4a6a9a'
box sample/tr_tab_over.bmp 86 20 '#24406a' '#8fb0e0'
box sample/tr_tab_on.bmp 86 20 '#2f5a94' '#d8e4f8'
box sample/tr_btn.bmp 130 24 '#1e3458' '#6f93c8'
box sample/tr_btn_over.bmp 130 24 '#2a4a7a' '#ffffff'
box sample/tr_btn_pressed.bmp 130 24 '#16243c' '#ffffff'
box sample/tr_btn_off.bmp 130 24 '#1a2230' '#3a4658'
box sample/tr_head.bmp 48 14 '#1a2c48' '#4a6a9a'
convert -size 150x10 gradient:'#2a8a3a-#b8e048' -rotate 0 -type TrueColor BMP3:sample/tr_bar.bmp
box sample/tr_cover.bmp 150 11 "$panel" '#2a3850'
box sample/tr_warn.bmp 18 18 '#8a1a1a' '#ffd040' '!'
box sample/tr_new.bmp 8 8 '#e02020' '#ffffff'
box sample/tr_help.bmp 16 16 '#1e3458' '#6f93c8' '?'
box sample/cure_bg.bmp 360 250 "$panel" '#4a6a9a'
box sample/adapt_desc_bg.bmp 420 250 "$panel" '#4a6a9a'
box sample/tr_listbg.bmp 256 144 '#dfe6f0' '#8fa0b8'
