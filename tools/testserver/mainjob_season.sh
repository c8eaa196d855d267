#!/usr/bin/env bash
# The season-end walk as run.sh runs it, headless, in a session of its own,
# on a copy of the sample account whose league has played its last day and
# runs the cup beside it: the input script data/sample/input/season.txt
# logs in; the league play screen's entry asks for the season end (105,
# answered by 121), the season-end dialog opens and the next season is
# asked for (109, answered by 120 with the cup flag and the next season's
# first day); the entry runs again and the cup start dialog opens, whose
# button opens the cup's group record; the season-end dialog's tabs switch
# and it closes. The run
# must end by itself with code 0 and no process of the session may be left
# behind.
#   mainjob_season.sh <repository> <build folder>
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2season.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2season-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-season-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The account's copy: the league past the sample league's two days, with
# the cup (kind 1).
sed -e 's|^\(    <league team="20" \)|\1round="2" cupKind="1" |' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
grep -qF '<league team="20" round="2" cupKind="1" ' "$state/account.xml" ||
  fail "the account's copy lacks the league's round (account.xml changed)"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-season-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/season.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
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
expect '[CLeagueFinishDialog] closed'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
