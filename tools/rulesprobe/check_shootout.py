#!/usr/bin/python3
"""Checks the shoot-out scoring against a brute-force model of its outcomes.

For every pattern of five kicks each (home first, alternating) and the
sudden-death continuations of the level ones, the probe prints the engine's
answer after each kick and its flag word. The model enumerates every way the
kicks still to come in the current round can go: the shoot-out is decided
exactly when all of them leave the same team ahead, and the flags of the
coming kick say whether scoring it decides the shoot-out for the kicker
(0x02) or missing it decides it against him (0x04).
"""
import itertools
import subprocess
import sys


def remaining_round(kicks_taken):
    """The kickers still to come in the round the shoot-out is in."""
    n = kicks_taken
    if n < 10:
        return [i % 2 for i in range(n, 10)]
    # Sudden death: rounds of one pair; at a round's end nothing is to come.
    return [] if (n - 10) % 2 == 0 else [n % 2]


def winner_if_decided(goals, kicks_taken):
    """The team that wins whatever the rest of the round brings, else None."""
    order = remaining_round(kicks_taken)
    winners = set()
    for outcome in itertools.product((0, 1), repeat=len(order)):
        g = list(goals)
        for team, scored in zip(order, outcome):
            g[team] += scored
        if g[0] == g[1]:
            winners.add(None)
        else:
            winners.add(0 if g[0] > g[1] else 1)
        if len(winners) > 1:
            return None
    w = winners.pop()
    return w


def main():
    probe = sys.argv[1]
    out = subprocess.run([probe, "shootout"], check=True, capture_output=True, text=True).stdout.splitlines()
    patterns = 0
    checked = 0
    i = 0
    while i < len(out):
        line = out[i]
        if line.startswith("R "):
            break
        assert line.startswith("P "), line
        kicks = [int(v) for v in line.split()[1:]]
        patterns += 1
        i += 1
        goals = [0, 0]
        taken = 0
        decided = False
        while i < len(out) and out[i].startswith("K "):
            _, team, scored, answer, flags = out[i].split()
            team, scored, answer, flags = int(team), int(scored), int(answer), int(flags)
            i += 1
            assert not decided, "a kick after the shoot-out was decided"
            assert team == taken % 2, f"kick {taken} taken by team {team}"
            goals[team] += scored
            taken += 1
            w = winner_if_decided(goals, taken)
            if w is None:
                if answer != 2:
                    raise SystemExit(f"{kicks}: declared {answer} after kick {taken} at {goals}, still open")
                nxt = taken % 2
                g_score = list(goals)
                g_score[nxt] += 1
                wins_if_scored = winner_if_decided(g_score, taken + 1) == nxt
                loses_if_missed = winner_if_decided(goals, taken + 1) == 1 - nxt
                if bool(flags & 0x02) != wins_if_scored or bool(flags & 0x04) != loses_if_missed:
                    raise SystemExit(f"{kicks}: flags {flags:#x} after kick {taken} at {goals}")
                if (flags & 1) != nxt:
                    raise SystemExit(f"{kicks}: next team {flags & 1}, expected {nxt}")
            else:
                if answer != w:
                    raise SystemExit(f"{kicks}: answer {answer} after kick {taken} at {goals}, model {w}")
                if not flags & 0x20:
                    raise SystemExit(f"{kicks}: decided without the decided flag")
                decided = True
            checked += 1
        if not decided and taken < len(kicks):
            raise SystemExit(f"{kicks}: the probe stopped early")
    if patterns < 1024:
        raise SystemExit(f"only {patterns} patterns")
    print(f"{patterns} shoot-outs, {checked} kicks agree with the model")


if __name__ == "__main__":
    main()
