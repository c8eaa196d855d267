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
convert -size 270x21 xc:"#c8a020" -type TrueColor "BMP3:deck_playerlist_yellow.tga.bmp"
convert -size 270x21 xc:"#1c2838" -type TrueColor "BMP3:deck_playerlist.tga.bmp"
# The squad row's hovered and chosen looks, as wide as the row (a button
# takes clicks only where its picture is).
convert -size 270x21 xc:"#34506c" -type TrueColor "BMP3:deck_playerlist_over.tga.bmp"
convert -size 270x21 xc:"#2f6a3a" -type TrueColor "BMP3:deck_playerlist_on.tga.bmp"
