#!/usr/bin/env bash
# The main job's login walk, run again and again on a machine kept busy by
# stress-ng: every run must pass (no reruns). Not part of the suite: it
# loads the whole machine for a while.
#   mainjob_under_load.sh <repository> <build folder> [runs (10)] [busy workers (processors)]
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
runs=${3:-10}
workers=${4:-$(nproc)}
command -v stress-ng >/dev/null || { echo "stress-ng is missing (scripts/setup.sh installs it)"; exit 2; }
stress-ng --cpu "$workers" --timeout 3600s --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null' EXIT
sleep 1
failed=0
for i in $(seq "$runs"); do
  out=$("$top/tools/testserver/walks/mainjob_test.sh" "$top" "$build" login 2>&1)
  first=$(printf '%s\n' "$out" | head -n1)
  echo "run $i of $runs: $first (load $(cut -d' ' -f1 /proc/loadavg))"
  [ "$first" = PASS ] || { failed=$((failed + 1)); printf '%s\n' "$out" | tail -n 40; }
done
echo "$((runs - failed)) of $runs passed"
[ "$failed" = 0 ]
exit
}
