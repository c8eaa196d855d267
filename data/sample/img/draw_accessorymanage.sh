#!/usr/bin/env bash
# Draws the equipment popup: its frame and rows, the small accessory icons
# of the player rows (worn and placeholder looks, each with its hovered
# look), the accessories' item icons (free, worn and catalogue looks), the
# kind pane's frames and switches, the count backgrounds and the item
# information panel.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [label [pointsize]]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "${7:-11}" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
panel='#101c30'
box sample/acc_bg.bmp 1000 560 "$panel" '#4a6a9a'
box sample/acc_nobody.bmp 200 110 '#18243a' '#4a6a9a'
box sample/acc_empty.bmp 44 44 '#1a2230' '#3a4658'
box sample/acc_emptyframe.bmp 44 44 '#1a2230' '#5a6678'
box sample/acc_empty_small.bmp 24 24 '#1a2230' '#3a4658'
box sample/acc_badge.bmp 12 12 '#c02020' '#ffffff' '!' 9
box sample/acc_badge2.bmp 12 12 '#806020' '#ffffff' '!' 9
box sample/acc_title0.bmp 740 28 '#2f5a94' '#d8e4f8'
box sample/acc_title1.bmp 740 28 '#24406a' '#8fb0e0'
for l in 0:G:'#c08020' 1:D:'#2080c0' 2:M:'#20a040' 3:F:'#c03030'; do
  IFS=: read -r n t c <<<"$l"
  box "sample/acc_line$n.bmp" 20 20 "$c" '#ffffff' "$t" 11
done
# The row's band beside the line badge (state 0 without a line, then one
# per line); the row's buttons.
box sample/acc_row.bmp 712 32 '#dfe6f0' '#8fa0b8'
box sample/acc_row1.bmp 712 32 '#f0e2c8' '#b89a60'
box sample/acc_row2.bmp 712 32 '#d4e4f4' '#6a8ab0'
box sample/acc_row3.bmp 712 32 '#d8eed8' '#6aa06a'
box sample/acc_row4.bmp 712 32 '#f2d8d8' '#b06a6a'
box sample/acc_btn.bmp 90 22 '#1e3458' '#6f93c8'
box sample/acc_btn_over.bmp 90 22 '#2a4a7a' '#ffffff'
box sample/acc_btn_pressed.bmp 90 22 '#16243c' '#ffffff'
box sample/acc_wbtn.bmp 110 22 '#1e3458' '#6f93c8'
box sample/acc_wbtn_over.bmp 110 22 '#2a4a7a' '#ffffff'
box sample/acc_wbtn_pressed.bmp 110 22 '#16243c' '#ffffff'
box sample/acc_menu.bmp 180 100 '#18243a' '#8fb0e0'
box sample/acc_menubtn.bmp 160 26 '#1e3458' '#6f93c8'
box sample/acc_menubtn_over.bmp 160 26 '#2a4a7a' '#ffffff'
for i in 0 1 2 3 4; do
  box "sample/acc_kind$i.bmp" 276 $((8 + 48 * (i + 1))) '#16243c' '#8fb0e0'
done
box sample/acc_up.bmp 20 20 '#1e3458' '#6f93c8' '+' 12
box sample/acc_up_over.bmp 20 20 '#2a4a7a' '#ffffff' '+' 12
box sample/acc_down.bmp 20 20 '#1e3458' '#6f93c8' '-' 12
box sample/acc_down_over.bmp 20 20 '#2a4a7a' '#ffffff' '-' 12
box sample/acc_updown_off.bmp 20 20 '#1a2230' '#3a4658'
box itemslot/number_bg.tga.bmp 16 14 '#000000' '#808080'
box itemslot/number_bg1.tga.bmp 44 14 '#000000' '#808080'
box common/_iteminfo_bg.tga.bmp 220 64 '#fff8d8' '#806020'
box common/_iteminfo_bg1.tga.bmp 220 64 '#f8f0c8' '#806020'
# Small icons by kind: worn (blue), placeholder ("1", grey), hovered ("_r").
for k in headband:HB wrist:WR bracelet:BR fingertape:FT knee:KN ankle:AN goalceremony:GC goggle:GG \
         personaltrainer:PT shoes:SH; do
  IFS=: read -r n t <<<"$k"
  box "teammanagement/new/i_$n.tga.bmp" 24 24 '#2d5a9a' '#ffffff' "$t" 9
  box "teammanagement/new/i_${n}_r.tga.bmp" 24 24 '#3d7ad0' '#ffffff' "$t" 9
  box "teammanagement/new/i_${n}1.tga.bmp" 24 24 '#3a4250' '#9aa4b4' "$t" 9
  box "teammanagement/new/i_${n}1_r.tga.bmp" 24 24 '#4a5262' '#ffffff' "$t" 9
done
# Item icons of the sample's accessories: free (_s), worn (_s_r, green),
# catalogue (_b, grey) and the product icon.
for c in 310100:HB 340400:WR 350100:BR 360100:FT 330200:KN 320100:AN 380100:GC 370100:GG 300100:PT \
         390400:SH 310200:HB2 340500:WR2 310300:HB3 340600:WR3 390500:SH2 370200:GG2; do
  IFS=: read -r n t <<<"$c"
  box "item/acc_${n}_s.tga.bmp" 44 44 '#2d4f86' '#ffffff' "$t" 12
  box "item/acc_${n}_s_r.tga.bmp" 44 44 '#2a7a3a' '#ffffff' "$t" 12
  box "item/acc_${n}_b.tga.bmp" 44 44 '#3a4250' '#9aa4b4' "$t" 12
  # The product icon of the shop tiles and the equip confirmation (64 x 64).
  box "item/acc_${n}.tga.bmp" 64 64 '#2d4f86' '#ffffff' "$t" 16
done
