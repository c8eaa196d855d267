#!/usr/bin/env bash
# The match's hash stream (every tick's state folded in, which the end hash
# of the after-match report covers) is the seed's alone: the shortest walk
# to a drawn match (data/sample/input/match.txt) run three times side by
# side, each headless from a program folder of its own, gives with seed 12
# twice one stream and one report, with seed 11 another stream and a report
# naming seed 11. Each run must end by itself with code 0 and leave no
# process of its session behind.
#   mainjob_seeds.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2seeds.XXXXXX")
runs="a12 b12 c11"
cleanup() {
  for run in $runs; do
    sid=$(cat "$work/$run/sid" 2>/dev/null)
    [ -n "$sid" ] && pkill -KILL -s "$sid" 2>/dev/null
    rm -rf "$(cat "$work/$run.prog" 2>/dev/null)" "/dev/shm/ob2-objects-$(id -u)-seeds-$run-$$"
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
for run in $runs; do
  mkdir "$work/$run" || fail "no state folder"
  walk_program_folder "$build" >"$work/$run.prog" || fail "no program folder"
done
# Each run in a subshell of its own (walk_run_headless fails by exiting);
# its status and output stay in the work folder.
for run in $runs; do
  (
    fail() { echo "$*" >"$work/$run.fail"; exit 1; }
    walk_run_headless "$top" "$work/$run.out" "$work/$run" "$(cat "$work/$run.prog")" \
      OB2_OBJECT_NAMESPACE="seeds-$run-$$" OB2_MATCH_SEED="${run:1}" OB2_INPUT_SCRIPT="$top/data/sample/input/match.txt"
    if ps -eo sid= | tr -d ' ' | grep -x "$sid" >/dev/null; then
      fail "processes of the session outlived run.sh"
    fi
  ) &
done
wait
for run in $runs; do
  if [ -e "$work/$run.fail" ]; then
    cat "$work/$run.out" 2>/dev/null
    fail "the run with seed ${run:1} ($run): $(cat "$work/$run.fail")"
  fi
done
stream_of() { grep '^BE: match hash stream: ' "$work/$1.out"; }
report_of() { sed -n 's/.*\[room\] after-match report (82): //p' "$work/$1.out"; }
for run in $runs; do
  [ -n "$(stream_of "$run")" ] || { cat "$work/$run.out"; fail "the run $run logged no hash stream"; }
  [ -n "$(report_of "$run")" ] || { cat "$work/$run.out"; fail "the run $run reached no after-match report"; }
  end=$(sed -n 's/.*end hash \([0-9a-f]*\), seed.*/\1/p' <<<"$(report_of "$run")")
  [[ "$(stream_of "$run")" == *", end hash $end" ]] ||
    fail "the report's end hash ($(report_of "$run")) is not the hash stream's ($(stream_of "$run"))"
done
[ "$(stream_of a12)" = "$(stream_of b12)" ] || fail "seed 12 twice: \"$(stream_of a12)\", then \"$(stream_of b12)\""
[ "$(report_of a12)" = "$(report_of b12)" ] || fail "seed 12 twice: the report \"$(report_of a12)\", then \"$(report_of b12)\""
[[ "$(report_of a12)" == *", seed 12" ]] || fail "the report of a run with seed 12 ($(report_of a12))"
[ "$(stream_of c11 | sed 's/, end hash.*//')" != "$(stream_of a12 | sed 's/, end hash.*//')" ] ||
  fail "seeds 11 and 12 gave one hash stream ($(stream_of c11))"
[[ "$(report_of c11)" == *", seed 11" ]] || fail "the report of the run with seed 11 ($(report_of c11))"
echo "seed 12: $(stream_of a12)"
echo "seed 11: $(stream_of c11)"
echo "PASS"
exit
}
