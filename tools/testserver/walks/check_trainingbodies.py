#!/usr/bin/python3
"""Decodes the training camp's requests as the test server got them.

The training walk's output holds one line per request body
("[testserver] [training] body ID: HEX" for 285 and 288, "[testserver]
[formation] body ID: HEX" for 68, 286 and 287). Each body is decoded with
struct alone, sharing nothing with the client's writers or the server's
readers, and the walk's requests are checked: the camp's return fix-up
(68, applied, command 9, one player moved to 33 in all four tactic sets,
then the 134-byte team block), its opening 287 without a body, the start of one trainee on region 3 with the half-price
coupon (285: kind 3 timed, the option last) and two starts of the next
one without a coupon (refused by the server), the recall of player 1017 (286) and the count reset of
player 1016 in region 3 (288: u8 count).

Usage: check_trainingbodies.py OUTPUT_FILE
"""
import re
import struct
import sys

LINE = re.compile(r"\[testserver\] \[(training|formation)\] body (\d+): ([0-9a-f]+|-)$")
BLOCK = 134


def fail(why):
    raise SystemExit("check_trainingbodies: " + why)


def bodies(path):
    out = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                out.setdefault(int(m.group(2)), []).append(b"" if m.group(3) == "-" else bytes.fromhex(m.group(3)))
    return out


def main():
    got = bodies(sys.argv[1])
    fixups = [b for b in got.get(68, []) if len(b) >= 5 and b[2] == 9]
    if not fixups:
        fail("no 68 command 9")
    b = fixups[0]
    _, apply_, sub, n = struct.unpack_from("<BBBH", b, 0)
    if apply_ != 1 or n != 1 or len(b) != 5 + 13 * n + BLOCK:
        fail("68/9: apply %d, count %d, %d bytes" % (apply_, n, len(b)))
    player, slot, *codes = struct.unpack_from("<IB4H", b, 5)
    if slot != 33 or codes != [33, 33, 33, 33]:
        fail("68/9: player %d at %d %s" % (player, slot, codes))
    # The opening's 287 (the finish button's needs a training that ends
    # while the camp is open).
    if got.get(287, []).count(b"") != 1:
        fail("%d 287 without a body" % got.get(287, []).count(b""))
    start = got.get(285, [])
    if len(start) != 3:
        fail("%d start requests" % len(start))
    # The start with the half-price coupon, then the two refused ones.
    want = [[(1030, 730000)], [(1031, 0)], [(1031, 0)]]
    for body, expected in zip(start, want):
        kind, region, count = struct.unpack_from("<BII", body, 0)
        trainees = [struct.unpack_from("<II", body, 9 + 8 * i) for i in range(count)]
        (option,) = struct.unpack_from("<B", body, 9 + 8 * count)
        if len(body) != 10 + 8 * count or kind != 3 or region != 3 or option != 0:
            fail("285: kind %d, region %d, option %d, %d bytes" % (kind, region, option, len(body)))
        if trainees != expected:
            fail("285: trainees %s" % trainees)
    trainees = want[0]
    recall = got.get(286, [])
    if [struct.unpack("<I", r)[0] for r in recall] != [1017]:
        fail("286: %s" % recall)
    reset = got.get(288, [])
    if len(reset) != 1:
        fail("%d reset requests" % len(reset))
    region, count = struct.unpack_from("<IB", reset[0], 0)
    ids = list(struct.unpack_from("<%dI" % count, reset[0], 5))
    if len(reset[0]) != 5 + 4 * count or region != 3 or ids != [1016]:
        fail("288: region %d, players %s" % (region, ids))
    print("68/9 of player %d, 287, 285 %s option %d, 286 of 1017, 288 of %s" % (player, trainees, option, ids))


if __name__ == "__main__":
    main()
