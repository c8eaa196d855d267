#!/usr/bin/env bash
# Draws the quest pictures: the badges of the sample quest table ("badge_<n>.tga"
# for badges 501 to 503) and the picture of no badge ("_no_badge.tga"),
# and the sample fellowship's mark (back code 2, front code 1).
set -euo pipefail
cd "$(dirname "$0")"
# One badge picture shows in every box that shows a user's badge, from the
# badge page's 48 x 48 to the club member row's 20 x 20, and is drawn at its
# own size: a larger one spills into the rows under the smaller boxes. The
# badges are drawn at 48 and brought down to 20.
badge_size=20
badge() { # number colour label
  convert -size 48x48 xc:none -fill "$2" -stroke '#ffffff' -strokewidth 2 -draw "circle 24,24 24,3" \
    -fill '#101010' -stroke none -font DejaVu-Sans-Bold -pointsize 12 -gravity center -annotate +0+0 "$3" \
    -resize "${badge_size}x${badge_size}!" -type TrueColorAlpha "BMP:badge/badge_$1.tga.bmp"
}
badge 501 '#f0c040' 'GOAL'
badge 502 '#70b8e8' 'WALL'
badge 503 '#e07050' 'CUP'
# The grade effect over a 48-pixel badge: a ring with the grade in a corner,
# warmer for higher grades ("grade_<g>.tga", g 1 to 9).
colours=('#9a9a9a' '#b07a40' '#c0c0d0' '#e0b030' '#40c0a0' '#4090e0' '#a060e0' '#e04080' '#ff4020')
for g in $(seq 1 9); do
  convert -size 48x48 xc:none -fill none -stroke "${colours[$((g - 1))]}" -strokewidth 3 -draw "circle 24,24 24,2" \
    -fill "${colours[$((g - 1))]}" -stroke none -draw "circle 40,40 40,32" \
    -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 10 -annotate +37+44 "$g" \
    -type TrueColorAlpha "BMP:badge/grade_$g.tga.bmp"
done
# The grade effect over a badge of the lists and notices (the user list rows,
# the quest pages): a ring of the badge's size, its two frames the grade's
# colour and white ("grade_s_<g>.tga", "grade_s_<g>_b.tga"), the badge
# showing through.
for g in $(seq 1 9); do
  c=${colours[$((g - 1))]}
  convert -size "${badge_size}x${badge_size}" xc:none -fill none -stroke "$c" -strokewidth 2 \
    -draw "circle $((badge_size / 2)),$((badge_size / 2)) $((badge_size / 2)),1" -type TrueColorAlpha "BMP:badge/grade_s_$g.tga.bmp"
  convert -size "${badge_size}x${badge_size}" xc:none -fill none -stroke '#ffffff' -strokewidth 2 \
    -draw "circle $((badge_size / 2)),$((badge_size / 2)) $((badge_size / 2)),1" -type TrueColorAlpha "BMP:badge/grade_s_${g}_b.tga.bmp"
done
convert -size 35x35 xc:none -fill none -stroke '#8a8a8a' -strokewidth 2 -draw "circle 17,17 17,3" \
  -draw "line 7,27 27,7" -resize "${badge_size}x${badge_size}!" -type TrueColorAlpha "BMP:badge/_no_badge.tga.bmp"
# The league badges of the sample (13 and 300), drawn once by hand, at the
# badges' size too.
for n in 13 300; do
  [ "$(identify -format '%w' "badge/badge_$n.tga.bmp")" = "$badge_size" ] ||
    convert "badge/badge_$n.tga.bmp" -resize "${badge_size}x${badge_size}!" -type TrueColor "BMP3:badge/badge_$n.tga.bmp"
done
# The fellowship mark's two layers, 35 pixels as their names say, the mark
# in the top 24 rows (it stands in the user lists' rows of 24 pixels).
convert -size 35x35 xc:none -fill '#3a6a3a' -stroke '#d0e0d0' -strokewidth 2 -draw "roundrectangle 2,2 32,32 6,6" \
  -resize 24x24 -background none -gravity north -extent 35x35 -type TrueColorAlpha "BMP:../fellowship/_mark_b_35_2.tga.bmp"
convert -size 35x35 xc:none -fill '#f0f0f0' -stroke none -draw "polygon 17,6 29,28 5,28" \
  -resize 24x24 -background none -gravity north -extent 35x35 -type TrueColorAlpha "BMP:../fellowship/_mark_f_35_1.tga.bmp"
# The same mark as a badge names it, its codes written with two digits.
cp ../fellowship/_mark_b_35_2.tga.bmp ../fellowship/_mark_b_35_02.tga.bmp
cp ../fellowship/_mark_f_35_1.tga.bmp ../fellowship/_mark_f_35_01.tga.bmp
# The badge page's frame: the options' frame with a light panel under the
# badges, so that their dark names read.
convert ../sample/option_bg.bmp -fill '#dfe3ea' -stroke '#8a94a6' -strokewidth 1 -draw "roundrectangle 26,124 670,478 6,6" \
  -type TrueColor "BMP3:../sample/userinfo_badges_bg.bmp"
# The quest window's frame (its layouts' "sample\" picture): a dark panel
# with a light edge, a title band, and the pages' inner box under the tabs,
# tall enough for the quest history's thirteen categories 37 pixels apart.
convert -size 640x560 xc:'#0e1626' -stroke '#5a7aaa' -strokewidth 2 -fill none -draw "rectangle 1,1 638,558" \
  -stroke none -fill '#1a2844' -draw "rectangle 3,3 636,26" \
  -stroke '#3a5a8a' -strokewidth 1 -fill '#161f33' -draw "rectangle 20,60 619,549" \
  -type TrueColor "BMP3:../sample/quest_frame.bmp"
# The daily page's buttons, wide enough for "퀘스트 알리미": the sample
# button's four looks stretched to 96 pixels.
for look in normal over pressed disabled; do
  convert "../sample/bt_$look.bmp" -resize '96x24!' -type TrueColor "BMP3:../sample/bt_quest_$look.bmp"
done
# A daily quest row's state (done: a tick, the current one: a ring, the
# locked ones: a plain box) and the link down to the next row.
convert -size 48x48 xc:'#1e3a24' -stroke '#60c070' -strokewidth 3 -fill none -draw "roundrectangle 2,2 45,45 8,8" \
  -draw "polyline 13,25 21,33 35,15" -type TrueColor "BMP3:../sample/quest_state_done.bmp"
convert -size 48x48 xc:'#16223a' -stroke '#70b8e8' -strokewidth 3 -fill none -draw "roundrectangle 2,2 45,45 8,8" \
  -draw "circle 24,24 24,13" -type TrueColor "BMP3:../sample/quest_state_current.bmp"
convert -size 48x48 xc:'#1a1e28' -stroke '#5a606e' -strokewidth 3 -fill none -draw "roundrectangle 2,2 45,45 8,8" \
  -type TrueColor "BMP3:../sample/quest_state_locked.bmp"
convert -size 8x12 xc:'#0e1626' -fill '#5a606e' -draw "rectangle 3,0 4,11" -type TrueColor "BMP3:../sample/quest_link.bmp"
# The progress gauge's segment, off and on ("_quest_gauge0/1.tga").
convert -size 8x8 xc:'#2a3040' -stroke '#4a5468' -fill none -draw "rectangle 0,0 7,7" -type TrueColor "BMP3:_quest_gauge0.tga.bmp"
convert -size 8x8 xc:'#40b050' -stroke '#80e090' -fill none -draw "rectangle 0,0 7,7" -type TrueColor "BMP3:_quest_gauge1.tga.bmp"
# The difficulty, 1 to 5 of five marks lit ("quest_difficulty<d>.tga").
for d in 1 2 3 4 5; do
  args=()
  for i in 0 1 2 3 4; do
    x=$((i * 8))
    if [ "$i" -lt "$d" ]; then fill='#f0c040'; else fill='#3a4050'; fi
    args+=(-fill "$fill" -draw "polygon $((x + 3)),1 $((x + 5)),5 $((x + 7)),5 $((x + 5)),8 $((x + 6)),11 $((x + 3)),9 $((x)),11 $((x + 1)),8 0,5 $((x + 1)),5")
  done
  convert -size 40x12 xc:'#161f33' "${args[@]}" -type TrueColor "BMP3:quest_difficulty$d.tga.bmp"
done
# A basic quest's slot button, done and not done, each normal, pressed
# ("_c") and under the pointer ("_r").
slot() { # name fill edge
  convert -size 66x60 xc:"$2" -stroke "$3" -strokewidth 2 -fill none -draw "roundrectangle 1,1 64,58 6,6" \
    -type TrueColor "BMP3:$1.tga.bmp"
}
slot quest_slot_completion '#1e3a24' '#60c070'
slot quest_slot_completion_c '#14301a' '#60c070'
slot quest_slot_completion_r '#2a4a30' '#90e0a0'
slot quest_slot_incomplete '#1a2236' '#4a6a9a'
slot quest_slot_incomplete_c '#121a2c' '#4a6a9a'
slot quest_slot_incomplete_r '#24304a' '#7a9aca'
# The basic quests' category menu (its tabs widened to the longest name)
# and the scroll frames' thumb.
for look in off on over; do
  convert "../sample/tab_$look.bmp" -resize '150x26!' -type TrueColor "BMP3:../sample/quest_menu_$look.bmp"
done
convert -size 48x10 xc:'#4a6a9a' -stroke '#8aaad8' -fill none -draw "rectangle 0,0 47,9" -type TrueColor "BMP3:../sample/quest_thumb.bmp"
# The quest history's row backgrounds: completed, extension and other
# quests, each plain and with room for the badge at the right
# ("quest_list_<state>[_badge].tga", 480x52).
row() { # name fill edge badge
  args=(-stroke "$3" -strokewidth 1 -fill none -draw "rectangle 0,0 479,51")
  [ "$4" = 1 ] && args+=(-fill '#0a0f1a' -draw "rectangle 432,4 475,47")
  convert -size 480x52 xc:"$2" "${args[@]}" -type TrueColor "BMP3:$1.tga.bmp"
}
for badge in 0 1; do
  suffix=""; [ "$badge" = 1 ] && suffix="_badge"
  row "quest_list_completion$suffix" '#1c3222' '#4a8a5a' "$badge"
  row "quest_list_expansion$suffix" '#2a2238' '#7a6aa8' "$badge"
  row "quest_list_basic$suffix" '#1a2236' '#4a6a9a' "$badge"
done
# The quest history's category buttons, the tabs at 104x30.
for look in off on over; do
  convert "../sample/tab_$look.bmp" -resize '104x30!' -type TrueColor "BMP3:../sample/quest_history_menu_$look.bmp"
done
# The quest menu's weekly leader board caption: a cup and "WEEKLY".
mkdir -p ../common/weeklyleader
convert -size 80x16 xc:none -fill '#f0c040' -draw "rectangle 2,3 10,9" -draw "rectangle 5,9 7,13" -draw "rectangle 3,13 9,14" \
  -font DejaVu-Sans-Bold -pointsize 10 -annotate +16+12 'WEEKLY' -type TrueColorAlpha "BMP:../common/weeklyleader/bt_i_weeklyleader.tga.bmp"
