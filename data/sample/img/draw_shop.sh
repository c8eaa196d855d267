#!/usr/bin/env bash
# Draws the item shop's sample pictures: the default banner, the coupon bar
# in its two looks, the empty tile's gift box, the tile frame, the tab strip,
# the small marks and the price line's currency icons, 24-bit BMPs stored in
# the packs under their ".tga" names (the layouts' "sample\" pictures keep
# their ".bmp" names).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p shop/new sample
# The default banner: a dark blue band with a lighter stripe.
convert -size 640x96 gradient:'#1e3a6e'-'#0c1830' -fill '#2f5fa8' -draw "rectangle 0,70 640,76" \
  -type TrueColor "BMP3:shop/new/banner_basic.tga.bmp"
# The coupon bar: plain, and red-edged for coupons about to expire.
convert -size 320x28 xc:'#24324e' -stroke '#6f8fc8' -strokewidth 2 -fill none -draw "rectangle 1,1 318,26" \
  -type TrueColor "BMP3:shop/new/coupon_bar.tga.bmp"
convert -size 320x28 xc:'#3a2230' -stroke '#e04050' -strokewidth 2 -fill none -draw "rectangle 1,1 318,26" \
  -type TrueColor "BMP3:shop/new/coupon_bar1.tga.bmp"
# The empty tile: a closed gift box.
convert -size 64x64 xc:'#1c2a44' -fill '#5a6a88' -draw "rectangle 12,24 52,56" -fill '#8090b0' \
  -draw "rectangle 8,16 56,26" -fill '#c0c8d8' -draw "rectangle 29,16 35,56" -type TrueColor \
  "BMP3:shop/_giftbox_noitem.tga.bmp"
# The tile frame, the tab strip and the marks.
convert -size 224x132 xc:"#16223a" -stroke "#4a6a9a" -strokewidth 2 -fill none -draw "rectangle 1,1 222,130" \
  -type TrueColor "BMP3:sample/shop_slot.bmp"
convert -size 880x30 xc:'#101a2e' -fill '#2a3e64' -draw "rectangle 0,28 880,30" -type TrueColor \
  "BMP3:sample/shop_tabstrip.bmp"
convert -size 20x12 xc:'#e03040' -type TrueColor "BMP3:sample/shop_newmark.bmp"
# The price line's currency icons (its image's states 0 cash, 1 LP).
for coin in cash:'#60b0f0':'#2060a0':C lp:'#f0c040':'#a07010':L; do
  IFS=: read -r name fill edge letter <<<"$coin"
  convert -size 16x16 xc:'#16223a' -fill "$fill" -stroke "$edge" -draw "circle 7.5,7.5 7.5,0.5" -stroke none \
    -fill "$edge" -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "$letter" -type TrueColor \
    "BMP3:sample/shop_price_$name.bmp"
done
convert -size 200x20 xc:"#1a2844" -stroke "#4a6a9a" -fill none -draw "rectangle 0,0 199,19" -type TrueColor \
  "BMP3:sample/shop_topicrow.bmp"
convert -size 290x272 xc:"#101c30" -stroke "#3a5a8a" -fill none -draw "rectangle 0,0 289,271" -type TrueColor \
  "BMP3:sample/shop_panel.bmp"
