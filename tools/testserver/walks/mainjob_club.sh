#!/usr/bin/env bash
# The club lobby's walk as run.sh runs it, headless, in a session of its
# own, with the server's club lobby road: the input script
# data/sample/input/club.txt logs in, opens the club screen from the main
# pane's club button, pages and searches the all-club list, opens, replies
# to, posts and deletes in the locker room, closes the winner's popup of
# the club league before and the new one's notice on my club's league
# tab, leaves the club from my club's member tab and, without a club,
# asks to join another and cancels; a second run with the user second in
# that league closes the runner-up's popup; a third leaves and asks at
# once to join, which the server refuses until three days have passed
# (the first run's server is three days on). Each run must end by itself with code
# 0, the server must have answered each request, and no process of the
# session may be left behind.
#   mainjob_club.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2club.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2club-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-club-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-club-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_CLUB_LOBBY=1 \
    OB2_SERVER_CLUB_DAYS_AFTER_LEAVING=3 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/club.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [clublobby] club server connected (286)'
expect '[CClubPane] shown'
expect '[testserver] [clublobby] members of club 3: 6 and 3 requests (291)'
expect '[PClubLobby] tabs shown: 0 1 2'
expect '[testserver] [clublobby] clubs kind 1 from 18: 2, the end (289)'
expect '[testserver] [clublobby] search kind 0: 1 clubs (290)'
expect '[testserver] [clublobby] replies of post 69330 after 0: 3 (298)'
expect '[testserver] [clublobby] reply to post 69330 written (299, 307 kind 8)'
expect '[testserver] [clublobby] reply 69418 deleted (307 kind 6)'
expect '[testserver] [clublobby] post 69331 written (296, 307 kind 7)'
grep -qE '\[clublobby\] post 69331 deleted \(307 kind 5\)' "$out" || fail "no own post deleted"
expect '[PClubLockerRoomComment] new-posts row shown'
expect '[testserver] [clublobby] posts before 69321: 10 (297)'
expect '[testserver] [clublobby] posts before 69311: 10, no more (297)'
expect '[MessageBox] : 더이상 글이 없습니다. -> OK'
expect '[testserver] [clublobby] result of league 96001: place 0, 5000 LP (319)'
expect '[PClubMyClubLeague] result of league 96001: popup 1'
expect '[PClubLeagueResultFirstplacePopup] place 0, 5000 LP'
expect "[testserver] [clublobby] my club's league tour: league 16, 650 points (325)"
expect '[testserver] [clublobby] league tour rooms: 4 (324)'
expect '[MessageBox] : 바로입장 가능한 방이 없습니다. -> OK'
expect '[PClubMyClubLeagueTourRoom] tour rooms asked (272)'
expect '[testserver] [clublobby] the user left club 3 (307 kind 1)'
expect '[PClubLobby] tabs shown: 0'
grep -qE '\[PClubVisitPopup\] club [0-9]+ shown' "$out" || fail "no club visited"
expect '[PClubVisitPopup] page 1 shown'
join=$(sed -n 's/.*\[testserver\] \[clublobby\] join request for club \([0-9]*\) (293).*/\1/p' "$out" | head -1)
[ -n "$join" ] || fail "no join request answered (293)"
expect "[testserver] [clublobby] join request for club $join cancelled (294)"
expect '[PClubAllClub] join request cancelled'
expect '[MessageBox] : 50레벨 이상의 감독이 클럽을 개설할 수 있습니다. -> OK'
# The requests' bodies, decoded with Python's struct.
python3 "$top/tools/testserver/walks/check_clublobbybodies.py" "$out" \
    --expect '234=empty' --expect '239=flag=1 club=3' --expect '237=kind=1 cursor=18' \
    --expect '238=name=blue kind=0' --expect '246=post=69330 after=0' --expect '246=post=69330 after=69403' \
    --expect '247=post=69330 text=nice one' --expect '244=text=hello club' \
    --expect '245=before=69321' --expect '245=before=69311' \
    --expect '284=key=10014 arg=3 values=0,0 text= flag=0' --expect '272=empty' \
    --expect '284=key=10015 arg=1 values=0,0 text= flag=0' --expect '255=empty' --expect '267=league=96001' \
    --expect "241=club=$join" --expect "242=club=$join" >/dev/null || fail "the request bodies do not decode"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- A second run, headless (data/sample/input/clubsecond.txt): the user
# second in the league that is over, whose result (319) opens the
# runner-up's popup with the place and prize of the league's record.
walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-club-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_CLUB_LOBBY=1 \
    OB2_SERVER_CLUB_LEAGUE_PLACE=1 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/clubsecond.txt"
expect '[testserver] [clublobby] result of league 96001: place 1, 3000 LP (319)'
expect '[PClubMyClubLeague] result of league 96001: popup 2'
expect '[PClubLeagueResultSecondplacePopup] place 1, 3000 LP'
expect '[PClubLeagueResultSecondplacePopup] closed'
grep -q 'OB2Client: the input script' "$out" && fail "the second run's input script did not reach its end"
walk_session_ended
# ---- A third run, headless (data/sample/input/clubrejoin.txt): the user
# leaves and asks at once to join another club, which the server refuses
# until three days have passed.
walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-club-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_CLUB_LOBBY=1 \
    OB2_INPUT_SCRIPT="$top/data/sample/input/clubrejoin.txt"
grep -qE '\[testserver\] \[clublobby\] join request for club [0-9]+ refused: left 0 days ago \(293\)' "$out" ||
  fail "the join at once after leaving was not refused"
expect '[MessageBox] : 클럽 탈퇴 후 3일 이후에 가입 신청을 할 수 있습니다. -> OK'
grep -q '\[PClubAllClub\] join request pending' "$out" && fail "a refused join left a request pending"
grep -q 'OB2Client: the input script' "$out" && fail "the third run's input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-club
if ! OB2_SERVER_CLUB_LOBBY=1 OB2_SERVER_CLUB_DAYS_AFTER_LEAVING=3 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" club >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
