#!/usr/bin/env python3
"""Reference of the user information's card view, written apart from the
client: the curtain's button heights and the card list's re-sorts.

  curtain              prints "view t y" for both views, t = 0 to 1100 ms
  sort FILE            FILE holds one case a line: "c1,c2,...;k1 k2 k3 ..."
                       (c: a comparator, +n ascending or -n descending on
                       key list n; the keys: one integer tuple per item as
                       "a/b"); prints the resulting item order per line
"""
import math
import struct
import sys

TOP, BOTTOM = 56, 565
# The slide converts degrees with pi rounded to single precision.
PI = struct.unpack("<f", struct.pack("<f", 3.141592))[0]


def curtain(view, t):
    d = BOTTOM - TOP
    if t < 600:
        g = d * math.cos(t * 90 / 600 * (PI / 180))
    else:
        g = d * 0.1 * math.cos(((t - 600) * 180 / 400 + 270) * (PI / 180))
    if view == 0:
        g = d - g
    return math.trunc(g) + TOP


def resort(order, keys, n, descending):
    # Ascending keeps equal keys in their order; descending turns them
    # round: a stable sort of the reversed list, largest first.
    if descending:
        return sorted(reversed(order), key=lambda i: keys[i][n], reverse=True)
    return sorted(order, key=lambda i: keys[i][n])


def main():
    if sys.argv[1] == "curtain":
        for view in (0, 1):
            for t in range(0, 1101):
                print(view, t, curtain(view, t))
        return
    for line in open(sys.argv[2]):
        line = line.strip()
        if not line:
            continue
        comps, items = line.split(";")
        keys = [tuple(int(v) for v in item.split("/")) for item in items.split()]
        order = list(range(len(keys)))
        for c in comps.split(","):
            order = resort(order, keys, abs(int(c)), c.startswith("-"))
        print(" ".join(str(i) for i in order))


main()
