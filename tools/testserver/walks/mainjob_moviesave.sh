#!/usr/bin/env bash
# The highlights movie walk as run.sh runs it, headless, in a session of
# its own, with the sample account: data/sample/input/moviesave.txt plays
# a drawn match to the evaluation page and presses its movie button. The
# match saved its highlights in the save folder under the record's replay
# name; the button asks, and the engine plays the record's copy as a
# saved-highlights run: its reel plays the highlights to their end, and the
# run's status reaches the box that follows.
#   mainjob_moviesave.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2moviesave.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2moviesave-state.XXXXXX")
docs=$(mktemp -d "${TMPDIR:-/tmp}/ob2moviesave-docs.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-moviesave-$$
prog=
trap 'rm -rf "$out" "$state" "$docs" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-moviesave-$$" \
    OB2_DOCUMENTS_DIR="$docs" \
    OB2_MATCH_SEED=12 \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/moviesave.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The match saved its highlights where the record names them.
rep=$(find "$docs" -name '*.rep' -size +8k | head -n1)
[ -n "$rep" ] || fail "the match saved no highlights file under $docs"
expect '[MessageBox] : 경기 주요장면을 동영상 파일로 저장하시겠습니까? -> OK'
# The engine's second run is the record's copy as saved highlights: one
# pass, ended with the status the box answers.
# (grep reads to the end: a -q that stops at the first line would leave sed
# writing into a closed pipe, and pipefail would take its SIGPIPE for a miss.)
confirm=$(grep -nF '경기 주요장면을 동영상 파일로 저장하시겠습니까?' "$out" | head -n1 | cut -d: -f1)
sed -n "$confirm,\$p" "$out" | grep '^BE: match played: 1 passes, ' >/dev/null || fail "the engine played no saved-highlights pass"
# The pass plays the saved reel to its end: the movie's frames (two match
# steps each) run past the reel's first view, and the run reports the
# movie made.
frames=$(sed -n "$confirm,\$p" "$out" | sed -n 's/^BE: match played: 1 passes, [0-9]* engine ticks, \([0-9]*\) frames$/\1/p' | head -n1)
[ -n "$frames" ] && [ "$frames" -gt 60 ] || fail "the reel did not play (${frames:-no} frames)"
# The reel reaches its last highlight (one whose kind has no replay view
# in the sample library is passed over, so the first shown need not be 1).
last=$(sed -n 's/^CHOREO: reel: highlight \([0-9]*\) of \([0-9]*\), view .*/\1 \2/p' "$out" | tail -n1)
[ -n "$last" ] && [ "${last% *}" = "${last#* }" ] || fail "the reel did not reach its last highlight (${last:-no highlight shown})"
expect '[SaveHighlightsMovie] the highlights replay ended with status 0'
expect '[MessageBox] : 경기 주요장면이 저장되었습니다.'
grep -qF '잘못된 파일입니다' "$out" && fail "the replay was reported failed"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
exit
}
