#!/usr/bin/env bash
# The fellowship disband walk as run.sh runs it, headless, in a session of
# its own, with the user as the leader of the server's fellowship
# (--fellowship-leader): the input script
# data/sample/input/fellowship_disband.txt moves to the fellowship channel,
# opens the members window's management tab and its disband popup, where a
# wrong word cancels the disbanding and the confirmation word disbands the
# fellowship: the server echoes it, forgets the fellowship, and the screen
# slides to the list. The run must end by itself with code 0 and no process
# of the session may be left behind; then the same walk runs under a
# display and its screens are read.
#   mainjob_fellowship_disband.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2fellowshipdisband.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2fellowshipdisband-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-fellowshipdisband-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-fellowshipdisband-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_FELLOWSHIP_LEADER=1 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/fellowship_disband.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[CFellowship] opened: view 0 (fellowship 82101, grade 5)'
expect '[PFellowshipMembers] tab 2'
# The wrong word: nothing sent, the popup closed with its box.
expect '[PFellowshipRemovePopup] disbanding cancelled'
expect '[MessageBox] : 해체가 취소되었습니다. -> OK'
awk '/\[PFellowshipRemovePopup\] disbanding cancelled/ { cancelled = 1 }
     /\[testserver\] \[fellowship\] message 156\/1:/ && !cancelled { early = 1 } END { exit early }' "$out" ||
  fail "the disbanding was sent before the wrong word was cancelled"
[ "$(grep -c '\[PFellowshipRemovePopup\] disbanding sent' "$out")" = 1 ] || fail "the disbanding was not sent once"
# The confirmation word: 156/1 echoed (188/1), then the list (the
# disbanding's notice is read under the display below).
expect '[testserver] [fellowship] message 156/1: fellowship 82101 echoed (188/1)'
expect '[CFellowshipClient] fellowship 82101 disbanded by the user'
expect '[PFellowshipInfo] none pane shown'
expect '[CFellowship] view 3 -> 2 (slide)'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-fellowship-disband
if ! OB2_SERVER_FELLOWSHIP_LEADER=1 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" fellowship_disband \
    >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
