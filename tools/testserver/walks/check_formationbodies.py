#!/usr/bin/python3
"""Decodes the team formation screen's requests as the test server got them.

The main job's output holds one line per request of the screen's kinds
("[testserver] [formation] body ID: HEX", "-" for an empty body): the
team-edit request (68) in each form the screen writes, the hint record
(284), the screen's opening (287), the uniform-card report (179) and the
training return (286). Each body is decoded with struct and codecs alone,
sharing nothing with the client's writers or the server's readers, and the
walk's requests are checked: one opening without a body, hint records under
key 10012 holding a decimal number, the offset reset of set 0 for all
slots, the takers with the popup's penalty taker, and the slot bar's store
of set 0 into the first free slot. The set-piece screens' requests are
checked too: the change popup's swap of the second starter with the third
(68/2 in its delayed form), the tendency slider's step of one place's
attack to +1 (68/23), and the room's takers from the marking popup
("[testserver] [room] body 68: HEX", 68/4), which name one marker with his
target, the penalty taker's.

Usage: check_formationbodies.py OUTPUT_FILE
       check_formationbodies.py --bodies FILE   (each body decoded, one a line)
"""
import re
import sys

from bodyreader import Body

LINE = re.compile(r"\[testserver\] \[formation\] body (\d+): ([0-9a-f]+|-)$")
ROOM_LINE = re.compile(r"\[testserver\] \[room\] body 68: ([0-9a-f]+)$")
BLOCK = 134


def fail(why):
    raise SystemExit("check_formationbodies: " + why)


def decode_edit(b):
    kind, apply_, sub = b.take("<BBB")
    out = {"kind": kind, "apply": apply_, "sub": sub}
    if sub == 2:
        out["a"], out["b"], out["set"] = b.take("<IIB")
        if b.left() == 8:  # the field's delayed form
            out["tail"] = b.take("<II")
    elif sub == 3:
        out["formation"], out["set"], n = b.take("<IBB")
        out["players"] = [b.take("<IB") for _ in range(n)]
    elif sub == 9:
        n = b.take("<H")
        out["players"] = [b.take("<IB4H") for _ in range(n)]
        out["block"] = b.take(f"<{BLOCK}s")
    elif sub in (22, 23):
        out["set"], out["slot"] = b.take("<BB")
        if out["slot"] != 11:
            out["values"] = b.take("<Iii" if sub == 22 else "<bb")
    elif sub in (26, 27):
        out["stored"] = b.take("<B")
    elif sub == 17:  # the slot bar's store of the set in use as a spare
        out["target"], out["source"] = b.take("<BB")
    elif sub == 24:
        out["a"], out["b"] = b.take("<BB")
    elif sub == 25:
        out["set"] = b.take("<B")
    elif sub == 11:  # the condition adjustment on opening
        n = b.take("<H")
        out["players"] = [b.take("<IB") for _ in range(n)]
    elif sub == 4:
        out["takers"] = b.take("<5I")
        pairs = []
        while True:
            player = b.take("<I")
            if player == 0:
                break
            pairs.append((player, b.take("<I")))
        out["pairs"] = pairs
    else:
        fail(f"68: sub-code {sub} is not the formation screen's")
    return out


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 68:
        out = decode_edit(b)
    elif id_ == 284:
        key, a1, a2, a3 = b.take("<iiii")
        out = {"key": key, "args": (a1, a2, a3), "text": b.text(), "flag": b.take("<B")}
    elif id_ == 286:
        out = {"player": b.take("<I")}
    elif id_ in (179, 287):
        out = {}
    else:
        fail(f"unexpected message {id_}")
    if b.left():
        fail(f"message {id_}: {b.left()} bytes left over")
    return out


def main(path):
    bodies = []
    room = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.search(line.rstrip("\n"))
            if m:
                data = b"" if m.group(2) == "-" else bytes.fromhex(m.group(2))
                bodies.append((int(m.group(1)), decode(int(m.group(1)), data)))
            r = ROOM_LINE.search(line.rstrip("\n"))
            if r:
                data = bytes.fromhex(r.group(1))
                if len(data) >= 3 and data[2] == 4:
                    room.append(decode_edit(Body(data, fail)))
    opened = [d for i, d in bodies if i == 287]
    if len(opened) != 1:
        fail(f"{len(opened)} openings (287), one wanted")
    hints = [d for i, d in bodies if i == 284]
    if not hints:
        fail("no hint record (284)")
    for h in hints:
        if h["key"] != 10012 or not (h["text"] == "" or h["text"].isdigit()):
            fail(f"hint record {h}")
        if not 0 <= h["args"][2] <= 6:
            fail(f"hint index {h['args'][2]}")
    edits = [d for i, d in bodies if i == 68]
    resets = [d for d in edits if d["sub"] == 22 and d["slot"] == 11]
    if len(resets) != 1 or resets[0]["set"] != 0 or resets[0]["apply"] != 1:
        fail(f"offset resets {resets}")
    # The takers' popup made the fourth starter (1032) the penalty taker;
    # the formation screen's takers go last: captain, left, right, free
    # kick, penalty.
    takers = [d for d in edits if d["sub"] == 4 and d["apply"] == 1]
    if not takers or takers[-1]["takers"][4] != 1032:
        fail(f"kick takers {takers}")
    # The slot bar's add button on the first free slot (1) stored the set
    # in use (0) there.
    stores = [d for d in edits if d["sub"] == 17]
    if stores != [{"kind": stores[0]["kind"] if stores else 0, "apply": 1, "sub": 17, "target": 1, "source": 0}]:
        fail(f"spare tactic stores {stores}")
    # The change popup's change button swapped the picked second starter
    # (1030) with the third (1031) on the field: the delayed form.
    swaps = [d for d in edits if d["sub"] == 2 and "tail" in d]
    if not any(d["a"] == 1030 and d["b"] == 1031 and d["set"] == 0 and d["tail"] == (0, 0) for d in swaps):
        fail(f"field swaps {swaps}")
    # The tendency slider: one click from the standard raised one outfield
    # place's attack of set 0 to +1, its defence left at 0.
    tendencies = [d for d in edits if d["sub"] == 23 and d["slot"] != 11]
    if len(tendencies) != 1 or tendencies[0]["set"] != 0 or not 1 <= tendencies[0]["slot"] <= 10 or \
            tendencies[0]["values"] != (1, 0):
        fail(f"tendencies {tendencies}")
    # The room's marking popup: the first takers that name a marking name
    # one marker, the player who also took the penalty, with a target of
    # his own (a later room of the walk sends its takers unmarked).
    marked = [d for d in room if any(t != 0 for _, t in d["pairs"])]
    if not marked:
        fail(f"no takers (68/4) with a marking in the room: {room}")
    marking = [(p, t) for p, t in marked[0]["pairs"] if t != 0]
    penalty = marked[0]["takers"][4]
    if len(marking) != 1 or marking[0][0] != penalty or marking[0][1] == marking[0][0]:
        fail(f"room takers {marked[0]}")
    print(f"check_formationbodies: {len(bodies)} bodies decoded: {len(edits)} team edits, {len(hints)} hint records;"
          f" {len(room)} room takers, marker {marking[0][0]} on {marking[0][1]}")


def show(id_, d):
    if id_ == 68:
        keys = [k for k in d if k not in ("block",)]
        return "68 " + " ".join(f"{k}={d[k]}" for k in keys)
    if id_ == 284:
        return f"284 key={d['key']} next={d['args'][2]} text={d['text']}"
    return str(id_)


if __name__ == "__main__":
    if sys.argv[1] == "--bodies":
        with open(sys.argv[2], encoding="utf-8") as f:
            for line in f:
                m = LINE.search(line.rstrip("\n"))
                if m:
                    data = b"" if m.group(2) == "-" else bytes.fromhex(m.group(2))
                    print(show(int(m.group(1)), decode(int(m.group(1)), data)))
    else:
        main(sys.argv[1])
