#!/usr/bin/env bash
# Draws the deck pictures: every grade's room badge ("<grade>_s.tga", and
# "<grade>_s_d.tga" greyed for a deck whose condition is not met), and the
# information card ("deck1_<grade>.tga") of the grades the sample decks
# have.
set -euo pipefail
cd "$(dirname "$0")"
badge() { # grade colour
  convert -size 28x28 xc:none -fill "$2" -stroke '#ffffff' -strokewidth 1 -draw "roundrectangle 1,1 26,26 5,5" \
    -fill '#101010' -stroke none -font DejaVu-Sans-Bold -pointsize 11 -gravity center -annotate +0+0 "$1" \
    -type TrueColorAlpha "BMP:$1_s.tga.bmp"
  convert -size 28x28 xc:none -fill '#5a5a5a' -stroke '#9a9a9a' -strokewidth 1 -draw "roundrectangle 1,1 26,26 5,5" \
    -fill '#c8c8c8' -stroke none -font DejaVu-Sans-Bold -pointsize 11 -gravity center -annotate +0+0 "$1" \
    -type TrueColorAlpha "BMP:$1_s_d.tga.bmp"
}
for g in e e+ d d+; do badge "$g" '#b08860'; done
for g in c- c c+; do badge "$g" '#a8b4c0'; done
for g in b- b b+; do badge "$g" '#70b8e8'; done
for g in a- a a+; do badge "$g" '#f0c040'; done
for g in s- s s+ ss; do badge "$g" '#e86060'; done
card() { # grade colour
  convert -size 300x154 xc:'#141c28' -fill none -stroke '#8090a8' -strokewidth 2 -draw "rectangle 1,1 298,152" \
    -stroke none -fill "$2" -draw "rectangle 2,2 297,26" -fill '#101010' -font DejaVu-Sans-Bold -pointsize 14 \
    -draw "text 272,20 '$1'" -type TrueColor "BMP3:deck1_$1.tga.bmp"
}
card b '#70b8e8'
card a '#f0c040'
# The deck lists' buttons ("deck_<grade>.tga", "_c" checked, "_d"
# disabled).
button() { # grade colour border
  convert -size 48x48 xc:"$2" -fill none -stroke "$3" -strokewidth 2 -draw "rectangle 1,1 46,46" \
    -fill '#101010' -stroke none -font DejaVu-Sans-Bold -pointsize 16 -gravity center -annotate +0+0 "$1" \
    -type TrueColor "BMP3:$4"
}
for g in e e+ d d+ c- c c+ b- b b+ a- a a+ s- s s+ ss; do
  button "$g" '#2d4f86' '#9cc2ff' "deck_$g.tga.bmp"
  button "$g" '#406020' '#a0e060' "deck_${g}_c.tga.bmp"
  button "$g" '#505050' '#808080' "deck_${g}_d.tga.bmp"
done
