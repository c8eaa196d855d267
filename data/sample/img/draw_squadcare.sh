#!/usr/bin/env bash
# Draws the squad care screens' pictures: the team management screen's
# player management panel (its frame, rows, row button and one icon per
# command) and the quick-start popup (its frame, the two state marks, the
# item badges, the four pages' buttons active and dimmed, and the notice
# mark of its hint).
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [text]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "$(($3 * 2 / 3))" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
mkdir -p cardauction/new career_lobby/new
panel='#101c30'
box sample/pm_bg.bmp 470 96 "$panel" '#4a6a9a'
box sample/pm_row.bmp 228 24 '#1a2c48' '#3a5680'
box sample/pm_row_over.bmp 228 24 '#2a4a7a' '#8fb0e0'
box sample/pm_go.bmp 18 18 '#24406a' '#8fb0e0' '>'
box sample/pm_go_over.bmp 18 18 '#2f5a94' '#ffffff' '>'
# One icon per command id, the colour by its kind: contracts, care, keep
# and release, cards and loans, experience.
marks=('?' '$' '$' '+' '+' 'C' 'H' 'K' 'U' 'R' 'E' 'E' 'L' 'T' 'U' 'X' 'X' 'X' 'P' 'C' 'I' 'B')
colours=('#5a8ad0' '#d0a040' '#d0a040' '#40b060' '#40b060' '#40b060' '#d05050' '#8a70c0' '#8a70c0' '#c06040'
         '#50a0b0' '#50a0b0' '#a09050' '#a09050' '#50a0b0' '#b070b0' '#b070b0' '#b070b0' '#5a8ad0' '#5a8ad0'
         '#5a8ad0' '#5a8ad0')
for i in "${!marks[@]}"; do
  box "sample/pm_icon$i.bmp" 18 18 '#0c1422' "${colours[$i]}" "${marks[$i]}"
done
box sample/qs_bg.bmp 520 360 "$panel" '#4a6a9a'
box sample/qs_ok.bmp 40 40 '#0c1422' '#40c060' 'OK'
box sample/qs_ng.bmp 40 40 '#0c1422' '#e04040' '!'
box sample/qs_badge_s.bmp 26 18 '#c03030' '#ffffff'
box sample/qs_badge_m.bmp 34 18 '#c03030' '#ffffff'
box sample/qs_badge_l.bmp 42 18 '#c03030' '#ffffff'
for n in 1 2 3 4; do
  box "career_lobby/new/bt_quickstart$n.tga.bmp" 240 72 '#1e3458' '#8fb0e0'
  box "career_lobby/new/bt_quickstart${n}_d.tga.bmp" 240 72 '#161c26' '#3a4658'
done
box cardauction/new/i_notice.tga.bmp 14 14 '#1e3458' '#ffd040' '!'
