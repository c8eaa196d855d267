#!/usr/bin/env bash
# The shout item's walk as run.sh runs it, headless, in a session of its
# own, on a copy of the sample account that holds the shout item: the input
# script data/sample/input/shout.txt dismisses the repurchase popup that
# the items whose time ran out bring, then uses it from the main bar; the shout
# dialog sends a typed line (143), the server answers (106) and the result
# dialog shows. The run must end by itself with code 0 and no process of
# the session may be left behind.
#   mainjob_shout.sh <repository> <build folder>
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2shout.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2shout-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-shout-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The account's copy: the shout item held after the muffler, offered on
# the league play screen ('L').
sed -e 's|^\(  <inuse slot="4" code="390200" count="1"/>\)$|\1\n  <inuse slot="5" code="10040100" count="1"/>|' \
    -e 's|^\(  <lobbyentry \)|\1expiredItems="10010100 10020100 10030100" |' \
    -e 's|^\(  <package id="809" products="801 802"/>\)$|\1\n  <product id="71001" code="10040100" billing="BR10040100" currency="L" price="1000" quantity="1" unit="개" place="L" name="확성기" summary="모든 감독에게 한 줄을 외칩니다."/>|' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
for want in 'code="10040100" count="1"' 'id="71001" code="10040100"' '<lobbyentry expiredItems="10010100 10020100 10030100" '; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-shout-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/shout.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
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
expect '[PBigSpeakerMsg] shout shown'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
