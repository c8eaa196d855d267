#!/usr/bin/env bash
# Draws the backdrops of the club's seven main-screen skins, a panel of
# its own colour with a lighter band where the honours stand (skin 4 is
# the dark one, whose texts are light), and of the club visit popup, each
# a 24-bit BMP.
set -euo pipefail
cd "$(dirname "$0")"
skin() {  # skin <n> <panel colour> <band colour>
  convert -size 600x300 xc:"$2" -fill "$3" -stroke none -draw "rectangle 20,60 579,279" \
    -fill none -stroke '#ffffff' -draw "rectangle 0,0 599,299" -type TrueColor "BMP3:sample/club_skin$1.bmp"
}
skin 0 '#9cc3e6' '#d9e8f5'
skin 1 '#a8d5a2' '#e0f0dd'
skin 2 '#e6c79c' '#f5e8d9'
skin 3 '#d8a8d5' '#f0e0ef'
skin 4 '#1e2a3a' '#2f4058'
skin 5 '#e6e19c' '#f5f3d9'
skin 6 '#a2d5d5' '#ddf0f0'
# The club visit popup's backdrop (the skin popup's too): a dark panel with
# a title band and light cards under the league and the league tour, whose
# texts take the light skins' dark colours.
convert -size 980x470 xc:'#1c2230' -fill '#1f5f8b' -stroke none -draw "rectangle 0,0 979,31" \
  -fill '#d9e8f5' -draw "rectangle 640,244 975,380" -draw "rectangle 640,382 975,466" \
  -fill none -stroke '#7fc8ff' -draw "rectangle 0,0 979,469" -type TrueColor "BMP3:sample/club_visit_bg.bmp"
# The my-club information tab's backdrop: the screen's dark blue with the
# same cards under the league and the league tour.
convert -size 980x560 xc:'#0f1a2e' -fill '#d9e8f5' -stroke none -draw "rectangle 640,194 975,356" \
  -draw "rectangle 640,366 975,462" -type TrueColor "BMP3:sample/club_myclub_info_bg.bmp"
