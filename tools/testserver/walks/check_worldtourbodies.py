#!/usr/bin/python3
"""Decodes the World Tour lobby's requests as the test server received them.

The main job's output holds one line per request ("[testserver] [worldtour]
ID HEX", "-" for an empty body) for 228 and 230. Each body is decoded here
with struct alone, sharing nothing with the client's packet writer: 228 is
{u32 season} (the reward of that season seen), 230 {u32 7} or {u32 8, u32
level} (a pre-season match). The walk sees the reward of season 4 once;
any 230 it sends is one of the two forms.

Usage: check_worldtourbodies.py OUTPUT_FILE
"""
import re
import struct
import sys

LINE = re.compile(r"\[testserver\] \[worldtour\] (228|230) ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_worldtourbodies: " + why)


def main(path):
    seen = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if not m:
                continue
            id_ = int(m.group(1))
            data = b"" if m.group(2) == "-" else bytes.fromhex(m.group(2))
            if id_ == 228:
                (season,) = struct.unpack("<I", data)
                seen.append(("228", season))
            elif len(data) == 4:
                (sub,) = struct.unpack("<I", data)
                if sub != 7:
                    fail("230 of four bytes is not {7}: %d" % sub)
                seen.append(("230", sub))
            else:
                sub, level = struct.unpack("<II", data)
                if sub != 8 or level > 4:
                    fail("230 is not {8, level 0-4}: %d %d" % (sub, level))
                seen.append(("230", sub, level))
    if [s for s in seen if s[0] == "228"] != [("228", 4)]:
        fail("228 was not sent once with season 4: %r" % seen)
    for s in seen:
        print(*s)


if __name__ == "__main__":
    main(sys.argv[1])
