#!/usr/bin/python3
"""Checks the seeded random choices against their distributions with scipy.

The first idle chosen after a weight reset must follow the idles' weights
(10, 20 and 30 for the three eligible idles of the probe's bank; the
set-piece idle never comes), and the referee's kick-off destination must
follow its formula: |x| uniform on [5R/7, 2R] with either sign equally
often, z uniform on [0, R] with the sign the restart team's end gives.
"""
import collections
import subprocess
import sys

from scipy import stats

N = 100000
ALPHA = 1e-4


def run(probe, *args):
    return subprocess.run([probe, *args], check=True, capture_output=True, text=True).stdout.splitlines()


def check_idles(probe):
    names = [l for l in run(probe, "idles", str(N)) if not l.startswith("R ")]
    counts = collections.Counter(names)
    for bad in ("IDLE_D", "DEFAULT_IDLE", "none"):
        if counts[bad]:
            raise SystemExit(f"{bad} chosen {counts[bad]} times")
    weights = {"IDLE_A": 10, "IDLE_B": 20, "IDLE_C": 30}
    total = sum(weights.values())
    observed = [counts[k] for k in weights]
    expected = [N * w / total for w in weights.values()]
    chi = stats.chisquare(observed, expected)
    print(f"idles: {observed} expected {[round(e) for e in expected]} p={chi.pvalue:.3g}")
    if chi.pvalue < ALPHA:
        raise SystemExit("the idle choice does not follow the weights")


def check_referee(probe):
    lines = run(probe, "referee", str(N))
    r = float(lines[-1].split()[2])
    xs, zs, ends = [], [], []
    for l in lines[:-1]:
        x, z, end = l.split()
        xs.append(float(x))
        zs.append(float(z))
        ends.append(int(end))
    lo, hi = r * 5 / 7, r * 2
    for x in xs:
        if not lo - 1e-3 <= abs(x) <= hi + 1e-3:
            raise SystemExit(f"x {x} outside [{lo}, {hi}]")
    for z, end in zip(zs, ends):
        if z != 0 and (z < 0) != (end == 1):
            raise SystemExit(f"z {z} on the wrong side for end {end}")
        if abs(z) > r + 1e-3:
            raise SystemExit(f"z {z} beyond {r}")
    ks_x = stats.kstest([abs(x) for x in xs], stats.uniform(loc=lo, scale=hi - lo).cdf)
    ks_z = stats.kstest([abs(z) for z in zs], stats.uniform(loc=0, scale=r).cdf)
    bins = 20
    hist = [0] * bins
    for x in xs:
        hist[min(bins - 1, int((abs(x) - lo) / (hi - lo) * bins))] += 1
    chi = stats.chisquare(hist)
    signs = stats.binomtest(sum(1 for x in xs if x > 0), len(xs), 0.5)
    print(f"referee: |x| KS p={ks_x.pvalue:.3g} chi2 p={chi.pvalue:.3g}, |z| KS p={ks_z.pvalue:.3g}, "
          f"sign p={signs.pvalue:.3g}")
    if min(ks_x.pvalue, ks_z.pvalue, chi.pvalue, signs.pvalue) < ALPHA:
        raise SystemExit("the referee's kick-off spot does not follow its formula")


def main():
    probe = sys.argv[1]
    check_idles(probe)
    check_referee(probe)


if __name__ == "__main__":
    main()
