#!/usr/bin/python3
"""Decodes the deck system screen's requests as the test server received them.

The walk's output holds one line per request ("[testserver] [deck] body ID:
HEX") for 294, 293, 295, 291 and 292. Each body is decoded here with struct
alone, sharing nothing with the client's packet writer: 294 is {u8 state,
u32 deck}, 293 and 295 {u32 deck, u16 n, n UTF-16LE characters: the
deck's title}, 291 {u8 4, four u32 decks}, 292 {u8 2, the base and the
material deck u32, four u8 ability choices: base 1, material 1, base 2,
material 2}. The walk releases deck 304, activates 63001, recharges 63008,
recycles the four first decks of the grade order and composes 63090 with
63006 on the first ability of each. Its swap of two starters (68, the
formation road's "[formation] body 68: HEX" lines; the deck screen's is
the walk's last) is {u8 0, u8 1, u8 2, u32 player, u32 player, u8 0}:
the second starter (1030) with the third (1031).

Usage: check_deckbodies.py OUTPUT_FILE
"""
import re
import struct
import sys

SWAP = re.compile(r"\[testserver\] \[formation\] body 68: ([0-9a-f]*)$")
LINE = re.compile(r"\[testserver\] \[deck\] body (291|292|293|294|295): ([0-9a-f]*)$")


def fail(why):
    raise SystemExit("check_deckbodies: " + why)


def title(data, at):
    (n,) = struct.unpack_from("<H", data, at)
    text = data[at + 2 : at + 2 + 2 * n]
    if len(text) != 2 * n or at + 2 + 2 * n != len(data):
        fail("a title that does not end the body")
    return text.decode("utf-16-le")


def decode(id_, data):
    if id_ == 294:
        state, deck = struct.unpack("<BI", data)
        return ("state", state, deck)
    if id_ in (293, 295):
        (deck,) = struct.unpack_from("<I", data)
        return ("delete" if id_ == 293 else "recharge", deck, title(data, 4))
    if id_ == 292:
        if len(data) != 1 + 2 * 4 + 4 or data[0] != 2:
            fail("292 is not two decks and four choices")
        return ("compose",) + struct.unpack("<2I4B", data[1:])
    n = data[0]
    if n != 4 or len(data) != 1 + 4 * n:
        fail("291 is not four decks")
    return ("recycle",) + struct.unpack("<4I", data[1:])


def main():
    seen = []
    swaps = []
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                seen.append(decode(int(m.group(1)), bytes.fromhex(m.group(2))))
            m = SWAP.search(line.rstrip("\n"))
            if m:
                swaps.append(bytes.fromhex(m.group(1)))
    if not swaps or len(swaps[-1]) != 12 or struct.unpack("<BBBIIB", swaps[-1]) != (0, 1, 2, 1030, 1031, 0):
        fail("the last swap (68) was %r" % (swaps[-1:],))
    want = [
        ("state", 0, 304),
        ("state", 1, 63001),
        ("recharge", 63008, "장신 스쿼드[체력업]"),
        ("recycle", 63001, 63011, 63009, 63004),
        ("compose", 63090, 63006, 1, 1, 0, 0),
    ]
    if seen != want:
        fail("the requests were %r, not %r" % (seen, want))
    for s in seen:
        print("deck request:", *s)
    print("deck request: swap", *struct.unpack("<BBBIIB", swaps[-1])[3:5])


main()
