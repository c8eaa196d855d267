#!/usr/bin/python3
"""Decodes the co-op record popup's and the co-op reward's requests as the
test server received them.

The main job's output holds one line per request ("[testserver]
[cooprecord] body ID: HEX", the spin's "[testserver] [coop] body 64: "). Each body is decoded here with struct alone,
sharing nothing with the client's packet writer or the server's readers:
the record request (49: u32 user, u16 11, u8 1, u32 team serial, u8 1) of
the partner in seat 1 and, when the walk reached the reward, the spin's
empty 64. With --spins N (the co-op clients' walk, where no record is
asked for) there must be N spins and no record request.

Usage: check_cooprecordbodies.py OUTPUT_FILE [--reward | --spins N]
"""
import re
import sys

from bodyreader import Body

# The spin's 64 is the co-op road's, which knows the room's run.
LINE = re.compile(r"\[testserver\] \[(?:cooprecord\] body (\d+)|coop\] body (64)): ([0-9a-f]*)$")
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


def main(path, spins_wanted, record):
    seen = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                id_ = int(m.group(1) or m.group(2))
                seen.append((id_, decode(id_, bytes.fromhex(m.group(3)))))
    for id_, fields in seen:
        print(id_, fields)
    asked = [f for i, f in seen if i == 49]
    want = {"user": PARTNER, "kind": 11, "a": 1, "serial": PARTNER + 4000, "b": 1}
    if record and asked != [want]:
        fail(f"the partner's record was not asked for once as {want}: {asked}")
    if not record and asked:
        fail(f"records were asked for: {asked}")
    spins = [f for i, f in seen if i == 64]
    if spins_wanted is not None and len(spins) != spins_wanted:
        fail(f"the reward's spin was asked for {len(spins)} times, not {spins_wanted}")
    print(f"check_cooprecordbodies: {len(seen)} bodies decoded")


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 3 and args[1] == "--spins" and args[2].isdigit():
        main(args[0], int(args[2]), False)
    elif len(args) == 1 or args[1:] == ["--reward"]:
        main(args[0], 1 if args[1:] else None, True)
    else:
        raise SystemExit(__doc__)
