#!/usr/bin/python3
"""Decodes the World Cup single-player season's requests as the test server
received them.

The main job's output holds one line per request ("[testserver]
[worldcup-pve] ID HEX", "-" for an empty body) for 166, 83, 168, 84 and
167, and the World Cup road's line for 125. Each body is decoded here with
struct alone, sharing nothing with the client's packet writer: 166 is
{u32 team, u32 group, 32 x u32 ids, group by group and slot by slot}, with
the team in its group's four slots and 32 distinct ids; 83 {u8 slot}; 168
empty; 84 {u16 day, u16 stage, u16 group, u8 3} for the started season's
first match (day 0, stage 0, the group of the first 166); 125 {u8 1}.
With SEASONS 2 (a walk that restarts) the restart's 167 is empty, once,
between the first season's 166 and the second one's; with 1 (the default)
there is no 167.

Usage: check_worldcuppvebodies.py OUTPUT_FILE TEAM [SEASONS]
"""
import re
import struct
import sys

PVE = re.compile(r"\[testserver\] \[worldcup-pve\] (166|83|168|84|167) ([0-9a-f]+|-)$")
NOTICE = re.compile(r"\[testserver\] \[worldcup\] 125 ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_worldcuppvebodies: " + why)


def main():
    team = int(sys.argv[2])
    seasons = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    if seasons not in (1, 2):
        fail("SEASONS is 1 or 2, not %d" % seasons)
    bodies = {166: [], 83: [], 168: [], 84: [], 167: []}
    order = []
    notices = []
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = PVE.search(line)
            if m:
                bodies[int(m.group(1))].append(b"" if m.group(2) == "-" else bytes.fromhex(m.group(2)))
                order.append(int(m.group(1)))
            n = NOTICE.search(line)
            if n:
                notices.append(b"" if n.group(1) == "-" else bytes.fromhex(n.group(1)))
    if len(bodies[166]) != seasons:
        fail("expected %d of 166 (one a season), got %d" % (seasons, len(bodies[166])))
    groups = []
    for body in bodies[166]:
        try:
            values = struct.unpack("<34I", body)
        except struct.error as e:
            fail("166: %s" % e)
        chosen, group, ids = values[0], values[1], values[2:]
        if chosen != team:
            fail("166 names team %d, not %d" % (chosen, team))
        if not 0 <= group <= 7 or team not in ids[4 * group:4 * group + 4]:
            fail("166: team %d is not in its group %d: %r" % (team, group, ids[4 * group:4 * group + 4]))
        if len(set(ids)) != 32 or 0 in ids:
            fail("166: the 32 ids are not 32 distinct teams: %r" % (ids,))
        groups.append(group)
    group = groups[0]
    if seasons == 1 and bodies[167]:
        fail("a 167 in a walk without a restart: %r" % bodies[167])
    if seasons == 2:
        if bodies[167] != [b""]:
            fail("167 is not one empty request: %r" % bodies[167])
        starts = [i for i, k in enumerate(order) if k == 166]
        if not starts[0] < order.index(167) < starts[1]:
            fail("167 does not stand between the two seasons' 166: %r" % order)
    if not bodies[83] or any(len(b) != 1 for b in bodies[83]):
        fail("83 is not {u8 slot}: %r" % bodies[83])
    if not bodies[168] or any(b for b in bodies[168]):
        fail("168 is not empty: %r" % bodies[168])
    if len(bodies[84]) != 1:
        fail("expected one 84, got %d" % len(bodies[84]))
    try:
        match = struct.unpack("<HHHB", bodies[84][0])
    except struct.error as e:
        fail("84: %s" % e)
    if match != (0, 0, group, 3):
        fail("84 is %r, not the first match (0, 0, %d, 3)" % (match, group))
    if b"\x01" not in notices:
        fail("no notice date stored (125 {1}): %r" % notices)
    print("check_worldcuppvebodies: 166 team %d groups %r, 84 %r, %d of 167, %d of 83, %d of 168" %
          (team, groups, match, len(bodies[167]), len(bodies[83]), len(bodies[168])))


if __name__ == "__main__":
    main()
