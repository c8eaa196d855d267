#!/usr/bin/env bash
# The quick-match walk as run.sh runs it, headless, in a session of its
# own, with the sample account: the input script
# data/sample/input/quickmatch.txt opens the league play menu's quick match,
# whose process popup carries the day's league match to the kick-off
# without a waiting room (84 → 78, 76 → the room against the computer, 58,
# 65 → 65, 68, 58, 66 → 66 {1}, 163 → 82, 160 → the engine's poll loop),
# and the engine plays the match headless. The run must end by itself with
# code 0, the request bodies must decode apart from the client's writers,
# and no process of the session may be left behind.
#   mainjob_quickmatch.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2quickmatch.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2quickmatch-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-quickmatch-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-quickmatch-$$" \
    OB2_MATCH_SEED=12 \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/quickmatch.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The popup asks at once (both automatic item options are off).
expect '[PQuickStartProcessPopup] shown'
expect '[testserver] [quick] next match (84): day '
expect '[testserver] [quick] room request (76), mode 1: room 1501 against the computer (46, 49, 48, 48, 52)'
# No waiting room opens: the popup follows the room's messages itself.
grep -q '\[CWaitingRoomPane\] shown' "$out" && fail "a waiting room opened"
expect '[testserver] [quick] ready (58) of team '
expect '[testserver] [quick] team upload (65): '
expect '[testserver] [quick] kick takers (68/4): captain '
expect '[testserver] [quick] 66 {1}: single-player start (163), match start (160)'
expect '[PQuickStartProcessPopup] match prepare 5001: polling the engine'
expect '[PQuickStartProcessPopup] engine ready: the match runs'
expect '[PQuickStartProcessPopup] match played: the quick match ends'
grep -q '^BE: match played: 2 passes, [0-9]* engine ticks' "$out" || fail "the engine did not play the match"
grep -q '\[testserver\] \[quick\] after-match report (82): teams 20 and 21, score [0-9]*:[0-9]*, .* seed 12$' "$out" ||
  fail "no after-match report (82) of the played match with the fixed seed"
/usr/bin/python3 "$top/tools/testserver/walks/check_quickmatchbodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the quick match's request bodies"; }
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
exit
}
