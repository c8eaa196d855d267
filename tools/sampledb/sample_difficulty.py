#!/usr/bin/env python3
"""Writes the sample static data's difficulty table (data/sample/db/difficulty.db).

The client's match set-up copies a row's 210 values over the engine's
difficulty settings at every match, so whatever this file holds is what every
client match plays. The sample has no tuned table of its own: each row holds
the engine's built-in block (kDifficulty in engine/interface/parmatch.cpp, read
from there so the two cannot drift), which is what the match driver and
tools/matchstats play with no static data loaded. A row is a room
difficulty; its id is the engine level the match is played at (0 the easiest
to 4 the hardest), so room difficulty N plays level N and a room difficulty
past the last row, or the set-up's row for a match between two humans, reads
the last row, the top level.

A record: column 1 the row number (the loader skips it), column 2 the id,
then the 42 arrays of five levels in the block's order, array by array.
UTF-8 with its mark and CRLF line ends, as the other .db files.

  tools/sampledb/sample_difficulty.py > data/sample/db/difficulty.db
"""
import pathlib
import re
import sys

LEVELS = 5
ARRAYS = 42

source = pathlib.Path(__file__).resolve().parents[2] / "engine/interface/parmatch.cpp"
text = source.read_text()
body = re.search(r"kDifficulty\[42\]\[5\]\s*=\s*\{(.*?)\};", text, re.S).group(1)
values = [int(v) for v in re.findall(r"-?\d+", body)]
if len(values) != ARRAYS * LEVELS:
    sys.exit(f"{source}: kDifficulty holds {len(values)} values, not {ARRAYS * LEVELS}")

out = sys.stdout.buffer
out.write(b"\xef\xbb\xbf")
for level in range(LEVELS):
    out.write(("|".join(str(v) for v in [level, level] + values) + "\r\n").encode())
