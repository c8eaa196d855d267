#!/usr/bin/env bash
# The screenshot key (data/sample/input/screenshot.txt) as run.sh runs it,
# headless: on the team-selection screen the key-up of PrintScreen saves the
# picture and the pane manager's message box says so, through the box the
# program installs (the headless responder logs its text).
#   mainjob_screenshot.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2shot.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2shot-state.XXXXXX")
ns=mainjob-shot-$$
segment=/dev/shm/ob2-objects-$(id -u)-$ns
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="$ns" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/screenshot.txt"
grep -qF '[InputScript] key 44' "$out" || fail "the script did not press the key"
# Saved or not, the box names the outcome; never only a log line.
grep -qE '\[MessageBox\] : 스크린샷(이 저장되었습니다| 저장에 실패하였습니다)' "$out" ||
  fail "no message box for the screenshot"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
grep -F "[MessageBox] : 스크린샷" "$out"
walk_session_ended
echo "PASS"
exit
}
