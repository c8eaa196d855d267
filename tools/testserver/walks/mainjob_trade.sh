#!/usr/bin/env bash
# The trade screen's walk as run.sh runs it, headless, in a session of its
# own: the input script data/sample/input/trade.txt logs in, opens the
# trade screen from the lobby's transfer button, compares and selects the
# server's offers, and recruits one (148 -> 167/16, then 18). The run must end by itself with code 0, the screen
# must have shown the list the server sent for its request (147 -> 167),
# and no process of the session may be left behind. Then the same walk
# under a display, its screens pictured and read (mainjob_screens.sh).
#   mainjob_trade.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2trade.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2trade-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-trade-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
# A program folder of the walk's own: the walks run side by side.
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-trade-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/trade.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[CTradePane] shown'
expect '[testserver] [trade] message 147: list request 2'
# The server's 20 offers; the first (of team 21) is selected and shown.
expect '[CTradePane] 20 offers listed, offer 1047 selected'
# The own squad of 17 from the league context, asked for again (108).
expect '[PPlayerList] 17 of 17 players listed'
expect '[testserver] message 108 (0 bytes)'
expect '[CTradePane] offer 1052 compared'
# The first own row (attribute tree: the player with unspent stat points,
# 1033, sorts first).
expect '[CTradePane] own player 1033 shown'
expect '[PPlayerLeague] crest face: team 20, player 1033'
expect '[CTradePane] offer 1052 selected'
# The contract for the seller's team (21 keeps 18 players in the league),
# the success, and the team sent again.
expect '[testserver] [trade] message 148: contract for 1052 of team 21'
expect '[CTradePane] recruiting result for 1052, team sent again'
expect '[testserver] [trade] message 18: team re-send of'
# The market without the signed player, sorted by price (the dearest,
# 1074 of team 31 at 16 100 LP, first) and turned to its second page.
expect '[CTradePane] 19 offers listed, offer 1047 selected'
expect '[PTradeMarket] sorted by column 5: page 1 of 2, first offer 1074'
expect '[PTradeMarket] page 2 of 2, first offer'
# The shop button: the purchase dialog of the dream team coupon, its one
# LP option from the catalogue (85), the purchase refused for want of LP
# (nothing sent), cancel.
expect '[BuyShopItem] purchase dialog for item 401200, mode 1'
expect '[CShopItemDlg] item 401200, mode 1, 1 options'
expect '[CShopItemDlg] not enough LP for product 304 (0 of 3000)'
expect '[CShopItemDlg] cancelled'
grep -q '\[trade\] message 86' "$out" && fail "a purchase was sent without the LP for it"
# The main bar's move button: the way back to the screen the trade screen
# was opened from. Esc before it left the screen standing (no pane of it
# has a cancel button): the screen is left once, after the key.
grep -qE '\[CTradePane\] left for the screen before: xml\\_.+\.xml$' "$out" ||
  fail "the move button did not leave the trade screen for a screen"
esc_then_left=$(grep -E '\[InputScript\] key 27$|\[CTradePane\] left for the screen before' "$out" | tail -n2 |
  sed -E 's/.*(key 27|left for).*/\1/' | tr '\n' ' ')
[ "$esc_then_left" = "key 27 left for " ] && [ "$(grep -c '\[CTradePane\] left for the screen before' "$out")" = 1 ] ||
  fail "the trade screen was left otherwise than once, by the move button after Esc ($esc_then_left)"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-trade
if ! "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" trade >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
