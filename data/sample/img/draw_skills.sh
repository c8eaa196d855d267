#!/usr/bin/env bash
# Draws the skill popup's pictures: its ground, the second list's ground,
# the expand and collapse buttons and the empty row; the skill items'
# pictures (owned "_s", for sale "_b", the shop's product icon), the slots'
# amount badges and the information box's two grounds.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p item itemslot
box() {  # box <file> <w> <h> <fill> <border> [label] [pointsize]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "${7:-12}" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
box sample/sk_popupbg.bmp 236 122 '#16243c' '#6f93c8'
box sample/sk_listbg.bmp 228 48 '#223a5e' '#6f93c8'
box sample/sk_expand.bmp 22 18 '#2d4f86' '#ffffff' '+'
box sample/sk_collapse.bmp 22 18 '#2d4f86' '#ffffff' '-'
box sample/sk_rowbg.bmp 44 44 '#1c2e4a' '#3d5f90'
# One colour a skill; its sale picture is the same mark, darker.
n=1
for entry in 460110:'#c0392b' 460120:'#2e86c1' 460130:'#28b463' 460140:'#d68910' 460150:'#8e44ad' 460160:'#17a589'; do
  code=${entry%%:*} colour=${entry#*:}
  box "item/skill_${code}_s.tga.bmp" 40 40 "$colour" '#ffffff' "S$n" 14
  box "item/skill_${code}_b.tga.bmp" 40 40 '#404850' "$colour" "S$n" 14
  # The shop tile's 64 x 64 product icon.
  box "item/skill_${code}.tga.bmp" 64 64 "$colour" '#ffffff' "S$n" 18
  n=$((n + 1))
done
# The count badges and the information box's backs are the item controls'
# shared pictures, drawn with the equipment popup's (draw_accessorymanage.sh).
