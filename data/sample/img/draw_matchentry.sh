#!/usr/bin/env bash
# Draws the pictures of the match entry panes: the managers' tab looks (plain
# and pressed, a team value above 20000 in gold) for the rows of 2, 3 and 4
# managers, the chosen tab, and the two looks of the managers' page frame.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border>
  convert -size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
mkdir -p teammanagement
for n in 2 3 ''; do
  box "teammanagement/club_players${n}_tab.tga.bmp" 90 24 '#22406e' '#6f93c8'
  box "teammanagement/club_players${n}_tab_r.tga.bmp" 90 24 '#31589a' '#ffffff'
  box "teammanagement/club_players${n}_tab1.tga.bmp" 90 24 '#6e5418' '#d8b050'
  box "teammanagement/club_players${n}_tab1_r.tga.bmp" 90 24 '#94701e' '#ffffff'
done
box sample/metab_on.bmp 90 24 '#3f7a2a' '#b8f090'
box sample/mesub_bg0.bmp 470 334 '#141e30' '#3a5a8a'
box sample/mesub_bg1.bmp 470 334 '#2a1616' '#8a3a3a'
