#!/usr/bin/env bash
# Draws the club emblem pictures: the fifteen mark characters (a numbered
# disc, "mark/club_mark<n>.tga" 64x64 and "_s" 20x20), the ten mark
# backgrounds (a coloured square, "mark/club_mark_bg<n>.tga" and "_s") and
# the six insignia colours (a ribbon shield, "insignia_<n>.tga" 72x72,
# "_m" 40x40 and "_s" 20x20).
set -euo pipefail
cd "$(dirname "$0")"
bgs=('#3050a0' '#a03030' '#30a050' '#a09030' '#7040a0' '#309090' '#a06030' '#606060' '#204060' '#a04070')
ins=('#d0d0d0' '#e0b030' '#c06040' '#4080d0' '#50b060' '#9050c0')
for n in $(seq 1 15); do
  for s in 64 20; do
    suffix=; [ "$s" = 20 ] && suffix=_s
    convert -size ${s}x${s} xc:none -fill '#f0f0f0' -stroke '#202020' -strokewidth 1 \
      -draw "circle $((s/2)),$((s/2)) $((s/2)),$((s/8))" -fill '#202020' -stroke none -font DejaVu-Sans-Bold \
      -pointsize $((s*3/8)) -gravity center -annotate +0+0 "$n" -type TrueColorAlpha "BMP:mark/club_mark$n$suffix.tga.bmp"
  done
done
for n in $(seq 1 10); do
  c=${bgs[$((n-1))]}
  convert -size 64x64 xc:"$c" -fill none -stroke '#ffffff' -draw "rectangle 1,1 62,62" -type TrueColor "BMP3:mark/club_mark_bg$n.tga.bmp"
  convert -size 20x20 xc:"$c" -type TrueColor "BMP3:mark/club_mark_bg${n}_s.tga.bmp"
done
for n in $(seq 1 6); do
  c=${ins[$((n-1))]}
  for s in 72 40 20; do
    suffix=; [ "$s" = 40 ] && suffix=_m; [ "$s" = 20 ] && suffix=_s
    m=$((s-1)); h=$((s/2))
    convert -size ${s}x${s} xc:none -fill "$c" -stroke '#ffffff' -strokewidth 1 \
      -draw "polygon 1,1 $m,1 $m,$h $h,$m 1,$h" -type TrueColorAlpha "BMP:insignia_$n$suffix.tga.bmp"
  done
done
