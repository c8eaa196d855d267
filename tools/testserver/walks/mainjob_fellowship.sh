#!/usr/bin/env bash
# The fellowship lobby's walk as run.sh runs it, headless, in a session of
# its own: the input script data/sample/input/fellowship.txt logs in, moves
# to the fellowship channel from the play-mode menu, pages the region
# ranking, searches, opens a fellowship's information popup from a row's
# menu and applies to it. The run must end by itself with code 0, and no
# process of the session may be left behind.
#   mainjob_fellowship.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2fellowship.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2fellowship-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-fellowship-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-fellowship-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/fellowship.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The move to the fellowship channel and the lobby entry naming it.
expect '[testserver] channel road: move to the fellowship channel'
expect '[testserver] channel road: the lobby entry names the fellowship channel (kind 7)'
expect '[CFellowship] opened: view 2'
# The season (157/0) and the board's first page (157/5).
expect '[testserver] [fellowship] message 157/0: season 3 sent (189/0)'
expect '[testserver] [fellowship] message 157/5: advertisement page 0 sent (189/5)'
expect '[PFellowshipBoard] page 1: 3 rows'
# The ranking of region 0, paged on the server.
expect '[testserver] [fellowship] message 157/4: region 0 page 0 sent (189/4)'
expect '[testserver] [fellowship] message 157/4: region 0 page 1 sent (189/4)'
expect '[PFellowshipRegionRank] region 0 page 2 of 3: 14 rows'
# The search, lower-cased on the wire, and its result tab.
expect '[testserver] [fellowship] message 157/7: search "ab" answered'
expect '[PFellowshipList] search results shown, fellowship 68101 selected'
# The information popup from the row's menu: the fellowship, its members'
# user information and the past seasons of the running season 3.
expect '[PFellowshipList] information of fellowship 68101 asked'
expect '[testserver] [fellowship] message 157/2: fellowship 68101 sent (189/2)'
expect '[PFellowshipUserInfo] fellowship 68101 came with 2 members'
# Both members' user records come from the fellowship world (49 to 41).
expect '[testserver] [fellowship] message 49: user information of member 68301 sent (41)'
expect '[PFellowshipUserInfo] record of member 68301 shown'
expect '[PFellowshipUserInfo] record of member 68302 shown'
expect '[testserver] [fellowship] message 157/10: result of 68101 in season 2'
expect '[testserver] [fellowship] message 157/10: result of 68101 in season 1'
# The application and the pending application's pane.
expect '[testserver] [fellowship] message 156/9: fellowship 68101 echoed (188/9)'
expect '[PFellowshipInfo] application pane shown'
expect '[PFellowshipCreatePopup] closed'
expect '[PFellowshipList] close button: no fellowship to go back to'
# The forbidden word refused, and only the "ab" search sent.
expect '[PFellowshipList] search refused (5 characters)'
expect '[MessageBox] : 사용할 수 없는 단어[idiot]가 검색어에 포함되어 있습니다'
[ "$(grep -c 'message 157/7: search' "$out")" = 1 ] || fail "a refused search was sent"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-fellowship
if ! "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" fellowship >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
