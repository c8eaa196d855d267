#!/usr/bin/env bash
# Copies of pictures at the size of the layout boxes that show them. A
# picture is drawn at its own size, whatever its box says, so a box smaller
# than its picture would have the picture spill over its neighbours; such a
# box shows the copy instead. Each line of sized.txt names a picture and a
# width and height; the copy lies beside it with _<w>x<h> after its name
# (before ".bmp", or before ".tga" of a ".tga.bmp").
set -euo pipefail
cd "$(dirname "$0")"
while read -r src w h; do
  [ -n "$src" ] || continue
  case "$src" in
    *.tga.bmp) dst="${src%.tga.bmp}_${w}x${h}.tga.bmp" ;;
    *) dst="${src%.bmp}_${w}x${h}.bmp" ;;
  esac
  # Point sampling keeps a box's one-pixel border and its flat colours.
  convert "$src" -sample "${w}x${h}!" -type TrueColor "BMP3:$dst"
done < sized.txt
