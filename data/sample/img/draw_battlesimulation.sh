#!/usr/bin/env bash
# Draws the battle simulation screen's pictures: the frames of the two
# line-ups and of the match report, and the strip of the room chat.
set -euo pipefail
cd "$(dirname "$0")"
. ./drawlib.sh
frame sample/battlesim_lineup.bmp 300 440
# The small pitch of draw_battlegame.sh under the line-up's position list.
convert sample/battlesim_lineup.bmp sample/battle_pitch.bmp -geometry +60+310 -composite \
  -type TrueColor BMP3:sample/battlesim_lineup.bmp
frame sample/battlesim_report.bmp 344 440
frame sample/battlesim_chat.bmp 984 180
