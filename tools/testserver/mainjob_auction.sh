#!/usr/bin/env bash
# The finished-auctions dialog's walk as run.sh runs it, headless, in a
# session of its own, on a copy of the sample account whose auctions are
# reported (<auctions report="1"/>): the input script
# data/sample/input/auction_finished.txt logs in; the lobby's welcome brings
# the report (221), the dialog opens on the bids tab, the walk collects all
# of the sales tab and closes the collect-all result and the dialog. The
# requests the server logged are decoded with Python's struct: the lists (8
# and 7 with a 0), then 11, 11 (auction, player, the coupon flag as a u32)
# and 5, the highest bid first.
#   mainjob_auction.sh <repository> <build folder>
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2auction.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2auction-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-auction-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

sed 's|<auctions report="0"/>|<auctions report="1"/>|' "$top/data/sample/server/account.xml" >"$state/account.xml"
grep -q '<auctions report="1"/>' "$state/account.xml" || fail "the account's auctions line changed"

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
# The dialog's (and the lobby notice pane's) list requests, a 0 after each.
assert {tuple(b) for b in lists} == {(8, 0), (7, 0)}, "list requests %r" % lists
print("decoded", len(runs), "settlements")
PY
expect '[PCardAuctionFinishedDlg] collect all done: 1 cards, '
expect '[PCardAuctionCollectAll] 2 sales'
expect '[PCardAuctionCollectAll] closed'
expect '[PCardAuctionFinishedDlg] closed'
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-auction
if ! OB2_SERVER_ACCOUNT="$state/account.xml" "$top/tools/testserver/mainjob_screens.sh" "$top" "$build" "$shots" \
    auction_finished >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
