#!/usr/bin/env bash
# The fellowship member's walk as run.sh runs it, headless, in a session
# of its own, with the user as a plain member of the server's fellowship
# (--fellowship-member): the input script
# data/sample/input/fellowship_member.txt moves to the fellowship channel,
# where the screen opens on the own fellowship with the running season's
# start notice, takes the server's pushed penalty and points, and sends a
# fellowship chat line, after which the server's leader dismisses the user
# and the screen slides to the list. The run must end by itself with code
# 0 and no process of the session may be left behind; then the same walk
# runs under a display and its screens are read.
#   mainjob_fellowship_member.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2fellowshipmember.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2fellowshipmember-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-fellowshipmember-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-fellowshipmember-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_FELLOWSHIP_MEMBER=1 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/fellowship_member.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The own fellowship on arrival, with the season before it: the own
# arrangement and the season's start notice.
expect '[CFellowship] opened: view 0 (fellowship 90101, grade 3)'
expect "[testserver] [fellowship] message 157/2: the member's fellowship 90101 sent (189/2)"
expect '[CFellowship] view 0 -> 1'
# The user panel's fellowship tab.
expect '[PUserTrans] tab 2 shown'
expect 'fellowship members listed'
expect '[CFellowship] season start notice (season 3)'
# The own fellowship in the running season, no region chosen: page 17,
# whose menu held the guide open until the button closed it.
expect '[CMainBar] guide for page 17'
expect '[CMainBar] guide closed'
expect '[testserver] [fellowship] message 49: user information of member 90201 sent (41)'
# The pushes: the penalty (190) and the own points (191/1).
expect '[testserver] [fellowship] message 157/2: pushed to the member: a disconnection penalty (190) and points (191/1)'
expect '[CFellowshipClient] own points in region 0: 35 more, score 185, team total 1445'
# The chat line and the leader's dismissal pushed back (191/0).
expect '[PChattingImpl] sent 156'
expect '[testserver] [fellowship] message 156/13: the leader dismisses'
expect '[CFellowship] view 1 -> 2 (slide)'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-fellowship-member
if ! OB2_SERVER_FELLOWSHIP_MEMBER=1 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" fellowship_member \
    >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
