# Sourced by the draw scripts: the shared drawing steps.
# A panel's frame: a filled rectangle with a light blue border, a 24-bit BMP.
frame() {  # frame <file> <w> <h> [fill]
  convert -size "$2x$3" xc:"${4:-#16243c}" -fill none -stroke '#6f93c8' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
