#!/usr/bin/env bash
# Draws the World Tour rankings' row pictures: a dark row that the light
# rank, name and point texts stand out on, and the own row's highlight.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border>
  convert -size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
box sample/wt_row.bmp 270 26 '#1a2c48' '#3a5680'
box sample/wt_row_own.bmp 270 26 '#5a4618' '#d0a040'
