#!/usr/bin/env bash
# Draws the champions-league screens' pictures: the legendary team's big
# crest, the two cup trophies, the special match's sliding frame and the
# lobby's information and notice panels.
set -euo pipefail
cd "$(dirname "$0")"
. ./drawlib.sh
mkdir -p career_lobby cup
convert -size 96x96 xc:'#202040' -fill '#d0a020' -stroke '#ffffff' -strokewidth 3 \
  -draw "polygon 48,8 84,24 78,70 48,90 18,70 12,24" -fill '#ffffff' -stroke none \
  -draw "polygon 48,28 54,44 70,44 57,54 62,70 48,60 34,70 39,54 26,44 42,44" \
  -type TrueColor BMP3:career_lobby/legend_b.tga.bmp
trophy() {  # trophy <file> <colour>
  convert -size 32x32 xc:black -fill "$2" -draw "rectangle 8,4 24,14" -draw "rectangle 14,14 18,24" \
    -draw "rectangle 9,24 23,28" -type TrueColor "BMP3:$1"
}
trophy cup/trophy01.tga.bmp '#c0c0c0'
trophy cup/trophy02.tga.bmp '#e0b020'
# The special match popup's frame, which slides in: a dark panel with the
# challenge's red band.
convert -size 420x400 xc:'#141c30' -fill '#6a2418' -draw "rectangle 10,10 409,110" \
  -fill none -stroke '#c0a040' -strokewidth 2 -draw "rectangle 1,1 418,398" \
  -type TrueColor BMP3:career_lobby/specialmatch_bg.tga.bmp
# The lobby's notice panel: the title, the seven notice rows and below
# them the selected notice's text on a light field (the notices write dark
# grey, green and blue, which the navy panel would swallow).
frame sample/afclobby_notice.bmp 360 330
# A notice row's title button: plain, and lit while its row is the one
# selected (a check box: clicking a row selects it).
box sample/afcnotice_row_off.bmp 220 22 '#16243c' '#2a3e60'
box sample/afcnotice_row_on.bmp 220 22 '#20324f' '#9cc2ff'
convert sample/afclobby_notice.bmp -fill '#e6eaf0' -stroke '#6f93c8' -draw "rectangle 8,192 355,327" \
  -type TrueColor BMP3:sample/afclobby_notice.bmp
# The lobby's information panel: the club and its season, the two buttons
# at its foot.
frame sample/afclobby_info.bmp 400 420
