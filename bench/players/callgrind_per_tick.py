#!/usr/bin/env python3
"""Runs the players' benchmark for a fixed number of ticks under callgrind,
collecting only inside PlayerTicks, and prints the instructions per tick;
fails when they exceed the ceiling given (a regression guard, about three
times the figure measured when the passes landed)."""
import re
import subprocess
import sys


def main():
    if len(sys.argv) != 6:
        print("usage: callgrind_per_tick.py VALGRIND BENCH TICKS OUTFILE CEILING", file=sys.stderr)
        return 2
    valgrind, bench, ticks, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    ceiling = int(sys.argv[5])
    cmd = [valgrind, "--tool=callgrind", "--toggle-collect=*PlayerTicks*", "--callgrind-out-file=" + out,
           bench, "--ticks=%d" % ticks]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout, run.stderr, file=sys.stderr)
        return 1
    total = None
    with open(out) as f:
        for line in f:
            m = re.match(r"(?:summary|totals):\s+(\d+)", line)
            if m:
                total = int(m.group(1))
    if not total:
        print("no instruction total in " + out, file=sys.stderr)
        return 1
    per_tick = total // ticks
    print("players' passes: %d instructions per tick over %d ticks" % (per_tick, ticks))
    if per_tick > ceiling:
        print("above the ceiling of %d" % ceiling, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
