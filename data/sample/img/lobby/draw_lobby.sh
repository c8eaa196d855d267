#!/usr/bin/env bash
# Draws the lobby's pictures: the green and start-up backgrounds with their
# scrolling player panels, the menu buttons and their shadows, the main bar
# and its buttons, the drop-down menus, the memo box, the message slide and
# the guide's balloons and arrows. 24-bit BMPs (32-bit with alpha where a
# picture lies over the background), stored in the packs under their
# ".tga" names where the client asks for a fixed path.
set -euo pipefail
cd "$(dirname "$0")/.."
box() {  # box <file> <w> <h> <fill> <border> [label [pointsize]]
  local args=(-size "$2x$3" xc:"$4" -fill none -stroke "$5" -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))")
  if [ $# -ge 6 ]; then
    args+=(-stroke none -fill "$5" -font DejaVu-Sans-Bold -pointsize "${7:-12}" -gravity center -annotate +0+0 "$6")
  fi
  convert "${args[@]}" -type TrueColor "BMP3:$1"
}
# A player's silhouette on a transparent ground (32-bit with alpha).
player() {  # player <file> <colour>
  convert -size 120x200 xc:none -fill "$2" -stroke none \
    -draw "circle 60,30 60,10" -draw "roundrectangle 30,52 90,130 12,12" \
    -draw "rectangle 36,128 56,196" -draw "rectangle 64,128 84,196" \
    -channel A -evaluate multiply 0.55 +channel -define bmp:format=bmp4 "BMP:$1"
}
# Backgrounds: the green pitch (skin 0) and the start-up look (skin 12).
convert -size 1024x768 gradient:'#2f8a3a'-'#145a22' -fill none -stroke '#5fb86a' -strokewidth 3 \
  -draw "rectangle 40,110 984,590" -draw "line 512,110 512,590" -draw "circle 512,350 512,430" \
  -draw "rectangle 40,250 160,450" -draw "rectangle 864,250 984,450" \
  -type TrueColor BMP3:common/_bg_green.tga.bmp
convert -size 1024x768 gradient:'#3a3a44'-'#1a1a20' -type TrueColor BMP3:common/_pressanykey_bg.tga.bmp
# The green background's four players are the match's own figures: cut
# from lobby/viewer_scene.png, the engine's lobby viewer drawing the sample
# front-end scene's three players in their kits on a plain ground
# (ob2_engine_bridge_test PlayerViewerDrawing.SampleScenePlayersWearTheirKits
# with OB2_SCREENSHOT_DIR set writes it as viewer_scene.bmp); the fourth is
# the middle one turned about. The ground made transparent, each stands
# in the picture's 120 x 200 on its feet, a little see-through as the
# background's decoration.
figure() {  # figure <file> <third of the render> [flop]
  convert lobby/viewer_scene.png -crop "266x600+$(($2 * 266))+0" +repage -transparent '#404850' -trim +repage \
    ${3:+-flop} -resize x190 -background none -gravity south -extent 120x200 \
    -channel A -evaluate multiply 0.8 +channel -define bmp:format=bmp4 "BMP:$1"
}
figure common/_bg_green_player1.tga.bmp 0
figure common/_bg_green_player2.tga.bmp 1
figure common/_bg_green_player3.tga.bmp 2
figure common/_bg_green_player4.tga.bmp 1 flop
for i in 1 2 3 4; do
  player "common/_bg_grey_player$i.tga.bmp" '#d0d0d8'
done
convert -size 44x6 xc:'#0a2a10' -type TrueColor BMP3:common/_common_shadow1.tga.bmp
convert -size 44x6 xc:'#101014' -type TrueColor BMP3:common/_common_shadow5.tga.bmp
# The menu buttons of the top right: normal and hovered, the row's left end,
# the badges and the currency and announcement frames.
box lobby/menu_btn.bmp 44 28 '#1f3f6e' '#9cc2ff'
box lobby/menu_btn_over.bmp 44 28 '#3d6fc0' '#ffffff'
box lobby/row_end.bmp 40 28 '#1f3f6e' '#9cc2ff' '<'
box lobby/badge.bmp 18 14 '#d02020' '#ffffff' 'N' 9
box lobby/trainee.bmp 16 14 '#f08020' '#ffffff'
box lobby/ann_frame.bmp 440 20 '#102030' '#6080b0'
box lobby/star.bmp 14 14 '#f0c020' '#ffffff' '*' 11
convert -size 460x22 xc:none -fill none -stroke '#6080b0' -draw 'rectangle 0,0 459,21' \
  -define bmp:format=bmp4 BMP:lobby/money_frame.bmp
# The main bar: its frame, its small buttons, the action and move buttons,
# the item slots, the markers and the slide message. The frame is only the
# strip under the full screens (708 to 768); the bar's tooltips, balloons
# and search texts sit above it over whatever the screen shows there.
# The manager's name is written in his name colour (black without a colour
# item), so it sits on a light plate.
convert -size 1024x60 gradient:'#23344e'-'#0c1420' -fill none -stroke '#6080b0' -draw "line 0,0 1023,0" \
  -fill '#64748c' -stroke '#9cc2ff' -draw "rectangle 6,31 112,52" \
  -type TrueColor BMP3:lobby/bar_bg.bmp
box lobby/bar_btn.bmp 52 24 '#2d4f86' '#9cc2ff'
box lobby/bar_btn_over.bmp 52 24 '#3d6fc0' '#ffffff'
box lobby/action.bmp 132 56 '#c05010' '#ffd0a0'
box lobby/action_over.bmp 132 56 '#e06820' '#ffffff'
box lobby/move.bmp 64 26 '#2d4f86' '#9cc2ff'
box lobby/slot.bmp 40 40 '#18243a' '#405a80'
box lobby/slot_over.bmp 40 40 '#243656' '#9cc2ff'
box lobby/marker.bmp 10 10 '#f04040' '#ffffff'
box lobby/tip.bmp 240 60 '#fff8d0' '#806020'
box lobby/slide.bmp 260 64 '#203050' '#9cc2ff'
box lobby/bar_prev.bmp 14 40 '#2d4f86' '#9cc2ff' '<'
box lobby/bar_next.bmp 14 40 '#2d4f86' '#9cc2ff' '>'
box lobby/bar_pager_off.bmp 14 40 '#505050' '#808080'
box worldcup/skin/bt_friends.tga.bmp 52 24 '#2d4f86' '#9cc2ff'
box worldcup/skin/bt_friends_r.tga.bmp 52 24 '#d0a020' '#ffffff'
# The drop-down menus: their grounds and entry buttons.
box common/_playmatch_bg.tga.bmp 113 92 '#142238' '#9cc2ff'
box common/_playmatch_bg6.tga.bmp 113 136 '#142238' '#9cc2ff'
box common/_playmatch_bg10.tga.bmp 113 158 '#142238' '#9cc2ff'
# Each ground has its menu's height (a picture is drawn at its own size):
# four entries, three, two.
box lobby/menu_bg.bmp 113 112 '#142238' '#9cc2ff'
box lobby/menu_bg3.bmp 113 90 '#142238' '#9cc2ff'
box lobby/menu_bg2.bmp 113 68 '#142238' '#9cc2ff'
box lobby/entry.bmp 105 20 '#1f3f6e' '#305080'
box lobby/entry_over.bmp 105 20 '#3d6fc0' '#ffffff'
# The memo box: its frame, the rows and the read and tick marks.
box lobby/memo_bg.bmp 420 400 '#142238' '#9cc2ff'
box lobby/memo_row.bmp 380 22 '#18243a' '#304060'
box lobby/memo_row_over.bmp 380 22 '#243656' '#6080b0'
box lobby/mark_off.bmp 12 12 '#808080' '#404040'
box lobby/mark_on.bmp 12 12 '#40c040' '#ffffff'
# The guide: the faces (three looks side by side), the balloons, the two
# text boxes and the four arrows.
for f in 0 1 2; do
  c=$(echo '#f0c890 #f0a070 #a0c0f0' | cut -d' ' -f$((f + 1)))
  convert -size 64x64 xc:none -fill "$c" -stroke '#303030' -draw "circle 32,32 32,4" \
    -fill '#303030' -draw "circle 22,26 22,22" -draw "circle 42,26 42,22" \
    -draw "arc 18,30 46,50 20,160" -define bmp:format=bmp4 "BMP:lobby/guide_face$f.bmp"
done
box lobby/guide_menu.bmp 330 160 '#fffbe8' '#806020'
box lobby/guide_talk_small.bmp 250 120 '#fffbe8' '#806020'
box lobby/guide_talk_large.bmp 250 90 '#fffbe8' '#806020'
box lobby/guide_btn.bmp 44 20 '#c08020' '#ffffff'
box lobby/guide_row.bmp 240 16 '#fffbe8' '#fffbe8'
box lobby/guide_row_over.bmp 240 16 '#ffe8a0' '#806020'
for d in up right down left; do
  case $d in
    up) poly="12,0 24,16 16,16 16,24 8,24 8,16 0,16" ;;
    right) poly="24,12 8,24 8,16 0,16 0,8 8,8 8,0" ;;
    down) poly="12,24 0,8 8,8 8,0 16,0 16,8 24,8" ;;
    left) poly="0,12 16,0 16,8 24,8 24,16 16,16 16,24" ;;
  esac
  convert -size 25x25 xc:none -fill '#f04020' -stroke '#ffffff' -draw "polygon $poly" \
    -define bmp:format=bmp4 "BMP:lobby/arrow_$d.bmp"
done
box lobby/talk_right.bmp 340 44 '#fffbe8' '#806020'
box lobby/event_menu.bmp 100 52 '#142238' '#9cc2ff'
