#!/usr/bin/env bash
# Draws the battle game's pictures: the board's jewels (game icons 1-9 and
# their lit "_r" forms), the cursor, the break and flying stars, the
# star-break burst, the panels' frames, gauges, star emblems, the report's
# background shots and event check marks, and the row backgrounds.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p simulation/star simulation/star2 sample
# A jewel: a filled disc of its colour with a light rim.
jewel() {  # jewel <file> <colour> <rim>
  convert -size 29x29 xc:black -fill "$2" -stroke "$3" -strokewidth 2 -draw "circle 14,14 14,2" \
    -type TrueColor "BMP3:$1"
}
colours=(x '#e03030' '#30c040' '#3060e0' '#e0c020' '#c040c0' '#20c0c0' '#f08020' '#f0f0f0' '#a0a0a0')
for i in 1 2 3 4 5 6 7 8 9; do
  jewel "simulation/game_icon$i.tga.bmp" "${colours[$i]}" '#ffffff'
done
for i in 1 2 3 4 5 6 7 8; do
  jewel "simulation/game_icon${i}_r.tga.bmp" '#ffffff' "${colours[$i]}"
done
# What is drawn over the board (the cursor, the stars, the burst) is 32-bit
# with alpha, so the blocks show through around and inside it.
alpha=(-define bmp:format=bmp4 -type TrueColorAlpha)
# The cursor: a yellow frame open in the middle; picked up: red.
convert -size 37x37 xc:none -fill none -stroke '#ffff00' -strokewidth 3 -draw 'rectangle 1,1 35,35' \
  "${alpha[@]}" BMP:simulation/game_c.tga.bmp
convert -size 37x37 xc:none -fill none -stroke '#ff3030' -strokewidth 3 -draw 'rectangle 1,1 35,35' \
  "${alpha[@]}" BMP:simulation/game_r.tga.bmp
for i in $(seq 6 15); do
  r=$(( (i - 5) ))
  convert -size 30x30 xc:none -fill '#fff080' -draw "circle 15,15 15,$((15 - r))" \
    "${alpha[@]}" "BMP:simulation/star/$(printf %02d "$i").tga.bmp"
done
for i in 1 2 3 4 5 6; do
  convert -size 20x21 xc:none -fill '#ffe040' -draw "polygon 10,$((i % 3)) 13,8 20,8 14,13 16,20 10,16 4,20 6,13 0,8 7,8" \
    "${alpha[@]}" "BMP:simulation/star2/0$i.tga.bmp"
done
for i in 1 2 3 4 5 6; do
  convert -size 60x60 xc:none -fill none -stroke '#ffd040' -strokewidth 3 -draw "circle 30,30 30,$((30 - 4 * i))" \
    "${alpha[@]}" "BMP:simulation/breakani_$i.tga.bmp"
done
. ./drawlib.sh
frame sample/battle_board.bmp 256 256 '#0c1424'
# The line-up panel's frame: its header buttons and rows (330) with their
# margin, the eleven rows under the header (280).
# The line-up and bench panels: a light plate under their lists, where the
# rows' texts are dark grey unless a row is pointed at or picked.
plated() {  # plated <file> <w> <h> <plate top> <plate bottom>
  convert -size "$2x$3" xc:'#16243c' -fill '#dfe6f0' -stroke none -draw "rectangle 5,$4 334,$5" \
    -fill none -stroke '#6f93c8' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" -type TrueColor "BMP3:$1"
}
plated sample/battle_panel.bmp 340 280 52 271
# The bench panel's frame: as wide as its rows (330) and their margin.
plated sample/battle_bench.bmp 340 250 28 247
frame sample/battle_info.bmp 300 250
frame sample/battle_team.bmp 380 250
frame sample/battle_guide.bmp 260 70 '#fff8d0'
frame sample/battle_combo.bmp 80 40 '#402010'
frame sample/battle_row.bmp 290 20 '#1c2c48'
frame sample/battle_tip.bmp 200 50 '#fff8d0'
convert -size 100x10 xc:'#40c060' -type TrueColor BMP3:sample/battle_bar.bmp
convert -size 100x10 xc:'#e0c020' -type TrueColor BMP3:sample/battle_star_bar.bmp
convert -size 100x10 xc:'#5080e0' -type TrueColor BMP3:sample/battle_attr_bar.bmp
for s in 0 1 2 3 4 5; do
  convert -size 40x20 xc:'#202020' -fill '#ffd040' -draw "rectangle 2,2 $((2 + 6 * s)),17" -type TrueColor "BMP3:sample/battle_star$s.bmp"
done
for g in 0 1 2 3; do
  c=(x '#e0c020' '#3060e0' '#30c040' '#e03030'); frame "sample/battle_group$g.bmp" 8 18 "${c[$((g + 1))]}"
done
# The line-up and bench rows' buttons, one per position group: the row
# with the group's colour in a strip at its left, lighter when pointed and
# lighter still when picked.
for g in 0 1 2 3; do
  c=(x '#e0c020' '#3060e0' '#30c040' '#e03030')
  for look in off:'#16243c' over:'#24385a' on:'#3a5a8a'; do
    convert -size 330x20 xc:"${look#*:}" -fill "${c[$((g + 1))]}" -draw "rectangle 0,1 7,18" \
      -type TrueColor "BMP3:sample/battle_grouprow${g}_${look%%:*}.bmp"
  done
done
# The report's background shots and the event check marks.
for k in $(seq 1 26); do
  convert -size 344x120 gradient:"#$(printf %02x $((20 + 8 * k)))4060-#102030" -type TrueColor "BMP3:simulation/ss_$k.tga.bmp"
done
for k in 0 1 2 3 4; do
  c=('#e0e020' x '#e04040' '#40c0e0' '#40e040')
  [ "$k" = 1 ] && c[1]='#808080'
  convert -size 12x12 xc:black -fill "${c[$k]}" -draw 'circle 6,6 6,1' -type TrueColor "BMP3:simulation/check_$k.tga.bmp"
done
# Row backgrounds of the starter rows.
frame simulation/starplayer_bg.tga.bmp 290 20 '#3a3a20'
frame simulation/starplayer_bg1.tga.bmp 290 20 '#505020'
frame simulation/starplayer_bg_legendary.tga.bmp 290 20 '#503050'
# The board's grid (8 x 8 cells of 31 pixels) and the formations' small pitch.
convert -size 248x248 xc:'#0c1424' -fill none -stroke '#243450' \
  -draw "$(for i in 0 1 2 3 4 5 6 7 8; do printf 'line %d,0 %d,247 line 0,%d 247,%d ' $((31 * i)) $((31 * i)) $((31 * i)) $((31 * i)); done)" \
  -type TrueColor BMP3:sample/battle_grid.bmp
# The small pitch is 0.55 of the formation screen's 150 x 104 (the
# markers' places scale so); the team frame holds both sides' pitches
# under their position lists, the simulation's line-up frame one.
convert -size 83x57 xc:'#1f6b2a' -fill none -stroke '#e0f0e0' -draw 'rectangle 1,1 81,55 line 41,1 41,55 circle 41,28 41,20' \
  -draw 'rectangle 1,17 10,39 rectangle 72,17 81,39' -type TrueColor BMP3:sample/battle_pitch.bmp
convert sample/battle_team.bmp sample/battle_pitch.bmp -geometry +5+5 -composite \
  sample/battle_pitch.bmp -geometry +195+5 -composite -type TrueColor BMP3:sample/battle_team.bmp
frame sample/battle_bg.bmp 1024 708 '#0a1020'
# Digits: the combo's (simulation\combo) and the report score's
# (simulation\score, "_b_" digits).
mkdir -p simulation/combo simulation/score
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
for d in 0 1 2 3 4 5 6 7 8 9; do
  convert -size 18x26 xc:black -font "$font" -pointsize 22 -fill '#ffb020' -gravity center -annotate 0 "$d" \
    -type TrueColor "BMP3:simulation/combo/_$d.tga.bmp"
  convert -size 22x32 xc:black -font "$font" -pointsize 28 -fill '#ffffff' -gravity center -annotate 0 "$d" \
    -type TrueColor "BMP3:simulation/score/_b_$d.tga.bmp"
done
# The report's rows: the marks of the two sides; the line-up rows' icons.
convert -size 8x16 xc:'#e04040' -type TrueColor BMP3:sample/battle_mark_other.bmp
convert -size 8x16 xc:'#40a0ff' -type TrueColor BMP3:sample/battle_mark_own.bmp
for s in 0 1 2 3; do
  convert -size 14x14 xc:black -fill "$(echo '#40e040 #e0e040 #e09030 #e03030' | cut -d' ' -f$((s + 1)))" -draw 'rectangle 2,2 11,11' \
    -type TrueColor "BMP3:sample/battle_state$s.bmp"
done
for s in 0 1 2; do
  convert -size 14x14 xc:black -fill "$(echo '#808080 #f0f0f0 #ffd040' | cut -d' ' -f$((s + 1)))" -draw 'circle 7,7 7,1' \
    -type TrueColor "BMP3:sample/battle_card$s.bmp"
done
# Column headers, the condition icons (worst to best) and the report's
# frame with a light area under its event list.
frame sample/battle_head.bmp 56 20 '#2a3c60'
for s in 0 1 2 3 4; do
  convert -size 14x14 xc:black -fill "$(echo '#c03030 #e08030 #e0e040 #80d040 #30c060' | cut -d' ' -f$((s + 1)))" \
    -draw 'circle 7,7 7,1' -type TrueColor "BMP3:sample/battle_cond$s.bmp"
done
convert -size 344x440 xc:'#16243c' -fill '#f4f0e0' -draw 'rectangle 4,184 339,404' -fill none -stroke '#6f93c8' \
  -draw 'rectangle 0,0 343,439' -type TrueColor BMP3:sample/battle_report_frame.bmp
