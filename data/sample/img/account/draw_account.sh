#!/usr/bin/env bash
# Draws the account screen's pictures: the title plate in the middle of the
# screen and the Korea-only grade mark, 24-bit BMPs.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 320x120 xc:'#14304f' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 319,119' \
  -stroke none -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 40 -gravity center -annotate +0-10 'OB2' \
  -fill '#9cc2ff' -pointsize 14 -annotate +0+32 'online football manager' -type TrueColor BMP3:title.bmp
convert -size 120x40 xc:'#f0c020' -fill none -stroke '#303030' -draw 'rectangle 0,0 119,39' \
  -stroke none -fill '#303030' -font DejaVu-Sans-Bold -pointsize 16 -gravity center -annotate +0+0 '12+' \
  -type TrueColor BMP3:grade.bmp
