#!/usr/bin/env bash
# Draws the deck system screen's pictures: the own deck's checked button
# of a deck not met ("deck_<grade>_d_c.tga"), the recycle panel's predicted
# grade ("<grade>.tga"), the grade effect's picture of every grade
# ("rank_<grade>.tga"), the information card of the grades without one,
# and the background of a player who receives a deck's abilities.
set -euo pipefail
cd "$(dirname "$0")"
for g in e e+ d d+ c- c c+ b- b b+ a- a a+ s- s s+ ss; do
  convert -size 48x48 xc:'#505050' -fill none -stroke '#a0e060' -strokewidth 2 -draw "rectangle 1,1 46,46" \
    -fill '#c8c8c8' -stroke none -font DejaVu-Sans-Bold -pointsize 16 -gravity center -annotate +0+0 "$g" \
    -type TrueColor "BMP3:deck_${g}_d_c.tga.bmp"
  convert -size 64x64 xc:'#141c28' -fill none -stroke '#f0c040' -strokewidth 3 -draw "rectangle 2,2 61,61" \
    -fill '#f0c040' -stroke none -font DejaVu-Sans-Bold -pointsize 24 -gravity center -annotate +0+0 "$g" \
    -type TrueColor "BMP3:${g}.tga.bmp"
  convert -size 96x96 xc:'#101828' -fill '#f0c040' -stroke '#ffffff' -strokewidth 3 -draw "circle 48,48 48,6" \
    -fill '#101010' -stroke none -font DejaVu-Sans-Bold -pointsize 32 -gravity center -annotate +0+0 "$g" \
    -type TrueColor "BMP3:rank_${g}.tga.bmp"
  if [ ! -e "deck1_$g.tga.bmp" ]; then
    convert -size 300x154 xc:'#141c28' -fill none -stroke '#8090a8' -strokewidth 2 -draw "rectangle 1,1 298,152" \
      -stroke none -fill '#70b8e8' -draw "rectangle 2,2 297,26" -fill '#101010' -font DejaVu-Sans-Bold -pointsize 14 \
      -draw "text 272,20 '$g'" -type TrueColor "BMP3:deck1_$g.tga.bmp"
  fi
done
# The squad rows are light: their texts are dark grey, and white while
# the row is pressed or chosen (on the darker chosen look).
convert -size 270x21 xc:"#e8c34a" -type TrueColor "BMP3:deck_playerlist_yellow.tga.bmp"
convert -size 270x21 xc:"#e2e8ef" -type TrueColor "BMP3:deck_playerlist.tga.bmp"
# The squad row's hovered and chosen looks, as wide as the row (a button
# takes clicks only where its picture is).
convert -size 270x21 xc:"#c4d6ea" -type TrueColor "BMP3:deck_playerlist_over.tga.bmp"
convert -size 270x21 xc:"#5a8cc4" -type TrueColor "BMP3:deck_playerlist_on.tga.bmp"
# The panels' backgrounds at their boxes' sizes (an image control takes
# its picture's size): the deck list, the squad and the mystery deck popup.
for panel in scroll:330x462 players:344x512 mystery:340x250; do
  size=${panel#*:} w=${size%x*} h=${size#*x}
  convert -size "$size" xc:'#141c2a' -fill none -stroke '#9cc2ff' -draw "rectangle 0,0 $((w - 1)),$((h - 1))" \
    -type TrueColor "BMP3:panel_${panel%%:*}.tga.bmp"
done
# The deck list's sort order field and the squad row's swap button, at
# their boxes' sizes.
convert -size 140x24 xc:'#0e1420' -fill none -stroke '#6080b0' -draw "rectangle 0,0 139,23" \
  -type TrueColor "BMP3:sort_combo.tga.bmp"
convert -size 38x21 xc:'#24324c' -fill none -stroke '#6080b0' -draw "rectangle 0,0 37,20" \
  -type TrueColor "BMP3:swap.tga.bmp"
