#!/usr/bin/env bash
# Draws the co-op record popup's frame, rows and empty picture, the reward
# dialog's frame, coin frames (one set a size class) and result frames
# (three results a size class), the waiting room's small schedule (frames
# by match count, row states, the next mark) and the team management's
# co-op notice pictures.
set -euo pipefail
cd "$(dirname "$0")"
. ./drawlib.sh
# The record popup.
box coop/record_bg.bmp 1000 560 '#0f1a2c' '#4a6a9a'
box coop/record_title.bmp 1000 36 '#1e3458' '#6f93c8'
box coop/record_empty.bmp 200 90 '#18243a' '#4a6a9a' 'NO RECORD' 14
box coop/record_row0.bmp 310 38 '#1a2638' '#34465e'
box coop/record_row1.bmp 310 38 '#3a2c14' '#b08a40'
box coop/record_row2.bmp 310 38 '#14283e' '#4a7ab0'
box coop/record_row3.bmp 310 38 '#163222' '#4aa06a'
box coop/record_row4.bmp 310 38 '#3a1818' '#b05a5a'
# The reward dialog: the coin of each size class in four frames, the
# three results of each size class in three frames.
box coop/reward_bg.bmp 480 360 '#101c30' '#d8b040'
for c in 0 1 2; do
  for f in 0 1 2 3; do
    w=$((20 + 16 * (f % 2 == 0 ? 2 - f / 2 : 1)))
    box "coop/coin${c}_${f}.bmp" 80 80 '#101c30' '#e0c050' "$(printf '%*s' $((f % 2 + 1)) '' | tr ' ' 'O')" $((w))
  done
  for r in 0 1 2; do
    for f in 0 1 2; do
      box "coop/result${c}${r}_${f}.bmp" 120 80 '#2a1c08' '#f0d060' "$(printf 'x%d' $((r + 1)))" $((14 + 4 * f))
    done
  done
done
# The small schedule: its frame by match count (5, 4, 3), the row states
# (won, next, later) and the next mark.
box coop/small_frame0.bmp 252 92 '#0f1a2c' '#4a6a9a'
box coop/small_frame1.bmp 202 92 '#0f1a2c' '#4a6a9a'
box coop/small_frame2.bmp 152 92 '#0f1a2c' '#4a6a9a'
box coop/small_row0.bmp 48 62 '#163222' '#4aa06a'
box coop/small_row1.bmp 48 62 '#3a2c14' '#e0b040'
box coop/small_row2.bmp 48 62 '#1a2230' '#3a4658'
box coop/small_next.bmp 48 12 '#e0b040' '#3a2c14' 'NEXT' 8
# The co-op notice in team management: the members' and the owner's.
box coop/notice_member.bmp 400 64 '#14283e' '#4a7ab0'
box coop/notice_owner.bmp 400 64 '#3a2c14' '#e0b040'
box coop/notice_clock.bmp 28 28 '#101c30' '#ffffff' 'T' 14
