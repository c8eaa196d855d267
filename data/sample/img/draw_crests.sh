#!/usr/bin/env bash
# Draws the crests of the sample leagues' teams (leagueteam.db; the
# champions league's 32 clubs of its draw among them), as the
# crest lookup reads them under "newcrest\t<team>.tga" (small, 20 x 20) and
# "newcrest\t<team>b.tga" (large, 40 x 40): a shield halved in the team's
# two colours with a light rim, 24-bit BMPs stored in the packs under their
# ".tga" names. Teams without a drawing keep an empty crest.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p newcrest
# team, left colour, right colour
while read -r team left right; do
  for size in 20 40; do
    s=$((size - 1)); h=$((size / 2)); m=$((size * 3 / 5))
    shield="polygon 1,1 $s,1 $s,$m $h,$s 1,$m"
    name=t$team; [ "$size" = 40 ] && name=t${team}b
    convert -size ${size}x${size} xc:'#101820' \
      -fill "$left" -stroke none -draw "$shield" \
      -fill "$right" -draw "polygon $h,1 $s,1 $s,$m $h,$s" \
      -fill none -stroke '#f0f0f0' -strokewidth 1 -draw "$shield" \
      -type TrueColor "BMP3:newcrest/$name.tga.bmp"
  done
done <<'TEAMS'
10 #c02020 #f0f0f0
11 #2050c0 #f0d020
20 #f08020 #202020
21 #2090d0 #f0f0f0
30 #f0f0f0 #8040a0
31 #d02040 #2040a0
111738 #c02020 #2090d0
605 #2050c0 #f0f0f0
112091 #f08020 #2050c0
112099 #2090d0 #d0b020
111674 #20a040 #c04080
112090 #8040a0 #20a040
112094 #d0b020 #a06020
112100 #202020 #f08020
607 #f0f0f0 #202020
112095 #a06020 #c02020
111836 #40c0c0 #8040a0
101142 #c04080 #40c0c0
112096 #c02020 #2090d0
112024 #2050c0 #f0f0f0
112098 #f08020 #2050c0
111727 #2090d0 #d0b020
112092 #20a040 #c04080
111398 #8040a0 #20a040
1473 #d0b020 #a06020
111768 #202020 #f08020
112093 #f0f0f0 #202020
111724 #a06020 #c02020
982 #40c0c0 #8040a0
112088 #c04080 #40c0c0
101147 #c02020 #2090d0
983 #2050c0 #f0f0f0
110955 #f08020 #2050c0
111638 #2090d0 #d0b020
111730 #20a040 #c04080
1474 #8040a0 #20a040
111774 #d0b020 #a06020
111396 #202020 #f08020
TEAMS
