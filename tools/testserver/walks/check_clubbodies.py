#!/usr/bin/python3
"""Decodes the club requests as the test server received them.

The output holds one line per club request the club road logged
("[testserver] [club] body ID: HEX", "-" for an empty body). Each body is
decoded here with struct and codecs alone, sharing nothing with the
client's packet writer or the server's readers, and checked for its shape:
the list request's kind and cursor, the search's name and value, the
comment request's start id, the empty leave, dissolution and entry
requests, the league requests' club id, the league result's serial and the
tour room join with the automatic rooms' password (not printed). Prints one
decoded line per body; with --expect ID=FIELDS lines (FIELDS as printed)
each must be among them.

Usage: check_clubbodies.py OUTPUT_FILE [--expect 'ID=FIELDS' ...]
"""
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[club\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_clubbodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 237:
        kind, cursor = b.take("<II")
        if kind not in (1, 2):
            fail(f"message 237: list kind {kind}")
        out = f"kind={kind} cursor={cursor}"
    elif id_ == 238:
        name = b.text()
        out = f"name={name} value={b.take('<I')}"
    elif id_ == 240:
        club, csn = b.take("<II")
        out = f"club={club} csn={csn}"
    elif id_ == 245:
        start, zero = b.take("<II")
        if zero != 0:
            fail("message 245: second field not 0")
        out = f"start={start}"
    elif id_ in (255, 256, 259, 273):
        out = "empty"
    elif id_ in (264, 269, 275):
        club = b.take("<I")
        if club == 0:
            fail(f"message {id_}: club id 0")
        out = f"club={club}"
    elif id_ in (267, 268):
        out = f"serial={b.take('<I')}"
    elif id_ == 53:
        zero, b1, b2, b3, b4, marker, _address, room = b.take("<IBBBBBIH")
        if (zero, b1, b2, b3, b4, marker) != (0, 0, 0, 0, 0, 77):
            fail("message 53: not a league tour room join")
        password = b.text()
        tail, eight, v1, v2 = b.take("<BIII")
        if tail != 0 or eight != 8:
            fail("message 53: wrong trailer")
        out = f"room={room} password={len(password)} letters values={v1},{v2}"
    elif id_ == 92:
        key, v1, v2, v3 = b.take("<IiII")
        text = b.text()
        out = f"key={key} values={v1},{v2},{v3} text={text} flag={b.take('<B')}"
    else:
        fail(f"message {id_} is no club request")
    b.end(id_)
    return f"{id_}={out}"


def main():
    if len(sys.argv) < 2:
        fail("usage: check_clubbodies.py OUTPUT_FILE [--expect 'ID=FIELDS' ...]")
    bodies = logged_bodies(sys.argv[1], LINE)
    decoded = [decode(i, d) for i, d in bodies]
    for line in decoded:
        print(line)
    args = sys.argv[2:]
    for flag, want in zip(args[::2], args[1::2]):
        if flag != "--expect":
            fail(f"unknown argument {flag}")
        if want not in decoded:
            fail(f"no body decodes as {want}")


if __name__ == "__main__":
    main()
