#!/usr/bin/env bash
# The cost of lockstep, a direction rather than a gate: the wall time of an
# online match (two engines in lockstep, MainJob.OnlineWalk) against a match
# of the same halves played offline (the seed walk's road to a drawn match,
# data/sample/input/match.txt), per thousand ticks; and the engines' waits
# for a tick's input (the peer's package online), on loopback and under
# impairment (MainJob.OnlineWalkImpaired).
#   bench/online-lockstep/run.sh <repository> <build folder> [HALF_SECONDS]
set -uo pipefail
top=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
half=${3:-20}
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2lockstep.XXXXXX")
prog=
cleanup() {
  sid=$(cat "$work/offline/sid" 2>/dev/null)
  [ -n "$sid" ] && pkill -KILL -s "$sid" 2>/dev/null
  rm -rf "$work" "$prog" "/dev/shm/ob2-objects-$(id -u)-lockstep-$$"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"

mkdir "$work/offline"
prog=$(walk_program_folder "$build" user.ini) || fail "no program folder"
{ printf 'HALF_SECONDS = %s\r\n' "$half"; cat "$build/user.ini"; } >"$prog/user.ini"
walk_run_headless "$top" "$work/offline.out" "$work/offline" "$prog" \
  OB2_OBJECT_NAMESPACE="lockstep-$$" OB2_INPUT_SCRIPT="$top/data/sample/input/match.txt"
for mode in direct impaired; do
  OB2_ONLINE_HALF_SECONDS=$half bash "$top/tools/testserver/walks/mainjob_online.sh" "$top" "$build" "$mode" >"$work/$mode.out" 2>&1 ||
    { cat "$work/$mode.out"; fail "the $mode online walk"; }
done

# "BE: match wall time S s; input waits N, M ms a tick on average, worst W ms"
# and "BE: match played: P passes, T engine ticks, F frames".
figures() {  # <file> [the host's line]
  local wall ticks
  wall=$(grep -m1 'BE: match wall time' "$1")
  ticks=$(grep -m1 -o 'BE: match played: [0-9]* passes, [0-9]* engine ticks' "$1" | grep -o '[0-9]* engine' | grep -o '[0-9]*')
  echo "$wall" | sed -n 's/.*wall time \([0-9.]*\) s; input waits \([0-9]*\), \([0-9.]*\) ms a tick on average, worst \([0-9.]*\) ms.*/\1 \2 \3 \4/p' | tr '\n' ' '
  echo "${ticks:-0}"
}
read -r off_wall off_waits off_mean off_worst off_ticks <<<"$(figures "$work/offline.out")"
[ -n "${off_wall:-}" ] || fail "the offline match logged no wall time"
printf '%-22s %10s %8s %12s %12s %12s %8s\n' match ticks "wall s" "ms/1000 t" "wait/tick ms" "worst ms" ratio
per() { awk -v w="$1" -v t="$2" 'BEGIN { printf "%.1f", (t > 0 ? w * 1e6 / t : 0) }'; }
off_per=$(per "$off_wall" "$off_ticks")
printf '%-22s %10s %8s %12s %12s %12s %8s\n' offline "$off_ticks" "$off_wall" "$off_per" "$off_mean" "$off_worst" 1.00
for mode in direct impaired; do
  # Each engine of the pair: the walk prints both lines.
  for who in host guest; do
    line=$(grep -m1 "online walk: the $who's BE: match wall time" "$work/$mode.out")
    read -r wall waits mean worst <<<"$(echo "$line" | sed -n 's/.*wall time \([0-9.]*\) s; input waits \([0-9]*\), \([0-9.]*\) ms a tick on average, worst \([0-9.]*\) ms.*/\1 \2 \3 \4/p')"
    ticks=$(sed -n "s/^online walk: the $who's BE: match played: [0-9]* passes, \([0-9]*\) engine ticks.*/\1/p" "$work/$mode.out")
    [ -n "${wall:-}" ] && [ -n "$ticks" ] || fail "the $mode walk's $who gave no figures"
    p=$(per "$wall" "$ticks")
    printf '%-22s %10s %8s %12s %12s %12s %8s\n' "online $mode ($who)" "$ticks" "$wall" "$p" "$mean" "$worst" \
      "$(awk -v a="$p" -v b="$off_per" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
  done
done
