#!/usr/bin/env bash
# Draws the world tour grade pictures (platinum, gold, silver, bronze,
# rookie, and the ungraded one): a shield with the grade's first letter,
# "<grade>1.tga" for the cards and "<grade>1_b.tga" larger.
set -euo pipefail
cd "$(dirname "$0")"
grade() { # base colour letter
  convert -size 30x30 xc:none -fill "$2" -stroke '#ffffff' -strokewidth 1 \
    -draw "polygon 3,3 27,3 27,16 15,28 3,16" -fill '#101010' -stroke none -font DejaVu-Sans-Bold \
    -pointsize 13 -gravity center -annotate +0-2 "$3" -type TrueColorAlpha "BMP:$1.tga.bmp"
  convert -size 60x60 xc:none -fill "$2" -stroke '#ffffff' -strokewidth 2 \
    -draw "polygon 6,6 54,6 54,32 30,56 6,32" -fill '#101010' -stroke none -font DejaVu-Sans-Bold \
    -pointsize 26 -gravity center -annotate +0-4 "$3" -type TrueColorAlpha "BMP:$1_b.tga.bmp"
}
grade grade_platinum1 '#d8e8f0' P
grade grade_gold1 '#ffd040' G
grade grade_silver1 '#c0c8d0' S
grade grade_bronze1 '#d08850' B
grade grade_rookey1 '#70c070' R
grade grade_default1 '#606870' -
# The point bands' bar: its track and its fill.
convert -size 52x12 xc:'#18243a' -fill none -stroke '#6080b0' -draw "rectangle 0,0 51,11" -type TrueColor "BMP3:band_bg.bmp"
convert -size 8x8 xc:'#60d060' -type TrueColor "BMP3:band_bar.bmp"
# The marker line across the bar under the current-points marker.
convert -size 2x16 xc:'#f0e060' -type TrueColor "BMP3:band_line.bmp"
# The World Tour lobby: the large grade pictures (worldtour\grade_<grade>.tga,
# the ungraded one "default"), the title, the neutral sponsor logo, the LP
# mark and the two reward items.
big() { # base colour letter
  convert -size 64x64 xc:none -fill "$2" -stroke '#ffffff' -strokewidth 2 \
    -draw "polygon 6,4 58,4 58,34 32,60 6,34" -fill '#101010' -stroke none -font DejaVu-Sans-Bold \
    -pointsize 28 -gravity center -annotate +0-4 "$3" -type TrueColorAlpha "BMP:$1.tga.bmp"
}
big grade_platinum '#d8e8f0' P
big grade_gold '#ffd040' G
big grade_silver '#c0c8d0' S
big grade_bronze '#d08850' B
big grade_rookey '#70c070' R
big grade_default '#606870' -
convert -size 300x36 xc:none -fill '#1c3c6c' -stroke '#7fa8e0' -draw "roundrectangle 0,0 299,35 8,8" \
  -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 20 -gravity center -annotate +0+0 "WORLD TOUR" \
  -type TrueColorAlpha "BMP:title.tga.bmp"
cp title.tga.bmp title_sponsor.tga.bmp
convert -size 90x30 xc:'#2a5a2a' -fill none -stroke '#a0e0a0' -draw "rectangle 0,0 89,29" \
  -fill '#e0ffe0' -stroke none -font DejaVu-Sans-Bold -pointsize 14 -gravity center -annotate +0+0 "GF CUP" \
  -type TrueColor "BMP3:sponsor_logo.tga.bmp"
convert -size 14x14 xc:none -fill '#ffd040' -draw "circle 7,7 7,1" -type TrueColorAlpha "BMP:lp_s.tga.bmp"
cd ../item
convert -size 40x40 xc:'#6a3a1a' -fill '#ffcc40' -draw "rectangle 4,14 35,35" -fill '#ff4040' -draw "rectangle 17,4 22,35" \
  -type TrueColor "BMP3:wt_reward_s.tga.bmp"
convert -size 40x40 xc:'#1a3a6a' -fill '#40ccff' -draw "rectangle 4,14 35,35" -fill '#ffffff' -draw "rectangle 17,4 22,35" \
  -type TrueColor "BMP3:wt_bonus_s.tga.bmp"
# The World Tour popups' frames, one per size.
frame() { # width height
  convert -size "$1x$2" xc:'#16213a' -fill none -stroke '#7fa8e0' -strokewidth 2 -draw "rectangle 1,1 $(($1-2)),$(($2-2))" \
    -type TrueColor "BMP3:../worldtour/popup_$1x$2.bmp"
}
frame 420 400
frame 600 560
frame 300 420
frame 500 340
# The pre-season screen's panel.
frame 930 600
