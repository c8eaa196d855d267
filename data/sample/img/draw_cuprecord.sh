#!/usr/bin/env bash
# Draws the cup record popups' pictures, 24-bit BMPs stored in the packs
# under their ".tga" names: the lit bracket lines (horizontal and
# vertical), the match badge whose tooltip holds a tie's results, the
# highlight of a team in today's cup match.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p career_lobby/cup
convert -size 36x3 xc:'#ffd040' -type TrueColor "BMP3:career_lobby/cup/line_h.tga.bmp"
convert -size 3x44 xc:'#ffd040' -type TrueColor "BMP3:career_lobby/cup/line_v.tga.bmp"
convert -size 16x16 xc:'#1c2a44' -fill '#f0f0f0' -stroke '#202020' -draw "circle 8,8 8,1" \
  -type TrueColor "BMP3:career_lobby/cup/match.tga.bmp"
convert -size 150x22 xc:'#7a1f1f' -fill none -stroke '#ff6060' -draw "rectangle 0,0 149,21" \
  -type TrueColor "BMP3:career_lobby/cup/label_mark.tga.bmp"
# The league record's grade badges C to SSS (large 64 x 40, small 40 x 24),
# its bar of the six grade bands and their marker, and the own-team row's
# highlight of the standings.
mkdir -p record
i=0
for g in c b a s ss sss; do
  colours=('#8a8a8a' '#4a8ad8' '#3ab06a' '#d8a030' '#d86a30' '#d83040')
  c=${colours[$i]}
  label=$(echo "$g" | tr a-z A-Z)
  convert -size 64x40 xc:"$c" -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -fill white -gravity center -pointsize 22 -annotate +0+0 "$label" -type TrueColor "BMP3:record/record_$g.tga.bmp"
  convert -size 40x24 xc:"$c" -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -fill white -gravity center -pointsize 14 -annotate +0+0 "$label" -type TrueColor "BMP3:record/record_${g}_s.tga.bmp"
  i=$((i + 1))
done
convert -size 550x10 xc:'#2a3a5a' -fill '#4a6a9a' -draw "rectangle 134,0 135,9" -draw "rectangle 249,0 250,9" \
  -draw "rectangle 352,0 353,9" -draw "rectangle 440,0 441,9" -draw "rectangle 508,0 509,9" -type TrueColor "BMP3:record/grade_bar.tga.bmp"
convert -size 550x10 xc:'#e0b040' -type TrueColor "BMP3:record/grade_fill.tga.bmp"
convert -size 10x14 xc:'#14203a' -fill '#ff5050' -draw "polygon 0,0 9,0 5,13" -type TrueColor "BMP3:record/marker.tga.bmp"
convert -size 600x30 xc:'#5a2430' -type TrueColor "BMP3:record/own_row.tga.bmp"
convert -size 16x16 xc:'#14203a' -fill '#e05050' -draw "polygon 8,14 1,3 15,3" -type TrueColor "BMP3:record/trend_down.tga.bmp"
convert -size 16x16 xc:'#14203a' -fill '#50e070' -draw "polygon 8,2 1,13 15,13" -type TrueColor "BMP3:record/trend_up.tga.bmp"
convert -size 16x16 xc:'#14203a' -fill '#a0a0a0' -draw "rectangle 2,6 13,9" -type TrueColor "BMP3:record/trend_same.tga.bmp"
# The squad-best mark of the player record's figures.
convert -size 12x12 xc:'#14203a' -fill '#ffd040' -draw "polygon 6,0 8,4 12,5 9,8 10,12 6,10 2,12 3,8 0,5 4,4" -type TrueColor "BMP3:record/best.tga.bmp"
# The league record screen's backdrop behind its tabs.
convert -size 960x490 xc:'#142036' -fill none -stroke '#3a5a8a' -draw "rectangle 0,0 959,489" -type TrueColor "BMP3:record/screen_bg.tga.bmp"
# The frames at their places' sizes: the bracket popups, the group record
# popup, the cup views, the user-count panel and the season-end dialog.
frame() {
  convert -size "$1x$2" xc:'#14203a' -fill '#1e3050' -stroke '#4a6a9a' -draw "rectangle 1,1 $(($1 - 2)),$(($2 - 2))" \
    -type TrueColor "BMP3:$3"
}
frame 760 470 career_lobby/cup/bracket_bg.tga.bmp
frame 660 340 career_lobby/cup/group_bg.tga.bmp
frame 760 150 career_lobby/cup/view_bg.tga.bmp
frame 210 54 record/usercount_bg.tga.bmp
frame 900 520 record/finish_bg.tga.bmp
