#!/usr/bin/env python3
"""Builds the set-play catalogue (the index and the archive of packed
definition members) from its source: layouts of player entries and the
restart types, routines and locations that play each layout.

    setplaybuild.py SOURCE.json INDEX_OUT ARCHIVE_OUT

Each player entry carries one step whose words the set-play coordinator
reads: word0 the group type, word1 the group number, word2 the anchor, and
word4 the index of the route point the run proper starts from (-1: the one
before the last). The entry's flag is its side (1: the team not taking
the restart) and its value its order among its side's slots. The
definition's first word after the kind is the template kind (0 corner,
1 direct, 2 crossed, 3 deep free kick)."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from setplaywriter import big, definition, index, pack  # noqa: E402

WORDS = ["CRNR", "DFK", "IFK", "DeepFK"]
SLOTS_PER_SIDE = 10


def fail(message):
    sys.stderr.write("setplaybuild: %s\n" % message)
    sys.exit(1)


def rotated_targets(slots, turn):
    """The last route points of the rotating slots, moved round by turn."""
    rotating = [i for i, s in enumerate(slots) if s.get("rotate") and s.get("route")]
    if not rotating:
        return {}
    targets = [slots[i]["route"][-1] for i in rotating]
    k = turn % len(targets)
    moved = targets[k:] + targets[:k]
    return {i: moved[n] for n, i in enumerate(rotating)}


def player_entries(name, layout, turn):
    slots = layout["slots"]
    for side in (0, 1):
        n = sum(1 for s in slots if s["side"] == side)
        if n != SLOTS_PER_SIDE:
            fail("layout %s has %d slots on side %d, not %d" % (name, n, side, SLOTS_PER_SIDE))
    last = rotated_targets(slots, turn)
    order = [0, 0]
    players = []
    for i, s in enumerate(slots):
        anchor = s.get("anchor", 0)
        route = [list(p) for p in s.get("route", [])]
        if i in last:
            route[-1] = list(last[i])
        points = [(float(p[0]), float(p[1]), int(p[2]), float(p[3]), 0) for p in route]
        players.append({
            # Offsets from the restart spot scale plainly; pitch positions
            # keep their distances near goal.
            "kind": 1 if anchor else 0,
            "flag": s["side"],
            "value": float(order[s["side"]]),
            "x": float(s["at"][0]), "z": float(s["at"][1]),
            "steps": [{"w": (s["type"], s["group"], anchor), "w4": s.get("runStart", -1), "points": points}],
        })
        order[s["side"]] += 1
    return players


def main(argv):
    if len(argv) != 4:
        fail("usage: setplaybuild.py SOURCE.json INDEX_OUT ARCHIVE_OUT")
    with open(argv[1]) as f:
        source = json.load(f)
    layouts = source["layouts"]
    entries = []
    members = []
    for r in sorted(source["routines"], key=lambda r: r["type"]):
        t = r["type"]
        if t < 0 or t >= len(WORDS):
            fail("restart type %d has no file word" % t)
        layout = layouts[r["layout"]]
        for location in r["locations"]:
            for turn, routine in enumerate(r["routines"]):
                players = player_entries(r["layout"], layout, turn)
                kind = 3 if layout.get("anchoredToSpot") else 0
                ref = layout["reference"]
                data = definition(kind, layout["kind"], 0, (float(ref[0]), float(ref[1])), players)
                members.append(("%sL%dI%d.FKS" % (WORDS[t], location, routine), pack(data)))
                entries.append((t, routine, location))
    with open(argv[2], "wb") as f:
        f.write(index(entries))
    with open(argv[3], "wb") as f:
        f.write(big(members))


if __name__ == "__main__":
    main(sys.argv)
