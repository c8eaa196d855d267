#!/usr/bin/env bash
# Draws the tutorial screen's panel frames, each as large as its panel:
# the welcome box, a training panel and the basic trainings.
set -euo pipefail
cd "$(dirname "$0")"
frame() {  # frame <file> <w> <h>
  convert -size "$2x$3" xc:'#1c2438' -fill none -stroke '#6f93c8' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
frame sample/tutorial_welcome.bmp 460 200
frame sample/tutorial_training.bmp 460 130
frame sample/tutorial_basic.bmp 460 300
