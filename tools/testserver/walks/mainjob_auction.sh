#!/usr/bin/env bash
# The finished-auctions dialog's walk as run.sh runs it, headless, in a
# session of its own, on a copy of the sample account whose auctions are
# reported (<auctions report="1"/>): the input script
# data/sample/input/auction_finished.txt logs in; the lobby's welcome brings
# the report (221), the dialog opens on the bids tab, the walk collects all
# of the sales tab and closes the collect-all result and the dialog; then,
# on the card screen's market (push="1": the market list pushed after the
# first bid taken), it searches a one-syllable name, types a bid refused
# for its unit and a right one, searches a row's player from its right-
# click menu, searches the name again unanswered (search="silent"
# answered="2": the client's limit ends the wait) and goes to the guide
# with a keyword of 38 players. The requests the server logged are decoded with Python's
# struct: the lists (8 and 7 with a 0), then 11, 11 (auction, player, the
# coupon flag as a u32) and 5, the highest bid first; the search and the
# bid.
#   mainjob_auction.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2auction.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2auction-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-auction-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# The first two searches are answered, the third and later are not.
sed 's|<auctions report="0"/>|<auctions report="1" push="1" search="silent" answered="2"/>|' \
    "$top/data/sample/server/account.xml" >"$state/account.xml"
grep -q '<auctions report="1" push="1" search="silent" answered="2"/>' "$state/account.xml" ||
  fail "the account's auctions line changed"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-auction-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/auction_finished.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [auction] finished-auctions report sent (221)'
expect '[PCardAuctionFinishedDlg] opened: 2 bids, 3 sales, tab 0'
expect '[PCardAuctionFinishedDlg] tab 1: 3 finished'
# The run's requests as the server logged their bodies, decoded.
grep -o '\[auction\] message 177 body [0-9a-f]*' "$out" | awk '{print $5}' >"$state/bodies"
python3 - "$state/bodies" <<'PY' || fail "the run's requests"
import struct, sys
bodies = [bytes.fromhex(l.strip()) for l in open(sys.argv[1]) if l.strip()]
runs = [b for b in bodies if b[0] in (5, 6, 9, 11)]
got = []
for b in runs:
    if b[0] == 11:
        assert len(b) == 13, "sub-code 11 takes its coupon flag as a u32: %s" % b.hex()
        sub, auction, player, coupon = struct.unpack('<BIII', b)
        assert coupon in (0, 1)
        got.append((sub, auction, player))
    else:
        sub, auction = struct.unpack('<BI', b)
        got.append((sub, auction))
want = [(11, 42001, 1080), (11, 15022, 1081), (5, 15023)]
assert got == want, "run %r, want %r" % (got, want)
lists = [b for b in bodies if b[0] in (7, 8)]
# The dialog's (and the lobby notice pane's) list requests, a 0 after each;
# the market's on its opening, a 1 after each.
assert {tuple(b) for b in lists} == {(8, 0), (7, 0), (8, 1), (7, 1)}, "list requests %r" % lists
print("decoded", len(runs), "settlements")
# The card screen's market: the one-syllable search (sub-code 0: the
# keyword as a u16 count of UTF-16LE units, a u32 count of ids, the ids)
# and the typed bid (2: auction, amount, the seconds the client saw left).
# Then the row's "바로 검색" (no keyword, the row's player) and the name
# again, which the server leaves unanswered.
searches = []
for b in (b for b in bodies if b[0] == 0):
    (n,) = struct.unpack_from('<H', b, 1)
    keyword = b[3:3 + 2 * n].decode('utf-16-le')
    count, = struct.unpack_from('<I', b, 3 + 2 * n)
    ids = list(struct.unpack_from('<%dI' % count, b, 7 + 2 * n))
    assert len(b) == 7 + 2 * n + 4 * count, b.hex()
    searches.append((keyword, ids))
assert searches == [('김', [1029]), ('', [1029]), ('김', [1029])], "searches %r" % searches
bids = [struct.unpack('<BIII', b) for b in bodies if b[0] == 2]
assert [(s, a, m) for s, a, m, _ in bids] == [(2, 99001, 5500)], "bids %r" % bids
assert 0 < bids[0][3] <= 9 * 3600, "the seconds left %d" % bids[0][3]
print("decoded the search and the bid")
PY
expect '[PCardAuctionFinishedDlg] collect all done: 1 cards, '
expect '[PCardAuctionCollectAll] 2 sales'
expect '[PCardAuctionCollectAll] closed'
expect '[PCardAuctionFinishedDlg] closed'
# The market on the card screen: the search's list, the refused and the
# taken bid, their notices shown (deferred, as message boxes), the pushed
# list and the guide.
expect '[testserver] [auction] search of 1 players: 1 auctions'
expect '[CSearchingDialog] closed'
expect '[PCardAuction] tab 0: 1 rows, page 1 of 1'
expect '[PCardAuction] bid of 5100 on auction 99001 refused'
expect '[MessageBox] : 이 카드의 입찰단위는 500 LP 입니다.'
expect '[testserver] [auction] bid of 5500 on 99001 taken'
expect '[testserver] [auction] market list pushed (219): 1 auctions'
expect '[PCardAuction] market list (219): 1 auctions'
expect '[MessageBox] : 입찰하였습니다. -> OK'
expect '[PCardAuctionListItem] search the market for player 1029'
expect '[testserver] [auction] search of 1 players left unanswered'
expect '[MessageBox] : 검색하지 못했습니다. 잠시 후 다시 시도해 주십시오. -> OK'
expect '[PCardAuction] 38 players: to the guide'
grep -q 'text entry without a message box' "$out" && fail "a deferred notice was not shown"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-auction
if ! OB2_SERVER_ACCOUNT="$state/account.xml" "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" \
    auction_finished >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
