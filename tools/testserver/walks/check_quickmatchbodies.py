#!/usr/bin/python3
"""Decodes the quick match's requests as the test server got them.

The walk's output holds one line per request ("[testserver] [quick] body
ID: HEX"): the next-match request (84: u16 day, u16 round, u16 group, u8
kind), the room request (76: u8 mode, u32 address), the local network
report (77: u32 address, u32 port, u8 controller, u32 keys, u8 flag), the
ready reports (58: u8 ready, u32 csn, 3 x u32 set-up, u8, u32, u8 leader
flag, u16 0), the kick takers (68: u8 game type, u8 0, u8 4, five u32
takers, u32 pairs up to a closing 0) and the side acknowledgement (66: u8
1). Each body is decoded with struct alone, sharing nothing with the
client's writers or the server's readers, and the walk's order is checked.

Usage: check_quickmatchbodies.py OUTPUT_FILE
"""
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[quick\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_quickmatchbodies: " + why)


def decode(kind, b):
    if kind == 84:
        return {"day": b.take("<H"), "round": b.take("<H"), "group": b.take("<H"), "kind": b.take("<B")}
    if kind == 76:
        return {"mode": b.take("<B"), "address": b.take("<I")}
    if kind == 77:
        address, port, controller, keys, flag = b.take("<IIBIB")
        return {"port": port, "controller": controller}
    if kind == 58:
        ready, csn, league, team, kit, variant, value, leader, zero = b.take("<BIIIIBIBH")
        if zero != 0:
            fail(f"58 ends with {zero}")
        return {"ready": ready, "csn": csn, "team": team, "leader": leader}
    if kind == 68:
        game, zero, sub = b.take("<BBB")
        if zero != 0 or sub != 4:
            fail(f"68 with {zero}/{sub}")
        takers = b.take("<IIIII")
        pairs = []
        while True:
            player = b.take("<I")
            if player == 0:
                break
            pairs.append((player, b.take("<I")))
        return {"captain": takers[0], "pairs": pairs}
    if kind == 66:
        return {"one": b.take("<B")}
    return None


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    seen = []
    for kind, data in logged_bodies(sys.argv[1], LINE):
        b = Body(data, fail)
        d = decode(kind, b)
        if d is None:
            continue
        b.end(kind)
        seen.append((kind, d))
    order = [k for k, _ in seen if k in (84, 76, 58, 68, 66)]
    want = [84, 76, 58, 68, 58, 66]
    if order[:len(want)] != want:
        fail(f"requests in the order {order}, not {want}")
    first = dict(seen)[84]
    if first["kind"] > 1:
        fail(f"84 of schedule kind {first['kind']}")
    if dict(seen)[76]["mode"] != 1:
        fail("76 not of mode 1")
    readies = [d for k, d in seen if k == 58]
    if any(r["ready"] != 1 or r["leader"] != 0 for r in readies):
        fail(f"ready reports {readies}")
    takers = dict(seen)[68]
    # One marking pair per player on the pitch: the sample side's eleven.
    if len(takers["pairs"]) != 11 or len({p for p, _ in takers["pairs"]}) != 11:
        fail(f"kick takers {takers}")
    if dict(seen)[66]["one"] != 1:
        fail("66 is not {1}")
    print(f"check_quickmatchbodies: {len(seen)} bodies decoded; {len(takers['pairs'])} marking pairs")


if __name__ == "__main__":
    main()
