#!/usr/bin/env bash
# The walks that need a nation other than the sample's (0) on the portal
# road (message 3), as run.sh runs them, headless, in a session of their
# own, each from a program folder with the nation's own region folder (the
# sample region's data under the nation's name) and its language packs:
# the input script data/sample/input/<case>.txt on a copy of the sample
# account changed for the case.
#   mainjob_nation.sh <repository> <build folder> <case>
# Cases:
#   supertournament  Japan (3), whose switch 52 is off: the play-mode
#             menu's super tournament entry (the running event 10 named in
#             the lobby entry, no tournament history) opens the welcome
#             popup of the fee edition; Enter searches (78 kind 3), the
#             offer found (46) is accepted into the super room (175), whose
#             countdown's ready mark (58) the server answers with the match
#             start (63): the room's team management, back to the room,
#             which is left with its forfeit (80, answered by 212 kind 2;
#             54, 44) for the loser popup; the request bodies are decoded with
#             Python's struct.
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
case=$3
out=$(mktemp "${TMPDIR:-/tmp}/ob2$case.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2$case-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-nation-$case-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
. "$top/tools/testserver/walks/walklib.sh"

case $case in
  supertournament)
    nation=3 nationality=japan folder=DAJ
    edits=(-e 's|^\(  <lobbyentry \)|\1events="10" |' -e '/<supertournament key="3001"/d')
    wants=('<lobbyentry events="10" ') ;;
  *) fail "no such case: $case" ;;
esac
prog=$(walk_program_folder "$build" 'DA?') || fail "no program folder"
sed "${edits[@]}" "$top/data/sample/server/account.xml" >"$state/account.xml"
for want in "${wants[@]}"; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done
# The nation's region folder and language packs.
cp -r "$build/sample-src" "$state/src"
printf '<?xml version="1.0" encoding="utf-8"?>\n<nationality>\n  <nation name="%s"/>\n</nationality>\n' "$nationality" \
  >"$state/src/cfg/nationality.xml"
"$build/tools/packbuild/packbuild" "$state/src" "$build/sample-sounds/files" "$prog/$folder" >"$state/pack.log" 2>&1 ||
  { cat "$state/pack.log"; fail "the region folder was not built"; }
if [ -d "$top/data/sample/lang/$nation" ]; then
  "$build/tools/packbuild/packbuild" --lang "$top/data/sample/lang/$nation" "$prog" >>"$state/pack.log" 2>&1 ||
    { cat "$state/pack.log"; fail "the language packs were not built"; }
fi
rm -rf "$state/src"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="nation-$case-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_NATION=$nation \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/$case.txt"
case $case in
  supertournament)
    expect '[lobby] open super tournament popup'
    expect '[CSuperTournamentPopup] shown'
    expect '[CSuperTournamentPopup] search started for stage 0'
    expect '[testserver] [super] 78: search for stage 0: the match found (46)'
    expect '[CSuperTournamentMatchingPopup] kind 2 ended with 6'
    expect '[testserver] [super] 175: the room (49), the users (48 x2, 52 x2)'
    expect '[CSuperTournamentRoomPane] entered (175)'
    # Both users play their own squads: the bridge builds the room's match
    # from their team records. The countdown's ready mark (58) brings the
    # match start (63) and the room's own team management screen, which
    # builds the match again; its move button returns to the room (175).
    expect '[CGWCSystem::OBInitializeMatchOnly] FillParMatch result-1'
    grep -qF '[CGWCSystem::OBInitializeMatchOnly] FillParMatch result-0' "$out" && fail "the bridge could not build the match"
    expect '[CSuperTournamentRoomPane::OnTimer] the countdown ended: ready'
    expect '[testserver] [super] 58: ready 1 (52)'
    expect '[testserver] [super] 58: both ready, the match starts (63)'
    expect '[CSuperTournamentRoomPane] to team management'
    expect '[CTeamMgmtPane] room team management shown (lead 1, match entry 0)'
    [ "$(grep -cF '[CSuperTournamentRoomPane] entered (175)' "$out")" -eq 2 ] || fail "team management's move button did not return to the room"
    # The room of two is full: leaving it asks, and the yes forfeits the
    # match (80); the server's lost notice (212 kind 2) opens no popup of
    # its own while the leave's is due, which the leave reply opens.
    expect '[CSuperTournamentRoomPane] leaving a full room: the forfeit question'
    expect '[testserver] [super] 80: the forfeit, kind 14, 1: lost (212 kind 2)'
    expect '[testserver] [super] 54: left (44)'
    expect '[CSuperTournamentRoomPane] left (44): to the multi-play lobby'
    [ "$(grep -c '\[CSuperTournamentLoserPopup\] stage 0' "$out")" -eq 1 ] || fail "the loser popup did not show exactly once"
    expect '[CSuperTournamentLoserPopup] shown'
    expect '[CSuperTournamentLoserPopup] OK, stage 0'
    /usr/bin/python3 "$top/tools/testserver/walks/check_tournamentbodies.py" "$out" 78/3/0 175 77 58/1 80/14 54 >"$state/bodies.txt" 2>&1 ||
      { cat "$state/bodies.txt"; fail "the tournament requests do not decode"; } ;;
esac
expect '[InputScript] quit'
expect 'run.sh: OB2Client ended with code 0'
walk_session_ended
echo "PASS"
exit
}
