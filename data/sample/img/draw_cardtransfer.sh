#!/usr/bin/env bash
# Draws the card transfer dialog's pictures: the frame with the two list
# panels (a light strip under each grade-bonus column, whose text is black
# while the card has games left), the pick box, the lock and the marks of
# legendary, world-eleven, star and semi-star players.
set -euo pipefail
cd "$(dirname "$0")"
mark() {  # mark <file> <fill> <letter>
  convert -size 12x12 xc:"$2" -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 9 -gravity center \
    -annotate +0+0 "$3" -type TrueColor "BMP3:$1"
}
convert -size 790x540 xc:'#1c2433' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 789,539' \
  -fill '#142036' -stroke '#304060' -draw 'rectangle 16,182 278,474' -draw 'rectangle 416,182 768,474' \
  -fill '#e8e0c0' -stroke none -draw 'rectangle 38,202 63,471' -draw 'rectangle 452,202 477,471' \
  -stroke '#304060' -draw 'line 16,200 278,200' -draw 'line 416,200 768,200' \
  -type TrueColor BMP3:sample/cardtransfer_frame.bmp
convert -size 16x16 xc:'#202830' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 15,15' -type TrueColor BMP3:sample/ct_pick_off.bmp
convert -size 16x16 xc:'#40a040' -fill none -stroke '#ffffff' -draw 'rectangle 0,0 15,15' -draw 'line 3,8 7,12' \
  -draw 'line 7,12 12,3' -type TrueColor BMP3:sample/ct_pick_on.bmp
convert -size 80x10 xc:'#101820' -fill none -stroke '#6080b0' -draw 'rectangle 0,0 79,9' -type TrueColor BMP3:sample/ct_gauge_bg.bmp
convert -size 78x8 xc:'#40a0e0' -type TrueColor BMP3:sample/ct_gauge_bar.bmp
mkdir -p teammanagement
mark teammanagement/cardtransfer_legendary.tga.bmp '#b08020' L
mark teammanagement/cardtransfer_orbaworld11.tga.bmp '#2060c0' W
mark teammanagement/cardtransfer_lock.tga.bmp '#a03030' K
mark teammanagement/transfer_legendary.tga.bmp '#b08020' L
mark teammanagement/transfer_star.tga.bmp '#d0a000' S
mark teammanagement/transfer_semistar.tga.bmp '#808890' s
