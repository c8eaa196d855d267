#!/usr/bin/env bash
# The club master's walk as run.sh runs it, headless, in a session of its
# own, with the server's club lobby road and the user as the master of its
# club: the input script data/sample/input/club_master.txt logs in, opens
# the club screen, sorts my club's member list and asks for two members'
# information (49, by double click and through the user menu), changes
# the introduction in its popup (249 -> 301), steps and
# cancels the league opening dialog, invites a typed name (253), changes
# the emblem in its popup (250 -> 302), opens a club league with the
# dialog's minimums (265 -> 317) and dissolves the club through its popup
# (256 -> 313), and between them visits another club, whose master the
# user menu of its member page invites (253 with his numbers). The run
# must end by itself with code 0, the server
# must have answered each request, and no process of the session may be
# left behind; then the same walk runs under a display and its screens are
# read.
#   mainjob_clubmaster.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2clubmaster.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2clubmaster-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-clubmaster-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-clubmaster-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_CLUB_LOBBY=1 \
    OB2_SERVER_CLUB_GRADE=1 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/club_master.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [clublobby] members of club 3: 6 and 3 requests (291)'
expect '[PClubLobby] tabs shown: 0 1 2 3'
expect '[PClubMyClub] tab 1 shown: 6 members'
expect '[testserver] [clublobby] user information of member 69015 (41)'
expect '[testserver] [clublobby] user information of member 69013 (41)'
expect '[CUserInfo] user information of user 69013 shown'
expect '[PClubMarkModiPopup] ended with 3'
grep -qE '\[testserver\] \[clublobby\] emblem of club 3: background [0-9], mark [0-9]+, insignia [0-5] \(302\)' "$out" ||
  fail "no emblem change answered"
expect '[PClubManagementBasic] change answered (302)'
expect '[testserver] [clublobby] introduction of club 3: 21 characters (301)'
expect '[testserver] [clublobby] skin of club 3: 1 (303)'
expect '[MessageBox] : 클럽 스킨이 변경 되었습니다. -> OK'
expect '[PClubLockerRoomPopup] shown'
expect '[PClubLockerRoomPopup] collapsed: 12 to 802'
expect '[PClubLeagueOpenPopup] ended with 9'
expect '[testserver] [clublobby] invitation of a manager of 3 characters: user 0'
# Another club's master invited from the user menu of its member page.
expect '[UserMenu] menu of user 70200: 5 entries, club invitation 4'
expect '[PClubInvitePopup] shown for a user'
expect '[testserver] [clublobby] invitation of a manager of 3 characters: user 70200'
expect '[testserver] [clublobby] club league 1 opened: 1000 LP, 1 hours, 3 days (317)'
expect '[MessageBox] : 클럽 리그가 개최되었습니다.'
expect '[MessageBox] : 클럽리그가 이미 개최되었습니다. -> OK'
expect '[MessageBox] : 가입을 승인하였습니다. -> OK'
expect '[PClubManagementGradeInfoPopup] shown'
[ "$(grep -c '\[testserver\] \[clublobby\] grade of member [0-9]*: [0-9] to [0-9], last 0 (300)' "$out")" = 2 ] ||
  fail "apply-all did not send two changes before the last"
grep -qE '\[testserver\] \[clublobby\] grade of member [0-9]+: [0-9] to [0-9], last 1 \(300\)' "$out" ||
  fail "apply-all sent no last change"
expect '[MessageBox] : 변경된 등급 설정이 적용되었습니다. -> OK'
grep -qE '\[testserver\] \[clublobby\] member 690[0-9]+ expelled \(306\)' "$out" || fail "no expulsion answered"
expect '님이 클럽에서 추방 되었습니다. -> OK'
expect '[testserver] [clublobby] club 3 dissolved (313)'
expect '[MessageBox] : 클럽이 해체되었습니다. -> OK'
# The requests' bodies, decoded with Python's struct: the next mark after
# the club's own, its background and insignia unchanged.
mark=$(sed -n 's/.*\[PClubMarkModiPopup\] part 0 at \([0-9]*\).*/\1/p' "$out" | head -1)
[ -n "$mark" ] || fail "the emblem popup did not step the mark"
python3 "$top/tools/testserver/walks/check_clublobbybodies.py" "$out" \
    --expect '239=flag=1 club=3' --expect "250=background=3 mark=$mark insignia=3" --expect '256=empty' \
    --expect '253=name=새감독 account=0 character=0' --expect '253=name=감독R account=70200 character=70200' --expect '265=fee=1000 hours=1 days=3' \
    --expect '251=skin=1' >"$state/bodies.txt" || fail "the request bodies do not decode"
# The introduction: the club's own with the typed words added.
grep -q '^249=introduction=.*주말마다 모입니다' "$state/bodies.txt" || fail "no introduction body with the typed words"
# Apply-all's three changes with the last flag on the third alone, and the
# expulsion with a member's name.
[ "$(grep -c '^248=last=0 ' "$state/bodies.txt")" = 2 ] && [ "$(grep -c '^248=last=1 ' "$state/bodies.txt")" = 1 ] ||
  fail "the grade changes' last flags are not 0, 0, 1"
grep -qE '^254=character=690[0-9]+ name=.+' "$state/bodies.txt" || fail "no expulsion body"
# The join page's batch: the three requests approved, the last flag on the
# third.
[ "$(grep -c '^243=decision=1 character=6902[1-3] name=가입희망[1-3] last=0$' "$state/bodies.txt")" = 2 ] &&
  [ "$(grep -c '^243=decision=1 character=6902[1-3] name=가입희망[1-3] last=1$' "$state/bodies.txt")" = 1 ] ||
  fail "the join batch is not three approvals with the last flag on the third"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-clubmaster
if ! OB2_SERVER_CLUB_LOBBY=1 OB2_SERVER_CLUB_GRADE=1 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" \
    club_master >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
