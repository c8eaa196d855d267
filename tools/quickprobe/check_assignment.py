#!/usr/bin/python3
"""Checks the team sheet's optimal assignment of the eleven against scipy's
linear_sum_assignment: on random squads the assignment the engine made must
cost the minimum total.
"""
import subprocess
import sys

import numpy as np
from scipy.optimize import linear_sum_assignment

N = 300


def main():
    lines = subprocess.run([sys.argv[1], "lap", str(N)], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    checked = 0
    for c_line, t_line in zip(lines[0::2], lines[1::2]):
        costs = np.array([int(v) for v in c_line.split()[1:]]).reshape(11, 11)
        rows, cols = linear_sum_assignment(costs)
        best = int(costs[rows, cols].sum())
        got = int(t_line.split()[1])
        if got != best:
            raise SystemExit(f"squad {checked}: the assignment costs {got}, the minimum is {best}\n{costs}")
        checked += 1
    if checked != N:
        raise SystemExit(f"{checked} squads printed of {N}")
    print(f"{checked} assignments at the minimum cost")


main()
