#!/usr/bin/env bash
# The World Tour lobby's walk as run.sh runs it, headless, in a session of
# its own, on the sample account: the input script
# data/sample/input/worldtour.txt logs in and enters the World Tour lobby
# from the play-mode menu (218, 266), closes the last season's reward
# popup (228), switches the main panel's tabs (the formation tab's records
# by formation from the lobby entry, a second formation picked), opens the top rankers and
# a ranked user's information (49),
# starts (227, 278, the kind-8 search), closes the pushed promotion,
# grade-bonus and blessing popups, goes into the pre-season (118 state 3;
# the pre-season feature, 51, is off in every nation's table and on for
# this walk, client and server, so that its tables load), lists its event
# matches, challenges the open one (230 {8, 0}), closes the pushed reward
# and win popups, starts there (230 {7}) and
# leaves for league play. The request bodies are decoded with Python's
# struct. The same walk then runs under a display (mainjob_screens.sh ...
# worldtour), which keeps and reads its pictures.
#   mainjob_worldtour.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2worldtour.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2worldtour-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-worldtour-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-worldtour-$$" OB2_FEATURES_ON=51 \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/worldtour.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [worldtour] message 218: status (118) and entry (266 {0, 0}) sent'
expect '[testserver] [worldtour] message 219: season 5 sent (267)'
expect '[testserver] [worldtour] message 220: group ranking sent (269)'
expect '[testserver] [worldtour] message 228: reward of season 4 seen'
expect '[PWorldTourMain] tab 2 shown'
expect '[PFormationWorldTourRecord::SetRecords] current -1, 3 formations listed'
expect '[PFormationWorldTourRecord::ShowPanels] formation 1 shown'
expect '[PWorldTourTopRankerPopup] shown: 10 rows'
# The guide's page is the season's (43); its menu held the guide open
# until the button closed it.
expect '[CMainBar] guide for page 43'
expect '[CMainBar] guide closed'
expect '[testserver] [worldtour] message 49: information of ranked user 60101 sent (41)'
expect '[CUserInfo] closed'
expect '[testserver] [worldtour] message 227: start 1 answered (278 {0})'
expect '[testserver] [worldtour] the status in the pre-season pushed (118, state 3)'
expect '[testserver] [worldtour] season update (268, flags 18) and blessing (216 {2}) pushed'
expect '[PWorldTourGradebonusPopup] grade 2, 2 rewards'
expect '[CWorldTourBlessPopup] closed'
expect '[CWorldTourPreSeason] opened: win points 25'
# The pre-season's tables are the feature's (51, on for this walk): the
# event matches are listed.
expect '[PWorldTourPreSeasonEventMatch] 5 event matches, progress 0'
expect '[testserver] [worldtour] message 230: sub-code 7'
expect '[PWorldTourPreSeasonEventMatchWinPopup] closed'
expect '[testserver] [worldtour] message 230: sub-code 8, level 0'
expect '[CWorldTourLobby] left for league play'
/usr/bin/python3 "$top/tools/testserver/walks/check_worldtourbodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the walk's request bodies"; }
cat "$state/bodies.txt"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-worldtour
if ! env OB2_FEATURES_ON=51 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" worldtour >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
