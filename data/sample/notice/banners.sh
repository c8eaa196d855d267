#!/usr/bin/env bash
# The regional notice popup's three banners, uncompressed 24-bit BMPs the
# size of a banner place, made into "notice" under the folder given (the
# program's folder).
#   banners.sh <output folder>
set -euo pipefail
out=$1/notice
mkdir -p "$out"
i=1
for colour in '#1c3a66' '#2d6a30' '#6a2d2d'; do
  convert -size 312x100 xc:"$colour" -fill none -stroke '#ffffff' -draw 'rectangle 0,0 311,99' \
    -stroke none -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 18 -gravity center -annotate +0+0 "Event $i" \
    -type TrueColor "BMP3:$out/banner$i.bmp.part"
  mv "$out/banner$i.bmp.part" "$out/banner$i.bmp"
  i=$((i + 1))
done
