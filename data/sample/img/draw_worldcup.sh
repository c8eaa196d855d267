#!/usr/bin/env bash
# Draws the World Cup lobby's placeholder pictures: the flags of every
# country of the team table (two bands with the country number: the
# selection lists every zone's teams) in the small, mid and big sizes, the
# victory and result backgrounds, and the level rewards' item icons, each
# a 24-bit BMP stored in the packs under its ".tga" name.
set -euo pipefail
cd "$(dirname "$0")"
countries=$(sed 's/^\xEF\xBB\xBF//; s/\r$//' ../db/WorldCupTeam.db | cut -d'|' -f3 | sort -nu)
colours=('#c0392b' '#2471a3' '#229954' '#d4ac0d' '#7d3c98' '#ca6f1e' '#17a589' '#566573')
mkdir -p worldcup/flags/small worldcup/flags/mid worldcup/flags/big worldcup/common item
flag() {  # flag <file> <w> <h> <country> <pointsize>
  local c=${colours[$(($4 % 8))]} d=${colours[$((($4 / 8) % 8))]}
  convert -size "$2x$3" xc:"$c" -fill "$d" -draw "rectangle 0,$(($3 / 2)) $(($2 - 1)),$(($3 - 1))" \
    -fill none -stroke '#ffffff' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -stroke none -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize "$5" -gravity center -annotate +0+0 "$4" \
    -type TrueColor "BMP3:$1"
}
for n in $countries; do
  flag "worldcup/flags/small/$n.tga.bmp" 16 12 "$n" 8
  flag "worldcup/flags/mid/$n.tga.bmp" 24 18 "$n" 10
  flag "worldcup/flags/big/$n.tga.bmp" 60 40 "$n" 18
done
panel() {  # panel <file> <colour>: a flat panel with a gold frame
  convert -size 420x340 xc:"$2" -fill none -stroke '#ffe680' -strokewidth 3 -draw "rectangle 2,2 417,337" \
    -type TrueColor "BMP3:$1"
}
panel worldcup/common/wc_winner_popup.tga.bmp '#3a2e0c'
# The PVP lobby's tournament panels are 300 wide: the sample's 360-wide
# panel would reach over the status panel beside them.
convert sample/cure_bg.bmp -resize '300x250!' -type TrueColor BMP3:worldcup/common/wc_panel.tga.bmp
# The PVP menu under the main bar is 180 by 70.
convert sample/cure_bg.bmp -resize '180x70!' -type TrueColor BMP3:worldcup/common/wc_menu.tga.bmp
panel worldcup/common/wc_result_popup.tga.bmp '#0c1a3a'
panel worldcup/common/wc_result_popup1.tga.bmp '#0c2a3a'
icon() {  # icon <file> <size> <colour> <label>
  convert -size "$2x$2" xc:"$3" -fill none -stroke '#ffffff' -draw "rectangle 0,0 $(($2 - 1)),$(($2 - 1))" \
    -stroke none -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize $(($2 / 3)) -gravity center -annotate +0+0 "$4" \
    -type TrueColor "BMP3:$1"
}
i=0
for code in 220100 410200 410430 400100 300200 280100 450100 610100; do
  c=${colours[$((i % 8))]}
  icon "item/wc_$code.tga.bmp" 80 "$c" "W$i"
  icon "item/wc_${code}_s.tga.bmp" 40 "$c" "W$i"
  i=$((i + 1))
done
# The lobby's and popups' buttons, wide enough for their captions; the
# day and scroll buttons and the bracket's thumb.
button() {  # button <name> <w> <h>
  local n=$1 w=$2 h=$3
  for state in '' _over _pressed _disabled; do
    case $state in
      '') fill='#24487a' edge='#8fb4e8' ;; _over) fill='#2f5c9a' edge='#ffffff' ;;
      _pressed) fill='#1a3458' edge='#ffffff' ;; _disabled) fill='#3a3f48' edge='#6a707a' ;;
    esac
    convert -size "${w}x${h}" xc:"$fill" -fill none -stroke "$edge" -draw "rectangle 0,0 $((w - 1)),$((h - 1))" \
      -type TrueColor "BMP3:worldcup/common/$n$state.tga.bmp"
  done
}
button wc_btn 120 28
# The rows' and narrow panels' buttons.
button wc_btn_narrow 90 26
button wc_btn_wide 160 28
button wc_btn_day 40 24
button wc_btn_scroll 24 24
button wc_thumb 24 40
# The team selections' column headers (a taller picture would cover the
# list's first row).
button wc_column 140 22
button wc_column_narrow 60 22
