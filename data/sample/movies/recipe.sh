#!/usr/bin/env bash
# The sample region's intro movie: one second of a test picture and a
# tone, 640 x 480, MPEG-1 video with MPEG audio in an MPEG program stream,
# made with ffmpeg into the folder given (the program's folder).
#   recipe.sh <output folder>
set -euo pipefail
out=$1
mkdir -p "$out"
ffmpeg -nostdin -v error -y \
  -f lavfi -i testsrc=size=640x480:rate=25:duration=1 \
  -f lavfi -i sine=frequency=440:duration=1:sample_rate=44100 \
  -c:v mpeg1video -b:v 2M -c:a mp2 -b:a 128k -f mpeg "$out/logoTL.mpg.part"
mv "$out/logoTL.mpg.part" "$out/logoTL.mpg"
