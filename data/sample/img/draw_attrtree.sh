#!/usr/bin/env bash
# Draws the attribute tree's pictures: the group headers' and rows' bar
# tiles (the ceiling, the value with bonuses, the own value and the part
# raised in this edit), the cost markers, the small expand, collapse,
# raise and automatic-distribution buttons, and the card face's badge
# frames, each a 24-bit BMP.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [text]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "$(($3 - 4))" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
# Bar tiles, 4 pixels wide: the ceiling grey, the bonuses orange, the own
# value blue, the raised part yellow.
convert -size 4x10 gradient:'#5a6478'-'#343c4c' -type TrueColor BMP3:sample/attr_cap.bmp
convert -size 4x10 gradient:'#ffb040'-'#d05a10' -type TrueColor BMP3:sample/attr_bonus.bmp
convert -size 4x10 gradient:'#70b0ff'-'#2a5ab0' -type TrueColor BMP3:sample/attr_own.bmp
convert -size 4x10 gradient:'#fff080'-'#d0b020' -type TrueColor BMP3:sample/attr_raised.bmp
box sample/attr_mark.bmp 2 12 '#ffffff' '#ffffff'
box sample/attr_expand.bmp 14 14 '#1e3458' '#9cc2ff' '+'
box sample/attr_expand_over.bmp 14 14 '#2a4a7a' '#ffffff' '+'
box sample/attr_collapse.bmp 14 14 '#1e3458' '#9cc2ff' '-'
box sample/attr_collapse_over.bmp 14 14 '#2a4a7a' '#ffffff' '-'
box sample/attr_raise.bmp 18 14 '#2a6a2a' '#b0f0b0' '+'
box sample/attr_raise_over.bmp 18 14 '#3a8a3a' '#ffffff' '+'
box sample/attr_raiseall.bmp 18 14 '#2a6a2a' '#b0f0b0' '>'
box sample/attr_raiseall_over.bmp 18 14 '#3a8a3a' '#ffffff' '>'
box sample/attr_auto.bmp 38 14 '#6a4a1a' '#ffd080'
box sample/attr_auto_over.bmp 38 14 '#8a6a2a' '#ffffff'
box sample/attr_apply.bmp 44 16 '#2d4f86' '#9cc2ff'
box sample/attr_apply_over.bmp 44 16 '#3d6fc0' '#ffffff'
# The card face's badge frames (bronze, silver, gold, then the doubled
# card's).
box sample/card_frame0.bmp 30 18 '#8a5a2a' '#e0b080'
box sample/card_frame1.bmp 30 18 '#8a8a9a' '#f0f0ff'
box sample/card_frame2.bmp 30 18 '#a08020' '#fff0a0'
box sample/card_frame3.bmp 30 18 '#6a1a6a' '#f0a0f0'
