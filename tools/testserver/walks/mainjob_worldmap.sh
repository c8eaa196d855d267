#!/usr/bin/env bash
# The team-selection world map's walk as run.sh runs it, headless, in a
# session of its own, on the sample account: the input script
# data/sample/input/worldmap.txt logs in, opens the multi-play lobby, asks
# for a team move from its information pane, hovers England on the world
# map (its league popup) and clicks it; the flight ends on the make-team
# screen with England's league, where it chooses the first team of the
# selector's list. The run must end by itself with code 0 and
# no process of the session may be left behind.
#   mainjob_worldmap.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2worldmap.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2worldmap-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-worldmap-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-worldmap-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/worldmap.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '팀 이동을 하면'
expect '[PMakeTeamMapPane] shown'
expect '[PMaketeamMapInfo] popup of 1 leagues for country 14 at'
expect '[PMakeTeamMapPane] entering country 14'
expect '[PMakeTeamMapPane] the airplane flies to '
expect '[PMakeTeamMapPane] country 14 reached, 1 leagues'
expect '[CMakeTeamPane] shown'
# The first row of the team selector's list, chosen.
expect '[CMakeTeamPane] chose team '
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-worldmap
if ! "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" worldmap >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
