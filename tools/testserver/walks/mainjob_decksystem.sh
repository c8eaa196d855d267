#!/usr/bin/env bash
# The deck system screen's walk as run.sh runs it, headless, in a session
# of its own, on the sample account: the input script
# data/sample/input/decksystem.txt logs in, opens the deck system screen
# from the card menu, releases deck 304 and activates 63001 (294, answered
# by 345), swaps the second and third starters (68, answered by 64),
# recharges 63008 from its row menu (295, answered by 345 and the
# notice 349), recycles the four first decks (291, answered by 346 with
# deck 63090), closes the mystery deck popup of the server's 344 and
# composes 63090 with 63006 (292, answered by 348 and 347 with 63092). The
# request bodies are decoded with Python's struct. The same walk then runs
# under a display (mainjob_screens.sh ... decksystem), which keeps and
# reads its pictures.
#   mainjob_decksystem.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2decksystem.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2decksystem-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-decksystem-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-decksystem-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/decksystem.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [lobby] lobby messages sent: item uses (99), a memo (15), the decks (345)'
expect '[CDeckSystemPane] shown'
expect '[PDeckMain] deck 304: state 0 asked (294)'
expect '[testserver] [deck] message 294: deck 304 state 0; the list (345) back'
expect '[PDeckMain] 15 decks, 1 active'
expect '[PDeckMain] deck 63001: state 1 asked (294)'
expect '[PDeckMain] 15 decks, 2 active'
expect '[PDeckPlayerList] swap of 1030 and 1031 asked (68)'
expect '[testserver] [formation] message 68: swap 1030 1031 in set 0; 64 back'
expect '[PDeckMain] swap confirmed (64)'
expect '[PDeckListItem] deck 63008: recharge asked (295)'
expect '[testserver] [deck] message 295: deck 63008 recharged to 14 matches; the list (345) and a notice (349) back'
expect '[PDeckLobby] notice (349)'
expect '[PDeckRecycle] 4 decks picked'
expect '[testserver] [deck] message 291: picks 63001 63011 63009 63004 recycled into deck 63090 (346)'
expect '[PDeckRecycle] deck 63090 made, grade 12'
expect '[PDeckRankEffector] grade 12 of deck 63090 for 2800 ms'
expect '[testserver] [deck] mystery deck 63091 opened (344)'
expect '[POpenMysteryDeck] deck 63091 shown'
expect '[POpenMysteryDeck] closed'
expect '[PDeckComposer] compose of decks 63090 and 63006 asked (292)'
expect '[testserver] [deck] message 292: decks 63090 and 63006 composed into 63092, grade 13, code 15 (348, 347)'
expect '[PDeckComposer] result 15: deck 63092 (347)'
expect '[PDeckComposer] the slide ended'
expect '[PDeckComposer] deck 63092 in slot 0'
expect '[CDeckComposeAlleffect] the effects of result 15 ended'
/usr/bin/python3 "$top/tools/testserver/walks/check_deckbodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the walk's request bodies"; }
cat "$state/bodies.txt"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-decksystem
if ! "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" decksystem >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
