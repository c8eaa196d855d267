#!/usr/bin/env python3
"""What the build's time went to, from ninja's log of the build folder.

    scripts/buildcost.py [build folder] [-n N]

Prints the processor time of the steps (each step's wall time, as ninja
logs it; on a quiet machine it is the step's processor time), its share by
kind of target, the N most expensive translation units, and the N most
expensive test and replay programs (their own sources and their link).
The log keeps the last run of every step, so after a partial rebuild it
describes the whole build as last made. A cold build (CCACHE_DISABLE=1)
gives the figures that count: with ccache most compiles are hits.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

OBJECT = re.compile(r"^(?P<folder>.*?)/?CMakeFiles/(?P<target>[^/]+)\.dir/(?P<source>.+)\.o$")


def read_log(path):
    """The last entry of each output: {output: (start ms, end ms)}."""
    steps = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        header = f.readline()
        if not header.startswith("# ninja log v"):
            raise SystemExit(f"{path}: not a ninja log")
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            try:
                start, end = int(fields[0]), int(fields[1])
            except ValueError:
                continue
            # A later run of the same step replaces the earlier one.
            steps[fields[3]] = (start, end)
    return steps


def kind_of(target):
    if target.endswith("_test") or target.endswith("_test.dir"):
        return "test programs"
    if target.endswith("_replay") or target == "ob2_fuzzreplay":
        return "fuzz replays"
    if target.startswith("ob2_") or target.startswith("ob2platform"):
        return "libraries"
    return "programs and data"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("build", nargs="?", default="build")
    p.add_argument("-n", type=int, default=20)
    args = p.parse_args()
    log = os.path.join(args.build, ".ninja_log")
    if not os.path.exists(log):
        raise SystemExit(f"{log}: no ninja log (build first)")
    steps = read_log(log)
    if not steps:
        raise SystemExit(f"{log}: empty")

    units = []  # (seconds, source, target)
    per_target = defaultdict(lambda: [0.0, 0.0, 0])  # compile s, link s, units
    by_kind = defaultdict(float)
    total = 0.0
    for out, (start, end) in steps.items():
        s = max(0, end - start) / 1000.0
        total += s
        m = OBJECT.match(out)
        if m:
            target = m.group("target")
            units.append((s, m.group("source"), target))
            per_target[target][0] += s
            per_target[target][2] += 1
            by_kind[kind_of(target)] += s
            continue
        name = os.path.basename(out)
        if name.startswith("lib") and name.endswith(".a"):
            target = name[3:-2]
        elif name.endswith(".so"):
            target = name[:-3]
        else:
            target = name
        if target in per_target or kind_of(target) != "programs and data":
            per_target[target][1] += s
        by_kind[kind_of(target)] += s
    wall = (max(e for _, e in steps.values()) - min(b for b, _ in steps.values())) / 1000.0

    print(f"{len(steps)} steps, {total / 60:.1f} min of step time, {wall / 60:.1f} min from first to last step")
    for kind, s in sorted(by_kind.items(), key=lambda kv: -kv[1]):
        print(f"  {kind:<20} {s / 60:7.1f} min  {100 * s / total:5.1f} %")

    print(f"\nThe {args.n} most expensive translation units:")
    for s, source, target in sorted(units, reverse=True)[: args.n]:
        print(f"  {s:7.1f} s  {source}  ({target})")

    programs = [(c + l, c, l, n, t) for t, (c, l, n) in per_target.items()
                if kind_of(t) in ("test programs", "fuzz replays")]
    print(f"\nThe {args.n} most expensive test and replay programs (own sources + link):")
    for all_s, c, l, n, t in sorted(programs, reverse=True)[: args.n]:
        print(f"  {all_s:7.1f} s  {t}  ({n} units {c:.1f} s, link {l:.1f} s)")
    links = sorted(((l, t) for t, (c, l, n) in per_target.items() if l > 0), reverse=True)
    print(f"\nLinks: {sum(l for l, _ in links) / 60:.1f} min in {len(links)} steps; the longest:")
    for l, t in links[:5]:
        print(f"  {l:7.1f} s  {t}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
