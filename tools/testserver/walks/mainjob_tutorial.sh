#!/usr/bin/env bash
# The tutorial walk as run.sh runs it, headless, in a session of its own,
# with the sample account: the input script data/sample/input/tutorial.txt
# opens the tutorial screen from the league play menu (89 {1}) and starts
# the first mission, whose training match against the computer the engine
# plays headless; the match's report (81) and the training's end (17) go
# out, the server's training record (133) marks the mission completed, and
# the move button goes back to the league play screen. The run must end by
# itself with code 0 and no process of the session may be left behind.
#   mainjob_tutorial.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2tutorial.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2tutorial-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-tutorial-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-tutorial-$$" \
    OB2_MATCH_SEED=12 \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/tutorial.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[CTutorialPane] tutorial screen shown'
expect '[testserver] [lobby] message 89: 1'
# In the lobby the game context holds no team of the screens': the
# training plays stand-alone, the own side team 5 of league 13 against
# the computer's 974 of league 78 (nation 4), the mission's 60 seconds.
expect '[StartTrainingMatch] stand-alone training, scenario 56: own team 13/5 (slot 0) against 78/974 (slot 5)'
expect '[CGWCSystem::SetupLocalMatch] scenario 56, kind -1, 60 s, lead 0: teams 5 and 974'
grep -q '^BE: match played: [0-9]* passes, [0-9]* engine ticks' "$out" || fail "the engine did not play the training match"
# The report (81) comes before the training's end (17); the server's
# training record (133) then marks the mission completed.
grep -q '\[testserver\] \[lobby\] message 81: stage 56, result [0-2], [0-9]*:[0-9]*$' "$out" || fail "no match report (81)"
report=$(grep -n '\[testserver\] message 81 ' "$out" | head -1 | cut -d: -f1)
done17=$(grep -n '\[testserver\] message 17 (0 bytes)' "$out" | head -1 | cut -d: -f1)
[ -n "$report" ] && [ -n "$done17" ] && [ "$report" -lt "$done17" ] || fail "the training's end (17) did not follow its report (81)"
expect '[testserver] [lobby] training record 56 completed (133)'
expect '[CTutorialPane] training record 56: 1; 1 of 3 missions completed'
expect '[CTutorialPane] back to the league play screen'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
exit
}
