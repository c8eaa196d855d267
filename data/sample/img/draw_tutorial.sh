#!/usr/bin/env bash
# Draws the tutorial screen's panel frames, each as large as its panel:
# the welcome box, a training panel and the basic trainings.
set -euo pipefail
cd "$(dirname "$0")"
. ./drawlib.sh
frame sample/tutorial_welcome.bmp 460 200
frame sample/tutorial_training.bmp 460 130
frame sample/tutorial_basic.bmp 460 300
