#!/usr/bin/python3
"""Decodes the squad care requests as the test server got them.

The output of a walk holds one line per request ("[testserver] [squadcare]
body ID: HEX"): the contract renewal (148/13: u8 13, u32 n, n x (u32 player,
u8 0, u8 all-flag), the players from the last taken to the first), the
release (148/17: u8 17, u32 player), the recovery in LP (135: u8 game type,
u8 1, u32 side key, u32 player or 0, u32 team word), the sent-off players'
position change (68/9: u8 kind, u8 1, u8 9, u16 n, n x (u32 player, u8
code, 4 x u16), a 134-byte tactic set, the players in the order of a
31-bucket table keyed by their id) and the loan and card requests (97, 98:
u32 player; 197: u32 card, u32 serial). Each body is decoded with struct
alone, sharing nothing with the client's writers or the server's readers,
and the walk's requests are checked.

Usage: check_squadcarebodies.py main|quickstart OUTPUT_FILE
"""
import re
import sys

from bodyreader import Body

LINE = re.compile(r"\[testserver\] \[squadcare\] body (\d+): ([0-9a-f]+|-)$")
BLOCK = 134
BUCKETS = 31


def fail(why):
    raise SystemExit("check_squadcarebodies: " + why)


def decode(kind, b):
    if kind == 148:
        sub = b.take("<B")
        if sub == 13:
            n = b.take("<I")
            players = [b.take("<IBB") for _ in range(n)]
            return {"sub": 13, "players": players}
        if sub == 17:
            return {"sub": 17, "player": b.take("<I")}
        fail(f"148 with sub-code {sub}")
    if kind == 135:
        game, alone, side, player, team = b.take("<BBIII")
        return {"game": game, "alone": alone, "side": side, "player": player, "team": team}
    if kind == 68:
        game, one, sub, n = b.take("<BBBH")
        if one != 1 or sub != 9:
            fail(f"68 with {one}/{sub}")
        changes = []
        for _ in range(n):
            player, code = b.take("<IB")
            changes.append((player, code, b.take("<4H")))
        if b.left() != BLOCK:
            fail(f"68/9 ends with {b.left()} bytes, not the {BLOCK}-byte tactic set")
        b.at += BLOCK
        return {"game": game, "changes": changes}
    if kind in (97, 98):
        return {"player": b.take("<I")}
    if kind == 197:
        card, serial = b.take("<II")
        return {"card": card, "serial": serial}
    fail(f"a body of message {kind}")


def bodies(path):
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if not m:
                continue
            kind = int(m.group(1))
            data = b"" if m.group(2) == "-" else bytes.fromhex(m.group(2))
            b = Body(data, fail)
            d = decode(kind, b)
            if b.left():
                fail(f"{b.left()} bytes after the body of {kind}: {m.group(2)}")
            d["id"] = kind
            out.append(d)
    return out


def check_main(all_):
    renewals = [d for d in all_ if d["id"] == 148 and d["sub"] == 13]
    if len(renewals) != 1:
        fail(f"{len(renewals)} renewal requests (148/13), one wanted")
    if renewals[0]["players"] != [(1030, 0, 0)]:
        fail(f"the panel's renewal was {renewals[0]['players']}, not player 1030 alone (bytes 0 and 0)")
    print("148/13: player 1030, bytes 0 0")


def check_quickstart(all_):
    edits = [d for d in all_ if d["id"] == 68]
    if len(edits) != 1:
        fail(f"{len(edits)} sent-off changes (68/9), one wanted")
    changes = edits[0]["changes"]
    ids = [c[0] for c in changes]
    if sorted(ids) != sorted(set(ids)) or len(ids) != 2:
        fail(f"the sent-off change moved {ids}, two players wanted")
    off = [c for c in changes if c[0] == 1031]
    if not off or off[0][1] != 33 or off[0][2] != (33, 33, 33, 33):
        fail(f"the sent-off player 1031 did not go to the reserves (33): {changes}")
    taker = [c for c in changes if c[0] != 1031][0]
    if taker[1] > 32:
        fail(f"the reserve {taker[0]} did not take a place in the squad: {taker}")
    buckets = [((i << 5 | i >> 59) & 0xFFFFFFFF) % BUCKETS for i in ids]
    if buckets != sorted(buckets):
        fail(f"the changes are not in the table's bucket order: {ids}")
    renewals = [d for d in all_ if d["id"] == 148 and d["sub"] == 13]
    if not renewals:
        fail("no renewal (148/13)")
    last = renewals[-1]["players"]
    if not last or any(flag != 1 or zero != 0 for _, zero, flag in last):
        fail(f"the contract check's renewal is not one of all (bytes 0 and 1): {last}")
    if 1032 not in [p for p, _, _ in last]:
        fail(f"the contract at one game (1032) was not renewed: {last}")
    print(f"68/9: {changes}")
    print(f"148/13: {last}")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("main", "quickstart"):
        fail("usage: check_squadcarebodies.py main|quickstart OUTPUT_FILE")
    all_ = bodies(sys.argv[2])
    (check_main if sys.argv[1] == "main" else check_quickstart)(all_)
    print(f"{len(all_)} squad care bodies decoded")


if __name__ == "__main__":
    main()
