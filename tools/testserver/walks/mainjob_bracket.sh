#!/usr/bin/env bash
# The tournament room of four as run.sh runs it, headless, in a session of
# its own: the input script data/sample/input/bracket.txt makes the room
# in the multi-play lobby (52 of kind 1); the server seats three entrants
# and sends the first round (72), the bracket shows it; the user's ready
# (58) brings the final (72) that he wins, and the prize popup opens over
# the room and closes. Then the same walk under a display, looked at
# (mainjob_screens.sh bracket). No process of the session may be left.
#   mainjob_bracket.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2bracket.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2bracket-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-bracket-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-bracket-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/bracket.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[CMakeRoomDialog] room kind 1 chosen'
expect '[testserver] [bracket] tournament of four made (52): room 1401, 46, 49 (kind 1), 48 x4, 52 x3, the first round (72: 2 matches)'
# The first round: the user (entrant 0) and entrant 3 won; the 2:2 of
# entrants 3 and 2 shows entrant 2's shoot-out goals first, with the mark.
expect '[CTournamentPane] 4 entrants, 1 rounds: lines 9 12 21 24, badges 33 2:1 34 4:5 (penalties)'
# The first round's other winner (entrant 3) is the away side, with his
# title item's badge (the muffler 390350: child 18).
expect 'away reward 0 blessing 0 badge -1 player 0 decoration 18, friend record 0'
expect '[testserver] [bracket] 58: ready 1, team 20: 52, the final won by the user (72: 3 matches)'
# The final: the user's path lit to the second round's line, the final's
# badge; he has won every round of the kind.
expect '[CTournamentPane] 4 entrants, 2 rounds: lines 9 12 17 21 29, badges 33 2:1 34 4:5 (penalties) 37 3:1'
expect '[CWaitingRoomPane] tournament won'
expect '[CTournamentPrizeDialog] shown'
expect '[CTournamentPrizeDialog] closed'
[ "$(grep -c '\[CTournamentPrizeDialog\] shown' "$out")" = 1 ] || fail "the prize opened other than once"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at.
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-bracket
if ! "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" bracket >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
# The team view before the final, as drawn: the away lead (ready) on the
# ready ground's green, the home lead (not ready) without it; the away
# lead's title item (the sample's muffler 390350, a cyan scarf) beside the
# away caption, none beside the home one, nor after the final (no
# opponent is left).
pixels() { # picture, cut-out, colour: how many pixels of it
  convert "$1" -crop "$2" +repage -fuzz 10% -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}
before=$shots/04-bracketteams1.png after=$shots/06-bracketteams.png
[ "$(pixels "$before" 110x26+614+132 '#70d070')" -ge 150 ] || fail "the away lead's name is not on the ready ground"
[ "$(pixels "$before" 110x26+120+132 '#70d070')" = 0 ] || fail "the home lead's name is on the ready ground"
[ "$(pixels "$before" 28x28+688+98 '#20a0c0')" -ge 80 ] || fail "no title badge beside the away card"
[ "$(pixels "$before" 28x28+194+98 '#20a0c0')" = 0 ] || fail "a title badge beside the home card"
[ "$(pixels "$after" 28x28+688+98 '#20a0c0')" = 0 ] || fail "a title badge beside the away card after the final"
# The prize's three lines, each apart from the next: the rows of the body
# that hold text come in three runs with at least four empty rows between.
gaps=$(convert "$shots/05-bracketprize.png" -crop 360x70+332+346 +repage -colorspace Gray -threshold 60% \
  -scale '1x70!' -depth 8 txt:- | awk 'NR > 1 { split($2, a, "[(,)]"); v = a[2] + 0
    if (v > 0) { if (!on) { if (runs && (least == "" || blank < least)) least = blank; runs++ } on = 1; blank = 0 }
    else { on = 0; blank++ } }
    END { print runs + 0, least + 0 }')
[ "${gaps% *}" = 3 ] && [ "${gaps#* }" -ge 4 ] || fail "the prize's lines are not three lines apart (runs, least gap: $gaps)"
grep -qF '[CTournamentPrizeDialog] closed' "$shots/walk.log" || fail "the walk under the display did not close the prize"
grep -q 'OB2Client: the input script' "$shots/walk.log" && fail "the walk under the display did not reach its end"
echo "PASS"
exit
}
