#!/usr/bin/env bash
# Draws the player transfer dialog's pictures beside the card transfer's:
# the world-eleven row background and the loan, storage and training marks
# of a squad row.
set -euo pipefail
cd "$(dirname "$0")"
mark() {  # mark <file> <fill> <letter>
  convert -size 12x12 xc:"$2" -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 9 -gravity center \
    -annotate +0+0 "$3" -type TrueColor "BMP3:$1"
}
mkdir -p teammanagement
mark teammanagement/transfer_orbaworld11.tga.bmp '#2060c0' W
mark teammanagement/transfer_loan.tga.bmp '#c06020' R
mark teammanagement/transfer_storage.tga.bmp '#606870' B
mark teammanagement/transfer_training.tga.bmp '#2a8a50' T
