#!/usr/bin/env python3
"""Every test the build's test programs list has a name that stays the same
from one build to the next.

    test_names_check.py BUILD_DIR

A parameterised test whose parameter type has no printer is listed with the
parameter's raw bytes ("16-byte object <01-00 ...>"), and the test's name in
CTest carries them. A parameter that holds a pointer, or padding, gives
another name at every link: a name written down from one run (a failure
report, `ctest -R`, `--rerun-failed`) no longer finds the test in the next.
Each parameter type prints its case's name (`PrintTo`) instead.

The lists are the ones the build wrote for CTest (`*_tests.cmake`, one per
test program); the walks' program folders, copies of the build that come and
go while the suite runs, are left out.
"""
import os
import re
import sys

kAddTest = re.compile(r"add_test\(\s*\[=\[(.*?)\]=\]", re.S)
kObjectBytes = re.compile(r"\d+-byte object <")


def test_lists(build):
    for top, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if not re.match(r"ob2(walk|regional)-run\.", d)]
        for name in files:
            if name.endswith("_tests.cmake"):
                yield os.path.join(top, name)


def main():
    if len(sys.argv) != 2:
        print("usage: test_names_check.py BUILD_DIR", file=sys.stderr)
        return 2
    build = sys.argv[1]
    lists, faults = 0, []
    for path in test_lists(build):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            continue  # a test program relinked meanwhile rewrites its list
        lists += 1
        for name in kAddTest.findall(text):
            if kObjectBytes.search(name):
                faults.append("%s: %s" % (os.path.relpath(path, build), name))
    for f in faults:
        print("test_names_check.py: a name with a parameter's raw bytes: " + f, file=sys.stderr)
    if lists == 0:
        print("test_names_check.py: no test lists under %s" % build, file=sys.stderr)
        return 1
    if faults:
        return 1
    print("test_names_check.py: %d test lists, every name free of raw parameter bytes" % lists)
    return 0


if __name__ == "__main__":
    sys.exit(main())
