#!/usr/bin/env bash
# The World Cup lobby's walk as run.sh runs it, headless, in a session of
# its own, on the sample account: the input script
# data/sample/input/worldcup.txt logs in and enters the World Cup lobby
# from the play-mode menu (164 and 165 answered), closes the pushed victory
# dialog and level-up popup, walks the broadcast views, opens and closes the
# level rewards, plays the single-player season's selection, draw and
# lobby up to its refused start, its team management, its restart and the
# next season's bracket, refuses the pushed invitation (172 {0, inviter}) and
# leaves for the multi-play lobby. The request bodies are decoded with
# Python's struct. The same walk then runs under a display
# (mainjob_screens.sh ... worldcup), which keeps and reads its pictures.
#   mainjob_worldcup.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2worldcup.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2worldcup-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-worldcup-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-worldcup-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/worldcup.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [worldcup] 164: the sample tournament (200)'
expect '[testserver] [worldcup] 165: the ranking of 12 users (202)'
expect '[CWorldCupLobbyPane] ranking read (202): 12 users'
expect '[PWorldCupBroadCastSchedule] day 7/3: 2 matches'
expect '[CWorldCupVictoryDlg] shown: kind 2, stage 4, won 1, 1 rewards'
expect '[CWorldCupLvUpRewardDlg] shown: kind 0, value 3'
expect '[PWorldCupBroadCastSchedule] day 7/2: 2 matches'
expect '[PWorldCupBroadCastGroupInfo] group 1: 7 matches'
expect '[PWorldCupTournamentInfo] scrolled to 2'
# Every level's reward row finds its product in the catalogue.
for row in '1: item 220100' '2: item 410200' '3: item 410430' '4: item 400100' '5: item 610500' \
           '6: item 300200' '7: item 280100' '8: item 440500' '9: item 450100'; do
  expect "[PWorldCupRewardsItem] level $row shown"
done
expect '[CWorldCupRewardsDlg] closed'
expect '[testserver] [worldcup] invitation pushed (198)'
expect '[CWorldCupPVPInviteDlg] kind 1 ended with 9'
# The World Cup PVP lobby: 168, the top-rank search, the team selection's
# filter, its row taken and confirmed, the entry (170), the match found and
# the tournament room (169), its user panels, chat (36, 32) and refused
# line, the leave (54, 44), after the room's countdown forced the ready
# (58, 52).
expect '[testserver] [worldcup] 168 (the PVP lobby)'
# The final tournament's hidden room browser asks for its rooms (51 on tab
# 5) and reads the two with their brackets.
expect "[testserver] [room] room list (51): page 0, filter 0, tab 5; 45 back with the final tournament's rooms"
expect '[PWorldCupPVPPlayOffRoom] rooms (45): 2'
expect '[CWorldCupTopRankDlg] search of nothing: 12 shown'
expect '[CWorldCupPVPTeamSelDlg] filter 1: 68 teams'
expect '[CWorldCupPVPTeamSelDlg] team 10 taken'
expect '[CWorldCupPVPNormalTeamSelDlg] ended with 10'
expect '[testserver] [wcroom] 170: the match found (196), team 10'
expect '[testserver] [wcroom] 53: the tournament room entered (46, kind 2)'
expect '[testserver] [wcroom] 169: the room (49), the users (48 x2, 52 x2)'
expect '[CWorldCupPVPRoomPane::OnUserState] usn-2002 ready-0'
# Both sides in with their teams: the bridge's match is set up with both
# national teams' squads and both users, so the countdown has no users to
# ask for at 18 seconds left (69).
expect '[CWorldCupPVPRoomPane::InitParMatchUser] home-5001, away-6002'
expect '[CWorldCupPVPRoomPane::InitParMatchUser] UpdateParMatchUser'
expect '[CGWCSystem::UpdateParMatchUser] end. usercount-2'
grep -qF 'CI_InitParmatchUser not usercount' "$out" && fail "the bridge lacked a user at the countdown's 18 seconds"
expect '[CWorldCupPVPRoomPane::OnTimer] TC_TIMESPAN end: ready'
expect '[testserver] [wcroom] 58: ready 1 (52)'
expect '[CWorldCupPVPRoomPane::OnUserState] usn-1001 ready-1'
expect '[CWorldCupPVPRoomPane] user panels shown'
expect '[testserver] [wcroom] 36: the line echoed (32)'
expect '[PWorldCupPVPRoomChatImpl] a line with markup characters refused'
expect '[testserver] [wcroom] 54: left (44)'
expect '[CWorldCupPVPRoomPane] left (44): to the PVP lobby'
# The second match's room: its forced ready ends the round, and 63 takes
# the room to its team management between the rounds (the room's bridge
# reset and its ping timer stopped). The bridge sets the match up there
# as in the room, from the two national teams' squads; the move button
# goes back to the room and its leave to the PVP lobby.
expect '[testserver] [wcroom] between rounds: team management (63)'
expect '[CWorldCupPVPRoomPane] to team management between rounds'
expect '[CTeamMgmtPane] room team management shown'
# Both sides play game-data teams (no room team record): the lists are the
# two teams the game context builds for the match, the entry's team 10
# and the opponent's 1001377, eleven starters each.
expect '[CTeamMgmtPane] side 0 plays game-data team 10: '
expect '[CTeamMgmtPane] side 1 plays game-data team 1001377: '
after_shown() { # <text>: a line holding it after the team management is shown
  awk -v want="$1" 'index($0, "[CTeamMgmtPane] room team management shown") { f = 1 } f && index($0, want) { ok = 1 }
    END { exit !ok }' "$out"
}
after_shown '[CTeamMgmtPane] own lists: 11 starting' ||
  fail "the team management between the rounds did not list the own team's eleven"
after_shown '[CTeamMgmtPane] opponent list: 11 starting' ||
  fail "the team management between the rounds did not list the opponent's eleven"
[ "$(grep -cF '[CGWCSystem::OBInitializeMatchOnly] FillParMatch result-1' "$out")" -ge 3 ] ||
  fail "the bridge did not set up the match in both rooms and the team management"
grep -qF 'FillParMatch result-0' "$out" && fail "a side without players"
[ "$(grep -cF '[testserver] [wcroom] 169: the room (49)' "$out")" -ge 2 ] || fail "the walk did not enter two rooms"
[ "$(grep -cF '[testserver] [wcroom] between rounds: team management (63)' "$out")" = 1 ] ||
  fail "not one round ended"
[ "$(grep -cF '[CWorldCupPVPRoomPane] left (44): to the PVP lobby' "$out")" = 2 ] || fail "not both rooms left"
expect '[CWorldCupPVPLobbyPane] left for the World Cup lobby'
/usr/bin/python3 "$top/tools/testserver/walks/check_worldcuproombodies.py" "$out" 2 >"$state/roombodies.txt" 2>&1 ||
  { cat "$state/roombodies.txt"; fail "the tournament room's request bodies"; }
cat "$state/roombodies.txt"
expect '[CWorldCupLobbyPane] left for the multi-play lobby'
/usr/bin/python3 "$top/tools/testserver/walks/check_worldcupbodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the walk's request bodies"; }
cat "$state/bodies.txt"
# The single-player season: the team selection's confirm through the
# star-point notice, the group draw's start (166, answered by 204 and 203),
# the lobby's 83 and 168 and its start (84, refused).
expect '[CWorldCupPvETeamSelectPane] team 1111459 selected: 14 players'
expect '[CWorldCupPVPInviteDlg] kind 13 ended with 11'
# The script seeds the generator at the confirm's press and at the draw's,
# so the side's place and the dealt groups are the same on every run.
expect '[InputScript] random generator seeded with 2010'
expect '[CWorldCupPvETeamSelectPane] team 1111459 confirmed: group 7'
expect '[InputScript] random generator seeded with 2011'
expect '[PWorldCupPvEGroupInfo] random draw: team 1111459 in group 2'
expect '[testserver] [worldcup-pve] season started: team 1111459'
expect '[PWorldCupPvELobbyMain] opened on panel 3 (stage 0)'
expect '[PWorldCupPvELobbyMain] tab 1: panel 4'
expect '[CWorldCupPvELobbyPane] 78 taken'
# The season's team management lists the season's squad (the account's
# players of the chosen team), and its swap is the season's.
expect '[testserver] [worldcup-pve] season started: team 1111459, group 2, 14 players'
expect '[CWorldCupPveTeamMgmtPane] own lists: 11 starting'
expect '[CWorldCupPveTeamMgmtPane] swap 58016/58017 requested (68/2)'
expect '[CWorldCupPveTeamMgmtPane] team edit 2 for side 0 (1)'
expect '[CWorldCupPveTeamMgmtPane] line-up sent (68)'
grep -qF 'to subs' "$out" && fail "a swap named a player the season lacks"
expect '[CWorldCupPveTeamMgmtPane] item 850100 refused'
expect '[UseItem] item 850100 not used'
expect '[CWorldCupPveTeamMgmtPane] takers sent (68/4)'
# The restart: 167 answered by 208, the team selection again, the season
# served at its quarter-finals (the bracket with the last sixteen's scores
# and the side's quarter-final), scrolled.
expect '[PWorldCupPvELobbyMain] restart asked'
expect '[testserver] [worldcup] 167: a new season (208)'
expect '[PWorldCupPvELobbyMain] new season (208)'
expect ', at the quarter-finals, 14 players (204, 203)'
expect '[PWorldCupPvELobbyMain] opened on panel 5 (stage 2)'
# The new season's confirm is seeded too: the side's group, and so its
# quarter-final's row, is the same on every run.
expect '[InputScript] random generator seeded with 2012'
[ "$(grep -cF '[CWorldCupPvETeamSelectPane] team 1111459 confirmed: group 7' "$out")" = 2 ] ||
  fail "the seeded confirms did not both place the side in group 7"
grep -qF "[PWorldCupPvELobbyMainTournamentInfo] 12 matches, the side's in row 11" "$out" ||
  fail "the bracket did not list the last sixteen and the quarter-finals with the side's tie in its row"
expect '[PWorldCupPvELobbyMainTournamentInfo] scrolled to 1'
expect '[CWorldCupPvELobbyPane] left for the World Cup lobby'
/usr/bin/python3 "$top/tools/testserver/walks/check_worldcuppvebodies.py" "$out" 1111459 2 >"$state/pvebodies.txt" 2>&1 ||
  { cat "$state/pvebodies.txt"; fail "the single-player season's request bodies"; }
cat "$state/pvebodies.txt"
# The lobby's lists (the finalists, the sixth zone's teams, the broadcast
# and the brackets) name only teams of the sample's game data.
grep -F "Can't find team by ID" "$out" | sort | uniq -c | head -5 | grep . && fail "a team the lists name is missing"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-worldcup
if ! "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" worldcup >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
