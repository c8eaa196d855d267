#!/usr/bin/env bash
# The player exchange and player transfer walk as run.sh runs it, headless,
# in a session of its own, on a copy of the sample account that holds the
# dream-team coupon (401200) and the player transfer item (440500), both
# used on the league play screen: the input script
# data/sample/input/exchange.txt opens the exchange screen from the main
# bar, swaps one pair and confirms (71, answered by 104 with the new
# squad); the player transfer item's dialog moves a player to the other
# manager (89/7 with the move); the card transfer item's dialog moves a
# card to the other manager (89/7 with the card). The same walk then runs under a display
# (mainjob_screens.sh ... exchange), which keeps and reads its pictures.
# The run must end by itself with code 0, the request bodies must
# decode with Python's struct, and no process of the session may be left
# behind.
#   mainjob_exchange.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2exchange.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2exchange-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-exchange-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The account's copy: the coupon and the transfer item held after the
# muffler, both products offered on the league play screen ('L'); the
# transfer item's World Cup reward entry (not on sale) gives way to the
# product on sale.
sed -e 's|^\(  <inuse slot="4" code="390200" count="1"/>\)$|\1\n  <inuse slot="5" code="401200" count="1"/>\n  <inuse slot="6" code="440500" count="1"/>|' \
    -e 's|^\(  <product id="304" code="401200" \)|\1place="L" |' \
    -e '/^  <product id="440500" code="440500" .*sale="X"/d' \
    -e 's|^\(  <package id="809" products="801 802"/>\)$|\1\n  <product id="806" code="440500" billing="BR440500" currency="L" price="1000" quantity="1" unit="장" place="L" name="선수 이동권" summary="선수를 같은 계정의 다른 감독에게 옮깁니다."/>|' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
for want in 'code="401200" count="1"' 'code="440500" count="1"' 'id="304" code="401200" place="L"' 'id="806" code="440500"'; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-exchange-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/exchange.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The coupon opens the screen in dream-team mode; the K League's side 21
# gives the candidates (its players the user holds left out).
expect '[CPlayerExchangePane] opened in dream-team mode'
expect '[CPlayerExchangePane] league 78 chosen: 1 sides offered'
expect '[CPlayerExchangePane] side 21 chosen: 14 candidates'
# A double click opens an own player's information, a candidate's graph.
expect '[CPlayerInfoDetailDialog] player '
expect '[CPlayerInfoDetailDialog] closed'
expect '[OpenPlayerDetailGraph] player '
expect '[CPlayerDetailGraphDialog] closed'
expect '[CPlayerExchangePane] 1043 in for 1029: 1 swaps, 0 position changes'
expect '[CPlayerExchangePane] dream team: 1 swaps sent'
# The server applies the swap and answers with the new squad, which the
# client reads; the transfer dialog then lists it (1043 in place of 1029).
expect '[testserver] [dreamteam] message 71: 1043<-1029; 104 back with the new squad'
# The applied exchange spends the coupon in use.
expect '[testserver] [mainbar] message 71: dream-team coupon spent, 0 left; 89/10 back'
expect '[OnDreamTeamCoupon] the new squad read'
expect '[CPlayerExchangePane] back to the league play screen'
expect '[PPlayerTransfer] 17 squad players listed'
expect '[PTransferView] team 900001 received: 3 players'
expect '[PPlayerTransfer] player 1043 to manager 900001: asked'
expect '[CLeaguePlayPane] player transfer item: a move chosen'
expect '[testserver] [lobby] message 89: player transfer, player 1043 from manager'
expect '[testserver] [mainbar] message 89/7: item 440500 x1 used, 0 left'
# The moved player leaves the sending manager's squad on the server.
expect ', player 1043 off the squad of '
# The card transfer item's dialog moves the first card to the other
# manager: the item use carries the move.
expect '[PCardTransfer] shown'
expect '[PCardTransfer] card 51001 picked'
expect '[PCardTransfer] card 51001 to manager 900001: asked'
expect '[CLeaguePlayPane] card transfer item: a move chosen'
expect '[testserver] [mainbar] message 89/7: item 440400 x1 used, 0 left'
expect ', card 4295018297 from manager '
# The bodies decoded on their own with Python's struct.
/usr/bin/python3 "$top/tools/testserver/walks/check_exchangebodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the walk's request bodies"; }
cat "$state/bodies.txt"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-exchange
if ! OB2_SERVER_ACCOUNT="$state/account.xml" "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" exchange \
    >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
