#!/usr/bin/python3
"""Decodes the main bar's and the keypad's requests as the test server got
them.

The main job's output holds one line per request
("[testserver] [mainbar] body ID: HEX" for the item use 89/7 and the
muffler change 133, "[testserver] [safetylock] body 141: HEX" for the
keypad's verdict). Each body is decoded with struct alone, sharing nothing
with the client's writers or the server's readers, and checked against
what the walk did:
  main    one use of the held item 850100, one at a time (89 {u8 7, u32
          code, u32 count}), and the muffler 390200 chosen once (133 {u32
          code});
  keypad  the verdict alone (141 {u8}): the walk's one wrong entry (0); the
          number typed never travels.

Usage: check_mainbarbodies.py main|keypad OUTPUT_FILE
"""
import re
import sys

from bodyreader import Body, logged_bodies

LINE = re.compile(r"\[testserver\] \[(mainbar|safetylock)\] body (\d+): ([0-9a-f]+|-)$")


def fail(why):
    raise SystemExit("check_mainbarbodies: " + why)


def decode(id_, data):
    b = Body(data, fail)
    if id_ == 89:
        kind, code, count = b.take("<BII")
        out = {"kind": kind, "code": code, "count": count}
    elif id_ == 133:
        out = {"code": b.take("<I")}
    elif id_ == 141:
        out = {"verdict": b.take("<B")}
    else:
        fail(f"unexpected message {id_}")
    b.end(id_)
    return out


def bodies_of(path):
    return [(id_, decode(id_, data)) for id_, data in logged_bodies(path, LINE)]


def check_main(bodies):
    # Every item use decodes whole; the walk's own is the held item's.
    uses = [d for i, d in bodies if i == 89 and d["code"] == 850100]
    if uses != [{"kind": 7, "code": 850100, "count": 1}]:
        fail(f"item uses (89/7) {uses}")
    mufflers = [d for i, d in bodies if i == 133]
    if mufflers != [{"code": 390200}]:
        fail(f"muffler changes (133) {mufflers}")
    print(f"check_mainbarbodies: 89/7 item {uses[0]['code']} x{uses[0]['count']}, 133 muffler {mufflers[0]['code']}")


def check_keypad(bodies):
    verdicts = [d["verdict"] for i, d in bodies if i == 141]
    if verdicts != [0]:
        fail(f"keypad verdicts (141) {verdicts}")
    print(f"check_mainbarbodies: 141 verdicts {verdicts}")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("main", "keypad"):
        fail("usage: check_mainbarbodies.py main|keypad OUTPUT_FILE")
    found = bodies_of(sys.argv[2])
    (check_main if sys.argv[1] == "main" else check_keypad)(found)
