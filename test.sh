#!/usr/bin/env bash
# Every test: installs what is missing, builds, runs the whole CTest suite.
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
start=$SECONDS
"$top/scripts/build.sh" -DOB2_TESTS=ON
echo "test.sh: the build took $((SECONDS - start)) s"
cd "$top/build"
# Every test runs once: one that fails, fails the run. Twice as many tests
# as processors run at once: the walks and the network tests spend most of
# their time waiting on each other's processes, which a test per
# processor would leave idle. The default time limit is a hang guard, not a
# speed check: on a machine many times over-committed, tests that take half
# a minute alone took eight minutes.
rc=0
ctest -j"$((2 * $(nproc)))" --output-on-failure --timeout 1500 || rc=$?
# A failed test's output stands where it failed, far from the run's end:
# its reasons again, last.
[ "$rc" -eq 0 ] || /usr/bin/python3 "$top/scripts/ctest_failures.py" "$top/build" || true
exit "$rc"
exit
}
