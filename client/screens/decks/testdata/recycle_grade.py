#!/usr/bin/python3
"""Recomputes the recycle panel's predicted grades and the recharge price texts.

Each "picks" line holds n, then per picked deck its condition, first and
second ability grade values (-1: no second ability), then the grade the
client predicted. The averages are taken here in single precision (numpy
float32) and rounded half up; the grade follows the deck grade table. Each
"cost" line holds a price and the client's text of it, compared with
Python's format(n, ',').

Usage: recycle_grade.py CASES_FILE
"""
import sys

import numpy as np

# The lowest value of grades 17 down to 2.
FROM = [65, 57, 53, 50, 47, 43, 40, 37, 33, 30, 27, 23, 20, 15, 10, 5]


def grade(a, b, c):
    v = 2 * (5 * max(a, b) + min(a, b) + c) - 2
    for i, lowest in enumerate(FROM):
        if v >= lowest:
            return 17 - i
    return 1


def average(total, n):
    return int(np.floor(np.float32(total) / np.float32(n) + np.float32(0.5)))


def main():
    picks = costs = 0
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words[0] == "cost":
                if format(int(words[1]), ",") != words[2]:
                    raise SystemExit("recycle_grade: %s is written %s" % (words[1], words[2]))
                costs += 1
                continue
            n = int(words[1])
            values = [int(w) for w in words[2 : 2 + 3 * n]]
            want = int(words[2 + 3 * n])
            sc, s1, s2 = (sum(values[k::3]) for k in range(3))
            got = grade(max(average(s2, n), 0), average(s1, n), average(sc, n))
            if got != want:
                raise SystemExit("recycle_grade: %s: grade %d, the client said %d" % (line.strip(), got, want))
            picks += 1
    if picks == 0 or costs == 0:
        raise SystemExit("recycle_grade: no cases")
    print("recycle_grade: %d predictions and %d prices agree" % (picks, costs))


main()
