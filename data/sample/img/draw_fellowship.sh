#!/usr/bin/env bash
# Draws the fellowship lobby's pictures: the frames of its panes (dark
# panels with a light border, 24-bit), the large marks (59 pixels) of the
# codes 01 to 29 (a coloured shield behind, a white number with alpha in
# front, 32-bit) with their small copies (35 pixels) and the shout buff's
# small icon. Each is a BMP stored
# under its ".tga" name.
set -euo pipefail
cd "$(dirname "$0")"
panel() {  # panel <file> <w> <h>
  convert -size "$2x$3" xc:'#141c2c' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
    -type TrueColor "BMP3:$1"
}
panel fellowship/_panel_info.tga.bmp 300 590
panel fellowship/_panel_list.tga.bmp 674 590
panel fellowship/_panel_championship.tga.bmp 674 300
panel fellowship/_panel_user.tga.bmp 304 270
# The notice is drawn for its tallest form (eight lines).
panel fellowship/_panel_notice.tga.bmp 560 318
panel fellowship/_fellowship_bg4.tga.bmp 674 590
panel fellowship/_fellowship_bg1.tga.bmp 674 590
panel fellowship/_panel_userinfo.tga.bmp 760 600
# The list rows (plain and selected) and the creation popup's name step
# with the frame of its name box.
convert -size 634x24 xc:'#1c2840' -fill none -stroke '#2c3c5c' -draw "line 0,23 633,23" -type TrueColor \
  "BMP3:fellowship/_row.tga.bmp"
convert -size 634x24 xc:'#34507c' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 633,23" -type TrueColor \
  "BMP3:fellowship/_row_on.tga.bmp"
convert -size 320x220 xc:'#141c2c' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 319,219" \
  -fill '#0a0f18' -draw "rectangle 110,109 303,133" -type TrueColor "BMP3:fellowship/_create_name_bg.tga.bmp"
convert -size 340x24 xc:'#1c2840' -type TrueColor "BMP3:fellowship/_row_stripe.tga.bmp"
# The leader's and the vice-leader's crowns after a member's nickname.
convert -size 14x12 xc:none -fill '#ffcc00' -draw "polygon 0,11 0,3 4,7 7,1 10,7 13,3 13,11" \
  -define bmp3:alpha=true "BMP3:fellowship/_master.tga.bmp"
convert -size 14x12 xc:none -fill '#c0c0c0' -draw "polygon 0,11 0,3 4,7 7,1 10,7 13,3 13,11" \
  -define bmp3:alpha=true "BMP3:fellowship/_master1.tga.bmp"
mkdir -p teammanagement
convert -size 18x18 xc:'#2a3a5a' -fill none -stroke '#d0d0d0' -draw "rectangle 0,0 17,17" -draw "line 4,9 13,9" \
  -type TrueColor "BMP3:teammanagement/_bt_minus.tga.bmp"
convert -size 18x18 xc:'#2a3a5a' -fill none -stroke '#d0d0d0' -draw "rectangle 0,0 17,17" -draw "line 4,9 13,9" \
  -draw "line 9,4 9,13" -type TrueColor "BMP3:teammanagement/_bt_plus.tga.bmp"
convert -size 520x2 xc:'#5a78a8' -type TrueColor "BMP3:fellowship/_notice_line.tga.bmp"
convert -size 64x40 xc:none -fill '#e8e8e8' -stroke '#303030' \
  -draw "polygon 2,20 40,16 52,4 58,4 52,16 62,18 62,22 52,24 58,36 52,36 40,24" \
  -define bmp3:alpha=true "BMP3:fellowship/_airplane.tga.bmp"
colours=('#8b1f1f' '#1f5f8b' '#2f7f2f' '#8b6a1f' '#5f2f8b' '#1f7f7f')
for n in $(seq 1 29); do
  code=$(printf '%02d' "$n")
  c=${colours[$((n % ${#colours[@]}))]}
  convert -size 59x59 xc:none -fill "$c" -stroke '#e0e0e0' -strokewidth 2 \
    -draw "polygon 4,4 54,4 54,34 29,55 4,34" -define bmp3:alpha=true "BMP3:fellowship/_mark_b_59_${code}.tga.bmp"
  convert -size 59x59 xc:none -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 22 -gravity center \
    -annotate +0-3 "$n" -define bmp3:alpha=true "BMP3:fellowship/_mark_f_59_${code}.tga.bmp"
  # The unsized marks (the creation popup's previews, the information
  # popup's emblem) are the large ones under their own names.
  cp "fellowship/_mark_b_59_${code}.tga.bmp" "fellowship/_mark_b_${code}.tga.bmp"
  cp "fellowship/_mark_f_59_${code}.tga.bmp" "fellowship/_mark_f_${code}.tga.bmp"
  # The small marks (35 pixels) of the waiting room's fellowship panel,
  # which the user lists' badges show too, in rows of 24 and 26 pixels: the
  # mark is drawn in the picture's top 24 rows, the rest is clear.
  for side in b f; do
    convert "fellowship/_mark_${side}_59_${code}.tga.bmp" -resize 24x24 -background none -gravity north \
      -extent 35x35 -define bmp3:alpha=true "BMP3:fellowship/_mark_${side}_35_${code}.tga.bmp"
  done
done
convert -size 16x16 xc:none -fill '#ffb000' -stroke '#ffffff' -draw "polygon 8,1 10,6 15,6 11,9 13,15 8,11 3,15 5,9 1,6 6,6" \
  -define bmp3:alpha=true "BMP3:common/buff.tga.bmp"
# The management window (its two backgrounds), its rows, the management
# popups with the frame of their text boxes.
panel fellowship/_fellowship_bg2.tga.bmp 674 590
convert -size 674x590 xc:'#141c2c' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 673,589" \
  -stroke '#3a4a6a' -draw "line 20,44 653,44" -type TrueColor "BMP3:fellowship/_fellowship_bg3.tga.bmp"
convert -size 440x26 xc:'#1c2840' -fill none -stroke '#2c3c5c' -draw "line 0,25 439,25" -type TrueColor \
  "BMP3:fellowship/_member_row.tga.bmp"
convert -size 440x26 xc:'#34507c' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 439,25" -type TrueColor \
  "BMP3:fellowship/_member_row_on.tga.bmp"
convert -size 400x200 xc:'#141c2c' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 399,199" \
  -fill '#0a0f18' -draw "rectangle 26,106 373,133" -type TrueColor "BMP3:fellowship/_popup_bg.tga.bmp"
# The match start popup, the region information panel, the waiting room's
# panel and the world map of the region selection (a sea with eight land
# masses roughly where the regions' buttons sit).
panel fellowship/_matchstart_bg.tga.bmp 484 300
panel fellowship/_regioninfo_bg.tga.bmp 300 330
panel fellowship/_panel_room.tga.bmp 460 120
convert -size 1000x560 xc:'#10263c' -fill '#2c5a34' -stroke '#4c7a54' \
  -draw "polygon 380,120 560,110 600,200 520,260 400,250 360,180" \
  -draw "polygon 420,300 560,300 600,420 520,520 460,500 420,380" \
  -draw "polygon 620,120 900,110 960,220 880,300 700,260 640,200" \
  -draw "polygon 760,360 900,360 940,440 840,480 760,440" \
  -draw "polygon 80,100 340,90 320,220 220,300 120,260" \
  -draw "polygon 220,320 320,330 330,460 270,540 230,460" \
  -type TrueColor "BMP3:fellowship/_world_map.tga.bmp"
# The member rows' grade box and the region selection's buttons (plain,
# pointed at, and a closed region's).
convert -size 92x22 xc:'#0a0f18' -fill none -stroke '#5a78a8' -draw "rectangle 0,0 91,21" -fill '#a0b4d8' -stroke none \
  -draw "polygon 78,8 86,8 82,14" -type TrueColor "BMP3:fellowship/_grade_combo.tga.bmp"
convert -size 110x28 xc:'#34507c' -fill none -stroke '#a0b4d8' -draw "rectangle 0,0 109,27" -type TrueColor \
  "BMP3:fellowship/_region_btn.tga.bmp"
convert -size 110x28 xc:'#4a6a9c' -fill none -stroke '#ffffff' -draw "rectangle 0,0 109,27" -type TrueColor \
  "BMP3:fellowship/_region_btn_over.tga.bmp"
convert -size 110x28 xc:'#3a3a3a' -fill none -stroke '#6a6a6a' -draw "rectangle 0,0 109,27" -type TrueColor \
  "BMP3:fellowship/_region_btn_off.tga.bmp"
# The management pane's buttons.
convert -size 130x26 xc:'#34507c' -fill none -stroke '#a0b4d8' -draw "rectangle 0,0 129,25" -type TrueColor \
  "BMP3:fellowship/_mgmt_btn.tga.bmp"
convert -size 130x26 xc:'#4a6a9c' -fill none -stroke '#ffffff' -draw "rectangle 0,0 129,25" -type TrueColor \
  "BMP3:fellowship/_mgmt_btn_over.tga.bmp"
