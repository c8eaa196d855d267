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
