#!/usr/bin/env bash
# Draws the user list popup's pictures: its frame (a dark panel with a
# title band and the lists' box) and a user row's strip.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 460x380 xc:'#0e1626' -stroke '#5a7aaa' -strokewidth 2 -fill none -draw "rectangle 1,1 458,378" \
  -stroke none -fill '#1a2844' -draw "rectangle 3,3 456,26" \
  -stroke '#3a5a8a' -strokewidth 1 -fill '#161f33' -draw "rectangle 10,84 449,300" \
  -type TrueColor "BMP3:sample/userlist_frame.bmp"
convert -size 420x26 xc:'#dfe3ea' -stroke '#8a94a6' -strokewidth 1 -fill none -draw "rectangle 0,0 419,25" \
  -type TrueColor "BMP3:sample/userlist_row.bmp"
# The column buttons, each as wide as its column (normal, under the
# pointer, pressed).
# (88, 36 and 40 the lobby panel's.)
for w in 44 112 64 56 46 84 88 36 40; do
  convert -size "${w}x20" xc:'#2a3a5a' -stroke '#6a8aba' -fill none -draw "rectangle 0,0 $((w - 1)),19" \
    -type TrueColor "BMP3:sample/userlist_col${w}.bmp"
  convert -size "${w}x20" xc:'#3a4a7a' -stroke '#9abaea' -fill none -draw "rectangle 0,0 $((w - 1)),19" \
    -type TrueColor "BMP3:sample/userlist_col${w}_over.bmp"
done
# The multi-play lobby's user panel (304x270): its dark ground with the
# lists' box and its narrower row strip.
convert -size 304x270 xc:'#0e1626' -stroke '#5a7aaa' -strokewidth 2 -fill none -draw "rectangle 1,1 302,268" \
  -stroke '#3a5a8a' -strokewidth 1 -fill '#161f33' -draw "rectangle 2,48 301,216" \
  -type TrueColor "BMP3:sample/userpanel_bg.bmp"
convert -size 300x24 xc:'#dfe3ea' -stroke '#8a94a6' -strokewidth 1 -fill none -draw "rectangle 0,0 299,23" \
  -type TrueColor "BMP3:sample/userlist_row_s.bmp"
# The lobby chat box's ground (620x270), as large as the box: a picture
# smaller than its control leaves the rest of the box bare.
convert -size 620x270 xc:'#0e1626' -stroke '#5a7aaa' -strokewidth 2 -fill none -draw "rectangle 1,1 618,268" \
  -stroke '#3a5a8a' -strokewidth 1 -fill '#161f33' -draw "rectangle 8,32 588,232" \
  -fill '#101828' -draw "rectangle 102,240 612,264" \
  -type TrueColor "BMP3:sample/chat_panel.bmp"
# The lobby panel's short profile band over a row.
convert -size 280x24 xc:'#1a2844' -stroke '#5a7aaa' -strokewidth 1 -fill none -draw "rectangle 0,0 279,23" \
  -type TrueColor "BMP3:sample/userlist_profile_s.bmp"
# The popup's short profile band over a row, as large as its box.
convert -size 320x26 xc:'#1a2844' -stroke '#5a7aaa' -strokewidth 1 -fill none -draw "rectangle 0,0 319,25" \
  -type TrueColor "BMP3:sample/userlist_profile.bmp"
