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
# The locker room's reply line backgrounds by the writer's grade (purple
# the master, red the vice master, green a full member, grey the others;
# "1" the look while the flood block holds: the edit's box greyed over),
# 682x32 with the edit's box at 130-540.
cols=(purple '#5a3a78' red '#7a3030' green '#2f6a3a' gray '#4a4a4a')
for ((i = 0; i < ${#cols[@]}; i += 2)); do
  name=${cols[i]} c=${cols[i+1]}
  convert -size 682x32 xc:"$c" -fill '#10141c' -stroke '#c0c0c0' -draw "rectangle 130,6 540,26" \
    -type TrueColor "BMP3:list_bg_${name}_reply_editbox.tga.bmp"
  convert -size 682x32 xc:"$c" -fill '#5a5a5a' -stroke '#808080' -draw "rectangle 130,6 540,26" \
    -fill '#808080' -draw "line 130,26 540,6" -type TrueColor "BMP3:list_bg_${name}_reply_editbox1.tga.bmp"
done
# The bullet that starts each line of the grade permission texts.
convert -size 6x6 xc:none -fill '#e0c040' -draw "circle 3,3 3,1" -type TrueColorAlpha "BMP:dot.tga.bmp"
# The system posts' icons (the board's tokens <l>, <f>, <w> and <s>), 16x16,
# beside the pictures of their own screens.
icon() { # file, colour, letter
  convert -size 16x16 xc:none -fill "$2" -stroke '#202020' -draw "roundrectangle 0,0 15,15 3,3" \
    -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "$3" \
    -type TrueColorAlpha "BMP:$1"
}
icon ../../teammanagement/_legendaryplayer_icon.tga.bmp '#c08020' L
icon ../../teammanagement/_orbaworld11_icon.tga.bmp '#2060c0' 11
icon ../../teammanagement/season_icon.tga.bmp '#208040' S
# The second season's players (card type 11).
icon ../../teammanagement/season11_icon.tga.bmp '#6a8a20' S
mkdir -p ../../worldcup/common
icon ../../worldcup/common/_worldcup_icon.tga.bmp '#a02020' W
# The member list's row, 600x22, and its look while selected.
convert -size 600x22 xc:'#e4eaf2' -fill none -stroke '#b8c4d4' -draw "line 0,21 599,21" -type TrueColor "BMP3:member_row.tga.bmp"
convert -size 600x22 xc:'#c6d6ee' -fill none -stroke '#8aa4cc' -draw "line 0,21 599,21" -type TrueColor "BMP3:member_row_on.tga.bmp"
