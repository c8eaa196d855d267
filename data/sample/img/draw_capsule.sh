#!/usr/bin/env bash
# Draws the probability capsule screen's sample pictures: each machine's pot
# (ten frames: opening 1-8, shut, lid open), body (normal, hovered,
# pressed), release and pot-open effects, its 23 rolling-ball frames and
# price buttons, and the centre's, cells' and dialogs' frames. BMPs stored
# in the packs under their ".tga" names.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p shop/capsule/new shop/capsule/new2
names=(orange purple green blue)
colours=('#e08a20' '#9050c8' '#3aa850' '#3a78d8')
bmp() { convert "$@"; }
out() { echo "BMP3:shop/capsule/$1.tga.bmp"; }
pal=(-type TrueColor)
# The pots, effects and balls are 32-bit with alpha, so the screen shows
# around them.
alpha=(-define bmp:format=bmp4 -type TrueColorAlpha)
aout() { echo "BMP:shop/capsule/$1.tga.bmp"; }
for k in 0 1 2 3; do
  n=${names[$k]}; c=${colours[$k]}
  # The pot: a glass dome over a base; frames 1-8 tilt it left and right by
  # turns, the shut one stands still, the open one lifts its lid.
  for f in 1 2 3 4 5 6 7 8; do
    dx=$(( (f % 2 == 0 ? 1 : -1) * (f / 2) ))
    bmp -size 110x120 xc:none -fill '#3a4a66' -draw "rectangle 20,96 90,118" -fill '#8ab0d8' \
      -draw "ellipse $((55 + dx)),58 40,42 0,360" -fill "$c" -draw "circle $((40 + dx)),70 $((48 + dx)),70" \
      -draw "circle $((66 + dx)),64 $((74 + dx)),64" -draw "circle $((54 + dx)),80 $((62 + dx)),80" "${alpha[@]}" \
      "$(aout ${n}_s4_$f)"
  done
  bmp -size 110x120 xc:none -fill '#3a4a66' -draw "rectangle 20,96 90,118" -fill '#8ab0d8' -draw "ellipse 55,58 40,42 0,360" \
    -fill "$c" -draw "circle 40,70 48,70" -draw "circle 66,64 74,64" -draw "circle 54,80 62,80" "${alpha[@]}" "$(aout ${n}_s4)"
  bmp -size 110x120 xc:none -fill '#3a4a66' -draw "rectangle 20,96 90,118" -fill '#8ab0d8' -draw "ellipse 55,66 40,34 0,360" \
    -fill '#c8d8f0' -draw "rectangle 20,6 90,16" -fill "$c" -draw "circle 54,80 62,80" "${alpha[@]}" "$(aout ${n}_s4_a)"
  # The body: the machine's box with its colour, lighter when hovered,
  # darker when pressed.
  for look in "" _r _c; do
    case $look in _r) fill='#ffffff30' ;; _c) fill='#00000060' ;; *) fill='#00000000' ;; esac
    bmp -size 110x108 xc:"$c" -fill '#1a2438' -draw "rectangle 30,60 80,96" -fill '#d0d8e8' -draw "rectangle 44,70 66,86" \
      -fill "$fill" -draw "rectangle 0,0 110,108" "${pal[@]}" "$(out body_$n$look)"
  done
  bmp -size 110x108 xc:none -fill none -stroke '#fff0a0' -strokewidth 4 -draw "rectangle 3,3 106,104" "${alpha[@]}" "$(aout flash_$n)"
  bmp -size 110x120 xc:none -fill none -stroke '#fff0a0' -strokewidth 3 -draw "circle 55,60 55,20" "${alpha[@]}" "$(aout open_$n)"
  # The ball: it rolls out of the machine to the right, turning.
  for f in $(seq 1 23); do
    x=$(( 20 + f * 3 )); a=$(( f * 30 ))
    bmp -size 106x82 xc:none -fill "$c" -draw "circle $x,41 $((x + 18)),41" -fill '#f0f0f0' \
      -draw "arc $((x - 18)),23 $((x + 18)),59 $a,$((a + 180))" "${alpha[@]}" "$(aout $n$f)"
  done
  # The centre's banner.
  bmp -size 424x50 gradient:"$c"-'#101828' "${pal[@]}" "BMP3:shop/capsule/new2/reward_$n.tga.bmp"
done
# The LP machines' price and free-coin buttons.
for k in 2 3; do
  n=${names[$k]}; c=${colours[$k]}
  bmp -size 110x24 xc:'#202c44' -fill "$c" -draw "rectangle 0,20 110,24" "${pal[@]}" "BMP3:shop/capsule/new/lp_${n}_price.tga.bmp"
  bmp -size 110x24 xc:"$c" -fill '#fff0a0' -draw "circle 12,12 20,12" "${pal[@]}" "BMP3:shop/capsule/new/lp_${n}_coin.tga.bmp"
done
# Frames: the top prize, the cells, the rows, the panels and the dialogs.
frame() { bmp -size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" "${pal[@]}" "$(out $1)"; }
frame prize_frame 110 60 '#18243c' '#4a6a9a'
frame cell 92 70 '#18243c' '#4a6a9a'
frame best_frame 124 220 '#2a2440' '#e0c050'
frame best_dlg_frame 124 170 '#2a2440' '#e0c050'
frame best_short_frame 124 130 '#2a2440' '#e0c050'
frame row 424 34 '#141e34' '#2e4468'
frame info_bg 424 230 '#121c30' '#3a5a8a'
frame reward_bg 424 230 '#121c30' '#e0c050'
frame dlg_bg 460 520 '#101a2e' '#4a6a9a'
frame dlg_best_bg 300 300 '#1a1630' '#e0c050'
bmp -size 20x16 xc:'#e0c050' "${pal[@]}" "$(out card_mark)"
frame card_strip 680 58 '#141e34' '#e0a040'
