#!/usr/bin/python3
"""Decodes the champions-league road's requests as the test server got them.

The main job's output holds one line per request ("[testserver] [afc]
body ID: HEX"): the special match's answer (85: u32 team, u8 answer), the
season reward (161: u32 free-data value, u32 stage), the new-season
request and check (162, 163: u8 1), the AFC question card (186: u8 7,
u32 country). Each body is decoded with struct
alone, sharing nothing with the client's writers or the server's readers,
and the walk's requests are checked: one decline of the legendary team's
challenge (111205).

Usage: check_afcbodies.py OUTPUT_FILE
       check_afcbodies.py --bodies FILE   (each body decoded, one a line)
"""
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[afc\] body (\d+): ([0-9a-f]+|-)$")
LEGENDARY_TEAM = 111205


def fail(why):
    raise SystemExit("check_afcbodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 85:
        team, answer = b.take("<IB")
        out = {"team": team, "answer": answer}
    elif id_ == 161:
        value, stage = b.take("<II")
        out = {"value": value, "stage": stage}
    elif id_ == 186:
        sub, country = b.take("<BI")
        out = {"sub": sub, "country": country}
    elif id_ in (162, 163):
        out = {"flag": b.take("<B")}
    else:
        fail(f"message {id_} is not the road's")
    b.end(id_)
    return out


def main(path):
    bodies = [(i, decode(i, d)) for i, d in logged_bodies(path, LINE)]
    answers = [d for i, d in bodies if i == 85]
    if answers != [{"team": LEGENDARY_TEAM, "answer": 0}]:
        fail(f"the special match answers were {answers}, one decline of {LEGENDARY_TEAM} wanted")
    for i, d in bodies:
        if i == 186 and d["sub"] != 7:
            fail(f"the question card's open carried sub-code {d['sub']}, 7 wanted")
        if i in (162, 163) and d["flag"] != 1:
            fail(f"message {i} carried {d['flag']}, 1 wanted")
    print(f"check_afcbodies: {len(bodies)} bodies: the decline of the legendary team's challenge")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--bodies":
        for i, d in logged_bodies(sys.argv[2], LINE):
            print(i, decode(i, d))
    elif len(sys.argv) == 2:
        main(sys.argv[1])
    else:
        raise SystemExit(__doc__)
