#!/usr/bin/python3
"""Decodes the waiting room's requests as the test server received them.

The main job's output holds one line per request the room sent while the
user was seated ("[testserver] [room] body ID: HEX", "-" for an empty
body). Each body is decoded here with struct and codecs alone, sharing
nothing with the client's packet writer or the server's readers, and its
fields are checked against what the walk did: the local network
information on entry and before the ready request, the ready request for
the sample account's team, the game type, and the leave.

Usage: check_roombodies.py OUTPUT_FILE
"""
import re
import socket
import struct
import sys

from bodyreader import Body

LINE = re.compile(r"\[testserver\] \[room\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_roombodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 77:
        address, port, controller, keys, flag = b.take("<IIBIB")
        out = {"address": socket.inet_ntoa(struct.pack("<I", address)), "port": port, "controller": controller,
               "keys": keys, "flag": flag}
    elif id_ == 58:
        names = ("ready", "csn", "league", "team", "kit", "variant", "value", "computer", "tail")
        out = dict(zip(names, b.take("<BIIIIBIBH")))
    elif id_ == 59:
        out = {"title": b.text(), "password": b.text()}
        names = ("flag", "kind", "setup", "time", "ball", "stadium", "weather", "difficulty")
        out.update(zip(names, b.take("<BBBBIIBI")))
    elif id_ == 83:
        out = {"type": b.take("<B")}
    elif id_ == 80:
        out = dict(zip(("kind", "flag"), b.take("<BB")))
        # After a match the report's result record follows; the server's
        # own reader checks it.
        out["record"] = len(data) - b.at
        b.at = len(data)
    elif id_ == 57:
        out = {"zero": b.take("<I")}
    elif id_ in (54, 69, 108, 297):
        out = {}
    elif id_ == 68:
        out = dict(zip(("kind", "apply", "sub"), b.take("<BBB")))
        if out["sub"] == 2:
            # The swap the walk clicks in team management.
            out.update(zip(("selected", "target", "set", "selectedOwner", "targetOwner"), b.take("<IIBII")))
            b.end(id_)
            return out
        if out["sub"] != 4:
            fail(f"68 with sub-code {out['sub']}, the walk sends only the swap (2) and the takers (4)")
        out.update(zip(("captain", "left", "right", "free", "penalty"), b.take("<IIIII")))
        pairs = []
        while True:
            marker = b.take("<I")
            if marker == 0:
                break
            pairs.append((marker, b.take("<I")))
            if len(pairs) > 22:
                fail("68/4 carries more than 22 marker pairs")
        out["pairs"] = pairs
    elif id_ == 66:
        out = {"one": b.take("<B")}
        if out["one"] != 1:
            fail(f"66 carries {out['one']}, not 1")
    elif id_ == 15:
        out = {"flag": b.take("<B")}
    elif id_ == 36:
        out = {"text": b.text()}
    elif id_ == 33:
        out = {"usn": b.take("<I"), "csn": b.take("<I"), "name": b.text(), "kind": b.take("<B")}
    elif id_ == 49:
        out = dict(zip(("usn", "eleven", "one", "csn", "last"), b.take("<IHBIB")))
    elif id_ in (60, 61):
        out = dict(zip(("a", "b"), b.take("<BB")))
    elif id_ == 85:
        out = dict(zip(("team", "zero"), b.take("<IB")))
    elif id_ == 121:
        out = {"seat": b.take("<i")}
    elif id_ == 216:
        out = {"one": b.take("<B")}
        if out["one"] != 1:
            fail(f"216 carries {out['one']}, not 1")
    else:
        fail(f"message {id_} is not one of the room's requests")
    b.end(id_)
    return out


def main(path):
    seen = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                id_ = int(m.group(1))
                data = b"" if m.group(2) == "-" else bytes.fromhex(m.group(2))
                seen.append((id_, decode(id_, data)))
    for id_, fields in seen:
        print(id_, fields)
    # The walk sits in two rooms: the league's automatic match, which it
    # leaves (54), then the room it makes against the computer, where it
    # plays the match; the result screen's leave (54, after the report 80)
    # seats it in that room again, which it then leaves (54).
    ids = [i for i, _ in seen]
    if 54 not in ids:
        fail(f"the walk never left a room: {ids}")
    cut = ids.index(54) + 1
    check_room(seen[:cut], left=True)
    rest = seen[cut:]
    rest_ids = [i for i, _ in rest]
    if 80 in rest_ids:
        report = rest_ids.index(80)
        if 54 not in rest_ids[report:]:
            fail(f"the result screen did not leave (54): {rest_ids}")
        end = rest_ids.index(54, report)
        check_room(rest[:end], left=False)
        check_return(rest[end + 1:])
    elif rest:
        check_room(rest, left=False)
    print(f"check_roombodies: {len(seen)} bodies decoded")


def check_return(seen):
    """The room again after the result screen: entered (77, 57, 83) and
    left (54) without getting ready."""
    ids = [i for i, _ in seen]
    stray = sorted(set(ids) - {77, 57, 83, 54})
    if stray:
        fail(f"messages {stray} went out in the room after the match")
    if not any(i == 77 for i in ids):
        fail(f"no local network information (77) on the room's second entry: {ids}")
    types = [f["type"] for i, f in seen if i == 83]
    if types != [0]:
        fail(f"game types {types} on the room's second entry, wanted one 83 with game type 0")
    if ids.count(54) != 1 or ids[-1] != 54:
        fail(f"the leave (54) is not the last request of the room's second entry: {ids}")


def check_room(seen, left):
    ids = [i for i, _ in seen]
    # A room that is no world tour room asks for no blessings (216), and
    # the walk opens no invitation or seat move; in the first room the
    # host's user menu asks for his user information (49, then 15); in the
    # room against the computer the walk says one line in the chat (36).
    allowed = {77, 58, 59, 83, 80, 57, 54, 69, 68, 66, 108, 297} | ({49, 15} if left else {36})
    stray = sorted(set(ids) - allowed)
    if stray:
        fail(f"messages {stray} went out, which the walk never sends")
    if left:
        infos = [f for i, f in seen if i == 49]
        want = {"usn": 2002, "eleven": 11, "one": 1, "csn": 5002, "last": 1}
        if infos != [want]:
            fail(f"the user information requests (49) are {infos}, wanted [{want}]")
        if [f["flag"] for i, f in seen if i == 15] != [1] or ids[ids.index(49) + 1] != 15:
            fail(f"the user information window request (15 {{1}}) did not follow the 49: {ids}")
    else:
        chats = [f["text"] for i, f in seen if i == 36]
        if chats != ["안녕하세요 잘 부탁해요"]:
            fail(f"the room chat lines (36) are {chats}, wanted the one the walk typed")
    nets = [f for i, f in seen if i == 77]
    if len(nets) < 2:
        fail(f"{len(nets)} local network informations (77), wanted one on entry and one before the ready request")
    for f in nets:
        if (f["port"], f["controller"], f["flag"]) != (6112, 2, 0):
            fail(f"77 carries {f}")
        # The local end of the connection to the server, which listens on
        # the loopback address: not the host name's address.
        if f["address"] != "127.0.0.1":
            fail(f"77 carries {f['address']}, not the server connection's local address")
    readies = [f for i, f in seen if i == 58]
    if not readies:
        fail("no ready request (58)")
    want = {"ready": 1, "csn": 1001, "league": 78, "team": 20, "computer": 0, "tail": 0}
    got = {k: readies[0][k] for k in want}
    if got != want:
        fail(f"58 carries {got}, wanted {want}")
    first58 = ids.index(58)
    if 77 not in ids[:first58] or ids[first58 - 1] != 77:
        fail(f"the ready request did not follow a 77: {ids}")
    types = [f["type"] for i, f in seen if i == 83]
    if types != [0]:
        fail(f"game types {types}, wanted one 83 with game type 0")
    # Team management: 108 and 297 on entry, then the ready as takers (68,
    # apply 0: a room screen), 77 and 58, and 66 {1} once both sides came.
    if 297 in ids:
        at = ids.index(297)
        tail = [i for i, f in seen[at:] if i in (77, 58) or (i == 68 and f["sub"] != 2)]
        # The marking popup's takers (68/4) may come before the ready's.
        while tail[:2] == [68, 68]:
            tail.pop(0)
        tail = tail[:3]
        if tail and tail != [68, 77, 58]:
            fail(f"team management's ready went out as {tail}, wanted 68, 77, 58")
        if any(f["apply"] != 0 for i, f in seen if i == 68):
            fail("a room screen's 68 applies at once")
        # The walk swaps two defenders in the first room only.
        swaps = [f for i, f in seen[at:] if i == 68 and f["sub"] == 2]
        want = {"kind": 0, "apply": 0, "sub": 2, "selected": 1030, "target": 1031, "set": 0, "selectedOwner": 0,
                "targetOwner": 0}
        wanted = [want] if left else []
        if swaps != wanted:
            fail(f"team management's swaps {swaps}, wanted {wanted}")
        if ids.count(66) > 1 or 108 not in ids[:at]:
            fail(f"team management's 108 is missing or 66 went out twice: {ids}")
    if left and (ids.count(54) != 1 or ids[-1] != 54):
        fail(f"the leave (54) is not the room's last request: {ids}")
    if not left and 54 in ids:
        fail(f"the room against the computer was left: {ids}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
