#!/usr/bin/env bash
# The room-join walk as run.sh runs it, headless, in a session of its own,
# with the sample account: the input script data/sample/input/roomjoin.txt
# joins the multi-play lobby's listed room by double click (53 with its
# number, refused by the server) and asks for a room number, which the
# headless text dialog answers with nothing: refused, nothing sent; then
# with a number no room has (55, the server's state 0) and with the
# listed room's (55, then 53 for it). The run must end by itself with
# code 0 and no process of the session may be left behind.
#   mainjob_roomjoin.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2roomjoin.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2roomjoin-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-roomjoin-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-roomjoin-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_INPUT_SCRIPT="$top/data/sample/input/roomjoin.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [room] room list (51): page 0, filter 0, tab 0; 45 back'
# The double click: the listed room's number, no password, choice 0.
expect '[testserver] [quick] join of room 1201 (53), password of 0 characters, choice 0: refused (46, code 3)'
# The number dialog answered with nothing typed: refused, no 55.
expect '[PRoom] room number refused'
[ "$(grep -c '\[testserver\] \[quick\] room number' "$out")" = 2 ] || fail "not the two typed numbers went out (55)"
# 42: no such room (50, state 0), the box, no join.
expect '[testserver] [quick] room number 42 (55): 50 with state 0'
expect '[MessageBox] : 해당 번호의 방이 존재하지 않습니다.'
# 1201: the server's room (50, state 1), joined by its number (53).
expect '[testserver] [quick] room number 1201 (55): 50 with state 1'
expect '[PRoom] room number answer: state 1, room 1201'
[ "$(grep -cF '[testserver] [quick] join of room 1201 (53)' "$out")" = 2 ] ||
  fail "not the double click's join and the number's join of room 1201"
# The join's body as Python's struct reads it.
/usr/bin/python3 - "$out" <<'PY' || fail "the join body"
import re, struct, sys
bodies = [(int(m.group(1)), bytes.fromhex(m.group(2))) for m in
          (re.search(r"\[testserver\] \[quick\] body (5[35]): ([0-9a-f]+)$", l.rstrip("\n")) for l in open(sys.argv[1], errors="replace")) if m]
assert [k for k, _ in bodies] == [53, 55, 55, 53], [k for k, _ in bodies]
assert [struct.unpack("<I", b)[0] for k, b in bodies if k == 55] == [42, 1201], bodies
# Both joins alike: the listed room's and the number's.
for k, b in bodies:
    if k != 53:
        continue
    key, z0, z1, z2, z3, slot, address, number, units = struct.unpack_from("<IBBBBBIHH", b)
    rest = b[struct.calcsize("<IBBBBBIHH") + 2 * units:]
    choice, eight, later, earlier = struct.unpack("<BIII", rest)
    assert (key, slot, number, units, choice, eight) == (0, 77, 1201, 0, 0, 8), b.hex()
print("join bodies decoded")
PY
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
echo "PASS"
exit
}
