#!/usr/bin/env bash
# Draws the notice popup's pictures, 24-bit BMPs stored in the packs under
# their ".tga" names: the item notice (not wider than high, so it takes the
# double place), the PC-room banner (one banner place) and the popup's
# frame, the size of the popup, with its title in the title bar and a light
# panel under the notice text (the notice's red, blue and grey read on it). The texts
# are the Korean edition's (the pictures of the Korean packs).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 200x208 xc:'#1c3a66' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 199,207' \
  -stroke none -fill '#ffffff' -font NanumGothicBold -pointsize 20 -gravity center -annotate +0-20 '아이템 샵' \
  -fill '#9cc2ff' -font NanumGothic -pointsize 13 -annotate +0+14 '이번 주 새 아이템' -type TrueColor BMP3:itemnotice.tga.bmp
convert -size 312x100 xc:'#603010' -fill none -stroke '#ffd040' -draw 'rectangle 0,0 311,99' \
  -stroke none -fill '#ffd040' -font NanumGothicBold -pointsize 20 -gravity center -annotate +0-10 'PC방 혜택' \
  -fill '#ffe8a0' -font NanumGothic -pointsize 13 -annotate +0+16 'PC방에서 접속하면 보너스 LP' \
  -type TrueColor BMP3:pcbang.tga.bmp
convert -size 640x420 xc:'#14223c' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 639,419' \
  -draw 'line 8,30 631,30' -fill '#f4f0e6' -stroke '#9cc2ff' -draw 'rectangle 10,38 301,357' \
  -stroke none -fill '#ffffff' -font NanumGothicBold -pointsize 15 \
  -gravity northwest -annotate +16+7 '공지사항' -type TrueColor BMP3:frame.bmp
