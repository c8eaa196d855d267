#!/usr/bin/env bash
# Draws the pictures of the set-piece and marking popup, the formation
# field's tendency sliders, the league formation records dialog with its
# rating graph, and the user information's formation view: 24-bit BMPs.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [label]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
# The marking popup's frame.
box sample/mp_bg.bmp 230 200 '#1c2433' '#9cc2ff'
# A tendency slider: its track, a step (off and hovered) and the arrow
# (normal, hovered, pressed).
box sample/td_track.bmp 34 8 '#101820' '#405070'
convert -size 5x6 xc:'#60a0ff' -type TrueColor BMP3:sample/td_step.bmp
convert -size 5x6 xc:'#ffe060' -type TrueColor BMP3:sample/td_step_over.bmp
convert -size 10x12 xc:none -fill '#f0f0f0' -stroke '#203040' -draw 'polygon 0,0 9,0 9,7 5,11 4,11 0,7' -background '#101820' -flatten -type TrueColor BMP3:sample/td_arrow.bmp
convert -size 10x12 xc:none -fill '#ffe060' -stroke '#203040' -draw 'polygon 0,0 9,0 9,7 5,11 4,11 0,7' -background '#101820' -flatten -type TrueColor BMP3:sample/td_arrow_over.bmp
# The league formation records dialog: its frame, the selector's faces
# (normal, hovered, chosen, disabled), the graph's back, a bar's tile and
# the average line.
box sample/lfr_bg.bmp 632 460 '#1c2433' '#9cc2ff'
face() {  # face <file> <fill> <border>: a selector face with the pitch under its name
  box "$1" 150 150 "$2" "$3"
  convert "$1" sample/trade_pitch.bmp -geometry +0+24 -composite -type TrueColor "BMP3:$1"
}
face sample/lfr_btn.bmp '#18243a' '#304060'
face sample/lfr_btn_over.bmp '#243656' '#6080b0'
face sample/lfr_btn_on.bmp '#26344e' '#ffe060'
box sample/lfr_btn_off.bmp 150 150 '#202020' '#404040'
box sample/rg_back.bmp 346 150 '#101820' '#405070'
convert -size 24x8 gradient:'#ffd040'-'#c07010' -type TrueColor BMP3:sample/rg_bar.bmp
convert -size 240x2 xc:'#ff6060' -type TrueColor BMP3:sample/rg_line.bmp
# The formation view: its frame with the pitch (480 x 323 at 100, 56), the
# own goal on the left.
convert -size 680x420 xc:'#1c2433' -fill '#2e7d32' -stroke '#c8e6c9' -draw 'rectangle 100,56 579,378' \
  -fill none -draw 'line 340,56 340,378' -draw 'circle 340,217 340,262' -draw 'rectangle 100,147 150,287' \
  -draw 'rectangle 529,147 579,287' -type TrueColor BMP3:sample/uif_pitch.bmp
# The formation screen's change popup: the position button's frame over the
# marker and the change button (normal, hovered).
# The frame is a 32-bit picture: the marker shows through it.
convert -size 28x20 xc:none -fill none -stroke '#ffe060' -draw 'rectangle 0,0 27,19' -define bmp:format=bmp4 -type TrueColorAlpha BMP:sample/cp_position.bmp
convert -size 28x20 xc:none -fill none -stroke '#ffffff' -strokewidth 2 -draw 'rectangle 1,1 26,18' -define bmp:format=bmp4 -type TrueColorAlpha BMP:sample/cp_position_over.bmp
box sample/cp_change.bmp 56 24 '#2d4f86' '#9cc2ff'
box sample/cp_change_over.bmp 56 24 '#3d6fc0' '#ffffff'
# The marking popup's role check buttons: off and on (the box at the left,
# the label drawn by the button), and hovered.
role() {  # role <file> <fill> <box fill>
  convert -size 150x20 xc:"$2" -fill "$3" -stroke '#9cc2ff' -draw 'rectangle 3,3 16,16' -type TrueColor "BMP3:$1"
}
role sample/mp_role_off.bmp '#18243a' '#101820'
role sample/mp_role_over.bmp '#243656' '#101820'
role sample/mp_role_on.bmp '#18243a' '#40a040'
role sample/mp_role_onover.bmp '#243656' '#40a040'
