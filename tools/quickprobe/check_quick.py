#!/usr/bin/python3
"""Checks the quick-result engine against the independent model: for each
table, 200 seeds in each tie mode must give identical scores, statistics,
player counters and lists. With --golden, seed 1 on the table must also give
the recorded outcome.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402

SEEDS = 200


def probe(exe, table, seed, tie_mode, extra=()):
    out = subprocess.run([exe, "quick", table, str(seed), str(tie_mode), *map(str, extra)], check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return json.loads(out[0])["squads"], json.loads(out[1])


def compare(exe, table, seed, tie_mode, extra=()):
    squads, got = probe(exe, table, seed, tie_mode, extra)
    legs = tuple(extra[:2]) if extra else (0, 0)
    want = model.play(table, squads, seed, tie_mode, legs, bool(extra[2]) if extra else False)
    if got != want:
        for k in want:
            if got.get(k) != want[k]:
                raise SystemExit(f"{os.path.basename(table)} seed {seed} tie mode {tie_mode}: {k} differs\n"
                                 f" engine {json.dumps(got.get(k))[:600]}\n model  {json.dumps(want[k])[:600]}")
    return got


def main():
    args = sys.argv[1:]
    if args[0] == "--golden":
        golden, exe, table = args[1:4]
        _, got = probe(exe, table, 1, 1)
        want = json.load(open(golden))
        if got != want:
            raise SystemExit("seed 1 differs from the recorded outcome")
        compare(exe, table, 1, 1)
        print("golden: seed 1 matches the record and the model")
        return
    exe, tables = args[0], args[1:]
    results = {0: 0, 1: 0, 2: 0}
    goals = 0
    for table in tables:
        for seed in range(1, SEEDS + 1):
            tie_mode = seed % 3
            extra = (seed % 2, (seed // 2) % 3, int(seed % 5 == 0)) if tie_mode == 0 else ()
            got = compare(exe, table, seed, tie_mode, extra)
            results[got["result"]] += 1
            goals += len(got["goals"])
    # The runs must exercise the paths: decided and penalty results, goals.
    if results[1] == 0 or results[2] == 0 or goals == 0:
        raise SystemExit(f"the runs did not exercise the paths: {results}, {goals} goals")
    print(f"{len(tables) * SEEDS} runs agree; results {results}, {goals} goals")


main()
