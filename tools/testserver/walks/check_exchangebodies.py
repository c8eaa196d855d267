#!/usr/bin/python3
"""Decodes the player exchange walk's requests as the test server got them.

The walk's output holds one line per request ("[testserver] [dreamteam]
body 71: HEX" for the dream-team confirmation, "[testserver] [mainbar] body
89: HEX" for the item uses). Each body is decoded with struct alone,
sharing nothing with the client's writers or the server's readers, and
checked against what the walk did:
  71  {u8 count, u8 position changes, count x (u32 joining, u32 leaving)},
      the swaps from the last made: the walk's one swap, 1043 in for 1029,
      with no position change;
  89  {u8 7, u32 code, u32 count} and, for the player transfer item 440500,
      {u32 own manager, u32 receiving manager, u32 player}: the walk moves
      1043 to manager 900001; for the card transfer item 440400 {u32 own
      manager, u32 receiving manager, u64 card serial}: card 51001 to
      900001.

Usage: check_exchangebodies.py OUTPUT_FILE
"""
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[(dreamteam|mainbar)\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_exchangebodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 71:
        count, changes = b.take("<BB")
        out = {"changes": changes, "swaps": [b.take("<II") for _ in range(count)]}
    elif id_ == 89:
        kind, code, count = b.take("<BII")
        out = {"kind": kind, "code": code, "count": count}
        if code == 440500:
            out["move"] = b.take("<III")
        elif code == 440400:
            out["card"] = b.take("<IIQ")
    elif id_ == 133:
        out = {"code": b.take("<I")}
    else:
        fail(f"unexpected message {id_}")
    b.end(id_)
    return out


if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: check_exchangebodies.py OUTPUT_FILE")
    bodies = [(i, decode(i, d)) for i, d in logged_bodies(sys.argv[1], LINE)]
    dream = [d for i, d in bodies if i == 71]
    if dream != [{"changes": 0, "swaps": [(1043, 1029)]}]:
        fail(f"dream-team confirmations (71) {dream}")
    moves = [d["move"] for i, d in bodies if i == 89 and "move" in d]
    if len(moves) != 1 or moves[0][1:] != (900001, 1043):
        fail(f"player transfers (89/7 of 440500) {moves}")
    cards = [d["card"] for i, d in bodies if i == 89 and "card" in d]
    # Card 51001 of serial word 1: the u64 holds the id in its low half.
    if len(cards) != 1 or cards[0][1:] != (900001, (1 << 32) | 51001) or cards[0][0] == 900001:
        fail(f"card transfers (89/7 of 440400) {cards}")
    print(f"check_exchangebodies: 71 {dream[0]['swaps']} with {dream[0]['changes']} position changes; "
          f"89/7 440500 moves player {moves[0][2]} from manager {moves[0][0]} to {moves[0][1]}; "
          f"89/7 440400 moves card {cards[0][2] & 0xFFFFFFFF} from manager {cards[0][0]} to {cards[0][1]}")
