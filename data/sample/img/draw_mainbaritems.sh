#!/usr/bin/env bash
# Draws the main bar's item slots' pictures (the sample items' icons in
# their owned, for-sale, PC-room and membership forms, the package's
# picture, the slot's empty look, the dimmed badges, the level marks and the
# new-item animation's eleven frames), the shop tiles' pictures of the
# products named by their codes, the package popup's line dot, the
# safety-lock keypad's keys and the wide entries of the league play menus.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p item itemslot matrix career_lobby lobby sample
box() {  # box <file> <w> <h> <fill> <border> [label [pointsize [colour]]]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "${8:-$5}" -font DejaVu-Sans-Bold -pointsize "${7:-12}" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
# The sample items (account.xml, products 801-809): code, colour, label.
for entry in 850100:'#2e8b57':HP 850200:'#c0392b':FL 710000:'#8e44ad':CP 440400:'#2e6fc0':CT 850900:'#d68910':PK; do
  IFS=: read -r code colour label <<<"$entry"
  box "item/${code}_s.tga.bmp" 26 26 "$colour" '#ffffff' "$label" 11
  box "item/${code}_s_r.tga.bmp" 26 26 "$colour" '#ffe066' "$label" 11
  box "item/${code}_b.tga.bmp" 26 26 '#3a4250' "$colour" "$label" 11 '#ffffff'
  box "item/${code}_s_pc.tga.bmp" 26 26 "$colour" '#66ff66' "$label" 11
  box "item/${code}_s_r_pc.tga.bmp" 26 26 "$colour" '#ccffcc' "$label" 11
  box "item/${code}_premium_s.tga.bmp" 26 26 "$colour" '#ffd700' "$label" 11
  box "item/${code}_premium_s_r.tga.bmp" 26 26 "$colour" '#fff2a0' "$label" 11
done
box item/pkg_starter.tga.bmp 64 64 '#d68910' '#ffffff' PACK 14
# The catalogue's other products the bar lists (accessories, skills,
# uniforms): a plain icon with the code's first two digits.
for code in $(sed -n 's/.*<product [^>]*code="\([0-9]*\)".*/\1/p' ../server/account.xml | sort -u); do
  case "$code" in 850100 | 850200 | 710000 | 440400 | 850900) continue ;; esac
  box "item/${code}_b.tga.bmp" 26 26 '#3a4250' '#8898a8' "${code:0:2}" 10 '#ffffff'
  box "item/${code}_s.tga.bmp" 26 26 '#4a6078' '#ffffff' "${code:0:2}" 10 '#ffffff'
  box "item/${code}_s_r.tga.bmp" 26 26 '#4a6078' '#ffe066' "${code:0:2}" 10 '#ffffff'
done
# The shop tiles' 64-pixel pictures of the products that name their own
# code as their icon: the bar items in their colours, the others plain.
for code in $(sed -n 's/.*<product [^>]*code="\([0-9]*\)" icon="\1".*/\1/p' ../server/account.xml | sort -u); do
  case "$code" in
    850100) box "item/$code.tga.bmp" 64 64 '#2e8b57' '#ffffff' HP 22 ;;
    850200) box "item/$code.tga.bmp" 64 64 '#c0392b' '#ffffff' FL 22 ;;
    710000) box "item/$code.tga.bmp" 64 64 '#8e44ad' '#ffffff' CP 22 ;;
    440400) box "item/$code.tga.bmp" 64 64 '#2e6fc0' '#ffffff' CT 22 ;;
    *) box "item/$code.tga.bmp" 64 64 '#4a6078' '#ffffff' "${code:0:2}" 20 '#ffffff' ;;
  esac
done
box itemslot/empty.tga.bmp 26 26 '#18243a' '#405a80'
box itemslot/number_bg2.tga.bmp 30 14 '#000000' '#808080'
box itemslot/number_bg_1.tga.bmp 17 14 '#303030' '#505050'
box itemslot/number_bg1_1.tga.bmp 24 14 '#303030' '#505050'
box itemslot/number_bg2_1.tga.bmp 30 14 '#303030' '#505050'
box itemslot/level_lock.tga.bmp 10 10 '#8b0000' '#ff4040'
box itemslot/level_range.tga.bmp 10 10 '#8b6b00' '#ffd040'
# The new-item animation: a ring that grows over the icon, frame by frame.
for i in $(seq 0 10); do
  r=$((2 + i))
  convert -size 26x26 xc:none -fill none -stroke '#ffe066' -strokewidth 2 -draw "circle 13,13 13,$((13 - r))" \
    -define bmp:format=bmp4 "BMP:itemslot/new_${i}.tga.bmp"
done
convert -size 8x8 xc:none -fill '#ffd040' -draw "circle 4,4 4,1" -define bmp:format=bmp4 BMP:career_lobby/dot.tga.bmp
# The keypad's keys: a digit on its key, lit when pointed at, dark when pressed.
for d in 0 1 2 3 4 5 6 7 8 9; do
  box "matrix/matrix_n${d}.tga.bmp" 40 40 '#24344e' '#9cc2ff' "$d" 20 '#ffffff'
  box "matrix/matrix_n${d}_r.tga.bmp" 40 40 '#3d6fc0' '#ffffff' "$d" 20 '#ffffff'
  box "matrix/matrix_n${d}_c.tga.bmp" 40 40 '#101a2a' '#9cc2ff' "$d" 20 '#ffffff'
done
for entry in del:DEL nC:C; do
  IFS=: read -r name label <<<"$entry"
  box "matrix/matrix_${name}.tga.bmp" 40 40 '#4a2a2a' '#ff9c9c' "$label" 12 '#ffffff'
  box "matrix/matrix_${name}_r.tga.bmp" 40 40 '#8a3a3a' '#ffffff' "$label" 12 '#ffffff'
  box "matrix/matrix_${name}_c.tga.bmp" 40 40 '#2a1414' '#ff9c9c' "$label" 12 '#ffffff'
done
# The keypad's frame, as large as the keypad.
convert -size 300x340 xc:'#1c2638' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 299,339' -type TrueColor BMP3:matrix/keypad_frame.bmp
# The second password's panel of the team selection: its ground as large as
# the panel and the line between its two notices.
box sample/optionpw_panel.bmp 440 96 '#1c2638' '#9cc2ff'
box sample/optionpw_line.bmp 420 1 '#4a6078' '#4a6078'
# The league play menus' entries are wide enough for the simulation label,
# the auto-condition and auto-cure entries ticked or not.
box lobby/menu_bg_wide.bmp 168 156 '#142238' '#9cc2ff'
# The three-entry menu's ground (a picture is drawn at its own size).
box lobby/menu_bg_wide3.bmp 168 90 '#142238' '#9cc2ff'
box lobby/entry_wide.bmp 160 20 '#1f3f6e' '#305080'
box lobby/entry_wide_over.bmp 160 20 '#3d6fc0' '#ffffff'
tick() {  # tick <file> <fill> <ticked>
  local args=(-size 160x20 xc:"$2" -fill none -stroke '#305080' -draw "rectangle 0,0 159,19"
              -stroke '#ffffff' -draw "rectangle 5,4 16,15")
  [ "$3" = 1 ] && args+=(-strokewidth 2 -draw "line 7,10 10,13" -draw "line 10,13 15,6")
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
tick lobby/entry_check_off.bmp '#1f3f6e' 0
tick lobby/entry_check_on.bmp '#1f3f6e' 1
tick lobby/entry_check_off_over.bmp '#3d6fc0' 0
tick lobby/entry_check_on_over.bmp '#3d6fc0' 1
