#!/usr/bin/env bash
# Draws the pictures of the sample screen's controls: button and check box
# looks, list rows and pager buttons, the progress bar, the star sets, the
# scroll bar parts and the close button, each a 24-bit BMP stored in the
# packs under its ".tga" name where the client asks for a fixed path.
set -euo pipefail
cd "$(dirname "$0")"
box() {  # box <file> <w> <h> <fill> <border> [label]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    # A Korean label needs a Hangul face: the Latin one draws it as boxes.
    local face=DejaVu-Sans-Bold
    LC_ALL=C.UTF-8 grep -qP '[^\x00-\x7f]' <<<"$6" && face=NanumGothicBold
    args+=(-stroke none -fill "$5" -font "$face" -pointsize 12 -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
star() {  # star <file> <w> <h> <fill> <background>
  local w=$2 h=$3
  convert -size "${w}x${h}" xc:"$5" -fill "$4" -stroke none \
    -draw "polygon $((w / 2)),0 $((w * 62 / 100)),$((h * 38 / 100)) $((w - 1)),$((h * 38 / 100)) $((w * 69 / 100)),$((h * 61 / 100)) $((w * 81 / 100)),$((h - 1)) $((w / 2)),$((h * 76 / 100)) $((w * 19 / 100)),$((h - 1)) $((w * 31 / 100)),$((h * 61 / 100)) 0,$((h * 38 / 100)) $((w * 38 / 100)),$((h * 38 / 100))" \
    -type TrueColor "BMP3:$1"
}

# Buttons: normal, hovered, pressed, checked, disabled.
box sample/bt_normal.bmp 72 24 '#2d4f86' '#9cc2ff'
box sample/bt_over.bmp 72 24 '#3d6fc0' '#ffffff'
box sample/bt_pressed.bmp 72 24 '#1a2f52' '#9cc2ff'
box sample/bt_disabled.bmp 72 24 '#505050' '#808080'
# Check box: off, hovered, on.
box sample/chk_off.bmp 20 20 '#202830' '#9cc2ff'
# The rows of the make-room dialog's kind list (hovered, chosen).
box sample/list_row_over.bmp 160 16 '#3d6fc0' '#3d6fc0'
box sample/list_row_on.bmp 160 16 '#2d4f86' '#9cc2ff'
box sample/chk_over.bmp 20 20 '#304050' '#ffffff'
box sample/chk_on.bmp 20 20 '#40a040' '#ffffff' 'v'
# List rows: off, hovered, selected; pager buttons.
box sample/row_off.bmp 150 18 '#18243a' '#304060'
box sample/row_over.bmp 150 18 '#243656' '#6080b0'
box sample/row_on.bmp 150 18 '#406020' '#a0e060'
# The champions league's list rows at their rows' own sizes: the club rows
# of the group selection, the candidates and the chosen opponents of the
# camp, and the schedule's rows.
for size in 380x32 320x24 330x28 380x34; do
  box "sample/afcrow_${size}_off.bmp" "${size%x*}" "${size#*x}" '#18243a' '#304060'
  box "sample/afcrow_${size}_over.bmp" "${size%x*}" "${size#*x}" '#243656' '#6080b0'
  box "sample/afcrow_${size}_on.bmp" "${size%x*}" "${size#*x}" '#406020' '#a0e060'
done
# The ring popup list's rows, the row's own size (120 x 20).
box sample/ring_off.bmp 120 20 '#18243a' '#304060'
box sample/ring_over.bmp 120 20 '#243656' '#6080b0'
# The add-card choice's rows and their choice box, at their own sizes.
box sample/addcard_row_off.bmp 336 20 '#18243a' '#304060'
box sample/addcard_row_over.bmp 336 20 '#243656' '#6080b0'
box sample/addcard_choice.bmp 16 16 '#202830' '#9cc2ff'
box sample/ring_on.bmp 120 20 '#406020' '#a0e060'
box sample/prev.bmp 20 18 '#2d4f86' '#9cc2ff' '<'
box sample/next.bmp 20 18 '#2d4f86' '#9cc2ff' '>'
box sample/pager_off.bmp 20 18 '#505050' '#808080'
# Text fields: the frame under each edit.
box sample/field.bmp 150 20 '#f0f0f0' '#6080b0'
# The frame of an empty manager slot's create controls (its hint and button).
box sample/create_frame.bmp 280 110 '#1c2433' '#406090'
# Progress bar: its background and the tile of the bar.
box sample/prg_bg.bmp 164 20 '#101820' '#6080b0'
convert -size 8x12 gradient:'#80ff80'-'#208020' -type TrueColor BMP3:sample/prg_bar.bmp
# Stars: the normal and highlighted sets (full and half), the mini set and
# the PC-room marks.
star waitingroom/_star.tga.bmp 16 16 '#ffd040' '#101820'
star waitingroom/_star_r.tga.bmp 8 16 '#c09020' '#101820'
star waitingroom/_star1.tga.bmp 16 16 '#ffffff' '#101820'
star waitingroom/_star1_r.tga.bmp 8 16 '#d0d0d0' '#101820'
star waitingroom/_star_mini.tga.bmp 10 10 '#ffd040' '#101820'
star waitingroom/_star_mini1.tga.bmp 5 10 '#c09020' '#101820'
box common/pcroom_star.tga.bmp 14 12 '#c02020' '#ffffff' 'P'
box common/pcroom_star_mini.tga.bmp 8 8 '#c02020' '#ffffff'
# Scroll bar: step buttons (normal, hovered), track and thumb.
box common/_bt_sb_up.tga.bmp 14 14 '#2d4f86' '#9cc2ff'
box common/_bt_sb_up_rollover.tga.bmp 14 14 '#3d6fc0' '#ffffff'
box common/_bt_sb_down.tga.bmp 14 14 '#2d4f86' '#9cc2ff'
box common/_bt_sb_down_rollover.tga.bmp 14 14 '#3d6fc0' '#ffffff'
convert -size 14x4 xc:'#101820' -type TrueColor BMP3:common/_sb_vbg.tga.bmp
convert -size 14x4 xc:'#6080b0' -type TrueColor BMP3:common/_sb_vbar.tga.bmp
# The close button of closable popups: normal, hovered, pressed.
box career_lobby/_bt_close.tga.bmp 16 16 '#802020' '#ffffff' 'x'
box career_lobby/_bt_close_r.tga.bmp 16 16 '#c03030' '#ffffff' 'x'
box career_lobby/_bt_close_c.tga.bmp 16 16 '#501010' '#ffffff' 'x'
# The client's message boxes and the 1:1 chat question.
box sample/msgbox.bmp 320 170 '#1c2433' '#9cc2ff'
box sample/msgbox_wide.bmp 360 170 '#1c2433' '#9cc2ff'
box sample/msgbox_tall.bmp 320 220 '#1c2433' '#9cc2ff'
# The plain dialogs' frames, each its dialog's size: an image takes its
# picture's size, so a larger one ran past the dialog's box.
for size in 320x180 320x200 320x230 360x150 360x260 400x400 420x240; do
  box "sample/frame_$size.bmp" "${size%x*}" "${size#*x}" '#1c2433' '#9cc2ff'
done
# The input dialogs: the box with white fields under its edits.
field() {  # field <file> <x> <y> <w> <h>
  convert "$1" -fill white -stroke '#9cc2ff' -draw "rectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1))" -type TrueColor "BMP3:$1"
}
box sample/editdlg.bmp 320 170 '#1c2433' '#9cc2ff'
field sample/editdlg.bmp 38 86 244 24
box sample/editdlg2.bmp 320 200 '#1c2433' '#9cc2ff'
field sample/editdlg2.bmp 38 70 244 24
field sample/editdlg2.bmp 98 102 144 24
# The dialogs with edits (black text): white fields under them. The
# regional login's account and password, the shout's line, the profile's
# introduction and the memo's recipient and text.
box sample/cnlogin.bmp 360 220 '#1c2433' '#9cc2ff'
field sample/cnlogin.bmp 100 60 220 20
field sample/cnlogin.bmp 100 92 220 20
box sample/bigspeaker.bmp 400 200 '#1c2433' '#9cc2ff'
field sample/bigspeaker.bmp 20 108 360 22
box sample/userprofile_setting.bmp 360 170 '#1c2433' '#9cc2ff'
field sample/userprofile_setting.bmp 20 60 320 22
box sample/memo_send.bmp 420 260 '#1c2433' '#9cc2ff'
field sample/memo_send.bmp 20 40 200 20
field sample/memo_send.bmp 20 70 380 120
# The renewal box's premium grades: gold, silver, bronze.
mkdir -p teammanagement
star teammanagement/premium_gold.tga.bmp 32 32 '#f0c020' '#182030'
star teammanagement/premium_silver.tga.bmp 32 32 '#c8c8d0' '#182030'
star teammanagement/premium_bronze.tga.bmp 32 32 '#b06830' '#182030'
# The matrix card dialog: the card (a header row A-H and a
# header column 1-5 around 8 x 5 cells of 40 x 24), the cell marker, and
# the number pad's digit buttons named by their number's token (n0 to n9,
# nn for none).
card=(-size 360x144 xc:'#f4f0e0' -stroke '#806040' -fill none)
for i in $(seq 0 9); do card+=(-draw "line $((i * 40)),0 $((i * 40)),143"); done
for j in $(seq 0 6); do card+=(-draw "line 0,$((j * 24)) 359,$((j * 24))"); done
card+=(-stroke none -fill '#402010' -font DejaVu-Sans-Bold -pointsize 12)
for i in $(seq 1 8); do card+=(-annotate "+$((i * 40 + 15))+17" "$(printf "\\x$(printf %x $((64 + i)))")"); done
for j in $(seq 1 5); do card+=(-annotate "+16+$((j * 24 + 17))" "$j"); done
convert "${card[@]}" -type TrueColor BMP3:sample/matrixcard.bmp
convert -size 40x23 xc:none -fill none -stroke '#e02020' -strokewidth 2 -draw "rectangle 1,1 38,21" \
  -background '#f4f0e0' -flatten -type TrueColor BMP3:sample/matrix_marker.bmp
for n in 0 1 2 3 4 5 6 7 8 9; do box "sample/pad_n$n.bmp" 32 28 '#2d4f86' '#9cc2ff' "$n"; done
box sample/pad_nn.bmp 32 28 '#2d4f86' '#9cc2ff'
# The safety-lock pad's symbol keys, named as the lock names its characters
# ("@" and "%" escaped for the text drawing).
i=1
for s in '!' '\@' '#' '$' '%%' '^' '&' '*'; do box "sample/pad_special$i.bmp" 32 28 '#4f2d86' '#c29cff' "$s"; i=$((i + 1)); done
# The options screen, its help popup, the exit dialog and the credits:
# frames, tabs, key capture buttons, gauge parts, song rows, wide buttons and
# the four mouse play pictures.
# Frames: the popup and a page.
box sample/option_bg.bmp 700 540 '#141c2a' '#9cc2ff'
box sample/option_page.bmp 680 420 '#1c2638' '#406090'
# Tabs: off, hovered, on.
box sample/tab_off.bmp 110 26 '#24324c' '#6080b0'
box sample/tab_over.bmp 110 26 '#30446a' '#ffffff'
box sample/tab_on.bmp 110 26 '#2d6f46' '#a0e0a0'
# Lists (combo boxes): a dark field.
box sample/combo.bmp 200 20 '#0e1420' '#6080b0'
# The champions league's group list, the width of its panel.
box sample/afc_combo.bmp 380 24 '#0e1420' '#6080b0'
# Key capture buttons: off, hovered, waiting.
box sample/key_off.bmp 60 19 '#2d4f86' '#9cc2ff'
box sample/key_over.bmp 60 19 '#3d6fc0' '#ffffff'
box sample/key_on.bmp 60 19 '#a06020' '#ffd080'
# Gauges: the minus and plus buttons (normal, hovered, disabled) and a level.
box sample/minus.bmp 20 20 '#2d4f86' '#9cc2ff' '-'
box sample/minus_over.bmp 20 20 '#3d6fc0' '#ffffff' '-'
box sample/minus_off.bmp 20 20 '#505050' '#808080' '-'
box sample/plus.bmp 20 20 '#2d4f86' '#9cc2ff' '+'
box sample/plus_over.bmp 20 20 '#3d6fc0' '#ffffff' '+'
box sample/plus_off.bmp 20 20 '#505050' '#808080' '+'
convert -size 12x16 gradient:'#80ff80'-'#208020' -type TrueColor BMP3:sample/gauge_on.bmp
# Song rows and their tick.
box sample/song_off.bmp 320 26 '#18243a' '#304060'
box sample/song_over.bmp 320 26 '#243656' '#6080b0'
box sample/tick.bmp 16 16 '#40a040' '#ffffff' 'v'
# Team management list rows: off, hovered, picked; the swap marker.
box sample/tmrow_off.bmp 450 22 '#18243a' '#304060'
box sample/tmrow_over.bmp 450 22 '#243656' '#6080b0'
box sample/tmrow_on.bmp 450 22 '#406020' '#a0e060'
box sample/tmswap.bmp 56 18 '#a06010' '#ffd040'
box sample/tmswap_over.bmp 56 18 '#c08020' '#ffffff'
# The tactic slot rows: off, hovered, picked, an empty spare slot.
box sample/tslot_off.bmp 290 42 '#18243a' '#304060'
box sample/tslot_over.bmp 290 42 '#243656' '#6080b0'
box sample/tslot_on.bmp 290 42 '#406020' '#a0e060'
box sample/tslot_disabled.bmp 290 42 '#141820' '#283040'
# Team management item marks: man marking, set pieces, the stamina bar's
# frame and its three states (fit, tired, spent), and the uniform card
# frames (no matches left, applied, with the team-card bonus, a card kind).
box sample/tmmark.bmp 14 14 '#802080' '#ffffff' 'M'
box sample/tmkick.bmp 14 14 '#206080' '#ffffff' 'S'
box sample/tmstamina_bg.bmp 40 10 '#101820' '#6080b0'
convert -size 8x8 xc:'#40c040' -type TrueColor BMP3:sample/tmstamina_1.bmp
convert -size 8x8 xc:'#e0c020' -type TrueColor BMP3:sample/tmstamina_2.bmp
convert -size 8x8 xc:'#e04020' -type TrueColor BMP3:sample/tmstamina_3.bmp
box sample/tmcard_0.bmp 28 16 '#505050' '#909090'
box sample/tmcard_1.bmp 28 16 '#e0c040' '#fff0a0'
box sample/tmcard_2.bmp 28 16 '#e07020' '#ffd0a0'
box sample/tmcard_k.bmp 28 16 '#3060c0' '#a0c0ff'
# Their column heads (sort buttons) by width.
for w in 40 50 180; do
  box sample/tmhead_$w.bmp $w 20 '#101828' '#304060'
  box sample/tmhead_${w}_over.bmp $w 20 '#243656' '#6080b0'
done
# The line under the credits' title.
convert -size 1024x2 xc:'#6080b0' -type TrueColor BMP3:sample/develop_frame.bmp
# The mouse play pictures: a pitch with the player, the cursor's rings and
# a label per page.
mkdir -p option
for i in 1 2 3 4; do
  convert -size 240x180 xc:'#2f7a3a' -stroke '#e0f0e0' -fill none \
    -draw "rectangle 6,6 233,173" -draw "line 120,6 120,173" -draw "circle 120,90 120,60" \
    -fill '#ffd040' -stroke none -draw "circle 80,110 80,102" \
    -fill none -stroke '#ffffff' -draw "circle 80,110 80,80" -draw "circle 80,110 80,50" \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 16 -annotate +12+28 "$i / 4" \
    -type TrueColor "BMP3:option/image_$i.tga.bmp"
done
# Wide buttons: normal, hovered, pressed, disabled.
box sample/btw_normal.bmp 120 24 '#2d4f86' '#9cc2ff'
box sample/btw_over.bmp 120 24 '#3d6fc0' '#ffffff'
box sample/btw_pressed.bmp 120 24 '#1a2f52' '#9cc2ff'
box sample/btw_disabled.bmp 120 24 '#505050' '#808080'
# The popups' 90-pixel buttons, in the wide buttons' looks.
box sample/btm_normal.bmp 90 24 '#2d4f86' '#9cc2ff'
box sample/btm_over.bmp 90 24 '#3d6fc0' '#ffffff'
box sample/btm_pressed.bmp 90 24 '#1a2f52' '#9cc2ff'
box sample/btm_disabled.bmp 90 24 '#505050' '#808080'
# The make-room dialog: the form with white fields under its edits, the
# invitation panel and the button row.
box sample/makeroom.bmp 400 250 '#1c2433' '#9cc2ff'
field sample/makeroom.bmp 94 40 288 24
field sample/makeroom.bmp 94 70 154 24
box sample/makeroom_panel.bmp 400 330 '#16202c' '#9cc2ff'
# The invitation panel's column header and its candidate rows (tall enough
# for a 48-pixel badge).
box sample/invite_head.bmp 368 18 '#243656' '#6080b0'
box sample/invite_row.bmp 336 50 '#18243a' '#304060'
# The multi-play lobby's room list: its rows (off, hovered, selected;
# light, under the dark text of rooms that no operator opened), its buttons
# and its filter, each at its control's size.
box sample/roomrow_off.bmp 608 30 '#d8e0ec' '#6080b0'
box sample/roomrow_over.bmp 608 30 '#eef4ff' '#3d6fc0'
box sample/roomrow_on.bmp 608 30 '#c8e8a0' '#406020'
box sample/roomlist_bt_normal.bmp 96 28 '#2d4f86' '#9cc2ff'
box sample/roomlist_bt_over.bmp 96 28 '#3d6fc0' '#ffffff'
box sample/roomlist_bt_pressed.bmp 96 28 '#1a2f52' '#9cc2ff'
box sample/roomlist_bt_disabled.bmp 96 28 '#505050' '#808080'
box sample/roomlist_combo.bmp 136 20 '#0e1420' '#6080b0'
box sample/makeroom_row.bmp 400 40 '#1c2433' '#9cc2ff'
# The make-team screen: its frame, the rating board and the player view.
box sample/maketeam_frame.bmp 984 560 '#141c28' '#9cc2ff'
box sample/maketeam_board.bmp 300 200 '#1c2433' '#9cc2ff'
box sample/maketeam_view.bmp 300 360 '#203040' '#9cc2ff'
# The collect-word event dialog: its frame, the tile row, a tile and the
# count's plate.
box sample/collectword.bmp 400 300 '#1c2433' '#9cc2ff'
box sample/collectword_row0.bmp 360 72 '#141c28' '#607090'
box sample/collectword_row1.bmp 360 72 '#1c2838' '#7080a0'
box sample/collectword_row2.bmp 360 72 '#24303c' '#8090b0'
box sample/collectword_tile0.bmp 34 36 '#2a3444' '#9cc2ff'
box sample/collectword_tile1.bmp 34 36 '#34304a' '#c0a0ff'
box sample/collectword_tile2.bmp 34 36 '#2c3a30' '#a0e0a0'
box sample/collectword_count.bmp 24 18 '#304060' '#9cc2ff'
# The LP envelope dialog: its frame with a white field under the amount.
box sample/lp_envelope.bmp 360 300 '#1c2433' '#9cc2ff'
field sample/lp_envelope.bmp 110 146 154 24
# Result screen: the formation board's pitch and its best-player marker.
box sample/result_pitch.bmp 300 330 '#1f5a2a' '#d0f0d0'
star sample/result_best.bmp 14 14 '#ffd040' '#1f5a2a'
# The formation field: the pitch drawn sideways, the own goal on the left.
convert -size 540x363 xc:'#2f7a3a' -stroke '#e0f0e0' -fill none \
  -draw "rectangle 2,2 537,360" -draw "line 270,2 270,360" -draw "circle 270,181 270,136" \
  -draw "rectangle 2,91 72,271" -draw "rectangle 467,91 537,271" \
  -draw "rectangle 2,146 22,216" -draw "rectangle 517,146 537,216" \
  -type TrueColor "BMP3:sample/formation_pitch.bmp"
# The formation board's line icons: goalkeeper, defence, midfield, attack.
box result/icon_g.tga.bmp 16 16 '#c08020' '#ffffff' 'G'
box result/icon_d.tga.bmp 16 16 '#2060c0' '#ffffff' 'D'
box result/icon_m.tga.bmp 16 16 '#20a040' '#ffffff' 'M'
box result/icon_s.tga.bmp 16 16 '#c02020' '#ffffff' 'S'
# The team record's event icons (goal, yellow and red card, substitution,
# the fourth kind) and the home-and-away marks.
box result/event_goal.bmp 16 16 '#ffffff' '#202020' 'o'
box result/event_yellow.bmp 12 16 '#f0d020' '#806000'
box result/event_red.bmp 12 16 '#e02020' '#800000'
box result/event_sub.bmp 16 16 '#208040' '#ffffff' 's'
box result/event_other.bmp 16 16 '#606060' '#ffffff' '+'
box result/home.tga.bmp 40 16 '#2060c0' '#ffffff' '홈'
box result/away.tga.bmp 40 16 '#c06020' '#ffffff' '원정'
# The league victory popup's frame.
box result/victory_frame.bmp 420 330 '#1c2438' '#d0a030'
# The formation board's pitch, its share arrows' bar and marker.
box sample/result_board.bmp 440 270 '#1f5a2a' '#d0f0d0'
box sample/result_arrow.bmp 8 14 '#ffd040' '#101820'
box sample/result_share.bmp 40 14 '#203040' '#9cc2ff'
# The ultimate match dialogs' frames and the trade screen's panels.
box sample/ultimate_frame.bmp 520 300 '#e8ecf4' '#2d4f86'
box sample/ultimate_result.bmp 360 200 '#e8ecf4' '#2d4f86'
box sample/trade_info.bmp 230 260 '#18284a' '#9cc2ff'
box sample/trade_list.bmp 170 300 '#101c30' '#406090'
# The attribute graph's frame with its pentagon at 100 and 50 (a 150 x 150
# graph at (40, 36)) and the axis names' places below.
convert -size 230x230 xc:'#18284a' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 229,229' \
  -stroke '#51688c' -draw 'polygon 115,36 186,88 159,172 71,172 44,88' \
  -draw 'polygon 115,73 151,99 137,141 93,141 79,99' \
  -draw 'line 115,111 115,36' -draw 'line 115,111 186,88' -draw 'line 115,111 159,172' \
  -draw 'line 115,111 71,172' -draw 'line 115,111 44,88' -type TrueColor BMP3:sample/trade_graph.bmp
# The formation mini pitch (sideways, own goal on the left) and its
# markers by line: normal, highlight ring, small.
convert -size 150x104 xc:'#1f5a2a' -fill none -stroke '#d0f0d0' -draw 'rectangle 1,1 148,102' \
  -draw 'line 75,1 75,102' -draw 'circle 75,52 75,66' -draw 'rectangle 1,30 18,74' \
  -draw 'rectangle 131,30 148,74' -type TrueColor BMP3:sample/trade_pitch.bmp
for line in g:#f0c020 d:#2060c0 m:#20a040 s:#c02020; do
  l=${line%%:*}; c=${line#*:}
  box "teammanagement/_playericon_$l.tga.bmp" 8 8 "$c" '#ffffff'
  convert -size 14x14 xc:'#ffff40' -fill "$c" -stroke '#ffffff' -draw 'rectangle 3,3 10,10' \
    -type TrueColor "BMP3:teammanagement/_playericon_${l}1.tga.bmp"
  box "teammanagement/_playericon_${l}2.tga.bmp" 5 5 "$c" "$c"
done
# The manager information panel's backgrounds: without and with the club
# mark's place.
box career_lobby/new/_information_bg2.tga.bmp 300 280 '#162238' '#6080b0'
box career_lobby/new/_information_bg4.tga.bmp 300 280 '#1a2a40' '#9cc2ff'
# The information box's nine-patch frame: 6-pixel columns, 6-pixel top and
# bottom rows and 18-pixel text rows; the title's light set and the body's
# dark text rows. The first text row's right piece carries a notch.
edge() {  # edge <file> <w> <h> <fill> <sides: l r t b> [notch]
  local w=$2 h=$3 args=(-size "$2x$3" xc:"$4" -stroke '#8a6a3a' -fill none)
  case $5 in *l*) args+=(-draw "line 0,0 0,$((h - 1))") ;; esac
  case $5 in *r*) args+=(-draw "line $((w - 1)),0 $((w - 1)),$((h - 1))") ;; esac
  case $5 in *t*) args+=(-draw "line 0,0 $((w - 1)),0") ;; esac
  case $5 in *b*) args+=(-draw "line 0,$((h - 1)) $((w - 1)),$((h - 1))") ;; esac
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill '#c04020' -draw "rectangle $((w - 4)),4 $((w - 2)),7")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
edge common/info_bg_left1.tga.bmp 6 6 '#f4ecd8' lt
edge common/info_bg_middle1.tga.bmp 6 6 '#f4ecd8' t
edge common/info_bg_right1.tga.bmp 6 6 '#f4ecd8' rt
edge common/info_bg_left2.tga.bmp 6 18 '#f4ecd8' l
edge common/info_bg_middle2.tga.bmp 6 18 '#f4ecd8' -
edge common/info_bg_right2.tga.bmp 6 18 '#f4ecd8' r notch
edge common/info_bg_right2_1.tga.bmp 6 18 '#f4ecd8' r
edge common/info_bg_left3.tga.bmp 6 6 '#e0d4b8' lb
edge common/info_bg_middle3.tga.bmp 6 6 '#e0d4b8' b
edge common/info_bg_right3.tga.bmp 6 6 '#e0d4b8' rb
edge common/info_bg_left2_dark.tga.bmp 6 18 '#283040' l
edge common/info_bg_middle2_dark.tga.bmp 6 18 '#283040' -
edge common/info_bg_right2_dark.tga.bmp 6 18 '#283040' r notch
edge common/info_bg_right2_1_dark.tga.bmp 6 18 '#283040' r
# The result screen's gift boxes: closed, opening and uncovering looks, the
# uncovered card's frames by price grade and the boxes' small buttons.
box result/gift_box.bmp 48 40 '#8a2f2f' '#ffd24a' '선물'
box result/gift_open.bmp 48 40 '#b04a2a' '#ffffff' '열림'
box result/gift_light.bmp 48 40 '#f0e0a0' '#ffffff'
# The event boxes' four themes.
box result/gift_event0.bmp 48 40 '#2f6f3a' '#b8ffb0' '이벤트'
box result/gift_event1.bmp 48 40 '#2a4f9a' '#ffe27a' '이벤트'
box result/gift_event2.bmp 48 40 '#7a2f8a' '#ffd0ff' '이벤트'
box result/gift_event3.bmp 48 40 '#8a5a1f' '#ffffff' '이벤트'
# The letter event's letters 11 to 19: the event word's six in their
# colours, then three with no letter.
box result/letter11.bmp 48 48 '#202020' '#666666' 'H'
box result/letter12.bmp 48 48 '#202020' '#4d7cce' 'A'
box result/letter13.bmp 48 48 '#202020' '#038e00' 'L'
box result/letter14.bmp 48 48 '#202020' '#dd2217' 'V'
box result/letter15.bmp 48 48 '#202020' '#890086' 'I'
box result/letter16.bmp 48 48 '#202020' '#ee6100' 'K'
box result/letter17.bmp 48 48 '#202020' '#808080'
box result/letter18.bmp 48 48 '#202020' '#808080'
box result/letter19.bmp 48 48 '#202020' '#808080'
# A refused box's still picture per look: the gift box and the event
# themes' boxes (theme 3's is named without an extension, which no picture
# of the packs carries: that box shows nothing).
box result/_gift01.tga.bmp 48 40 '#8a2f2f' '#ffd24a' '선물'
box result/box1.tga.bmp 48 40 '#2f6f3a' '#b8ffb0' '상자'
box result/chelsea/chelseabox1.tga.bmp 48 40 '#2a4f9a' '#ffe27a' '상자'
box result/mancity/mancitybox01.tga.bmp 48 40 '#7a2f8a' '#ffd0ff' '상자'
# The co-op result's room user buttons: plain (dark caption), lit for a
# user the run lists, and hovered.
box result/_id_bg2.tga.bmp 130 24 '#c8c8c8' '#808080'
box result/_id_bg2_c.tga.bmp 130 24 '#2d6fc0' '#9cc2ff'
box result/_id_bg2_r.tga.bmp 130 24 '#3d8fe0' '#ffffff'
# The tickets an event box holds, one picture per theme.
for theme in 0:#2f6f3a:#b8ffb0 1:#2a4f9a:#ffe27a 2:#7a2f8a:#ffd0ff 3:#8a5a1f:#ffffff; do
  IFS=: read -r n fill ink <<<"$theme"
  convert -size 26x40 xc:'#1c2430' -fill "$fill" -stroke "$ink" -draw "roundrectangle 1,4 24,35 4,4" \
    -stroke none -fill "$ink" -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 'TK' \
    -type TrueColor "BMP3:result/ticket$n.bmp"
done
for grade in blue:#2d5fbf green:#2f8f3f orange:#d07a20 purple:#7a3fb0 red:#b02a2a; do
  box "result/grade_${grade%%:*}1_gradation.tga.bmp" 160 62 '#1c2430' "${grade#*:}"
done
box result/box_bt_normal.bmp 48 20 '#2d4f86' '#9cc2ff'
box result/box_bt_over.bmp 48 20 '#3d6fc0' '#ffffff'
box result/box_bt_pressed.bmp 48 20 '#1a2f52' '#9cc2ff'
box result/box_bt_disabled.bmp 48 20 '#505050' '#808080'
# The formation field's cards: the round markers by line (normal and
# pressed), a deck member's, the management mode's and a trainee's; the
# captain's badge; the status strip and its icons (yellow and red cards,
# exhaustion, injury), the condition's five looks, the contract, unspent
# points and rental marks.
mkdir -p teammanagement/new
for line in g:#c09010 d:#2050a0 m:#208040 s:#a02020; do
  l=${line%%:*}; c=${line#*:}
  box "teammanagement/new/playericon1_$l.tga.bmp" 28 20 "$c" '#ffffff'
  box "teammanagement/new/playericon1_${l}_r.tga.bmp" 28 20 "$c" '#ffff60'
done
box teammanagement/new/playericon1_deck.tga.bmp 28 20 '#606060' '#ffffff'
box teammanagement/new/playericon1_deck_r.tga.bmp 28 20 '#606060' '#ffff60'
box teammanagement/new/playericon2.tga.bmp 28 20 '#304060' '#ffffff'
box teammanagement/new/playericon2_r.tga.bmp 28 20 '#304060' '#ffff60'
box teammanagement/new/playericon2_deck.tga.bmp 28 20 '#505050' '#ffffff'
box teammanagement/new/playericon2_deck_r.tga.bmp 28 20 '#505050' '#ffff60'
box teammanagement/new/playericon1_training.tga.bmp 28 20 '#806020' '#ffffff'
box teammanagement/new/playericon1_training_r.tga.bmp 28 20 '#806020' '#ffff60'
box teammanagement/new/captain1.tga.bmp 12 12 '#f0c020' '#000000' 'C'
box sample/fm_strip.bmp 34 14 '#101820' '#405070'
# The formation screen's hint strip, behind its text.
box sample/fm_guide.bmp 540 28 '#142034' '#c8b450'
box sample/fm_yellow.bmp 8 10 '#f0e020' '#f0e020'
box sample/fm_red.bmp 8 10 '#e02020' '#e02020'
box sample/fm_fatigue.bmp 10 10 '#808080' '#ffffff' 'z'
box sample/fm_injury.bmp 10 10 '#ffffff' '#e02020' '+'
for s in 0:#c02020 1:#e08020 2:#e0e020 3:#80d040 4:#20c040; do
  box "sample/fm_cond${s%%:*}.bmp" 10 10 "${s#*:}" '#ffffff'
done
box sample/fm_contract.bmp 10 10 '#e080c0' '#ffffff'
box sample/fm_points.bmp 10 10 '#20a0e0' '#ffffff' '+'
box sample/fm_rent.bmp 12 12 '#8040c0' '#ffffff' 'R'
# The formation screen's substitute and reserve lists: their light panel,
# a row's highlight for a good fit and the training mark.
box sample/fm_listbg.bmp 200 212 '#e4eaf0' '#8090a0'
box sample/fm_rowhl.bmp 200 40 '#fff4b0' '#d0b040'
box sample/fm_train.bmp 10 10 '#806020' '#ffffff' 't'
# The player panels: the empty panel's face place, the captain and buff
# marks, and the light panels the lists and the two player panels stand on,
# drawn into the screen's background.
box sample/fm_panelface.bmp 54 72 '#c8d0d8' '#8090a0' '?'
box sample/fm_captain.bmp 16 16 '#f0c020' '#604000' 'C'
box sample/fm_buff.bmp 16 16 '#c04080' '#ffffff' 'B'
# The help marks that carry the stored sets' and spare tactics' tooltips.
box sample/fm_help.bmp 20 20 '#2d4f86' '#9cc2ff' '?'
# The manage pane's skill slots: an empty slot and the lock of a closed one.
box sample/fm_skillslot.bmp 40 40 '#1c2c48' '#6080b0'
box sample/fm_skilllock.bmp 16 16 '#604020' '#ffffff' 'L'
# The full screens' backgrounds (the trade screen's, the formation screen's and the match
# simulation's), each of its screen's size: the controls draw pictures at
# their own size.
convert -size 1024x708 gradient:'#14203a-#0a1020' -type TrueColor BMP3:sample/screen_bg.bmp
convert -size 1024x618 gradient:'#14203a-#0a1020' \
  sample/fm_listbg.bmp -geometry +600+70 -composite sample/fm_listbg.bmp -geometry +810+70 -composite \
  -fill '#e4eaf0' -stroke '#8090a0' -draw 'rectangle 8,518 272,609' -draw 'rectangle 277,518 541,609' \
  -type TrueColor BMP3:sample/formation_bg.bmp
convert -size 800x600 gradient:'#14203a-#0a1020' -type TrueColor BMP3:sample/sim_bg.bmp
# A tall button for two-line captions: normal, hovered, pressed, disabled.
box sample/bth_normal.bmp 64 40 '#2d4f86' '#9cc2ff'
box sample/bth_over.bmp 64 40 '#3d6fc0' '#ffffff'
box sample/bth_pressed.bmp 64 40 '#1a2f52' '#9cc2ff'
box sample/bth_disabled.bmp 64 40 '#505050' '#808080'
# The formation screen's player-management menu: its strip and its three
# group buttons (cards, care, management), plain and hovered.
box sample/fm_menubg.bmp 84 28 '#101820' '#9cc2ff'
box sample/fm_menu1.bmp 24 22 '#2d4f86' '#9cc2ff' 'C'
box sample/fm_menu1_r.bmp 24 22 '#3d6fc0' '#ffffff' 'C'
box sample/fm_menu2.bmp 24 22 '#2d8650' '#9cffc2' '+'
box sample/fm_menu2_r.bmp 24 22 '#3dc070' '#ffffff' '+'
box sample/fm_menu3.bmp 24 22 '#86502d' '#ffc29c' 'M'
box sample/fm_menu3_r.bmp 24 22 '#c0703d' '#ffffff' 'M'
# The level-up reward popup: its frame (the top level's second look) and
# the item slots.
box sample/levelreward_frame.bmp 420 340 '#18284a' '#9cc2ff'
box sample/levelreward_top.bmp 420 340 '#3a2a10' '#ffd040'
box sample/levelreward_slot.bmp 86 86 '#101c30' '#ffd040'
# The shop's purchase dialog: its panes' frames (the description's second
# look in the view mode) and the option rows.
box sample/shopdlg_info.bmp 420 120 '#18284a' '#9cc2ff'
box sample/shopdlg_price.bmp 420 150 '#101c30' '#406090'
box sample/shopdlg_desc.bmp 420 120 '#101c30' '#406090'
box sample/shopdlg_desc2.bmp 420 120 '#18284a' '#406090'
box sample/shopdlg_ad.bmp 420 100 '#101c30' '#406090'
box sample/shopdlg_tail.bmp 420 44 '#18284a' '#9cc2ff'
box sample/shopdlg_row_off.bmp 250 20 '#18243a' '#304060'
box sample/shopdlg_row_on.bmp 250 20 '#406020' '#a0e060'
# The training report: a chosen or pressed row's background by the
# player's position line (goalkeeper 3, defence 2, midfield 4, attack 1),
# the line marks of the other looks, and the list's scroll thumb.
box training/list_c_1.tga.bmp 608 30 '#f4d4d4' '#c04040'
box training/list_c_2.tga.bmp 608 30 '#d4e2f8' '#3060b0'
box training/list_c_3.tga.bmp 608 30 '#f4ecc8' '#a08020'
box training/list_c_4.tga.bmp 608 30 '#d4f0d8' '#30a050'
box sample/trline_0.bmp 16 16 '#c0a020' '#ffffff' 'G'
box sample/trline_1.bmp 16 16 '#2060c0' '#ffffff' 'D'
box sample/trline_2.bmp 16 16 '#20a040' '#ffffff' 'M'
box sample/trline_3.bmp 16 16 '#c03030' '#ffffff' 'F'
box sample/sb_thumb.bmp 14 24 '#6080b0' '#9cc2ff'
box sample/trreport_bg.bmp 700 450 '#141c2a' '#9cc2ff'
# The club-league-tour panel of a club league tour room.
box sample/clubtour_bg.bmp 434 46 '#141c2a' '#9cc2ff'
# The user information comparison page: the popup's frame with both sides'
# mini pitches (under their position lists) and the pentagon's web (under
# its polygons, centre 600,440, radius 60).
convert -size 700x540 xc:'#141c2a' -fill none -stroke '#9cc2ff' -draw 'rectangle 0,0 699,539' \
  sample/trade_pitch.bmp -geometry +196+116 -composite sample/trade_pitch.bmp -geometry +536+116 -composite \
  -stroke '#51688c' -draw 'polygon 600,380 657,421 635,488 565,488 543,421' \
  -draw 'polygon 600,410 628,431 618,464 582,464 572,431' \
  -draw 'line 600,440 600,380' -draw 'line 600,440 657,421' -draw 'line 600,440 635,488' \
  -draw 'line 600,440 565,488' -draw 'line 600,440 543,421' -type TrueColor BMP3:sample/userinfo_compare_bg.bmp
# The comparison page's squad rows (light, so that a row's dark grey
# position text reads; white on the chosen row): off, hovered, chosen.
box sample/uicmp_row_off.bmp 176 18 '#d8e0ec' '#8090b0'
box sample/uicmp_row_over.bmp 176 18 '#eef2f8' '#6080b0'
box sample/uicmp_row_on.bmp 176 18 '#3d6fc0' '#ffffff'
# The result screen's beginner-bonus badge: a green plate with its label
# (the PC-room and premium badges take pictures of their own).
convert -size 72x24 xc:'#2f7d3a' -fill none -stroke '#c8f0c0' -draw "rectangle 0,0 71,23" \
  -stroke none -fill white -font /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf -pointsize 11 \
  -gravity center -annotate +0+0 '초보자 보너스' -type TrueColor "BMP3:sample/bonus_beginner.bmp"
# The opponent's rows in the room's team management, light like the own
# list's panel so that their dark texts read: off, hovered, chosen.
box sample/tmyrow_off.bmp 450 22 '#cdd5e3' '#b4bfd2'
box sample/tmyrow_over.bmp 450 22 '#e2e8f2' '#8fa3c4'
box sample/tmyrow_on.bmp 450 22 '#aec4ea' '#5a7fc0'
# User information, the basic tab's frame (taller for the curtain's lower
# button at y 565) and the card view's rows, light so that the dark texts
# read: off, hovered, chosen.
box sample/userinfo_basic_bg.bmp 700 600 '#141c2a' '#9cc2ff'
box sample/userinfo_wide_bg.bmp 1020 648 '#141c2a' '#9cc2ff'
box sample/uicard_bg.bmp 680 470 '#1c2638' '#3a4a66'
box sample/uicard_row_off.bmp 420 20 '#d8e0ec' '#8090b0'
box sample/uicard_row_over.bmp 420 20 '#eef2f8' '#6080b0'
box sample/uicard_row_on.bmp 420 20 '#aec4ea' '#5a7fc0'
# The channel popup's background, its own size (the shared panel picture
# is drawn at its own 120 x 80).
box sample/channel_panel.bmp 460 330 '#16202c' '#9cc2ff'
# The floating chat window's background, its own size.
box sample/chat_window.bmp 640 320 '#16202c' '#9cc2ff'
# The lobby chat's target drop-down, its own width (the shared list
# picture, 200 wide, covered the start of the input line).
box sample/chat_combo.bmp 88 20 '#0e1420' '#6080b0'
# The left end of the lobby's button row: a slanted cap in the buttons'
# colours over the lobby's green, with no mark on it (it is no button).
convert -size 40x28 xc:'#2e8839' -fill '#1f3f6e' -stroke '#9cc2ff' -draw "polygon 39,0 31,0 23,27 39,27" \
  -type TrueColor "BMP3:lobby/row_end.bmp"
