# Sourced by the draw scripts: the shared drawing steps.
# A panel's frame: a filled rectangle with a light blue border, a 24-bit BMP.
frame() {  # frame <file> <w> <h> [fill]
  convert -size "$2x$3" xc:"${4:-#16243c}" -fill none -stroke '#6f93c8' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
# A box: a filled rectangle with a border of its own colour and, when a
# label is given, the label in that colour, centred (bold, 11 points unless
# told), a 24-bit BMP.
box() {  # box <file> <w> <h> <fill> <border> [label [pointsize]]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "${7:-11}" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
