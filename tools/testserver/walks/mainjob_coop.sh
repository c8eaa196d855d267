#!/usr/bin/env bash
# The co-op league screen's walk as run.sh runs it, headless, in a session
# of its own, on the sample account: the input script
# data/sample/input/coop.txt logs in and makes the co-op room from the
# play-mode menu (52 kind 6, answered by 46, 49, 48, 52 and 57), picks three
# users and the second area (63, answered by 57 and 49), chats (36, the
# partner's 32), searches a team (43 and 78: a second partner arrives and
# gets ready), starts (58, 54 target 3) into the match waiting room, leaves
# it (the co-op run ends: 57 end code 3, 54 {0, 1}), answers the end notice,
# forces the partner out (121, answered by 48 kind 2) and leaves the co-op
# room (54, 44). The request bodies are decoded with
# Python's struct and the texts of 36 and 43 with iconv. The same walk then
# runs under a display (mainjob_screens.sh ... coop), which keeps and reads
# its pictures.
#   mainjob_coop.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2coop.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2coop-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-coop-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-coop-$$" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/coop.txt"
coop=$(cat "$out")
[ -n "$coop" ] || fail "the co-op room was not made"
# The help's first step reads the own co-op career the login data carried
# (the account's four runs): not an experienced user, the help comes.
for line in '[CCoopPane] shown' '[CCoopPane] user 64001 in seat 1' '[CCoopPane] room 64100, team size 3' \
    ', 4 co-op runs' \
    '[CCoopPaneGameinfo] co-op state (57): region 6' '[CCoopPaneGameinfolistitem] league ' \
    '[PRoomChattingImpl] line of user 64001 (32)' \
    '[CRoomInvite] shown: 2 places' '[CInviteUser] channel page (40)' '[CRoomInvite] cancelled' \
    '[CCoopPane] team search opened' '[testserver] [coop] team search (78, room kind 6): nobody yet, searching' \
    '[CFindMatchCoopInstanceGame] closed, search cancelled' '[testserver] [coop] team search cancelled (78)' \
    '[CCoopPane] user 64002 in seat 2' \
    '[CCoopPane] notice: 60초 이내에 게임을 시작하여 주세요.' '[CCoopPane] to the match waiting room' \
    '[CWaitingRoomPane] co-op cancelled' '[MessageBox] : 최소 인원수 부족으로' \
    '[MessageBox] : 최감독 님을 강제 추방하시겠습니까? -> OK' \
    '[testserver] [coop] message 121: seat 1 forced out; 48 kind 2 (reason 2)' \
    '[CCoopPane] user 64001 left (reason 2)' \
    '[testserver] [coop] message 54: left the co-op room; 44' \
    '[CCoopPane] left the room'; do
  grep -qF -- "$line" <<<"$coop" || fail "the co-op walk missed: $line"
done
/usr/bin/python3 "$top/tools/testserver/walks/check_coopbodies.py" "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the walk's request bodies"; }
cat "$state/bodies.txt"
# Co-op record popup: the partner's record (49, 41), a run opened, the
# squad sorted, the popup closed; the request decoded with struct. The
# match waiting room's small co-op schedule after its 57.
for line in '[CCooppaneRecord] record of seat 1 (user 64001) asked for (49)' \
    '[CCooppaneRecord] user 64001: 5 runs, 4 shown, 12 players' \
    '[CCooppaneRecordhistorylist] run at row 5 opened, 10 rows' \
    '[CCooppaneRecordplayer] sorted by 4d' '[CCooppaneRecord] closed' \
    '[PCoopSchduleSmall] area 6, 4 matches, current 1, states 0 1 2 2' \
    '[testserver] [coop] every seat ready in the match waiting room: team management (63)' \
    '[CTeamManageCoopNotice] shown to the room owner' \
    '[CTeamMgmtPane] help: 동료의 팀에서 필요한 선수를 차출하여' \
    '[testserver] [coop] team management ready: start preparation (65)' \
    '[testserver] [coop] team upload (65): ' '[CTeamMgmtPane] side 0 team data of user 1001' \
    '[testserver] [coop] message 66 {1}: the co-op side received; match start (160)' \
    '[testserver] [coop] peer connection failed (72): the match is called off (54)' \
    '[CTeamMgmtPane] match over: back to the room'; do
  grep -qF -- "$line" <<<"$coop" || fail "the co-op walk missed: $line"
done
/usr/bin/python3 "$top/tools/testserver/walks/check_cooprecordbodies.py" "$out" >"$state/recordbodies.txt" 2>&1 ||
  { cat "$state/recordbodies.txt"; fail "the record popup's request bodies"; }
cat "$state/recordbodies.txt"
for pair in '36:hello coop team' '43:팀의 구성원을 검색합니다.'; do
  hex=$(sed -n "s/.*\[testserver\] \[coop\] body ${pair%%:*}: //p" "$out" | head -1)
  text=$(/usr/bin/python3 -c 'import sys; sys.stdout.write(bytes.fromhex(sys.argv[1]).decode("utf-16-le"))' "${hex:4}")
  [ "$text" = "${pair#*:}" ] || fail "message ${pair%%:*} decodes to \"$text\""
done
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The same walk under a display, looked at (mainjob_screens.sh, kept
# with the test's artefacts as the main walk's are).
if [ -z "${OB2_COOP_HEADLESS_ONLY:-}" ]; then
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-coop
  if ! "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" coop >"$state/screens.txt" 2>&1; then
    cat "$state/screens.txt"
    fail "the walk's screens under a display"
  fi
  cat "$state/screens.txt"
  # Under the display too the end notice's box is closed and the back
  # command leaves the room (the room's help never stood over the box).
  for line in '[ShowCoopEndNotice] too few users: the box' '[CCoopPane] left the room'; do
    grep -qF -- "$line" "$shots/walk.log" || fail "the walk under the display missed: $line"
  done
  grep -q 'OB2Client: the input script' "$shots/walk.log" && fail "the walk under the display did not reach its end"
fi
echo "PASS"
exit
}
