#!/usr/bin/env bash
# The sample region's intro movie: a two-second title (the game's name
# fading in over a dark pitch-green field with a ball's white line, then
# fading to black) with a soft whistle-like tone, 640 x 480, MPEG-1 video
# with MPEG audio in an MPEG program stream, made with ffmpeg into the
# folder given (the program's folder).
#   recipe.sh <output folder>
set -euo pipefail
out=$1
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$font" ] || font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
ffmpeg -nostdin -v error -y \
  -f lavfi -i "gradients=size=640x480:rate=25:duration=2:c0=0x0b3d1e:c1=0x04140a:x0=320:y0=120:x1=320:y1=480:nb_colors=2:speed=0.00001" \
  -f lavfi -i "sine=frequency=660:duration=2:sample_rate=44100" \
  -filter_complex "[0:v]drawbox=x=120:y=292:w=400:h=3:color=white@0.85:t=fill,\
drawtext=fontfile=$font:text='ONLINE FOOTBALL':fontsize=44:fontcolor=white:x=(w-text_w)/2:y=208,\
drawtext=fontfile=$font:text='MANAGER':fontsize=30:fontcolor=0xd8e8d0:x=(w-text_w)/2:y=306,\
fade=t=in:st=0:d=0.5,fade=t=out:st=1.5:d=0.5,format=yuv420p[v];\
[1:a]volume=0.15,afade=t=in:st=0:d=0.3,afade=t=out:st=1.2:d=0.8[a]" \
  -map "[v]" -map "[a]" \
  -c:v mpeg1video -b:v 2M -c:a mp2 -b:a 128k -f mpeg "$out/logoTL.mpg.part"
mv "$out/logoTL.mpg.part" "$out/logoTL.mpg"
