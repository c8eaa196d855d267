#!/usr/bin/env bash
# The lobby dialogs' walk as run.sh runs it, headless, in a session of its
# own, with the sample account: the input script
# data/sample/input/lobbydialogs.txt closes the server's text balloon of
# the lobby's welcome (12) after ten seconds, plays the songs ticked on the
# options screen's music page, saves a manager introduction from the
# multi-play lobby's information pane (152, answered by 182 kinds 0 and 1),
# which cues three friend requests (24); the main bar's user popup opens
# the friend request window, where one request is accepted (22), one
# declined (23) and the last declined with the rest (23, all bits), which
# cues an LP box (98) whose roll runs to its stop (44), then a letter of
# the letter event (150) and two rewards (174, 171); the quest history's
# favourite let go (11) cues a quest's completion notice (128), closed. The
# run must end by itself with code 0 and no process of the session may be
# left behind. Then once more under a display, its boxes and the grants'
# dialogs read by Tesseract (mainjob_screens.sh).
#   mainjob_lobbydialogs.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2lobbydialogs.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2lobbydialogs-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-lobbydialogs-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-lobbydialogs-$$" \
    OB2_SERVER_GUIDE_TEXT=1 \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/lobbydialogs.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
# The server's text balloon of the lobby's welcome (12), still there after
# ten seconds, closed by its button.
expect "[testserver] [lobby] the guide's text sent (12)"
expect "[CPartedPane] the server's text balloon shows"
expect '[PGuideTalkRight] closed by its button'
# The options screen's music page: the first of 38 songs ticked at first
# ("000", the lobby's music), all by the tick-all button, the first
# unticked, the other 37 played, the ticks kept from the second on.
expect '[PBgmList] 38 songs, 1 ticked'
expect '[PBgm] the 37 ticked songs play'
grep -qE '\[PBgmList\] ticks saved: \|001\|002\|003.*\|037$' "$out" || fail "the music page's ticks were not kept from the second song on"
expect '[PUserProfileSetting] shown'
expect '[testserver] [dialogs] introduction (152) of'
# The server's confirmation, shown in a box.
expect '감독 소개 문구가 성공적으로 설정되었습니다.'
expect '[CMainBar] friend request, 3 pending'
expect '[PUserPopup] shown with 3 requests'
expect '[PFriendRequest] shown with 3 requests'
expect '[testserver] [dialogs] friend added (22):'
expect '[testserver] [dialogs] every friend request declined (23)'
# The LP box that cue brings (98): the roll stops on the won amount and
# reports it once (44).
expect '[testserver] [dialogs] an LP box of 1500 LP pushed (98)'
expect '[CRandomLPDialog] shown with 6 candidates'
expect '[CRandomLPDialog] the roll stopped on 1500 LP (44)'
expect "[testserver] [dialogs] the LP box's roll stopped (44)"
[ "$(grep -c '\[CRandomLPDialog\] the roll stopped' "$out")" = 1 ] || fail "not one roll report"
# Another user's shout on the lobby's shout panel.
expect '[testserver] [dialogs] a shout broadcast (106 {2})'
expect '[PBigSpeakerMsg] shout shown'
# The grants that follow it: the letter event's second letter (150), its
# counter now 1; the level 3 beginner reward with its three catalogue
# items (174); a special match's reward (171 reward kind 2). Each closes
# by its OK button.
expect '[testserver] [dialogs] letter 12 (150), the level 3 reward (174) and a special match'"'"'s reward (171) pushed'
expect '[CHalvikEventDialog] shown for letter 12, 1 of it found'
expect '[CHalvikEventDialog] closed'
expect '[CRewardBeginnerLevelUpDialog] level 3: 3 items listed'
expect '[CRewardBeginnerLevelUpDialog] level 3 closed'
expect '[CRewardPopup] reward kind 2: item 302 x2'
expect '[CRewardPopup] closed'
# The quest history's favourite let go (11 -> 135) and the completion
# notice it cues (128), closed.
expect '[PUserinfoQuestDetailItem] quest 91006 favourite 0 sent (11)'
expect '[testserver] [dialogs] quest 91006 let go (11): its completion pushed (128)'
expect '[ShowQuestNotice] notice for quest 91006 shown'
expect '[PQuestNotice] notice for quest 91006 closed'
[ "$(grep -c '\[testserver\] \[dialogs\] friend request 8800[123] declined (23)' "$out")" = 1 ] ||
    fail "not one request declined by its id"
# The bodies as Python's struct reads them: 152 {0, the stored text and
# the typed line}, 22 {1, one of the requesters' names}, 23 {that id},
# 23 {all bits}.
/usr/bin/python3 - "$out" <<'PY' || fail "the dialog bodies"
import re, struct, sys
bodies = [(int(m.group(1)), bytes.fromhex(m.group(2))) for m in
          (re.search(r"\[testserver\] \[dialogs\] body (\d+): ([0-9a-f]+)$", l.rstrip("\n")) for l in open(sys.argv[1], errors="replace")) if m]
assert [k for k, _ in bodies] == [152, 22, 23, 23], [k for k, _ in bodies]
def string(b, at):
    n, = struct.unpack_from("<H", b, at)
    return b[at + 2:at + 2 + 2 * n].decode("utf-16-le"), at + 2 + 2 * n
b = bodies[0][1]
kind, = struct.unpack_from("<B", b)
text, end = string(b, 1)
assert kind == 0 and end == len(b) and text.endswith("잘 부탁합니다"), (kind, text)
assert len(text.encode("cp949")) <= 34, text
names = {88001: "친구신청감독", 88002: "<b>태그감독</b>", 88003: "이름이아주아주긴감독입니다요네"}
b = bodies[1][1]
one, = struct.unpack_from("<B", b)
name, end = string(b, 1)
assert one == 1 and end == len(b) and name in [n[:14] for n in names.values()], name
declined, = struct.unpack("<I", bodies[2][1])
assert declined in names and names[declined][:14] != name, declined
assert struct.unpack("<I", bodies[3][1]) == (0xFFFFFFFF,), bodies[3][1].hex()
print("dialog bodies decoded")
PY
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-lobbydialogs
if ! OB2_SERVER_GUIDE_TEXT=1 "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" lobbydialogs >"$state/screens.txt" 2>&1; then
  cat "$state/screens.txt"
  fail "the walk's screens under a display"
fi
cat "$state/screens.txt"
echo "PASS"
exit
}
