#!/usr/bin/env bash
# The make-team walk as run.sh runs it, headless, in a session of its own,
# on a copy of the sample account with team points enough for a side of
# the English league: the input script data/sample/input/maketeam.txt goes
# over the world map to the make-team screen, chooses its first team and
# confirms; the player exchange screen opens in team-move mode. The
# run must end by itself with code 0 and no process of the session may be
# left behind.
#   mainjob_maketeam.sh <repository> <build folder>
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2maketeam.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2maketeam-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-maketeam-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The account's copy: 30 team points (the English league's dearest side
# costs 26).
sed -e 's|^\(    <league team="20" \)|\1teamPoints="30" |' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
grep -qF '<league team="20" teamPoints="30" ' "$state/account.xml" ||
  fail "the account's copy lacks the team points (account.xml changed)"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-maketeam-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/maketeam.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[CMakeTeamPane] chose team '
expect '[CPlayerExchangePane] opened in team-move mode'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
