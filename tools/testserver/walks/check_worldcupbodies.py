#!/usr/bin/python3
"""Decodes the World Cup lobby's requests as the test server received them.

The main job's output holds one line per request ("[testserver] [worldcup]
ID HEX", "-" for an empty body) for 125, 170, 171 and 172. Each body is
decoded here with struct alone, sharing nothing with the client's packet
writer: 125 is {u8 1} (the notice date stored), 170 {u8 1, u8 1} and 171
{u8 1, u32 team} withdraw an entry, 172 is {u8 answer, u32 inviter}. The
walk refuses the pushed invitation: exactly one 172 {0, 54001}.

Usage: check_worldcupbodies.py OUTPUT_FILE [--pvp]
"""
import re
import struct
import sys

LINE = re.compile(r"\[testserver\] \[worldcup\] (125|170|171|172) ([0-9a-f]+|-)$")
INVITER = 54001


def fail(why):
    raise SystemExit("check_worldcupbodies: " + why)


def decode(id_, data):
    if id_ == 125:
        if data != b"\x01":
            fail("125 is not {1}: %r" % data)
        return ("notice date",)
    if id_ == 170:
        # The PVP lobby's preliminary entry: {u8 0, u32 team, u8 1, u32
        # IPv4, u32 team, u16 round}.
        if data[:1] == b"\x00":
            zero, team, one, _address, again, round_ = struct.unpack("<BIBIIH", data)
            if one != 1 or again != team or team == 0:
                fail("170 is no preliminary entry: %r" % data)
            return ("enter preliminary", team, round_)
        if struct.unpack("<BB", data) != (1, 1):
            fail("170 is not the withdrawal {1, 1}")
        return ("withdraw preliminary",)
    if id_ == 171:
        flag, team = struct.unpack("<BI", data)
        if flag != 1:
            fail("171 is not a withdrawal")
        return ("withdraw final", team)
    answer, inviter = struct.unpack("<BI", data)
    return ("answer", answer, inviter)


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
    answers = [s for s in seen if s[0] == 172]
    if answers != [(172, "answer", 0, INVITER)]:
        fail("expected one refusal of %d, got %r" % (INVITER, answers))
    # With --pvp (the main walk's PVP lobby): one preliminary entry of round
    # 0, withdrawn once.
    if "--pvp" in sys.argv[2:]:
        entries = [s for s in seen if s[0] == 170 and s[1] == "enter preliminary"]
        if len(entries) != 1 or entries[0][3] != 0:
            fail("expected one preliminary entry of round 0, got %r" % entries)
        if [s for s in seen if s[0] == 170 and s[1] == "withdraw preliminary"] == []:
            fail("the preliminary entry was not withdrawn")
    print("check_worldcupbodies: %d bodies decoded" % len(seen))


if __name__ == "__main__":
    main()
