#!/usr/bin/env python3
"""Prints why each failed test of the last CTest run failed, briefly.

CTest prints a failed test's output where it fails, among thousands of
other lines; a log that keeps only the run's end keeps the summary alone.
This reads the run's log (Testing/Temporary/LastTest.log) and prints, for
each failed test, its "FAIL" lines (each with the indented lines that
follow it) and the end of its output.

Usage: ctest_failures.py BUILD_FOLDER [LINES]
"""
import os
import re
import sys

HEAD = re.compile(r"^\d+/\d+ Testing: (.+)$")
# The most indented lines printed after one FAIL line.
CONTINUED = 20


def sections(lines):
    name, body = None, []
    for line in lines:
        m = HEAD.match(line)
        if m:
            if name is not None:
                yield name, body
            name, body = m.group(1), []
        elif name is not None:
            body.append(line)
    if name is not None:
        yield name, body


def output_of(body):
    try:
        start = body.index("Output:")
        end = body.index("<end of output>", start)
    except ValueError:
        return []
    return body[start + 1:end]


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit("usage: ctest_failures.py BUILD_FOLDER [LINES]")
    tail = int(sys.argv[2]) if len(sys.argv) == 3 else 15
    log = os.path.join(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise SystemExit(f"ctest_failures: {e}")
    failed = 0
    for name, body in sections(lines):
        # A test with a pass pattern fails with a reason and no "Test
        # Failed." line.
        if "Test Failed." not in body and "Test Fail Reason:" not in body:
            continue
        failed += 1
        out = [l for l in output_of(body) if l != "-" * 58]
        print(f"=== {name}")
        # A FAIL line's reasons may follow it indented (the texts a walk's
        # readings missed, one a line): they go with it.
        within = 0
        for l in out:
            if l.startswith("FAIL"):
                print(f"  {l[:300]}")
                within = CONTINUED
            elif within and l[:1] in (" ", "\t") and l.strip():
                print(f"  {l[:300]}")
                within -= 1
            else:
                within = 0
        print("  --- the end of its output:")
        for l in out[-tail:]:
            print(f"  {l[:300]}")
    print(f"ctest_failures: {failed} failed test(s) in {log}")


if __name__ == "__main__":
    main()
