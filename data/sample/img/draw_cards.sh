#!/usr/bin/env bash
# Draws the card open dialogs' pictures: the card back and front (and the
# history forms' taller front, the conversion dialog's own pair), the
# effect frame, the rental and add-card frames, the share mark and the
# five price grade bands (blue, green, orange, purple, red, each fading to
# the right).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 440x360 gradient:'#20304a'-'#0c1220' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 439,359' \
  -type TrueColor BMP3:sample/card_back.bmp
convert -size 440x360 gradient:'#283c5c'-'#101826' -fill none -stroke '#e0c060' -draw 'rectangle 0,0 439,359' \
  -draw 'rectangle 3,3 436,356' -type TrueColor BMP3:sample/card_front.bmp
convert -size 440x430 gradient:'#20304a'-'#0c1220' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 439,429' \
  -type TrueColor BMP3:sample/card_convert_back.bmp
convert -size 440x430 gradient:'#283c5c'-'#101826' -fill none -stroke '#e0c060' -draw 'rectangle 0,0 439,429' \
  -draw 'rectangle 3,3 436,426' -type TrueColor BMP3:sample/card_convert_front.bmp
convert -size 440x620 gradient:'#283c5c'-'#101826' -fill none -stroke '#e0c060' -draw 'rectangle 0,0 439,619' \
  -draw 'rectangle 3,3 436,616' -type TrueColor BMP3:sample/card_tall.bmp
# The several-random-items dialog's frame (its pane's size).
convert -size 360x420 gradient:'#20304a'-'#0c1220' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 359,419' \
  -type TrueColor BMP3:sample/randomitemmulti_frame.bmp
# The rental dialog's and the add-card choice's frames (their panes' sizes).
convert -size 380x220 gradient:'#20304a'-'#0c1220' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 379,219' \
  -type TrueColor BMP3:sample/rentplayer_frame.bmp
convert -size 560x470 gradient:'#20304a'-'#0c1220' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 559,469' \
  -type TrueColor BMP3:sample/addcard_frame.bmp
convert -size 140x140 xc:'#000000' -fill '#f0d060' -stroke none -draw 'circle 70,70 70,20' -type TrueColor \
  BMP3:sample/card_effect.bmp
convert -size 20x24 xc:'#3060c0' -fill white -font DejaVu-Sans-Bold -pointsize 12 -gravity center -annotate +0+0 f \
  -type TrueColor BMP3:sample/card_share.bmp
mkdir -p cardauction
for band in blue:'#2050e0' green:'#20a040' orange:'#f08020' purple:'#9030c0' red:'#d02020'; do
  name=${band%%:*}
  colour=${band#*:}
  convert -size 120x160 gradient:"$colour"-'#101826' -rotate -90 -resize 120x160\! -type TrueColor \
    "BMP3:cardauction/grade_${name}_gradation.tga.bmp"
done
