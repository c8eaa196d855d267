#!/usr/bin/env bash
# Draws the waiting room's frames: the seat card of a side, the settings
# panel and the room chat's strip.
set -euo pipefail
cd "$(dirname "$0")"
frame() { # file width height fill border
  convert -size "$2x$3" xc:"$4" -fill none -stroke "$5" -strokewidth 2 \
    -draw "rectangle 1,1 $(($2 - 2)),$(($3 - 2))" -type TrueColor "BMP3:$1"
}
frame room_card_home.bmp 470 250 '#14305a' '#5c8fd8'
frame room_card_away.bmp 470 250 '#4a1c22' '#d86c5c'
frame room_settings.bmp 580 180 '#182233' '#8090a8'
frame room_chat.bmp 370 180 '#101820' '#607088'
# The difficulty panel: the chat's frame with the gauge, 10 pixels a level
# from x 25 (a tick every 5 levels), and its two markers: the current
# difficulty's above it pointing down, the best record's below pointing up.
convert -size 370x180 xc:'#101820' -fill none -stroke '#607088' -strokewidth 2 -draw "rectangle 1,1 368,178" \
  -stroke none -fill '#304058' -draw "rectangle 25,72 335,80" -fill '#a0b0c8' \
  -draw "$(for l in 0 5 10 15 20 25 30; do printf 'rectangle %d,70 %d,82 ' $((25 + l * 10)) $((26 + l * 10)); done)" \
  -type TrueColor "BMP3:room_difficulty.bmp"
convert -size 13x12 xc:none -fill '#f0d040' -stroke '#fff8d0' -draw "polygon 0,0 12,0 6,11" -type TrueColorAlpha "BMP:difficulty_now.tga.bmp"
convert -size 13x12 xc:none -fill '#50c0f0' -stroke '#e0f4ff' -draw "polygon 6,0 12,11 0,11" -type TrueColorAlpha "BMP:difficulty_best.tga.bmp"
# The seat cards' name buttons (normal, hovered, picked).
frame seat_off.bmp 110 26 '#1c2a40' '#50607c'
frame seat_over.bmp 110 26 '#28406a' '#8ab0e8'
frame seat_on.bmp 110 26 '#3a5a2a' '#b8e080'
# The ping pictures (common\ping1.tga to ping4.tga): four bars, fewer and
# redder as the ping grows, on a transparent ground (32-bit with alpha).
ping() { # file bars colour
  local draw="" i
  for ((i = 0; i < $2; i++)); do
    draw+="rectangle $((1 + i * 4)),$((10 - i * 3)) $((3 + i * 4)),11 "
  done
  convert -size 16x12 xc:none -fill "$3" -stroke none -draw "$draw" -type TrueColorAlpha "BMP:../common/$1"
}
ping ping1.tga.bmp 4 '#40e040'
ping ping2.tga.bmp 3 '#c0e040'
ping ping3.tga.bmp 2 '#f0a030'
ping ping4.tga.bmp 1 '#f04030'
# The friend record notice's verdict pictures (ahead, level, behind): a
# disc with an arrow up, a bar, an arrow down.
verdict() { # file colour drawing
  convert -size 36x36 xc:none -fill "$2" -stroke '#ffffff' -strokewidth 2 -draw "circle 18,18 18,3" \
    -fill '#ffffff' -stroke none -draw "$3" -type TrueColorAlpha "BMP:$1"
}
verdict friend_record_1.tga.bmp '#c83030' "polygon 18,8 28,22 8,22"
verdict friend_record_2.tga.bmp '#808890' "rectangle 9,15 27,21"
verdict friend_record_3.tga.bmp '#3050c8' "polygon 18,28 28,14 8,14"
# The world tour reward mark: a small box with a ribbon.
convert -size 20x20 xc:none -fill '#e0a020' -stroke '#fff0b0' -draw "rectangle 2,6 17,17" \
  -fill '#c02828' -stroke none -draw "rectangle 9,6 11,17" -draw "rectangle 2,9 17,11" \
  -type TrueColorAlpha "BMP:reward.tga.bmp"
# The operator blessing mark's two frames: a star, bright and dim.
star() { # file colour
  convert -size 24x24 xc:none -fill "$2" -stroke '#fff8d0' -strokewidth 1 \
    -draw "polygon 12,1 15,9 23,9 16,14 19,22 12,17 5,22 8,14 1,9 9,9" -type TrueColorAlpha "BMP:$1"
}
star blessing_1.tga.bmp '#ffd040'
star blessing_2.tga.bmp '#b08820'
# The seat badge's three states (3 to 5, 6 to 8, 9 and more wins): one to
# three flames.
badge() { # file count
  local draw="" i
  for ((i = 0; i < $2; i++)); do
    draw+="polygon $((3 + i * 9)),20 $((7 + i * 9)),3 $((11 + i * 9)),20 "
  done
  convert -size 30x22 xc:none -fill '#ff7020' -stroke '#ffd040' -draw "$draw" -type TrueColorAlpha "BMP:$1"
}
badge badge_1.tga.bmp 1
badge badge_2.tga.bmp 2
badge badge_3.tga.bmp 3
# The plain name ground of a seat and the blessed users' grounds.
frame _id_bg.tga.bmp 110 26 '#1c2a40' '#50607c'
frame ../common/gold_bless_bg.tga.bmp 110 26 '#4a3a10' '#ffd040'
frame ../common/silver_bless_bg.tga.bmp 110 26 '#34383c' '#d0d8e0'
frame ../common/bronze_bless_bg.tga.bmp 110 26 '#3c2414' '#d08850'
# The double play cards' name ground and the ready grounds (a ready user's
# name on green; the double play cards' a shade darker).
frame _id_bg1.tga.bmp 110 26 '#1a2436' '#46566e'
frame ready_club_1.tga.bmp 110 26 '#1e4a22' '#70d070'
frame ready_club.tga.bmp 110 26 '#183c1c' '#60b860'
# The title items' badges beside a side's card (one scarf per muffler, in
# its colours: 390100 to 390390) and the weekly leader's mark (a crown).
title() { # file colour stripe
  convert -size 28x28 xc:none -fill "$2" -stroke '#f0f0f0' -strokewidth 1 \
    -draw "polygon 3,4 25,4 25,12 19,12 19,25 13,25 13,12 3,12" \
    -stroke none -fill "$3" -draw "rectangle 4,7 24,9" -draw "rectangle 14,16 18,18" \
    -type TrueColorAlpha "BMP:$1"
}
n=0
for colours in '#c02020 #ffffff' '#2040c0 #ffffff' '#20a040 #ffd040' '#e0c020 #202020' '#802080 #ffffff' \
               '#e07020 #202020' '#202020 #e0e0e0' '#20a0c0 #ffffff' '#a02040 #ffd040' '#606060 #ff4040' \
               '#ffffff #2040c0' '#c09020 #ffffff'; do
  title "title_$n.tga.bmp" $colours
  n=$((n + 1))
done
convert -size 28x28 xc:none -fill '#ffd040' -stroke '#fff8d0' -strokewidth 1 \
  -draw "polygon 3,22 3,8 9,14 14,4 19,14 25,8 25,22" -type TrueColorAlpha "BMP:weekly_leader.tga.bmp"
# The featured player's previous and next buttons (normal, hovered).
arrow() { # file fill points
  convert -size 24x20 xc:"$2" -fill none -stroke '#8ab0e8' -draw "rectangle 0,0 23,19" \
    -fill '#ffffff' -stroke none -draw "polygon $3" -type TrueColor "BMP3:$1"
}
arrow player_prev.bmp '#1c2a40' "15,4 15,15 7,10"
arrow player_prev_over.bmp '#28406a' "15,4 15,15 7,10"
arrow player_next.bmp '#1c2a40' "8,4 8,15 16,10"
arrow player_next_over.bmp '#28406a' "8,4 8,15 16,10"
# The team panel's rating gauges: the ground and the bar.
convert -size 84x10 xc:'#0c1420' -fill none -stroke '#50607c' -draw "rectangle 0,0 83,9" -type TrueColor "BMP3:rating_bg.bmp"
convert -size 80x6 xc:'#ffc040' -type TrueColor "BMP3:rating_bar.bmp"
# The bracket: a slot closed and empty, the first- and second-round lines
# (an L from the entrant up to its match, left and right, plain and lit),
# the score badge's ground, its penalty mark and the ready mark's two
# states.
convert -size 110x52 xc:'#202428' -stroke '#505860' -strokewidth 2 -draw "line 8,8 102,44" -draw "line 102,8 8,44" \
  -type TrueColor "BMP3:slot_closed.bmp"
convert -size 110x52 xc:'#14202c' -fill none -stroke '#50607c' -strokewidth 1 -draw "rectangle 0,0 109,51" \
  -type TrueColor "BMP3:slot_empty.bmp"
bracket_line() { # file width colour mirrored
  local w=$2 v="rectangle 0,0 3,51"
  [ "$4" = 1 ] && v="rectangle $(($2 - 4)),0 $(($2 - 1)),51"
  convert -size "${w}x52" xc:none -fill "$3" -stroke none -draw "$v" -draw "rectangle 0,0 $(($2 - 1)),3" \
    -type TrueColorAlpha "BMP:$1"
}
bracket_line bracket_l1.tga.bmp 64 '#8090a8' 0
bracket_line bracket_r1.tga.bmp 64 '#8090a8' 1
bracket_line bracket_l2.tga.bmp 124 '#8090a8' 0
bracket_line bracket_r2.tga.bmp 124 '#8090a8' 1
bracket_line bracket_l1_on.tga.bmp 64 '#ffd040' 0
bracket_line bracket_r1_on.tga.bmp 64 '#ffd040' 1
bracket_line bracket_l2_on.tga.bmp 124 '#ffd040' 0
bracket_line bracket_r2_on.tga.bmp 124 '#ffd040' 1
convert -size 50x22 xc:'#182233' -fill none -stroke '#a0b0c8' -draw "rectangle 0,0 49,21" -type TrueColor "BMP3:score_bg.bmp"
convert -size 7x7 xc:none -fill '#f04030' -stroke none -draw "circle 3,3 3,0" -type TrueColorAlpha "BMP:penalty_mark.tga.bmp"
convert -size 12x12 xc:none -fill '#40e040' -stroke '#ffffff' -draw "circle 6,6 6,1" -type TrueColorAlpha "BMP:ready_0.tga.bmp"
convert -size 12x12 xc:none -fill '#606870' -stroke '#ffffff' -draw "circle 6,6 6,1" -type TrueColorAlpha "BMP:ready_1.tga.bmp"
convert -size 400x180 xc:'#1c2440' -fill none -stroke '#ffd040' -strokewidth 2 -draw "rectangle 1,1 398,178" \
  -type TrueColor "BMP3:prize_bg.bmp"
