#!/usr/bin/env python3
"""Scripts kick requests and a ball into the net through ballsim.

  * a lob request (type 8) is launched by its aimed method and reaches its
    target at its tick, within the correction tolerance;
  * a through pass (type 2) is launched by its ground method;
  * a ball driven into the side netting: goal state 0, then 2 on the side
    net (sub-state 3), later 1 for exactly 50 ticks, then 0 again.
Usage: check_kick.py <path to ballsim>
"""
import math
import subprocess
import sys

BALLSIM = sys.argv[1]
failures = []


def run(*args):
    return subprocess.run([BALLSIM, *map(str, args)], check=True, capture_output=True, text=True).stdout


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def kick(*args):
    request, rows = None, {}
    for line in run("kick", *args).splitlines():
        if line.startswith("# request"):
            words = line.split()
            request = dict(zip(words[2::2], words[3::2]))
        elif line[0].isdigit():
            t, x, y, z, _, _ = line.split(",")
            rows[int(t)] = (float(x), float(y), float(z))
    return request, rows


request, rows = kick(8, 0, 0, 1500, 300, 0, 2300, 60)
check(request is not None and request["kind"] == "2" and request["method"] == "1", "lob: kind 2, aimed")
x, _, z = rows[60]
miss = math.hypot(x - 300, z - 2300)
check(miss <= 1.6 + 0.005 * math.hypot(300, 800), f"lob arrives at its target at tick 60 (missed by {miss:.2f})")

request, rows = kick(2, 0, 0, -500, -200, 0, 400, 50)
check(request is not None and request["kind"] == "1" and request["method"] == "0", "through pass: kind 1, ground")

states = []
for line in run("net", 120, 20, 2460, 5, 0.5, 9, 200).splitlines()[1:]:
    t, x, y, z, flags, goal, sub = line.split(",")
    states.append((int(goal), int(sub), int(flags, 16)))
first = next(i for i, s in enumerate(states) if s[0] == 2)
check(states[first][1] == 3 and states[first][2] & 0x40000, "side net from inside: sub-state 3, bit 0x40000")
released = next(i for i, s in enumerate(states) if i > first and s[0] == 1)
check(all(s[0] == 1 for s in states[released:released + 50]), "released for 50 ticks")
check(states[released + 50][0] == 0 and states[released + 50][1] == 0, "free again after 50 ticks")

if failures:
    sys.exit(1)
print("kick and net checks passed")
