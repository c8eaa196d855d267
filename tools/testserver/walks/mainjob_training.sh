#!/usr/bin/env bash
# The training camp's walk as run.sh runs it, headless, in a session of its
# own, on the training account (data/sample/server/training.xml): the
# input script data/sample/input/training.txt logs in, opens the camp from
# the team menu (68/9, 287, the report 341 closed), picks region 3's tag
# and a trainee, starts him with the half-price coupon (285, 339), recalls
# a player in training (286, 340) and resets a count (288, 342). The run
# must end by itself with code 0, each request's body must decode as
# written (check_trainingbodies.py) and no process of the session may be
# left behind.
#   mainjob_training.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2training.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2training-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-training-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-training-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$top/data/sample/server/training.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/training.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The visit: the fix-up moves back the one trainee whose training ended
# (state 0), then 287; the regions in the table's order, the first shown.
expect '[CTrainingPane] return fix-up (68/9) of 1 players'
expect '[testserver] [formation] message 68: team save of 1 players; 64 back'
expect '[CTrainingPane] opened: 287 sent'
expect '[CTrainingPane] regions: 1 2 3 4'
expect '[CTrainingPane] 3 players in training'
expect '[PTrainingReportPopup] 1 of 1 reports listed'
# The opening's 287 brings him back on the server too (his report, the
# own team and his record): the camp lists the two still away.
expect '[testserver] [training] finish (287): back from training 1019; 341, 116 and 117 back'
expect '[CTrainingPane] 2 players in training: 1017 1018'
# Region 3: the starters may train there (the substitutes' natural
# positions have no line); one chosen leaves ten.
expect '[CTrainingPane] 11 candidates for region 3'
expect '[CTrainingPane] trainee 1030 chosen (1)'
expect '[CTrainingPane] 10 candidates for region 3'
expect '[PTrainingStartPopup] coupons held: 1 free, 1 half-price'
expect '[testserver] [training] start (285): kind 3, region 3, trainees 1030:730000, option 0; 339 back'
expect '[MessageBox] : 1 명의 선수가 스페인 지역으로 훈련을 떠났습니다.'
expect '(총 1개의 쿠폰을 사용하여 600 LP가 할인 되었습니다.) -> OK'
expect '[testserver] [formation] training return (286) of 1017; 340 back'
expect '선수를 복귀시켰습니다. -> OK'
expect '[CTrainingReset] 1 players at the limit of region 3'
expect '[testserver] [training] reset (288): region 3, players 1016; 342 back'
expect '[MessageBox] : 클럽 서버에 연결 할 수 없습니다. -> OK'
expect '[MessageBox] : 훈련 횟수가 초기화되었습니다. -> OK'
/usr/bin/python3 "$top/tools/testserver/walks/check_trainingbodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the camp's request bodies"; }
# The main bar's move button: the camp's way back to the screen before.
# Esc at the camp's opening left it standing (no pane of it has a cancel
# button): the camp is left once, at the walk's end.
grep -qE '\[CTrainingPane\] left for the screen before: xml\\_.+\.xml$' "$out" ||
  fail "the move button did not leave the training camp for a screen"
grep -qF '[InputScript] mark training after esc' "$out" || fail "no Esc at the camp"
[ "$(grep -c '\[CTrainingPane\] left for the screen before' "$out")" = 1 ] ||
  fail "the training camp was left otherwise than once, by the move button ($(grep -c '\[CTrainingPane\] left for' "$out") times)"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-training
if ! OB2_SERVER_ACCOUNT="$top/data/sample/server/training.xml" "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" \
    "$shots" training >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
