#!/usr/bin/python3
"""Decodes the question card screens' requests as the test server got them.

The main job's output holds one line per request ("[testserver] [card]
body ID: HEX"): the national-team card's open (184: u8 sub-code 6, u32
team), the chosen-list requests (199: u8 card type, u8 sub-code, u32
player for sub-codes 0 and 1), the W black card's open (182 {1, 1}) and
the bingo requests (201, 203: the bingo card record; 204: the record and
a u32 player). Each body is decoded with struct alone, sharing nothing
with the client's writers or the server's readers, and the walk's
requests are checked: one national-team open of league 78's first team
(20); the black card's list asked, player 1043 added and removed; the
legendary card's list asked and reset; the second bingo card completed.

Usage: check_questioncardbodies.py OUTPUT_FILE
       check_questioncardbodies.py --bodies FILE   (each body decoded, one a line)
"""
import re
import struct
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[card\] body (\d+): ([0-9a-f]+|-)$")
# The bingo card record: u8 marker, u32 formation, eleven u32 players,
# eleven u32 cell values, u32 completed, u8 closed.
BINGO = "<BI11I11IIB"
assert struct.calcsize(BINGO) == 98


def fail(why):
    raise SystemExit("check_questioncardbodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 184:
        sub, team = b.take("<BI")
        out = {"sub": sub, "team": team}
    elif id_ == 182:
        out = {"kind": b.take("<B"), "index": b.take("<B")}
    elif id_ == 199:
        type_, sub = b.take("<BB")
        out = {"type": type_, "sub": sub}
        if sub in (0, 1):
            out["player"] = b.take("<I")
    elif id_ in (201, 203, 204):
        f = b.take(BINGO)
        out = {"marker": f[0], "formation": f[1], "players": list(f[2:13]), "completed": f[24], "closed": f[25]}
        if id_ == 204:
            out["player"] = b.take("<I")
    else:
        return None
    b.end(id_)
    return out


def main(path):
    bodies = [(i, decode(i, d)) for i, d in logged_bodies(path, LINE)]
    national = [d for i, d in bodies if i == 184]
    if national != [{"sub": 6, "team": 20}]:
        fail(f"the national-team card's opens were {national}, one of team 20 wanted")
    lists = [d for i, d in bodies if i == 199]
    want = [{"type": 0, "sub": 2}, {"type": 0, "sub": 0, "player": 1043}, {"type": 0, "sub": 1, "player": 1043},
            {"type": 2, "sub": 2}, {"type": 2, "sub": 3}]
    if lists != want:
        fail(f"the chosen-list requests were {lists}, {want} wanted")
    bingo = [(i, d) for i, d in bodies if i in (201, 203, 204)]
    if len(bingo) != 1 or bingo[0][0] != 203 or bingo[0][1]["marker"] != 1 or bingo[0][1]["formation"] != 1:
        fail(f"the bingo requests were {bingo}, one completion of card 1 wanted")
    if bingo[0][1]["players"] != [0] * 7 + [1041, 1042, 1043, 1044] or bingo[0][1]["completed"] or bingo[0][1]["closed"]:
        fail(f"the completed bingo card was {bingo[0][1]}")
    print(f"check_questioncardbodies: {len(bodies)} bodies: the national-team open of team 20, "
          f"{len(lists)} chosen-list requests, the bingo completion")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--bodies":
        for i, d in logged_bodies(sys.argv[2], LINE):
            print(i, decode(i, d))
    elif len(sys.argv) == 2:
        main(sys.argv[1])
    else:
        raise SystemExit(__doc__)
