#!/usr/bin/env bash
# The bingo offer's walk as run.sh runs it, headless, in a session of its
# own, on a copy of the sample account that holds a third bingo card (the
# most a user may hold) with a fourth waiting (<bingooffer/>): the lobby's
# welcome brings the offer (250), whose box the input script
# data/sample/input/bingo_offer.txt answers with "받지 않기", so the
# refusal (202) goes out and no screen opens. The same walk then runs
# under a display (mainjob_screens.sh ... bingo_offer), where the box's
# "확인" opens the card screen on its bingo page, and its pictures are read.
#   mainjob_bingooffer.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2bingooffer.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2bingooffer-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-bingooffer-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The account's copy: a third bingo card after the second, and the card
# that waits.
third='  <bingoboard slot="2" formation="1" players="1045 1046 1047 1048 1049 1050 1051 1052 1053 1054 1055" squares="0 0 0 0 0 0 0 0 0 0 0"/>\n  <bingooffer/>'
sed -e "s|^\(  <bingoboard slot=\"1\" .*\)\$|\1\n$third|" \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
for want in 'bingoboard slot="0"' 'bingoboard slot="1"' 'bingoboard slot="2"' '<bingooffer/>'; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-bingooffer-$$" \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/bingo_offer.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [card] a bingo card waits: 3 held, offer sent (250)'
expect '[OnBingoCardOffer] the offer asked'
expect '[OnBingoCardOffer] refused (202)'
[ "$(grep -c 'offer sent (250)' "$out")" = 1 ] || fail "the offer came more than once"
expect '빙고카드는 최대 3장까지 보유할 수 있습니다.'
expect '[testserver] [card] bingo card offer refused (202): the card is dropped'
grep -qF '[OnBingoCardOffer] the card screen' "$out" && fail "the refused offer opened the card screen"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-bingo-offer
if ! OB2_SERVER_ACCOUNT="$state/account.xml" "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" bingo_offer \
    >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
