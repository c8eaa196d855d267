#!/usr/bin/env bash
# The own list item's recovery button (a white cross on green, and its
# lit form): sample/tmrecover.bmp and sample/tmrecover_over.bmp.
set -euo pipefail
cd "$(dirname "$0")/sample"
for f in "tmrecover:#2a6e3a" "tmrecover_over:#3f9a55"; do
  convert -size 14x14 "xc:${f#*:}" -fill white -draw "rectangle 6,3 7,10" -draw "rectangle 3,6 10,7" \
    -type TrueColor "BMP3:${f%%:*}.bmp"
done
