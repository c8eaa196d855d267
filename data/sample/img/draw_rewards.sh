#!/usr/bin/env bash
# Draws the reward screens' pictures: the stamp card's backgrounds by
# mission kind (attendance blue, league red, world tour green), its stamps,
# today's frame and the 22 pictures of the stamping animation per kind.
# Backgrounds are 24-bit BMPs; stamps and animation pictures 32-bit BMPs
# with alpha, so the card shows through. Stored under their ".tga" names.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p result/new
colours=('#2f6fd8' '#d03030' '#2fa04a')
alpha() { convert "${@:1:$#-1}" -define bmp:format=bmp4 -type TrueColorAlpha "BMP:${@: -1}"; }
for k in 0 1 2; do
  c=${colours[$k]}
  # The card: a dark frame, a strip of the kind's colour under the title
  # and a cream panel holding the fourteen cells (70 x 70, 77 apart, from
  # x 6, y 317).
  args=(-size 546x530 xc:'#1c2a44' -fill "$c" -draw "rectangle 0,0 545,38"
        -fill '#243452' -draw "rectangle 10,140 536,270"
        -fill '#f4ecd8' -draw "rectangle 2,286 543,476")
  for d in $(seq 0 13); do
    x=$(( (d % 7) * 77 + 6 )); y=$(( (d / 7) * 77 + 317 ))
    args+=(-fill '#e4d8bc' -stroke '#b8a888' -draw "rectangle $x,$y $((x + 69)),$((y + 69))" -stroke none)
  done
  convert "${args[@]}" -type TrueColor "BMP3:result/new/stampcard_bg$k.tga.bmp"
  # The stamp: a ring with a star of the kind's colour.
  alpha -size 64x64 xc:none -fill none -stroke "$c" -strokewidth 4 -draw "circle 32,28 32,6" \
    -stroke none -fill "$c" -draw "polygon 32,12 37,24 50,24 40,32 44,45 32,37 20,45 24,32 14,24 27,24" \
    "result/new/stamp$k.tga.bmp"
  # The animation: the stamp comes down large onto the cell (its centre 106,
  # 82 from the picture's corner) in seven pictures, then a ring spreads and
  # fades in fifteen more.
  for f in $(seq 1 22); do
    if [ "$f" -le 7 ]; then
      r=$(( 44 - (f - 1) * 3 ))
      draw=(-fill none -stroke "$c" -strokewidth 5 -draw "circle 106,78 106,$((78 - r))")
    else
      r=$(( 26 + (f - 7) * 1 )); a=$(( 255 - (f - 7) * 16 ))
      hex=$(printf '%02x' "$a")
      draw=(-fill none -stroke "${c}${hex}" -strokewidth 3 -draw "circle 106,78 106,$((78 - r))")
    fi
    alpha -size 150x130 xc:none "${draw[@]}" "result/new/stamp${k}_$f.tga.bmp"
  done
done
# Today's cell: a red frame.
alpha -size 70x70 xc:none -fill none -stroke '#e02828' -strokewidth 3 -draw "rectangle 1,1 68,68" \
  result/new/stamp_today.tga.bmp
# The LP lottery's wheel: eight frames of a wheel of eight coloured parts
# turning by an eighth.
mkdir -p lottery
wheel=('#d83030' '#f0a020' '#f0e040' '#40b040' '#30a0d8' '#3050d0' '#9040c0' '#e060a0')
for f in $(seq 0 7); do
  args=(-size 120x120 xc:'#1c2a44')
  for p in $(seq 0 7); do
    a=$(( p * 45 + f * 45 / 8 * 1 + f * 6 )); b=$(( a + 45 ))
    args+=(-fill "${wheel[$p]}" -draw "path 'M 60,60 L $(python3 -c "import math;print('%d,%d'%(60+56*math.cos(math.radians($a)),60+56*math.sin(math.radians($a))))") A 56,56 0 0,1 $(python3 -c "import math;print('%d,%d'%(60+56*math.cos(math.radians($b)),60+56*math.sin(math.radians($b))))") Z'")
  done
  args+=(-fill white -draw "circle 60,60 60,50" -fill '#f0f0f0' -draw "polygon 54,0 66,0 60,12")
  convert "${args[@]}" -type TrueColor "BMP3:lottery/wheel$f.tga.bmp"
done
# The magic uniform bonus roulettes: the frame before and at the result
# (a gold rim), the four card kinds' pictures (and a fifth and a sixth for
# the second form), the picture before the start, and the LP mark. The
# spinning part turns the lottery's wheel frames.
mkdir -p roulette shop
for w in 400x340 420x360; do
  convert -size $w xc:'#1c2a44' -fill '#243a64' -draw "rectangle 8,40 $(( ${w%x*} - 9 )),$(( ${w#*x} - 9 ))" \
    -type TrueColor "BMP3:roulette/bg_${w}_0.tga.bmp"
  convert -size $w xc:'#1c2a44' -fill '#243a64' -stroke '#e0b030' -strokewidth 4 \
    -draw "rectangle 8,40 $(( ${w%x*} - 9 )),$(( ${w#*x} - 9 ))" -type TrueColor "BMP3:roulette/bg_${w}_1.tga.bmp"
done
kinds=('#c0c0c0' '#e0b030' '#4080e0' '#c04040' '#40a040' '#a040c0')
for k in $(seq 0 5); do
  convert -size 80x100 xc:'#1c2a44' -fill "${kinds[$k]}" -stroke white -strokewidth 2 -draw "roundrectangle 6,4 73,95 8,8" \
    -fill white -stroke none -draw "circle 40,40 40,22" -draw "rectangle 22,62 58,80" \
    -type TrueColor "BMP3:roulette/kind$k.tga.bmp"
done
convert -size 120x120 xc:'#1c2a44' -fill '#e0b030' -draw "polygon 40,30 90,60 40,90" -type TrueColor "BMP3:roulette/ready.tga.bmp"
convert -size 48x48 xc:'#1c2a44' -fill '#f0c040' -stroke '#a07010' -strokewidth 3 -draw "circle 24,24 24,4" \
  -stroke none -fill '#a07010' -draw "rectangle 14,14 18,34" -draw "rectangle 14,30 24,34" \
  -draw "rectangle 27,14 31,34" -draw "rectangle 27,14 36,18" -draw "rectangle 27,22 36,26" -draw "rectangle 33,14 36,26" \
  -type TrueColor "BMP3:shop/_lp.tga.bmp"
