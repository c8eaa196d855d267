#!/usr/bin/python3
"""Decodes the champions-league season set-up as the test server got it.

The walk's output holds one line per request ("[testserver] [afcseason]
body ID: HEX"): the group and training choice (160: u32 club, u32 league,
u16 group, 10 x u32 training clubs) and the next-match request (84: u16
match, u16 stage, u16 group, u8 mode). Each body is decoded with struct
alone, sharing nothing with the client's writer or the server's reader,
and checked against the walk's choice: one 160 for the club, league and
group given, ten training clubs, each once, none of them the club itself,
the user's own team or a side that is never an opponent; then one 84, the
semi-final's first leg (the next match of the season the server played on
after the set-up) from its schedule row.

Usage: check_afcseasonbodies.py OUTPUT_FILE CLUB LEAGUE GROUP OWN_TEAM
       check_afcseasonbodies.py --bodies FILE   (each body decoded, one a line)
"""
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[afcseason\] body (\d+): ([0-9a-f]+|-)$")
# The legendary side, the world eleven and the all-star select.
NEVER_OPPONENTS = {111205, 4000001, 111994}


def fail(why):
    raise SystemExit("check_afcseasonbodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 160:
        club, league, group = b.take("<IIH")
        out = {"club": club, "league": league, "group": group, "training": list(b.take("<10I"))}
    elif id_ == 84:
        match, stage, group, mode = b.take("<HHHB")
        out = {"match": match, "stage": stage, "group": group, "mode": mode}
    else:
        fail(f"message {id_} is not the road's")
    b.end(id_)
    return out


def main(path, club, league, group, own):
    bodies = [(i, decode(i, d)) for i, d in logged_bodies(path, LINE)]
    setups = [d for i, d in bodies if i == 160]
    if len(setups) != 1:
        fail(f"{len(setups)} set-ups (160) logged, one wanted")
    s = setups[0]
    if (s["club"], s["league"], s["group"]) != (club, league, group):
        fail(f"the set-up chose club {s['club']}, league {s['league']}, group {s['group']}; "
             f"{club}, {league}, {group} wanted")
    training = s["training"]
    if 0 in training or len(set(training)) != 10:
        fail(f"the training clubs {training} are not ten different clubs")
    bad = set(training) & (NEVER_OPPONENTS | {club, own})
    if bad:
        fail(f"the training clubs hold {sorted(bad)}")
    # The semi-final's first leg: day 0 of stage 3, the first tie.
    starts = [d for i, d in bodies if i == 84]
    if starts != [{"match": 0, "stage": 3, "group": 0, "mode": 2}]:
        fail(f"the next-match requests were {starts}, the semi-final's first leg (0, 3, 0, 2) wanted")
    print(f"check_afcseasonbodies: {len(bodies)} bodies: club {club} of group {group} with ten training clubs")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--bodies":
        for i, d in logged_bodies(sys.argv[2], LINE):
            print(i, decode(i, d))
    elif len(sys.argv) == 6:
        main(sys.argv[1], *(int(a) for a in sys.argv[2:]))
    else:
        raise SystemExit(__doc__)
