#!/usr/bin/python3
"""Decodes the co-op league room's requests as the test server received them.

The main job's output holds one line per request of the co-op room
("[testserver] [coop] body ID: HEX"). Each body is decoded here with struct
and codecs alone, sharing nothing with the client's packet writer or the
server's readers, and checked against what the walk did: the room made
from the play-mode menu (52, kind 6), the two settings (63: three users,
then the second area), the chat line (36) and the team search's notice
(43), the team search, its cancel and the second search with its close's
cancel (78), the start
(58, ready, screen code 0) and the leaves (54).

Usage: check_coopbodies.py OUTPUT_FILE
"""
import re
import sys

from bodyreader import Body

LINE = re.compile(r"\[testserver\] \[coop\] body (\d+): ([0-9a-f]*)$")


def fail(why):
    raise SystemExit("check_coopbodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 52:
        out = {"title": b.text(), "password": b.text()}
        out.update(zip(("a", "mode", "c", "d", "address", "e", "f", "kind"), b.take("<BBBBIBHB")))
    elif id_ == 58:
        names = ("ready", "owner", "kind", "team", "kit", "choice", "value", "zero", "screen")
        out = dict(zip(names, b.take("<BIIIIBIBH")))
    elif id_ in (61, 63):
        out = dict(zip(("a", "b"), b.take("<BB")))
    elif id_ == 121:
        out = {"seat": b.take("<i")}
    elif id_ in (36, 43):
        out = {"text": b.text()}
    elif id_ == 54:
        out = {}
    elif id_ == 78:
        out = dict(zip(("category", "operation", "group"), b.take("<BBI")))
        if out["operation"] == 0:
            out.update(zip(("setup", "kind", "host"), b.take("<BBB")))
            words = []
            while b.left() > 8:
                words.append(b.take("<I"))
            out["mates"] = words
            out.update(zip(("league", "address"), b.take("<II")))
    else:
        fail(f"message {id_} is not one of the co-op room's requests")
    b.end(id_)
    return out


def main(path):
    seen = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                seen.append((int(m.group(1)), decode(int(m.group(1)), bytes.fromhex(m.group(2)))))
    for id_, fields in seen:
        print(id_, fields)
    by = lambda i: [f for j, f in seen if j == i]
    made = by(52)
    if len(made) != 1 or made[0]["kind"] != 6 or made[0]["title"] != "협동플레이":
        fail(f"the co-op room was not made once with kind 6: {made}")
    settings = [(f["a"], f["b"]) for f in by(63)]
    if settings != [(3, 2), (3, 6)]:
        fail(f"the settings sent were {settings}, not three users and then the second area")
    if [f["text"] for f in by(36)] != ["hello coop team"]:
        fail(f"the chat line: {by(36)}")
    if [f["text"] for f in by(43)] != ["팀의 구성원을 검색합니다."] * 2:
        fail(f"the team searches' notices: {by(43)}")
    # The team search, its cancel and the second search, which the host's
    # dialog cancels too as the server's end (46) closes it: the room's
    # set-up (three users), the host, the first partner as team mate, the
    # area of message 57 (6) as the league, unwidened, and the league group
    # of the area's game for two (its match count 3, less 3).
    searches = by(78)
    if [(f["category"], f["operation"]) for f in searches] != [(5, 0), (5, 1), (5, 0), (5, 1)] or any(
            f["group"] != 1 for f in searches[1::2]):
        fail(f"the team searches (78): {searches}")
    for f in (searches[0], searches[2]):
        if (f["group"], f["setup"], f["host"], f["league"]) != (0, 3, 1, 6) or f["mates"][:1] != [64001]:
            fail(f"a team search's fields (78): {f}")
    states = by(58)
    if not states or states[0]["ready"] != 1 or states[0]["screen"] != 0 or states[0]["zero"] != 0:
        fail(f"the start's state (58): {states}")
    if [f["seat"] for f in by(121)] != [1]:
        fail(f"the kick (121): {by(121)}")
    if len(by(54)) < 2:
        fail(f"the leaves (54): {by(54)}")
    print(f"check_coopbodies: {len(seen)} bodies decoded")


if __name__ == "__main__":
    main(sys.argv[1])
