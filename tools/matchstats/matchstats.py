#!/usr/bin/env python3
"""Plays seeded whole matches of the sample squads on several processes and
sums their statistics up.

    tools/matchstats/matchstats.py [--build DIR] [--seeds 1-200] [--jobs 6]
                                   [--half SECONDS] [--bench] [--no-presentation]
                                   [--per-match] [--detail] [--records FILE]
                                   [--set KEY=VALUE]...
    tools/matchstats/matchstats.py --from-records FILE [--seeds 1-200] [--per-match]

Each process runs build/tools/matchstats/ob2_matchstats on its share of the
seeds (a build folder of another kind, e.g. one made with -DOB2_SANITIZE=ON,
is named with --build). The report gives every statistic of the team blocks
per match (both sides together) and per side, as mean, spread (standard
deviation), least and most (outTicks...: the mean ticks a stoppage kept
the ball out of play, from leaving open play to coming back, by the restart
that brought it back); the score distribution; how the matches ended;
and the failures: a crash (with the seed and the tail of its report), a
match past its length, a loose ball left at rest in play for more than 30 s;
beside them the team-matches whose saves exceed the opponent's shots on
target. The exit status is 1 when any match failed.
"""
import argparse
import collections
import json
import math
import os
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

# The statistics reported, in the order of the report: the team blocks'
# counters, then what the tool counts beside them.
TEAM_STATS = [
    "goals", "shots", "onTarget", "passAttempts", "passes", "fouls", "freeKicks", "penalties", "yellow", "red",
    "tackleAttempts", "tackles", "offsides", "corners", "cornersTaken", "throwIns", "goalKicks", "goalKicksTaken",
    "kickOffs", "saves", "keeperCollections", "ownGoals", "keeperOwnGoals", "penaltyGoals", "possession",
]
MATCH_STATS = ["shotKicks", "keeperSaveEvents", "foulReports", "foulsCalled", "foulsLetGo", "offsideChecks",
               "keeperOffShotLine", "keeperDepthAtShot", "shotDistance", "presserAtShot", "presserGoalSide",
               "shotsWithoutPresser", "longestStillTicks", "longestRestTicks", "inPlayPermille", "outTicksKickOff",
               "outTicksThrowIn", "outTicksCorner", "outTicksGoalKick", "outTicksPenalty", "outTicksFreeKick"]


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            seeds.extend(range(int(a), int(b) + 1))
        elif part:
            seeds.append(int(part))
    return seeds


def run_worker(binary, options, seeds, records, failures, lock, kept):
    """Plays each seed in a process of its own: a match that a process
    played before changes the next one's (the engine keeps state from match
    to match), and a crash is then the seed's alone. Each record goes to the
    kept file as soon as its match ends, so a run cut short keeps what it
    played."""
    for seed in seeds:
        proc = subprocess.run([binary] + options + [str(seed)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, errors="replace")
        done = [json.loads(l) for l in proc.stdout.splitlines() if l.startswith("{")]
        with lock:
            records.extend(done)
            if kept:
                for r in done:
                    kept.write(json.dumps(r) + "\n")
                kept.flush()
            if proc.returncode != 0 or len(done) != 1:
                tail = "\n".join(proc.stderr.splitlines()[-40:])
                failures.append({"seed": seed, "kind": "crash", "detail": "exit %d\n%s" % (proc.returncode, tail)})


def stats_of(values):
    n = len(values)
    mean = sum(values) / n if n else 0.0
    spread = math.sqrt(sum((v - mean) ** 2 for v in values) / n) if n else 0.0
    return mean, spread, min(values) if n else 0, max(values) if n else 0


def side_value(record, side, name):
    return record[side].get(name, 0)


def match_checks(r):
    """Figures that should agree within a match and do not (reported, not
    failures: a save is the keeper's dive or touch stopping a ball heading
    for goal, and the shots on target are the kicks forecast to reach it at
    the strike, so a shot deflected on target can still be saved)."""
    out = []
    for side, other in (("home", "away"), ("away", "home")):
        if r[side]["saves"] > r[other]["onTarget"]:
            out.append("%s saves %d above %s shots on target %d" % (side, r[side]["saves"], other,
                                                                     r[other]["onTarget"]))
    return out


def match_failures(r):
    out = []
    if r["ending"] != "fulltime":
        out.append("not over when both halves had run past all the rules allow")
    for i, p in enumerate(r["periods"]):
        if p["pastLength"]:
            out.append("period %d past its length (%d ticks, clock %d of %d + %d)" %
                       (i, p["ticks"], p["clock"], p["length"], p["added"]))
    if r["restFault"]:
        out.append("loose ball at rest for %.1f s from tick %d at (%d, %d)" %
                   (r["longestRestTicks"] / 50.0, r["longestRestFrom"], r["longestRestX"], r["longestRestZ"]))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(TOP, "build"), help="build folder (build)")
    ap.add_argument("--seeds", default="1-200", help="seeds: 1-200 or 3,5,9 (1-200)")
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1), help="processes (at most 6)")
    ap.add_argument("--half", type=int, default=2700, help="half length in seconds (2700)")
    ap.add_argument("--set", action="append", default=[], metavar="KEY=VALUE",
                    help="play with this tuning value instead of the built-in one (repeatable)")
    ap.add_argument("--bench", action="store_true", help="set matches up as bench/fullmatch does")
    ap.add_argument("--no-presentation", action="store_true", help="play the simulation alone")
    ap.add_argument("--per-match", action="store_true", help="a line for every match")
    ap.add_argument("--detail", action="store_true",
                    help="also the mean sends of every event id and entries of every player task a match")
    ap.add_argument("--records", help="write every match's record (JSON lines) to this file")
    ap.add_argument("--from-records", metavar="FILE",
                    help="play nothing: report on the records a run kept (--records), e.g. of a run cut short")
    args = ap.parse_args()

    binary = os.path.join(args.build, "tools", "matchstats", "ob2_matchstats")
    if not args.from_records and not os.access(binary, os.X_OK):
        sys.exit("matchstats: no %s (build the tree first)" % binary)
    seeds = parse_seeds(args.seeds)
    options = ["--half", str(args.half)]
    for kv in args.set:
        options += ["--set", kv]
    if args.bench:
        options.append("--bench")
    if args.no_presentation:
        options.append("--no-presentation")
    if args.detail:
        options.append("--detail")
    jobs = max(1, min(args.jobs, len(seeds)))
    records, failures, lock = [], [], threading.Lock()
    if args.from_records:
        with open(args.from_records) as f:
            records = [json.loads(l) for l in f if l.startswith("{")]
        # The seeds asked for that the run did not reach are left out, not
        # failures: a crash is kept only by the run that saw it.
        wanted = set(seeds)
        records = [r for r in records if r["seed"] in wanted]
        seeds = sorted(set(r["seed"] for r in records))
        args.seeds = "%d kept" % len(seeds)
    else:
        kept = open(args.records, "w") if args.records else None
        threads = [threading.Thread(target=run_worker,
                                    args=(binary, options, seeds[i::jobs], records, failures, lock, kept))
                   for i in range(jobs)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        if kept:
            kept.close()
    records.sort(key=lambda r: r["seed"])

    print("%d matches of %d seeds (%s), %d processes, half length %d s%s%s" %
          (len(records), len(seeds), args.seeds, jobs, args.half, ", bench set-up" if args.bench else "",
           ", no presentation" if args.no_presentation else ""))
    if args.per_match:
        cols = ["goals", "shots", "onTarget", "passes", "passAttempts", "fouls", "yellow", "red", "offsides",
                "corners", "tackles", "saves", "ownGoals", "possession"]
        print("\nseed  score  " + " ".join("%11s" % c for c in cols) + "  ending")
        for r in records:
            cells = " ".join("%5d-%-5d" % (side_value(r, "home", c), side_value(r, "away", c)) for c in cols)
            notes = match_failures(r) + match_checks(r)
            print("%4d  %2d-%-2d  %s  %s" % (r["seed"], r["home"]["goals"], r["away"]["goals"], cells,
                                           r["ending"] + ("; " + "; ".join(notes) if notes else "")))

    if records:
        print("\nper match            both sides: mean  spread  least  most   |  home mean  away mean")
        for name in TEAM_STATS:
            both = [side_value(r, "home", name) + side_value(r, "away", name) for r in records]
            home = [side_value(r, "home", name) for r in records]
            away = [side_value(r, "away", name) for r in records]
            mean, spread, lo, hi = stats_of(both)
            print("  %-18s %10.2f %7.2f %6d %5d   | %10.2f %10.2f" %
                  (name, mean, spread, lo, hi, stats_of(home)[0], stats_of(away)[0]))
        for name in MATCH_STATS:
            # Records of an older tool lack the later statistics; a match
            # without a restart of a kind has no out-of-play time for it (-1).
            kept = [r[name] for r in records if name in r and not (name.startswith("outTicks") and r[name] < 0)]
            if not kept:
                continue
            mean, spread, lo, hi = stats_of(kept)
            print("  %-18s %10.2f %7.2f %6d %5d" % (name, mean, spread, lo, hi))
        ticks = [r["ticks"] for r in records]
        mean, spread, lo, hi = stats_of(ticks)
        print("  %-18s %10.0f %7.0f %6d %5d" % ("ticks", mean, spread, lo, hi))

        print("\nscore distribution (goals in a match: matches)")
        totals = collections.Counter(r["home"]["goals"] + r["away"]["goals"] for r in records)
        print("  " + ", ".join("%d: %d" % (k, totals[k]) for k in sorted(totals)))
        lines = collections.Counter("%d-%d" % (r["home"]["goals"], r["away"]["goals"]) for r in records)
        print("  scores: " + ", ".join("%s x%d" % (k, v) for k, v in lines.most_common()))
        results = collections.Counter("home win" if r["home"]["goals"] > r["away"]["goals"] else
                                      "away win" if r["home"]["goals"] < r["away"]["goals"] else "draw"
                                      for r in records)
        print("  results: " + ", ".join("%s %d" % (k, results[k]) for k in ("home win", "draw", "away win")))

        print("\nhow the matches ended")
        states = {14: "period over", 15: "full time, level", 16: "after a shoot-out", 17: "full time, a winner",
                  18: "forfeit"}
        endings = collections.Counter(r["ending"] if r["ending"] != "fulltime" else
                                      states.get(r["finalState"], "state %d" % r["finalState"]) for r in records)
        print("  " + ", ".join("%s %d" % (k, v) for k, v in endings.most_common()))

    if args.detail and records:
        for key, title in (("events", "event sends"), ("tasks", "task entries"),
                           ("foulTypesReported", "fouls reported by type (7: any other)"),
                           ("foulTypesCalled", "fouls called by type (7: any other)")):
            sums = collections.Counter()
            for r in records:
                sums.update({int(k): v for k, v in r.get(key, {}).items()})
            print("\n%s a match (id: mean)" % title)
            print("  " + ", ".join("%d: %.1f" % (k, sums[k] / len(records)) for k in sorted(sums)))

    for r in records:
        for f in match_failures(r):
            failures.append({"seed": r["seed"], "kind": "match", "detail": f})
    checks = [(r["seed"], c) for r in records for c in match_checks(r)]
    print("\nchecks that do not agree: %d team-matches" % len(checks))
    for seed, c in checks[:20]:
        print("  seed %d: %s" % (seed, c))
    if len(checks) > 20:
        print("  ... %d more" % (len(checks) - 20))
    clean = len([r for r in records if not match_failures(r)])
    print("\nmatches without a failure: %d of %d" % (clean, len(seeds)))
    print("\nfailures: %d" % len(failures))
    for f in sorted(failures, key=lambda f: (f["seed"] is None, f["seed"] or 0)):
        print("  seed %s: %s: %s" % (f["seed"], f["kind"], f["detail"]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
