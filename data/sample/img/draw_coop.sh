#!/usr/bin/env bash
# Draws the co-op league screen's pictures: the seat panels in their four
# colours, the empty and closed seats, the marks of the partner panes, the
# area list's difficulty marks and the help popups' frames.
set -euo pipefail
cd "$(dirname "$0")"
. ./drawlib.sh
box coop/seat0.bmp 236 248 '#1c2c48' '#4a8ae0'
box coop/seat1.bmp 236 248 '#1c3a2c' '#4ac07a'
box coop/seat2.bmp 236 248 '#3a2c1c' '#e0a04a'
box coop/seat3.bmp 236 248 '#3a1c34' '#d05ab8'
box coop/seat_empty.bmp 200 130 '#10161f' '#3a4658'
box coop/seat_closed.bmp 236 248 '#0c0f14' '#2a2f38' 'CLOSED' 14
box coop/info_bg.bmp 236 40 '#d8dde6' '#8090a8'
box coop/state_none.bmp 14 14 '#d8dde6' '#d8dde6'
box coop/state_team.bmp 14 14 '#e0a020' '#ffffff' 'T' 9
box coop/state_ready.bmp 14 14 '#20a040' '#ffffff' 'R' 9
box coop/master.bmp 18 14 '#e0c020' '#604000' 'M' 9
for d in 0 1 2 3 4; do
  box "coop/difficulty$d.bmp" 40 14 '#202838' '#e0c040' "$(printf '%*s' $((d + 1)) '' | tr ' ' '*')" 9
done
for m in 0 1 2; do
  box "coop/matches$m.bmp" 40 14 '#202838' '#80c0ff' "$((m + 3))" 9
done
box coop/chat_bg.bmp 470 270 '#f2f4f8' '#3a5a8a'
box coop/gameinfo_bg.bmp 474 270 '#101826' '#3a5a8a'
box coop/areainfo_bg.bmp 230 250 '#142238' '#5a7aaa'
box coop/help_bg.bmp 260 70 '#fff8d0' '#c0a040'
box coop/rollover_bg.bmp 260 110 '#182a44' '#5a7aaa'
# Buttons at the sizes the layouts give them: normal, over and pressed or
# checked.
for size in 70x26 196x34 190x30 50x20 120x20 54x20 60x22 66x22 80x26 44x17; do
  w=${size%x*}; h=${size#*x}
  box "coop/btn_${size}.bmp" "$w" "$h" '#2a4a78' '#6a8ac0'
  box "coop/btn_${size}_over.bmp" "$w" "$h" '#3a5a98' '#9ab8e8'
  box "coop/btn_${size}_on.bmp" "$w" "$h" '#2a7848' '#8ae0a8'
done
