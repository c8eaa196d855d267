#!/usr/bin/env bash
# The battle walk as run.sh runs it, headless, in a session of its own,
# with the sample account: the input script data/sample/input/battle.txt
# makes a room that the server turns into a battle (OB2_BATTLE_ROOM=1):
# the battle screen sends the computer team (74) and takes the set-up
# (69) whose team (the server's team 31) starts while the user's own
# players wait in the pool, the line-up's player who may not play goes out
# for a pool player (68 command 20 kind 0), two line-up rows swap (68
# command 20 kind 1), the next formation goes out
# (68 command 3) and comes back (64), the start (100) brings both
# boards (109), one move is played, the boards' 180 s end with the team
# (65) and the result (70), and the battle simulation's action button
# reports to the result screen (73). Python's struct decodes 74, 68/20, 68/3,
# 100 and 73 as the server received them; then the same walk runs under a
# display (mainjob_screens.sh), its screens read by Tesseract. The run must end by itself with
# code 0 and no process of the session may be left behind.
#   mainjob_battle.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2battle.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2battle-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-battle-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-battle-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_BATTLE_ROOM=1 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/battle.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [battle] the room made is a battle room: 68 {1} to the room'
expect '[CWaitingRoomPane] battle start: to the battle screen'
expect '[testserver] [battle] message 74: league '
expect '[CBattleGamePane] 69: the battle is set up; the countdown runs'
expect '[CBattleGamePane] 69: line-up of team 31 (rows 1071 '
expect '[CBattleGamePane] exchange: 1039 in for 1081'
expect '[CBattleGamePane] 64: exchange of side 0 (1039, 1081, kind 0)'
expect '[CBattleGamePane] swap in the team: '
expect '[testserver] [battle] message 68/20: 64 back'
expect '[testserver] [battle] message 68/3: 64 back'
expect '[CBattleGamePane] 64: formation '
expect '[testserver] [battle] message 100: user '
expect '[CBattleGamePane] 109: the own board starts'
expect '[CBattleGamePane] 109: the opponent'"'"'s board starts'
expect '[testserver] [battle] message 99: refill 1'
expect '[testserver] [battle] message 65: squad of '
expect '[CBattleGamePane] 70: to the battle simulation'
expect '[CBattleSimulationPane] shown; the local user is the room'"'"'s master'
expect '[CBattleSimulationPane] finished: '
expect '[testserver] [battle] message 73: '
# The bodies decoded on their own with Python's struct.
/usr/bin/python3 "$top/tools/testserver/walks/check_battlebodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the walk's request bodies"; }
cat "$state/bodies.txt"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-battle
if ! OB2_BATTLE_ROOM=1 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" battle \
    >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
