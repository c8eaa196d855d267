#!/usr/bin/env bash
# The card items' walk as run.sh runs it, headless, in a session of its
# own, on a copy of the sample account that holds four card items used
# from the main bar on the league play screen: the item card 442000
# (89/7 answered by 233: the card rolls in the continued-open dialog), the
# random item 441300 (its question's "use one" sends 89 {7, 441300, 1, 0},
# answered by 107: the reel stops on the product won), the +7 conversion
# item 11010000 (the choice dialog's card is converted, 89 answered by 247:
# the result dialog rolls) and the world-eleven card 480800 (its popup
# lists the chosen players). On the card screen the walk then strengthens a
# card (195 -> 239, 196 -> 240 and the result dialog), types a name into
# the black card finder's search box, opens the AFC question card's popup
# (one such card counted) whose choice the server refuses (186 -> 229),
# and searches the item shop. A +5
# card the server fails (fails="1") with a protection coupon held (440600,
# a counted product): the question is answered with the coupon, which the
# server spends, and the card is kept; it fails twice more, with the
# coupon's gift waiting in the gift box (received, then spent) and with
# nothing held (the coupon bought in its purchase dialog, then spent). The
# input script is data/sample/input/cards.txt. The same walk then runs
# under a display (mainjob_screens.sh ... cards), which keeps and reads
# its pictures.
#   mainjob_cards.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2cards.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2cards-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-cards-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The account's copy: the four items held after the muffler, each a
# product used on the league play screen ('L'); the honour shop's GP
# product (74002, the honour necklace 374100) with its accessory record,
# and one necklace owned (serial 74010); the uniform card item (470200,
# used on the team screen: 'T') with player 1030 at level 140.
items='  <inuse slot="5" code="442000" count="1"/>\n  <inuse slot="6" code="441300" count="3"/>\n  <inuse slot="7" code="11010000" count="1"/>\n  <inuse slot="8" code="480800" count="1"/>\n  <inuse slot="9" code="440600" count="1"/>\n  <inuse slot="10" code="411000" count="1"/>\n  <inuse slot="11" code="470200" count="1"/>'
products='  <product id="82001" code="442000" billing="BR442000" currency="L" price="5000" quantity="1" unit="장" place="L" name="2011 대한민국대표 카드" summary="대한민국 대표 선수의 카드를 엽니다."/>\n  <product id="82002" code="441300" billing="BR441300" currency="L" price="1000" quantity="1" unit="개" place="L" name="랜덤 아이템 상자" summary="아이템 하나가 무작위로 나옵니다."/>\n  <product id="82003" code="11010000" billing="BR11010000" currency="L" price="3000" quantity="1" unit="장" place="L" name="+7 카드 변환권" summary="+7 카드를 새 선수의 +7 카드로 바꿉니다."/>\n  <product id="82004" code="480800" billing="BR480800" currency="L" price="5000" quantity="1" unit="장" place="L" name="월드 일레븐 물음표 카드" summary="고른 30명 중 한 명의 카드를 받습니다."/>\n  <product id="74002" code="374100" billing="HN374100" currency="G" price="5000" use="P" kind="12" icon="acc_370200" name="명예 목걸이" summary="명예의 전당에서만 파는 목걸이입니다."/>\n  <accessory code="374100" words="158 0 12" values="0 0 0 0 0 0 0 0 0 0 0 0 0 5 0 0 0 0 0 0 0 0 0"/>\n  <playeritem player="0" serial="74010" code="374100"/>\n  <product id="440601" code="440600" billing="BR440600" currency="L" price="2000" quantity="1" hold="99" unit="회" place="S" icon="use_10030100" name="카드강화 보호 쿠폰" summary="강화에 실패한 카드를 지켜 줍니다."/>\n  <product id="411001" code="411000" billing="BR411000" currency="L" price="3000" quantity="1" unit="장" place="C" name="선수 선택 카드" summary="고른 선수의 카드를 받습니다."/>\n  <product id="470201" code="470200" billing="BR470200" currency="L" price="3000" quantity="1" unit="장" place="T" name="유니폼 카드 변환권" summary="선수를 유니폼 카드로 바꿉니다."/>'
# A +8 card of player 1001 and its +1 material first in the pool: the
# strengthening's second card, which fails (the server fails from +7).
cards='  <card id="82101" player="1001" grade="7" games="30" price="30000" rate="50"/>\n  <card id="82102" player="1001" grade="0" games="30" price="3000" rate="50"/>'
# A +5 card of player 1006 that the server fails whatever its grade, and
# its three +1 materials (the held coupon's failure, the gift box's and the
# purchase's), after card 9005 in the pool.
failing='  <card id="67001" player="1006" grade="4" games="30" price="20000" rate="50" fails="1"/>\n  <card id="67002" player="1006" grade="0" games="30" price="3000" rate="50"/>\n  <card id="67003" player="1006" grade="0" games="30" price="3000" rate="50"/>\n  <card id="67004" player="1006" grade="0" games="30" price="3000" rate="50"/>'
# A protection coupon waiting in the gift box, its first gift.
gift='  <gift id="52100" product="440601" count="1" kind="P" title="보호 쿠폰 선물" message="카드강화 보호 쿠폰입니다." sent="20261205090000"/>'
sed -e "s|^\(  <inuse slot=\"4\" code=\"390200\" count=\"1\"/>\)\$|\1\n$items|" \
    -e "s|^\(  <card id=\"9005\" player=\"1005\" grade=\"4\" games=\"22\" price=\"20000\" rate=\"50\"/>\)\$|\1\n$failing|" \
    -e "s|^\(  <card id=\"51001\" player=\"1005\" grade=\"0\" games=\"30\" price=\"3000\" rate=\"50\"/>\)\$|$cards\n\1|" \
    -e "s|^\(  <package id=\"809\" products=\"801 802\"/>\)\$|\1\n$products|" \
    -e "s|^\(  <gift id=\"5001\" .*\)\$|$gift\n\1|" \
    -e 's|^\(  <cardcounts .* league="1 0 0 0 0 0 1\) 0"/>$|\1 1"/>|' \
    -e 's|^\(    <player id="1030" contract="8"\)/>$|\1 level="140"/>|' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
for want in 'code="442000" count="1"' 'code="441300" count="3"' 'code="11010000" count="1"' 'code="480800" count="1"' \
    'id="82001" code="442000"' 'id="82004" code="480800"' 'id="74002" code="374100"' 'card id="82101"' 'card id="82102"' \
    'league="1 0 0 0 0 0 1 1"' 'code="440600" count="1"' 'id="440601" code="440600"' 'code="411000" count="1"' 'id="411001" code="411000"' 'card id="67001" player="1006" grade="4"' 'card id="67002"' 'card id="67004"' 'gift id="52100" product="440601"' 'code="470200" count="1"' 'id="470201" code="470200"' 'player id="1030" contract="8" level="140"'; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-cards-$$" \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="${OB2_CARDS_SCRIPT:-$top/data/sample/input/cards.txt}"
[ -n "${OB2_CARDS_KEEP:-}" ] && cp "$out" "$OB2_CARDS_KEEP"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The uniform card item on the second starter: the experience dialog asks
# (its number the player's kind, 0), its confirm sends the use, which the
# server answers with his grade value 2; the result dialog's confirm ends it.
expect '[CExpTransformationDlg] shown: player 1030, number 0'
expect '[CExpTransformationDlg] ended with 5'
expect '[testserver] [formation] message 89/7: item 470200 used on player 1030; 89 back'
expect '[CExpTransformationResultDlg] shown: player 1030, grade 2'
expect '[CExpTransformationResultDlg] ended with 3'
# The item card: taken from the held items, its card (233) rolls in the
# continued-open dialog, whose roll's end sends 179.
expect '[testserver] [mainbar] message 89/7: item 442000 x1 used, 0 left'
expect '[testserver] [card] item card 442000 opened, card 98000 of player 1021; 233 and 223 back'
expect '[CCardContinueOpenDetailDlg] the roll ended: player 1021'
expect '[CCardContinueOpenDetailDlg] closed'
# The random item: three held, so the question offers three at once too;
# its single use's reel stops on the product the server gave.
expect '[CMessageRandomItemOpen] item 441300, 3 at once'
expect '[testserver] [card] random item 441300 used; 107 back with product 802'
expect '[CRandomItemDlg] item 441300 opened: 3 candidates, product 802 won'
expect '[CRandomItemDlg] the reel stopped on product 802 (a candidate) after 54 steps'
# The conversion: the +7 cards of ordinary players (9007 and 9017) are the
# candidates; the first goes to the server, whose new card rolls.
expect '[CPlayerConvertGraphDlg] item 11010000: 2 candidates'
expect '[CPlayerConvertGraphDlg] card 9007 of player 1007 sent for conversion (kind 0)'
expect '[testserver] [card] card 9007/1 converted (kind 0) into card 82000 of player 1022; 247 and 223 back'
expect '[CCCardConvertDlg] card 82000 of player 1022 converted (kind 0, effect 0)'
expect '[CCCardConvertDlg] the roll ended: player 1022'
# The world-eleven card: the empty list asks for the default (199 {2, 3}),
# the confirm uses the item (89 {7, 480800, 1}).
expect '[POrbaWorld11Card] shown'
expect '[PBlackcardLeftView] card type 2: 30 of 30 chosen'
expect '[testserver] [card] chosen list 2 reset: 30 players'
expect '[testserver] [mainbar] message 89/7: item 480800 x1 used, 0 left'
expect '[testserver] [card] world-eleven card opened, card 98001 of player '
# The black card finder's name box takes the typed name; its search lists
# the two ordinary players named Cooper.
expect '[PBlackcardRightView] name search: 2 players'
# The AFC question card (the league cards' eighth count): its popup lists
# the own nation's country first, chosen; its OK sends 186 {7, 167} and the
# refusal (229) keeps it open until its cancel.
expect '[PAFCCard] shown'
expect '[167] country is selected!!!!!!!'
expect '[testserver] [afc] message 186: AFC question card for country 167'
expect '[PAFCCard] refused: 테스트 서버에서는 카드를 열 수 없습니다.'
expect '[PAFCCard] closed'
# The strengthening tab: card 9005 with its material 51001 (195 -> 239,
# 196 -> 240), the result dialog to its end; the item shop's search
# afterwards still finds the dream team coupon.
expect '[PStrengthenList] card 9005 of player 1005 ticked'
expect '[testserver] [card] message 195: card 51001/1, ticket 0'
expect '[testserver] [card] card 9005 strengthened to +6'
expect '[PCardStrengthen] result: success, card 9005 now +6'
expect '[CCardStrengthenDialog] final state'
# The +8 card fails (the server fails from +7): the result dialog's plain
# failure, whose button sends 93 without a coupon.
expect '[PStrengthenList] card 82101 of player 1001 ticked'
expect '[testserver] [card] message 195: card 82101/1, ticket 0'
expect '[PCardStrengthen] card 82101 strengthened with card 82102 (coupon 0)'
expect '[PCardStrengthen] result: failure'
grep -q '\[testserver\] \[card\] random item 441300 used [0-9]* times; 107 back with [0-9]* products' "$out" ||
  fail "the several-at-once use was not answered"
expect '[CRandomItemMultiDlg] closed'
expect '[CCardStrengthenDialog] failure of card 82101'
expect '[CCardStrengthenDialog] final state 6'
expect '[CardStrengthen] 93 {0,'
# The +5 card with the protection coupon held: the server fails it, names
# the coupon and keeps the card waiting; the result popup hands over to
# the protection question, whose use button spends the coupon (93 with
# it): the server counts it down (89/10) and keeps the card at +5.
expect '[PStrengthenList] card 67001 of player 1006 ticked'
expect '[testserver] [card] card 67001 failed, coupon 440600 named; the card waits on 93'
expect '[CCardStrengthenItemUseDlg] coupon 440600 offered for card 67001'
expect '[CardStrengthen] 93 {440600, 4, 1}'
expect '[testserver] [card] message 93: coupon 440600, byte 4, card serial 1; coupon spent, 0 left; card 67001 kept at +5; 89/10 and 223 back'
# The same card fails twice more, the server naming the coupon it sells
# (none held). First with the coupon's gift in the gift box: the popup
# offers it (final state 4), the gift box opens, the gift's receipt brings
# the coupon into the items the card screen spends (89/10 after 89/2), and
# the box's close leads to the coupon's question: 93 with the coupon and
# the gift box's byte 0.
[ "$(grep -cF '[testserver] [card] card 67001 failed, coupon 440600 named; the card waits on 93' "$out")" = 3 ] ||
  fail "the +5 card did not fail three times with the coupon named"
for line in '[CCardStrengthenDialog] final state 4' '[CGiftDlgCardStrength] shown' \
    '[CGiftDialog] receive asked: gift 52100' \
    '[testserver] [gift] message 89/2: gift 52100 key 0, result 1; item 440600 x1 counted into slot 9, 1 held (89/10)' \
    '[CardStrengthen] 93 {440600, 0, 1}' \
    '[testserver] [card] message 93: coupon 440600, byte 0, card serial 1; coupon spent, 0 left; card 67001 kept at +5; 89/10 and 223 back'; do
  grep -qF -- "$line" "$out" || fail "the gift box's coupon: no line $line"
done
# Then with nothing held or waiting: the popup offers the coupon for sale
# (final state 5), its purchase dialog buys it for LP and the server's pool
# update goes ahead of its answer 85: the dialog's close finds the coupon
# held and the question follows, 93 with the coupon and the request byte.
for line in '[CCardStrengthenDialog] final state 5' '[CShopItemDlgCardStrengthen] coupon 440600, product 440601 shown' \
    '[CShopItemDlg] bought product 440601 for 2000 LP (86)' \
    '[testserver] [cash] message 86: LP purchase of product 440601; item 440600 x1 counted into slot 9, 1 held (89/10)' \
    '[CShopItemDlg] purchase answered (85): closed' '[CardStrengthen] 93 {440600, 4, 1}' \
    '[testserver] [card] message 93: coupon 440600, byte 4, card serial 1; coupon spent, 0 left; card 67001 kept at +5; 89/10 and 223 back'; do
  grep -qF -- "$line" "$out" || fail "the coupon's purchase: no line $line"
done
[ "$(grep -cF '[testserver] [card] message 93: coupon 440600, byte 4, card serial 1; coupon spent, 0 left' "$out")" = 2 ] ||
  fail "the held and the bought coupon were not both spent"
[ "$(grep -cF '[CCardStrengthenItemUseDlg] coupon 440600 offered for card 67001' "$out")" = 3 ] ||
  fail "the coupon's question was not asked three times"
# The add-card item from the main bar on the card screen: the player
# chosen in its choice is named in the use, and his card joins the pool.
expect '[PSelectPlayerAddCardList] item 411000 offers'
expect '[testserver] [mainbar] message 89/7: item 411000 x1 used, 0 left'
grep -q '\[testserver\] \[card\] add-card item 411000 used for player [0-9]*, card [0-9]*; 223 back' "$out" ||
  fail "the add-card item's use brought no card"
expect '[CShopMain] search: 1 ("드림", 1 items, level 3)'
# The honour shop: its opening requests, the GP balance the login data's
# user record holds, the catalogue's GP product, the necklace tried on (it
# raises a gauge), the owned items' view.
expect '[CHonorShopPane] opened: 1234567 GP'
expect '[PHonorStockKind] catalogue page 0: 5 rows, 374100'
grep -q '\[CHonorShopPane\] preview 374100: on (player [0-9]*), the items raise.* [1-9]' "$out" ||
  fail "the honour necklace's preview raised no gauge"
expect '[PHonorStockKind] owned page 0: 5 rows, 374100'
expect '[CHonorShopPane] owned items'
expect '[CItemAccessoryUseConfirmDialog] 89/5 sent for item 374100'
grep -q '\[testserver\] \[formation\] message 89: item 374100 worn by player [0-9]*; 89 back' "$out" ||
  fail "the necklace's equip was not answered"
expect '[CHonorShopPane] left for the screen before'
# The bodies of the random item's and the conversion's 89, decoded with
# Python's struct apart from the server's reader.
/usr/bin/python3 - "$out" <<'PY' || fail "the card items' request bodies"
import re, struct, sys
bodies = [bytes.fromhex(h) for h in re.findall(r"\[testserver\] \[card\] body 89: ([0-9a-f]+)", open(sys.argv[1], encoding="utf-8", errors="replace").read())]
assert len(bodies) == 4, bodies
kind, item, count, flag = struct.unpack("<BIIB", bodies[0])
assert (kind, item, count, flag) == (7, 441300, 1, 0), (kind, item, count, flag)
# Several at once: the count the question offered, the flag 1.
kind, item, count, flag = struct.unpack("<BIIB", bodies[1])
assert (kind, item, flag) == (7, 441300, 1) and 2 <= count <= 10, (kind, item, count, flag)
kind, item, count, convert, card, serial = struct.unpack("<BIIBII", bodies[2])
assert (kind, item, count, convert, card, serial) == (7, 11010000, 1, 0, 9007, 1), (kind, item, count, convert, card, serial)
# The add-card item's: the chosen player after the count.
kind, item, count, player = struct.unpack("<BIII", bodies[3])
assert (kind, item, count) == (7, 411000, 1) and player > 0, (kind, item, count, player)
chosen = re.findall(r"\[CSelectPlayerAddCardPane\] item 411000: player ([0-9]+) chosen", open(sys.argv[1], encoding="utf-8", errors="replace").read())
assert chosen == [str(player)], (chosen, player)
print("random item, conversion and add-card bodies: ok")
PY
# The four failures' 93 bodies (u32 coupon, u8 request byte, u64 serial):
# the +8 card's without a coupon, carrying the server's byte (the grade
# tried, 7); the +5 card's with the coupon held, from the gift box (its
# byte 0) and bought (the byte, 4).
/usr/bin/python3 - "$out" <<'PY' || fail "the strengthening failures' 93 bodies"
import re, struct, sys
bodies = [bytes.fromhex(h) for h in re.findall(r"\[testserver\] \[card\] body 93: ([0-9a-f]+)", open(sys.argv[1], encoding="utf-8", errors="replace").read())]
assert [struct.unpack("<IBQ", b) for b in bodies] == [(0, 7, 1), (440600, 4, 1), (440600, 0, 1), (440600, 4, 1)], bodies
print("93 bodies: ok")
PY
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-cards
if ! OB2_SERVER_ACCOUNT="$state/account.xml" "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" cards \
    >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
