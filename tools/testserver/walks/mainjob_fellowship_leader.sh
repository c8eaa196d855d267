#!/usr/bin/env bash
# The fellowship leader's walk as run.sh runs it, headless, in a session of
# its own, with the user as the leader of the server's fellowship
# (--fellowship-leader): the input script
# data/sample/input/fellowship_leader.txt moves to the fellowship channel,
# opens the members window from the own fellowship, changes a member's
# grade, expels another, accepts an applicant and changes the message of
# the day, then chooses a region on the region selection screen (one
# refused, one accepted and flown to) and starts a single match's search
# from the match start popup. The run must end by itself with code 0, the server must have
# answered each command, and no process of the session may be left behind;
# then the same walk runs under a display and its screens are read.
#   mainjob_fellowship_leader.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2fellowshipleader.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2fellowshipleader-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-fellowshipleader-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-fellowshipleader-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_FELLOWSHIP_LEADER=1 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/fellowship_leader.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The own fellowship on arrival, with its members' and applicants' records.
expect '[CFellowship] opened: view 0 (fellowship 82101, grade 5)'
expect "[testserver] [fellowship] message 157/2: the leader's fellowship 82101 sent (189/2)"
expect '[testserver] [fellowship] message 49: user information of member 82201 sent (41)'
expect '[testserver] [fellowship] message 49: user information of member 82205 sent (41)'
expect '[CFellowship] view 1 -> 3 (slide)'
# The grade change, the expulsion and the acceptance, each echoed and
# refilling the lists.
expect '[PFellowshipClass] grade of 82202: 3 -> 4 asked'
expect '[testserver] [fellowship] message 156/4: fellowship 82101 echoed (188/4)'
expect '[PFellowshipClass] expulsion of 82203 asked'
expect '[testserver] [fellowship] message 156/5: fellowship 82101 echoed (188/5)'
expect '[PFellowshipClass] refilled: 3 members'
expect '[PFellowshipJoin] acceptance of 82204 sent'
expect '[testserver] [fellowship] message 156/2: fellowship 82101 echoed (188/2)'
expect '[PFellowshipJoin] refreshed: 1 applicants'
# The fellowship asked for again after the echoes holds the accepted
# applicant and the invited manager as members (the expelled one gone),
# and the join list never shows the accepted applicant again.
expect '[testserver] [fellowship] message 157/2: 5 members, 1 applicants'
awk '/\[PFellowshipJoin\] acceptance of 82204 sent/ { sent = 1 }
     sent && /\[PFellowshipJoin\] refreshed: 2 applicants/ { again = 1 } END { exit again }' "$out" ||
  fail "the join list showed the accepted applicant again"
# The message of the day, answered.
expect '[PFellowshipMotdPopup] message of the day sent'
expect '[testserver] [fellowship] message 156/8: fellowship 82101 echoed (188/8)'
# The advertisement placed and deleted, both echoed; an unknown name's
# invitation refused, then the invited manager joined with his record.
expect '[PFellowshipMgmt] advertisement popup shown'
expect '[testserver] [fellowship] message 156/6: fellowship 82101 echoed (188/6)'
expect '[CFellowshipClient] advertisement of fellowship 82101 changed'
expect '[testserver] [fellowship] message 156/16: fellowship 82101 echoed (188/16)'
expect '[CFellowshipClient] advertisement of fellowship 82101 deleted'
expect '[testserver] [fellowship] message 156/7: no manager of that name (188/7 refused)'
expect '[CFellowshipClient] command 7 refused'
expect '[testserver] [fellowship] message 156/7: fellowship 82101 echoed (188/7)'
expect '[CFellowshipClient] manager 82206 invited into fellowship 82101'
expect '[testserver] [fellowship] message 49: user information of member 82206 sent (41)'
# The region choices (the refused one and the accepted one) and the search.
expect '[testserver] [fellowship] message 156/15: region 4 refused (188/15)'
expect '[testserver] [fellowship] message 156/15: region 0 accepted (188/15)'
# The pointer over region 0's button: its information panel with the
# region's leader.
expect '[PFellowshipSelect] information of region 0 shown at'
expect '[PFellowshipRegioninfo] region 0: fellowship 68101 first'
expect '[PFellowshipSelect] flight to'
expect '[PFellowshipMatchStart] single match in region 0, partner 0'
expect '[CFindMatchDialog] search of kind 0 shown'
# The double match: the partner's invitation (30) accepted (77), then
# the search with the partner (78).
expect '[PFellowshipMatchStart] double match in region 0, partner 82701'
expect '[testserver] [fellowship] message 30: partner 82701 in region 0 accepted (77)'
expect '[CFindMatchDialog] search of kind 0 shown (set-up 1, room kind 0, helper 82701)'
# That search finds a fellowship match room: the waiting room's panel
# takes the region and both fellowships, the own one first.
expect '[testserver] [fellowship] search 3: fellowship match room 70101 of region 0, 82101 against 68102 (46, 49, 48 x2, 52)'
expect '[CWaitingRoomPane] fellowship match in region 0: 82101 against 68102'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
# The requests decoded with Python's struct.
/usr/bin/python3 "$top/tools/testserver/walks/check_fellowshipbodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the fellowship requests"; }
cat "$state/bodies.txt"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-fellowship-leader
if ! OB2_SERVER_FELLOWSHIP_LEADER=1 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" fellowship_leader \
    >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
