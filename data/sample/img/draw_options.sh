#!/usr/bin/env bash
# Draws the pictures of the options screen, its help popup, the exit dialog
# and the credits screen: frames, tabs, key capture buttons, gauge parts,
# song rows and the four mouse play pictures, each a 24-bit BMP (stored in
# the packs under its ".tga" name where the client asks for a fixed path).
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [label]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize 14 -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
# Frames: the popup and a page.
box sample/option_bg.bmp 700 540 '#141c2a' '#9cc2ff'
box sample/option_page.bmp 680 420 '#1c2638' '#406090'
# Tabs: off, hovered, on.
box sample/tab_off.bmp 110 26 '#24324c' '#6080b0'
box sample/tab_over.bmp 110 26 '#30446a' '#ffffff'
box sample/tab_on.bmp 110 26 '#2d6f46' '#a0e0a0'
# Lists (combo boxes): a dark field.
box sample/combo.bmp 200 20 '#0e1420' '#6080b0'
# Key capture buttons: off, hovered, waiting.
box sample/key_off.bmp 60 19 '#2d4f86' '#9cc2ff'
box sample/key_over.bmp 60 19 '#3d6fc0' '#ffffff'
box sample/key_on.bmp 60 19 '#a06020' '#ffd080'
# Gauges: the minus and plus buttons (normal, hovered, disabled) and a level.
box sample/minus.bmp 20 20 '#2d4f86' '#9cc2ff' '-'
box sample/minus_over.bmp 20 20 '#3d6fc0' '#ffffff' '-'
box sample/minus_off.bmp 20 20 '#505050' '#808080' '-'
box sample/plus.bmp 20 20 '#2d4f86' '#9cc2ff' '+'
box sample/plus_over.bmp 20 20 '#3d6fc0' '#ffffff' '+'
box sample/plus_off.bmp 20 20 '#505050' '#808080' '+'
convert -size 12x16 gradient:'#80ff80'-'#208020' -type TrueColor BMP3:sample/gauge_on.bmp
# Song rows and their tick.
box sample/song_off.bmp 320 26 '#18243a' '#304060'
box sample/song_over.bmp 320 26 '#243656' '#6080b0'
box sample/tick.bmp 16 16 '#40a040' '#ffffff' 'v'
# The line under the credits' title.
convert -size 1024x2 xc:'#6080b0' -type TrueColor BMP3:sample/develop_frame.bmp
# The mouse play pictures: a pitch with the player, the cursor's rings and
# a label per page.
mkdir -p option
for i in 1 2 3 4; do
  convert -size 240x180 xc:'#2f7a3a' -stroke '#e0f0e0' -fill none \
    -draw "rectangle 6,6 233,173" -draw "line 120,6 120,173" -draw "circle 120,90 120,60" \
    -fill '#ffd040' -stroke none -draw "circle 80,110 80,102" \
    -fill none -stroke '#ffffff' -draw "circle 80,110 80,80" -draw "circle 80,110 80,50" \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 16 -annotate +12+28 "$i / 4" \
    -type TrueColor "BMP3:option/image_$i.tga.bmp"
done
# Wide buttons: normal, hovered, pressed, disabled.
box sample/btw_normal.bmp 120 24 '#2d4f86' '#9cc2ff'
box sample/btw_over.bmp 120 24 '#3d6fc0' '#ffffff'
box sample/btw_pressed.bmp 120 24 '#1a2f52' '#9cc2ff'
box sample/btw_disabled.bmp 120 24 '#505050' '#808080'
