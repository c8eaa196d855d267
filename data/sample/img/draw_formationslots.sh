#!/usr/bin/env bash
# Draws the formation screen's tactic slots: the face (normal, pointed at,
# in use), the add and delete buttons, the two side markers, and the digit
# pictures of the formations' names: white on the face in use (the
# "teammanagement\new\<c>.tga" set), grey on the others ("<c>g.tga").
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [text]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "$(($3 - 4))" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
face='#22406e'
lit='#6e5418'
box sample/fmslot.bmp 98 40 "$face" '#6f93c8'
box sample/fmslot_over.bmp 98 40 "$face" '#ffffff'
box sample/fmslot_on.bmp 98 40 "$lit" '#d8b050'
box sample/fmslot_add.bmp 40 32 '#16243c' '#6f93c8' '+'
box sample/fmslot_add_over.bmp 40 32 '#1e3458' '#ffffff' '+'
box sample/fmslot_del.bmp 14 14 '#5a1a1a' '#e07070' 'x'
box sample/fmslot_del_over.bmp 14 14 '#8a2a2a' '#ffffff' 'x'
convert -size 5x16 xc:'#101820' -fill '#ffd040' -draw 'polygon 4,1 0,8 4,15' -type TrueColor BMP3:sample/fmslot_left.bmp
convert -size 5x16 xc:'#101820' -fill '#ffd040' -draw 'polygon 0,1 4,8 0,15' -type TrueColor BMP3:sample/fmslot_right.bmp
mkdir -p teammanagement/new
for c in 0 1 2 3 4 5 6 7 8 9 -; do
  convert -size 10x16 xc:"$lit" -fill white -font DejaVu-Sans-Bold -pointsize 12 -gravity center -annotate +0+0 "$c" \
    -type TrueColor "BMP3:teammanagement/new/$c.tga.bmp"
  convert -size 10x16 xc:"$face" -fill '#b8c4d8' -font DejaVu-Sans-Bold -pointsize 12 -gravity center -annotate +0+0 "$c" \
    -type TrueColor "BMP3:teammanagement/new/${c}g.tga.bmp"
done
# The formation information dialog's verdict pictures: strong, weak.
box sample/fm_strong.bmp 20 20 '#1e5a2a' '#80e090' '+'
box sample/fm_weak.bmp 20 20 '#5a1a1a' '#e08080' '-'
# Its frame with the small pitch the places stand on.
convert -size 400x330 xc:'#14203a' -fill none -stroke '#6f93c8' -draw 'rectangle 0,0 399,329' \
  sample/trade_pitch.bmp -geometry +16+70 -composite -type TrueColor BMP3:sample/formationinfo_bg.bmp
