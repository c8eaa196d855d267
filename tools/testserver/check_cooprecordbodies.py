#!/usr/bin/python3
"""Decodes the co-op record popup's and the co-op reward's requests as the
test server received them.

The main job's output holds one line per request ("[testserver]
[cooprecord] body ID: HEX"). Each body is decoded here with struct alone,
sharing nothing with the client's packet writer or the server's readers:
the record request (49: u32 user, u16 11, u8 1, u32 team serial, u8 1) of
the partner in seat 1 and, when the walk reached the reward, the spin's
empty 64.

Usage: check_cooprecordbodies.py OUTPUT_FILE [--reward]
"""
import re
import sys

from bodyreader import Body

LINE = re.compile(r"\[testserver\] \[cooprecord\] body (\d+): ([0-9a-f]*)$")
PARTNER = 64001


def fail(why):
    raise SystemExit("check_cooprecordbodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 49:
        out = dict(zip(("user", "kind", "a", "serial", "b"), b.take("<IHBIB")))
    elif id_ == 64:
        out = {}
    else:
        fail(f"message {id_} is not one of the popup's or the reward's")
    b.end(id_)
    return out


def main(path, reward):
    seen = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                seen.append((int(m.group(1)), decode(int(m.group(1)), bytes.fromhex(m.group(2)))))
    for id_, fields in seen:
        print(id_, fields)
    asked = [f for i, f in seen if i == 49]
    want = {"user": PARTNER, "kind": 11, "a": 1, "serial": PARTNER + 4000, "b": 1}
    if asked != [want]:
        fail(f"the partner's record was not asked for once as {want}: {asked}")
    spins = [f for i, f in seen if i == 64]
    if reward and len(spins) != 1:
        fail(f"the reward's spin was not asked for once: {len(spins)}")
    print(f"check_cooprecordbodies: {len(seen)} bodies decoded")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    main(sys.argv[1], "--reward" in sys.argv[2:])
