#!/usr/bin/env bash
# The quick-start walk as run.sh runs it, headless, in a session of its
# own, with the quick-start account (data/sample/server/quickstart.xml: a
# starter sent off, an injured and a tired substitute, a contract at one
# game): the input script data/sample/input/quickstart.txt starts a match
# from the play-mode menu; the squad check fails, the quick-start popup
# opens with "레드카드 1명", its sent-off page replaces the player from the
# reserves (68/9, then 108, answered by 116), the popup shows that the
# squad can play and ends with 1; the contract question follows and
# "계약 후 진행" renews (148/13, answered by 167/13). The run must end by
# itself with code 0, the request bodies must decode, and no process of
# the session may be left behind.
#   mainjob_quickstart.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2quick.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2quick-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-quick-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-quick-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$top/data/sample/server/quickstart.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/quickstart.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The squad check fails (a starter sent off leaves too few able players)
# and the popup opens on the sent-off page's count.
expect '[PQuickStartPopup] squad check -5'
expect '[PQuickStartPopup] shown, mode 0'
expect '[PQuickStartPopup] sent-off page: 1 players'
# The reserve takes his place: 68/9 reaches the server's copy, 108 is
# answered with the own team's data (116) and the check passes.
expect '[PQuickStartPopup] 2 position changes for the sent-off players (68/9)'
expect '[testserver] [squadcare] message 68/9: 2 players moved in the server'"'"'s squad'
expect '[testserver] [squadcare] message 108: the own team'"'"'s data (116) back'
expect '[PQuickStartPopup] squad check 1'
expect '[PQuickStartPopup] sent-off page: 0 players'
expect '[PQuickStartPopup] ended with 1'
# The contract question, answered with "계약 후 진행": 148/13 for all,
# answered with 167/13.
expect '[CheckExpiringContracts] 1 players, 1200 LP: answer 7'
expect '[CheckExpiringContracts] renewal of 1 players sent (148/13)'
expect '[testserver] [squadcare] message 148/13: renewal of 1032 (flag 1); 167 back with 1032:1200, 98800 LP left'
/usr/bin/python3 "$top/tools/testserver/walks/check_squadcarebodies.py" quickstart "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the squad care request bodies"; }
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are): the popup's pages and
# the contract question.
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-quickstart
if ! OB2_SERVER_ACCOUNT="$top/data/sample/server/quickstart.xml" \
    "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" quickstart >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
