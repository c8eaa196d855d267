#!/usr/bin/env bash
# The champions-league lobby's walk as run.sh runs it, headless, in a
# session of its own, on a copy of the sample account whose automatic match
# seats the user in a room of the champions league's game type (2): the
# input script data/sample/input/afc.txt logs in, opens the league guide
# twice (the server's cue for the automatic match), and leaves the room
# with its move button, which leads to the champions-league lobby. The run
# must end by itself with code 0 and no process of the session may be left
# behind.
#   mainjob_afc.sh <repository> <build folder>
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2afc.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2afc-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-afc-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The account's copy: the automatic match's room of game type 2.
sed -e 's|^\(    <league team="20" \)|\1roomGameType="2" |' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
grep -qF '<league team="20" roomGameType="2" ' "$state/account.xml" ||
  fail "the account's copy lacks the room's game type (account.xml changed)"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-afc-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/afc.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect "[testserver] [room] the automatic match's room is of game type 2"
expect '[CWaitingRoomPane] shown'
expect '[CWaitingRoomPane] left the room, to screen '
expect '[CAFCLobbyPane] shown'
expect '[CAFCLobbyPane] entered (83 sent)'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
