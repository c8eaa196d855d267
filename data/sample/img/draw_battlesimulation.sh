#!/usr/bin/env bash
# Draws the battle simulation screen's pictures: the frames of the two
# line-ups and of the match report, and the strip of the room chat.
set -euo pipefail
cd "$(dirname "$0")"
frame() {  # frame <file> <w> <h>
  convert -size "$2x$3" xc:'#16243c' -fill none -stroke '#6f93c8' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
frame sample/battlesim_lineup.bmp 300 440
# The small pitch of draw_battlegame.sh under the line-up's position list.
convert sample/battlesim_lineup.bmp sample/battle_pitch.bmp -geometry +60+310 -composite \
  -type TrueColor BMP3:sample/battlesim_lineup.bmp
frame sample/battlesim_report.bmp 344 440
frame sample/battlesim_chat.bmp 984 180
