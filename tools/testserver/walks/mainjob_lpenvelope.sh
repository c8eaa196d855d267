#!/usr/bin/env bash
# The LP envelope's walk as run.sh runs it, headless, in a session of its
# own, on a copy of the sample account whose first manager (박감독) has the
# experience of level 100 and holds the envelope (910600, a league play
# screen product): the main bar's envelope opens the dialog with the
# account's other manager (김감독) as its one receiver, a send without a
# receiver is refused, the chosen receiver's send goes out as 89/7 with
# the name and the amount, and the server's answer (its text) is the use's
# notice. The input script is data/sample/input/lpenvelope.txt.
#   mainjob_lpenvelope.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2lpenv.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2lpenv-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-lpenvelope-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# Level 100 starts at 200,970 experience (15 n^2 + 515 n - 530).
item='  <inuse slot="5" code="910600" count="1"/>'
product='  <product id="91061" code="910600" billing="BR910600" currency="L" price="1000" quantity="1" unit="장" place="L" name="LP 봉투" summary="LP를 계정의 다른 감독에게 보냅니다."/>'
sed -e "s|^\(  <inuse slot=\"4\" code=\"390200\" count=\"1\"/>\)\$|\1\n$item|" \
    -e "s|^\(  <package id=\"809\" products=\"801 802\"/>\)\$|\1\n$product|" \
    -e 's|^\(  <manager team="20" name="박감독" licensedTeam="20" league="78" experience=\)"1200"|\1"201000"|' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
for want in 'code="910600" count="1"' 'id="91061" code="910600"' 'name="박감독" licensedTeam="20" league="78" experience="201000"' \
    'name="김감독"'; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-lpenvelope-$$" \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="${OB2_LPENVELOPE_SCRIPT:-$top/data/sample/input/lpenvelope.txt}"
[ -n "${OB2_LPENVELOPE_KEEP:-}" ] && cp "$out" "$OB2_LPENVELOPE_KEEP"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[CLpEnvelopeDialog] shown: 1 receivers (김감독)'
expect 'LP를 전달 받을 감독을 선택하지 않으셨습니다.'
expect '[CLpEnvelopeDialog] sent (89/7): 12345 LP to 김감독'
expect "[testserver] [mainbar] message 89/7: LP envelope 12345 LP to 김감독, into that manager's gift box; envelope spent, 0 left; 89/7, 89/10 and 99 back"
expect '김감독 감독님의 선물함으로 LP를 보냈습니다.'
# One send: the refusal sent nothing.
[ "$(grep -cF '[CLpEnvelopeDialog] sent (89/7)' "$out")" = 1 ] || fail "the envelope was not sent exactly once"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
exit
}
