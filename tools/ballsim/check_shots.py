#!/usr/bin/env python3
"""Seeded shots from the penalty spot through the shooting system: a
99-rated and a 40-rated shooter, 100 shots each. Prints both on-target
ratios; checks the rows, that the count in the summary is the count of goal
rows, that the better shooter scores more often and spreads his shots less, and that
a seed repeats its shots exactly."""
import subprocess
import sys

ballsim = sys.argv[1]


def run(rating, seed=1):
    out = subprocess.run([ballsim, "shots", str(rating), "100", str(seed)], check=True,
                         capture_output=True, text=True).stdout.splitlines()
    assert out[0] == "shot,i,x,y,goal", out[0]
    rows = [line.split(",") for line in out[1:] if line.startswith("shot,")]
    assert len(rows) == 100, len(rows)
    summary = [line for line in out if line.startswith("# on target ")]
    assert len(summary) == 1
    goals = sum(int(r[4]) for r in rows)
    assert summary[0].startswith("# on target %d/100 " % goals), summary[0]
    # The spread of the crossings about their mean, for each of the four
    # requested directions.
    spread = []
    for k in range(4):
        xs = [float(r[2]) for r in rows if r[2] and int(r[1]) % 4 == k]
        mean = sum(xs) / len(xs)
        spread += [abs(x - mean) for x in xs]
    return out, goals, sum(spread) / len(spread)


good, good_goals, good_miss = run(99)
poor, poor_goals, poor_miss = run(40)
print("99-rated: on target %d/100 (%.2f), spread %.1f units" % (good_goals, good_goals / 100, good_miss))
print("40-rated: on target %d/100 (%.2f), spread %.1f units" % (poor_goals, poor_goals / 100, poor_miss))
assert good_goals > poor_goals, (good_goals, poor_goals)
assert good_miss < poor_miss, (good_miss, poor_miss)
again, _, _ = run(99)
assert again == good, "a seed must repeat its shots"
other, _, _ = run(99, 2)
assert other != good, "another seed gives other shots"
print("ok")
