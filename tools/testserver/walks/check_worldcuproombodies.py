#!/usr/bin/python3
"""Decodes the World Cup PVP tournament room's requests as the test server
received them.

The main job's output holds one line per request ("[testserver] [wcroom]
body ID HEX", "-" for an empty body) for 169, 58, 36, 54, 57, 77, 69, 124
and 125. Each body is decoded here with struct alone, sharing nothing with
the client's packet writer: 169 and 54 are empty; 58 is {u8 ready, u32
usn, u32 choice1, u32 choice2 (the team), u32 choice3, u8 kind, u32 value,
u8 0, u16 0}; 36 is one string (u16 length in code units, UTF-16LE); 57 is
{u32 0}; 77 {u32 address, u32 port, u8 controller, u32 keys, u8 flag}; 124
{u16}. The walk enters ROOMS rooms (169; one unless given), sends "hello
cup" (36) in the first, and leaves each once (54) before it enters the
next (the main walk: by the leave command, then from the second one's
team management); a line with '<' never goes out.

Usage: check_worldcuproombodies.py OUTPUT_FILE [ROOMS]
"""
import re
import struct
import sys

LINE = re.compile(r"\[testserver\] \[wcroom\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_worldcuproombodies: " + why)


def decode(id_, data):
    if id_ in (169, 54, 69):
        if data:
            fail("%d carries a body: %r" % (id_, data))
        return ()
    if id_ == 58:
        ready, usn, choice1, team, choice3, kind, value, zero, tail = struct.unpack("<BIIIIBIBH", data)
        if zero != 0 or tail != 0 or ready > 1:
            fail("58 is no state: %r" % data)
        return (ready, choice1, team)
    if id_ == 36:
        (n,) = struct.unpack_from("<H", data)
        if len(data) != 2 + 2 * n:
            fail("36's string length %d does not fit %d bytes" % (n, len(data)))
        return (data[2:].decode("utf-16-le"),)
    if id_ == 57:
        if struct.unpack("<I", data) != (0,):
            fail("57 is not {0}")
        return ()
    if id_ == 77:
        return struct.unpack("<IIBIB", data)
    if id_ == 124:
        return struct.unpack("<H", data)
    if id_ == 125:
        return (data,)
    fail("unexpected %d" % id_)


def main():
    seen = []
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if not m:
                continue
            data = b"" if m.group(2) == "-" else bytes.fromhex(m.group(2))
            try:
                seen.append((int(m.group(1)),) + decode(int(m.group(1)), data))
            except struct.error as e:
                fail("%s: %s" % (m.group(1), e))
    ids = [s[0] for s in seen]
    rooms = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    order = [i for i in ids if i in (169, 54)]
    # The room shown again after its team management asks for itself once
    # more (169) within the same visit.
    order = [i for k, i in enumerate(order) if not (i == 169 and k > 0 and order[k - 1] == 169)]
    if order != [169, 54] * rooms:
        fail("expected %d entries (169), each left (54) before the next, got %r" % (rooms, ids))
    lines = [s[1] for s in seen if s[0] == 36]
    if lines != ["hello cup"]:
        fail("expected the one chat line 'hello cup', got %r" % lines)
    for s in seen:
        if s[0] == 58 and s[2] != ord("N"):
            fail("58 does not play a game-data team ('N'): %r" % (s,))
    print("check_worldcuproombodies: %d bodies decoded (%s)" % (len(seen), ", ".join(str(i) for i in ids)))


if __name__ == "__main__":
    main()
