#!/usr/bin/env python3
"""Long-running shell scripts (the walks, run.sh, test.sh) are one block.

bash reads a script as it runs it, a piece at a time: a checkout, merge or
edit of a walk while it runs has bash read on from the same byte offset in
the new text, and the walk runs half a line ("line 421: e: command not
found") or other commands than it started with. A script whose commands
are one `{ ... }` group ending in `exit` is parsed whole before its first
command runs and never reads the file again.

Checks every such script's form, and shows the fault and the mend on a
small script rewritten while it waits.
    scriptblock_check.py <repository>
"""
import os
import re
import subprocess
import sys
import tempfile
import time

NOTE = "# The whole script is one block"


def scripts(top):
    walks = os.path.join(top, "tools", "testserver", "walks")
    names = sorted(n for n in os.listdir(walks) if n.endswith(".sh"))
    # Libraries are sourced by the others: they define functions and run
    # nothing long, and an exit of theirs would end the script sourcing them.
    sourced = set()
    for n in names:
        with open(os.path.join(walks, n), encoding="utf-8") as f:
            sourced.update(re.findall(r'^\s*(?:\.|source)\s+"[^"]*/([a-z_]+\.sh)"', f.read(), re.M))
    out = [os.path.join(walks, n) for n in names if n not in sourced]
    return out + [os.path.join(top, "run.sh"), os.path.join(top, "test.sh")]


def form_fault(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().rstrip("\n").split("\n")
    i = 1
    while i < len(lines) and lines[i].startswith("#"):
        i += 1
    if i >= len(lines) or lines[i] != "{":
        return "its commands do not start with a line '{'"
    if lines[-2:] != ["exit", "}"]:
        return "it does not end with the lines 'exit' and '}'"
    return None


def run_rewritten(body_lines, wrapped):
    """Runs a script that waits, rewrites it meanwhile, returns its output."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "s.sh")
        go = os.path.join(d, "go")
        text = ["#!/bin/bash"] + (["{"] if wrapped else []) + body_lines + (["exit", "}"] if wrapped else [])
        with open(path, "w") as f:
            f.write("\n".join(text) + "\n")
        p = subprocess.Popen(["bash", path, go], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        deadline = time.monotonic() + 30
        while not os.path.exists(go + ".waiting"):
            if time.monotonic() > deadline or p.poll() is not None:
                p.kill()
                raise SystemExit("the small script never reached its wait")
            time.sleep(0.01)
        # An edit that puts a longer comment at the top, as a merge might.
        with open(path, "w") as f:
            f.write("\n".join(text[:1] + ["# " + "x" * 40 + " an edit while it runs"] + text[1:]) + "\n")
        open(go, "w").close()
        out, _ = p.communicate(timeout=30)
        return out


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = []
    for s in scripts(top):
        why = form_fault(s)
        if why:
            faults.append(f"{os.path.relpath(s, top)}: {why}")
    body = [
        'touch "$1.waiting"',
        'while [ ! -e "$1" ]; do sleep 0.01; done',
        "echo first",
        "echo second",
    ]
    plain = run_rewritten(body, wrapped=False)
    block = run_rewritten(body, wrapped=True)
    if block != "first\nsecond\n":
        faults.append(f"a block script rewritten while it ran printed {block!r}")
    if plain == "first\nsecond\n":
        faults.append("a plain script rewritten while it ran was not disturbed: the check shows nothing")
    for f in faults:
        print("FAIL:", f)
    print(f"{len(scripts(top))} scripts checked; plain script rewritten while it ran printed {plain!r}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
