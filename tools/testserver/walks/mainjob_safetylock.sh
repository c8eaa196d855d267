#!/usr/bin/env bash
# The safety-lock walk (data/sample/input/safetylock.txt) as run.sh runs it,
# headless, in a session of its own: the sample account with its lock on
# and restricted (five wrong passwords, 7200 seconds left; its password
# already has special characters, state 2, so no reminder box shows; with
# no second password the lock panel is centred on the screen, which its
# click then finds). The team
# selection's lock panel opens the configuration popup, its lost-password
# button the identity-check choice, the phone check the number form; the
# server texts the code (180/6), the code form opens by itself, and the
# code typed resets the lock (180/7 and 180/13). The number and the code
# appear in no client log line.
#   mainjob_safetylock.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2safetylock.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2safetylock-state.XXXXXX")
ns=mainjob-safetylock-$$
segment=/dev/shm/ob2-objects-$(id -u)-$ns
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

sed 's|<safetylock enabled="0" type="0"/>|<safetylock enabled="1" type="3" failures="5" blockTime="7200" state="2"/>|' \
  "$top/data/sample/server/account.xml" >"$state/account.xml"
grep -q 'failures="5"' "$state/account.xml" || fail "the account's safety-lock line changed"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="$ns" \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/safetylock.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[PSafetyLockPopupConfig] shown: lock on, 5 failures'
expect '[PSafetyLockFindPassword] shown'
expect '[PSafetyLockPhoneNum] number sent (144/6)'
expect '[testserver] [safetylock] message 144 kind 6; reply 180 kind 6 result 0'
expect '[PSafetyLockPhoneAuthNum] shown'
expect '[PSafetyLockPhoneAuthNum] code sent (144/7)'
expect '[testserver] [safetylock] message 144 kind 7; reply 180 kind 7 result 0; reply 180 kind 13 result 1'
expect '[PSafetyLockPhoneAuthNum] closed: reset complete'
expect '[PSafetyLockPhoneNum] reset complete (180/13)'
expect '[PSafetyLockFindPassword] closed: reset complete'
# The number typed (01012345678) and the code (123456) are in no client
# line; the server's lines name only kinds and results.
grep -v '\[testserver\]' "$out" | grep -v '\[InputScript\]' | grep -E '01012345678|123456' >/dev/null &&
  fail "the number or the code was logged"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo PASS
exit
}
