#!/usr/bin/env bash
# The league and lobby walks that each run on a copy of the sample account
# changed for their case, as run.sh runs them, headless, in a session of
# their own: the input script data/sample/input/<case>.txt, the account's
# copy and the lines the run must show are the case's (below). The run
# must end by itself with code 0 and no process of the session may be left
# behind.
#   mainjob_accountcase.sh <repository> <build folder> <case>
# Cases:
#   season    the league has played its last day (round 2 of the sample
#             league's two) with the cup beside it: the season-end dialog
#             (105/121), the next season with the cup (109/120) and its
#             start dialog, the cup's group record, the dialog's tabs;
#   cup       a cup day beside the season (league day 2 of two, the cup's
#             last 16 after its group stage): the schedule block shows the
#             cup's bracket view with the next cup match, its tab switches
#             to the season schedule, whose group-stage and last-16 rows
#             open the cup's group record and bracket, and back;
#   afc       the automatic match seats the user in a room of the champions
#             league's game type (2): leaving it leads to that lobby;
#   maketeam  30 team points (the English league's dearest side costs 26):
#             over the world map the make-team screen's first team is
#             chosen and confirmed, and the player exchange opens in
#             team-move mode: a swap of the two goalkeepers, and the
#             confirmation sends the team change (70);
#   shout     the shout item held (10040100, product 71001) and three items
#             whose time ran out (102 on the first league play entry): the
#             repurchase popup lists and is dismissed, the shout dialog's
#             line goes out (143) and is answered (106).
set -uo pipefail
top=$1
build=$2
case=$3
out=$(mktemp "${TMPDIR:-/tmp}/ob2$case.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2$case-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-$case-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
. "$top/tools/testserver/walklib.sh"

league='^\(    <league team="20" \)'
case $case in
  season)
    edits=(-e "s|$league|\\1round=\"2\" cupKind=\"1\" |")
    wants=('<league team="20" round="2" cupKind="1" ') ;;
  cup)
    edits=(-e "s|$league|\\1round=\"1\" cupKind=\"1\" cupRounds=\"2\" cupDay=\"2\" |")
    wants=('<league team="20" round="1" cupKind="1" cupRounds="2" cupDay="2" ') ;;
  afc)
    edits=(-e "s|$league|\\1roomGameType=\"2\" |")
    wants=('<league team="20" roomGameType="2" ') ;;
  maketeam)
    edits=(-e "s|$league|\\1teamPoints=\"30\" |")
    wants=('<league team="20" teamPoints="30" ') ;;
  shout)
    edits=(-e 's|^\(  <inuse slot="4" code="390200" count="1"/>\)$|\1\n  <inuse slot="5" code="10040100" count="1"/>|'
           -e 's|^\(  <lobbyentry \)|\1expiredItems="10010100 10020100 10030100" |'
           -e 's|^\(  <package id="809" products="801 802"/>\)$|\1\n  <product id="71001" code="10040100" billing="BR10040100" currency="L" price="1000" quantity="1" unit="개" place="L" name="확성기" summary="모든 감독에게 한 줄을 외칩니다."/>|')
    wants=('code="10040100" count="1"' 'id="71001" code="10040100"' '<lobbyentry expiredItems="10010100 10020100 10030100" ') ;;
  *) fail "no such case: $case" ;;
esac
prog=$(walk_program_folder "$build") || fail "no program folder"
sed "${edits[@]}" "$top/data/sample/server/account.xml" >"$state/account.xml"
for want in "${wants[@]}"; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-$case-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/$case.txt"
case $case in
  season)
    expect '[testserver] [league] message 105: season end; 121 back'
    expect '[CLeagueFinishDialog] shown'
    expect '[testserver] [league] message 109: next season'
    expect '; 120 back with the cup'
    expect '[CCupBeginDialog] cup 1, prize '
    # The cup start dialog's button opens the cup's group record; the
    # season-end dialog's tabs switch and its close button closes it.
    expect '[CCupRecordLeaguePopup] shown'
    expect '[CCupRecordLeaguePopup] closed'
    expect '[CLeagueFinishDialog] tab 1'
    expect '[CLeagueFinishDialog] tab 0'
    expect '[CLeagueFinishDialog] closed' ;;
  cup)
    # The block shows the bracket view of the last 16 with the first leg.
    expect '[CLeaguePlaySchedule] cup day: cup 1, round 1, group 0, leg 1'
    expect '[CLeaguePlayCupView] cup 1 bracket: next match 20 v 1001364 (round 1, group 0, leg 1)'
    expect '[PSchedule] 2 league days, match 2, 10 days listed from 0'
    expect '[CLeaguePlaySchedule] tab: season schedule'
    expect '[PSchedule] cup record: CCupRecordLeaguePopup'
    # The group record from the six played days: 5 wins and a draw.
    expect '[CCupRecordLeague] group 0: 4 teams, first 20 with 16 points'
    expect '[CCupRecordLeaguePopup] closed'
    expect '[PSchedule] cup record: CCupRecordTournamentPopup'
    expect '[CCupRecordTournamentPopup] closed'
    expect '[CLeaguePlaySchedule] tab: cup view' ;;
  afc)
    expect "[testserver] [room] the automatic match's room is of game type 2"
    expect '[CWaitingRoomPane] shown'
    expect '[CWaitingRoomPane] left the room, to screen '
    expect '[CAFCLobbyPane] shown'
    expect '[CAFCLobbyPane] entered (83 sent)' ;;
  maketeam)
    expect '[CMakeTeamPane] chose team '
    expect '[CPlayerExchangePane] opened in team-move mode: 17 players listed on the left, 11 on the right'
    expect '[CPlayerExchangePane] 1001 in for 1029: 1 swaps, 0 position changes'
    expect '[CPlayerExchangePane] team move: 1 swaps handed to the team change'
    expect '[testserver] [league] message 70: jump to league 13, team 10, value 0' ;;
  shout)
    # The items whose time ran out: the repurchase popup with the three.
    expect '[testserver] [lobby] 3 expired items pushed (102)'
    expect '[PRepurchase] shown'
    expect '[PRepurchase] item 10030100 listed (3 in all)'
    expect '[PRepurchase] dismissed'
    expect '[PBigSpeaker] shown'
    expect '[PBigSpeaker] shout sent (143), 5 characters'
    expect '[testserver] [dialogs] shout (143) of 5 characters'
    expect '[PBigSpeakerResult] shown'
    # The server's broadcast of the line shows on the lobby's shout panel.
    expect '[testserver] [dialogs] shout (143) of 5 characters: queued (106 {1}) and broadcast (106 {2})'
    expect '[PBigSpeakerMsg] shout shown' ;;
esac
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
