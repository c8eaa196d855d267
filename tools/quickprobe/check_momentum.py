#!/usr/bin/python3
"""Checks the momentum chance tests with scipy's binomial test: a chain of
tests towards neutral succeeds at its k-th test with the row's chance times
1.2^k (the neutral boost grows before each test), and a test away from
neutral with the row's chance unchanged.
"""
import collections
import subprocess
import sys

from scipy import stats

N = 40000
ALPHA = 1e-4


def chains(exe, *args):
    out = subprocess.run([exe, "momentum", *map(str, args), str(N)], check=True, capture_output=True,
                         text=True).stdout.split()
    return [int(v) for v in out]


def check(exe, etype, chem, imp, level, chance):
    lengths = chains(exe, etype, chem, imp, level)
    towards_neutral = level != 1
    counts = collections.Counter(lengths)
    reached = N
    for k in range(1, 21):
        p = chance / 100.0 * (1.2 ** k if towards_neutral else 1.0)
        p = min(p, 1.0)
        succeeded = counts[k]
        if reached == 0:
            break
        if p >= 1.0:
            if succeeded != reached:
                raise SystemExit(f"type {etype}: test {k} must always pass, {succeeded} of {reached}")
            break
        # d / 65535 * 100 < chance: 16-bit draws, so the exact probability is
        # the share of draws below the threshold.
        exact = sum(1 for d in range(65536) if chance * (1.2 ** k if towards_neutral else 1) > d / 65535 * 100)
        exact /= 65536
        if reached >= 200:
            pv = stats.binomtest(succeeded, reached, exact).pvalue
            if pv < ALPHA:
                raise SystemExit(f"type {etype} chem {chem} imp {imp}: test {k} passed {succeeded} of {reached}, "
                                 f"expected {exact:.4f} (p = {pv:.2g})")
        reached -= succeeded
    print(f"type {etype} from level {level}: chains agree with {chance}% x 1.2^k" if towards_neutral else
          f"type {etype} from level {level}: {chance}% per test")


def main():
    exe = sys.argv[1]
    check(exe, 9, 2, 2, 2, 20)    # high towards neutral, 20 %
    check(exe, 13, 1, 1, 2, 50)   # high towards neutral, 50 %
    check(exe, 0, 0, 0, 1, 20)    # neutral up, 20 % without a boost
    check(exe, 7, 1, 2, 0, 25)    # low towards neutral, 25 %


main()
