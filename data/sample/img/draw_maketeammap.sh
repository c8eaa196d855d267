#!/usr/bin/env bash
# Draws the team-selection world map's pictures: the map's European half
# (base) and its other half (overlay, also with the super-league region),
# each country's highlighted half, the super-league mark, the enlarged map
# the zoom shows, the airplane, the screen's frame, the region lists'
# frames and rows and the league popups' frames.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p teamselect/superleague
sea='#10305a'; land='#3c6a3a'; hi='#d8b040'
# Land blobs in map coordinates (the map is 1000 x 560; the base half is
# x 0-479, the overlay half x 480-999).
europe="-draw 'polygon 80,170 330,150 440,260 430,500 260,520 90,510 60,330'"
others="-draw 'polygon 500,380 650,360 660,600 520,600' -draw 'polygon 800,330 900,300 930,480 850,500' -draw 'polygon 880,500 980,520 960,560 900,560'"
half() {  # half <file> <x0> <width> <extra draw args>
  eval convert -size 1000x560 xc:"$sea" -fill "'$land'" $europe $others "$4" \
    -crop "${3}x560+${2}+0" +repage -type TrueColor "BMP3:$1"
}
half teamselect/worldmap.tga.bmp 0 480 ""
half teamselect/worldmap1.tga.bmp 480 520 ""
half teamselect/superleague/worldmap1_1.tga.bmp 480 520 "-fill '#6a3a8a' -draw 'circle 534,492 556,492'"
while read -r country x y file; do
  case "$file" in
    *europe*) half "teamselect/$file.bmp" 0 480 "-fill '$hi' -draw 'circle $x,$y $((x + 22)),$y'" ;;
    *) half "teamselect/$file.bmp" 480 520 "-fill '$hi' -draw 'circle $x,$y $((x + 26)),$y'" ;;
  esac
done <<'LIST'
4 275 402 map_europe_d08.tga
7 198 377 map_europe_c05.tga
12 293 381 map_europe_d07.tga
13 232 310 map_europe_d03.tga
14 152 352 map_europe_c03.tga
18 179 416 map_europe_c04.tga
21 238 366 map_europe_d05.tga
25 103 351 map_europe_c01.tga
27 267 461 map_europe_a02.tga
34 202 359 map_europe_d04.tga
36 263 189 map_europe_d01.tga
37 315 349 map_europe_d06.tga
38 111 491 map_europe_b01.tga
42 130 313 map_europe_c02.tga
45 157 501 map_europe_b02.tga
46 284 212 map_europe_d02.tga
47 224 422 map_europe_a01.tga
48 423 483 map_europe_a03.tga
54 936 535 map_southamerica01.tga
83 841 454 map_northamerica02.tga
95 842 412 map_northamerica01.tga
167 588 440 map_asia01.tga
188 534 492 superleague/map_asia03.tga
195 607 588 map_asia02.tga
LIST
convert -size 40x40 xc:'#6a3a8a' -fill '#f0d060' -draw "polygon 20,4 25,15 37,15 27,23 31,36 20,28 9,36 13,23 3,15 15,15" \
  -type TrueColor BMP3:teamselect/superleague/mark.tga.bmp
eval convert -size 1000x560 xc:"$sea" -fill "'$land'" $europe $others -type TrueColor BMP3:teamselect/worldmap_zoom.tga.bmp
convert -size 64x40 xc:"$sea" -fill white -draw "polygon 2,20 50,14 62,20 50,26" -draw "polygon 30,17 18,2 26,2 42,17" \
  -draw "polygon 30,23 18,38 26,38 42,23" -type TrueColor BMP3:teamselect/airplane.tga.bmp
convert -size 1024x708 xc:'#0a1420' -fill none -stroke '#304060' -draw "rectangle 4,4 1019,703" \
  -type TrueColor BMP3:teamselect/map_frame.tga.bmp
frame() {  # frame <file> <width> <height> <fill> <stroke>
  convert -size "$2x$3" xc:"$4" -fill none -stroke "$5" -strokewidth 2 -draw "rectangle 1,1 $(($2 - 2)),$(($3 - 2))" \
    -type TrueColor "BMP3:$1"
}
for n in 1 2 3 5 7; do frame "teamselect/map_list$n.tga.bmp" 140 $((26 + n * 24)) '#0c1828' '#8090b0'; done
frame teamselect/map_item.tga.bmp 128 22 '#1a2a44' '#34507a'
frame teamselect/map_item_over.tga.bmp 128 22 '#2a4470' '#d8b040'
for n in 1 2 4; do frame "teamselect/map_info$n.tga.bmp" 240 $((150 + n * 44)) '#182030' '#c0a040'; done
# The badges of the sample's leagues the popups show (13, and 300 of league 78).
mkdir -p quest/badge
for b in 13 300; do
  convert -size 35x35 xc:'#203050' -fill '#e0c060' -draw "circle 17,17 17,3" -fill "#203050" -font DejaVu-Sans-Bold -pointsize 11 \
    -gravity center -annotate +0+0 "$b" -type TrueColor "BMP3:quest/badge/badge_$b.tga.bmp"
done
# The super-league invitation's frames, slot row and buttons.
frame teamselect/superleague/invite_frame.tga.bmp 640 520 '#121c2c' '#c0a040'
frame teamselect/superleague/invite_slot.tga.bmp 300 32 '#1a2a44' '#34507a'
frame teamselect/superleague/invite_x.tga.bmp 22 20 '#6a2418' '#e08060'
frame teamselect/superleague/invite_x_over.tga.bmp 22 20 '#a03020' '#ffd0a0'
frame teamselect/superleague/invite_check.tga.bmp 220 26 '#1a2a44' '#8090b0'
frame teamselect/superleague/invite_checked.tga.bmp 220 26 '#2a6a3a' '#d8b040'
frame teamselect/superleague/invite_btn.tga.bmp 150 26 '#2a4470' '#8090b0'
frame teamselect/superleague/invite_btn_over.tga.bmp 150 26 '#3a5a90' '#d8b040'
