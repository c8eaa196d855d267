#!/usr/bin/env bash
# Two clients on one test server, headless, each in a session of its own:
# the guest (data/sample/server/guest.xml, input invite_guest.txt) logs in
# and enters the multi-play lobby; then the host (the sample account,
# invite_host.txt) makes a room and invites him. The guest is asked (59),
# accepts (34 to the server, 60 to the host), joins the host's room (53)
# and is seated there (46); the host's room shows him (48). There the
# user list the guest opened in the lobby invites its host row (33,
# refused by the server with 60: he is in the room). The host swaps
# seats with him (61, 47 to both) and kicks him out through his card's
# user menu (121): he is sent back to the lobby
# (44) and the host's room sees him go (48). Both clients
# must end by themselves with code 0, and no process may be left behind.
# "display": the same road with the guest under a private X server (the
# host stays headless): his room with the user list over it is taken
# before the row's double click (kept in the shot folder, OB2_SHOT_DIR,
# else the build folder's test-artefacts, then invite-screens) and read
# by Tesseract (Korean): its title, "유저 목록", and the host's row,
# "박감독".
#   mainjob_invite.sh <repository> <build folder> [display]
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
mode=${3:-headless}
case $mode in headless | display) ;; *) echo "FAIL: unknown mode $mode"; exit 1 ;; esac
if [ "$mode" = display ]; then
  command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb on this machine (scripts/setup.sh installs it)"; exit 77; }
  for tool in import convert tesseract; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
  done
  tesseract --list-langs 2>/dev/null | grep -x kor >/dev/null || { echo "FAIL: Tesseract's Korean data is missing"; exit 1; }
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2invite.XXXXXX")
server_pid=
xpid=
prog=
cleanup() {
  for who in host guest; do
    sid=$(cat "$work/$who.sid" 2>/dev/null)
    [ -n "$sid" ] && pkill -KILL -s "$sid" 2>/dev/null
  done
  for pid in "$server_pid" "$xpid"; do
    [ -n "$pid" ] || continue
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work" /dev/shm/ob2-objects-$(id -u)-invite-*-$$ "$prog"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in server host guest; do echo "--- $f"; cat "$work/$f.out" 2>/dev/null; done
  exit 1
}
# The clients run from a program folder of the walk's own, whose
# version.ini names this walk's server, under the folder's run lock (the
# one run.sh takes): no other run can change it under them.
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"
walk_lock "$prog"

server=$build/tools/testserver/ob2testserver
walk_guarded "$server" --port 0 --account "$top/data/sample/server/account.xml" --account "$top/data/sample/server/guest.xml" \
  >"$work/server.out" 2>&1
server_pid=$!
walk_wait_line "the test server's start" "$work/server.out" "ob2testserver: channel port" "$server_pid"
port=$(sed -n 's/^ob2testserver: port \([0-9][0-9]*\)$/\1/p' "$work/server.out")
printf '[SERVER]\r\nIP1=127.0.0.1:%s\r\n' "$port" >"$prog/version.ini"

# Under a display the guest's script holds before the row's double click
# until the runner has its picture (shot.userlist in the program folder).
display=
guest_script=$top/data/sample/input/invite_guest.txt
if [ "$mode" = display ]; then
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/invite-screens
  rm -rf "$shots"
  mkdir -p "$shots" || fail "cannot make $shots"
  exec 3> >(cat >"$work/displayfd")
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1 9>&- &
  xpid=$!
  exec 3>&-
  walk_until "the X server's start" "$xpid" test -s "$work/displayfd"
  display=:$(head -n1 "$work/displayfd")
  awk '$0 == "dclick userlist 1 6 2 0" { print "mark shot userlist"; print "wait file shot.userlist" } { print }' \
    "$guest_script" >"$work/invite_guest.txt"
  guest_script=$work/invite_guest.txt
fi

# One client as run.sh starts it headless (the guest under the display in
# that mode), with its own settings folder, login file and named-object
# space.
start_client() {
  local who=$1 account=$2 script=$3 answer=${4:-}
  local video=(-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen)
  [ -n "$display" ] && [ "$who" = guest ] && video=(-u WAYLAND_DISPLAY DISPLAY="$display")
  mkdir -p "$work/$who"
  (umask 077 && "$server" --account "$account" --print-login-argument >"$work/$who.login")
  (cd "$prog" && env "${video[@]}" SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" OB2_TRACE=1 PRINT_CHANNEL=system \
      ${answer:+OB2_MSGBOX_ANSWER=$answer} OB2_OBJECT_NAMESPACE="invite-$who-$$" OB2_INPUT_SCRIPT="$script" OB2_LOGIN_FILE="$work/$who.login" \
      OB2_SYSTEM_DIR="$work/$who" OB2_REGISTRY_DIR="$work/$who" XDG_CONFIG_HOME="$work/$who" XDG_STATE_HOME="$work/$who" XDG_DATA_HOME="$work/$who" \
      timeout -k 5 900 setsid --wait "$top/tools/testserver/walks/walksession.sh" "$work/$who.sid" "$$" ./OB2Client \
      >"$work/$who.out" 2>&1 </dev/null 9>&-; echo $? >"$work/$who.code") 9>&- &
}

start_client guest "$top/data/sample/server/guest.xml" "$guest_script"
guest=$!
walk_wait_line "the guest in the multi-play lobby" "$work/guest.out" "[InputScript] mark in the multi-play lobby" "$guest"
# The host's headless message boxes answer yes: the kick's question.
start_client host "$top/data/sample/server/account.xml" "$top/data/sample/input/invite_host.txt" yes
host=$!
if [ "$mode" = display ]; then
  walk_wait_line "the guest's room with the user list" "$work/guest.out" "[InputScript] mark shot userlist" "$guest"
  sleep 1.5
  DISPLAY="$display" import -window root "$shots/userlist.png" || fail "no picture of the room's user list"
  : >"$prog/shot.userlist"
fi
# The host goes on (the seat swap, the kick) once the guest's row has
# invited from the room: the picture's reading waits till then (Tesseract
# on a busy machine takes long enough to run out the host's wait).
walk_wait_line "the guest's invitation from the user list" "$work/guest.out" "[InputScript] mark row invitation sent" "$guest"
: >"$prog/guest.invited"
if [ "$mode" = display ]; then
  # read <name> <cut-out> <text>: one line of the picture, where the list
  # stands over the room, read by Tesseract (one thread: its OpenMP threads
  # spin for cores a busy machine does not have).
  read_cut() {
    convert "$shots/userlist.png" -crop "$2" -resize 400% -colorspace Gray "$work/$1.png"
    OMP_THREAD_LIMIT=1 tesseract "$work/$1.png" "$work/$1" -l kor --psm 7 >/dev/null 2>&1
    tr -d ' \n' <"$work/$1.txt" | grep -qF "$3" || { cat "$work/$1.txt"; fail "the user list's $1 does not read $3"; }
  }
  read_cut title 200x30+284+198 '유저목록'
  read_cut hostrow 120x22+380+334 '박감독'
fi
wait "$guest"
wait "$host"
for who in host guest; do
  code=$(cat "$work/$who.code" 2>/dev/null)
  [ "$code" = 0 ] || fail "the $who ended with code ${code:-none}"
  grep -q 'OB2Client: the input script' "$work/$who.out" && fail "the $who's input script did not reach its end"
done
expect() { grep -qF -- "$2" "$work/$1.out" || fail "no line in the $1's log: $2"; }
# Both logged in as their own users, each with his own lobby entry.
expect server '[login] user 2002 logs in with a further account'
expect server 'channel road: lobby entry (message 11) sent for user 2002'
expect server 'channel road: lobby entry (message 11) sent for user 1001'
expect server '[invite] user 1001 made room 3001'
# The invitation's road: 33 -> 59, 34 -> 60, 53 -> 46, 49, 48.
expect server '[invite] user 1001 invites user 2002 ('
expect guest '[CMatchInviteDialog] user 1001 invites to room 3001: asked'
expect server '[invite] user 2002 accepts the invitation of user 1001: 60 to connection'
expect guest '[CMatchInviteDialog] joining room 3001'
expect server '[invite] user 2002 joins room 3001 of user 1001 (seat 77, value 3001, password matches): 46, 49, 48; 48 to connection'
expect guest '[CWaitingRoomPane] shown'
expect guest '[CWaitingRoomPane::OnRoomUserUpdate] RUSR_ADD usn-1001'
expect guest '[CWaitingRoomPane::OnRoomUserUpdate] RUSR_ADD usn-2002'
expect host '[CWaitingRoomPane::OnRoomUserUpdate] RUSR_ADD usn-2002'
# On the away side the guest plays at the home team's stadium: the
# settings change (59) comes back to both as the room's information (49).
expect guest "[CWaitingRoomPane] the home team's stadium 3"
expect server "[invite] user 2002 sets room 3001's stadium 3: 49 to connection"
# Seated, the guest invites from a row of the user list he opened in the
# lobby (33): the host sits in the room already, so the server refuses
# (60), which ends the sent notice.
expect guest '[PUserListItem] user 1001 invited to the room (33, kind 0)'
expect server '[invite] user 2002 invites user 1001, who is in room 3001 already: 60 (refused)'
expect guest '[CUserListPopup] closed'
# The host swaps seats with him (61; 47 to both), then his user menu kicks
# him out (121): back to the lobby (44), and
# the host's room sees him leave (48).
expect server '[invite] seats 5 and 0 of room 3001 swap: 47 to connection'
expect guest '[CWaitingRoomPane] seats 5 and 0 swapped'
expect host '[CWaitingRoomPane] user menu of seat 0: 3 entries'
expect host '이감독 님을 강제 추방하시겠습니까? -> Yes'
expect host '[CWaitingRoomPane] kick of seat 0 asked'
expect server '[invite] user 1001 kicks user 2002 (seat 0) out of room 3001: 44 to connection'
expect host '[CWaitingRoomPane::OnRoomUserUpdate] RUSR_REMOVE usn-2002'
expect guest '[CWaitingRoomPane] left the room'
# Seated, the guest does not refuse after all (the room switch closes the
# question).
grep -qF '[invite] user 2002 refuses' "$work/server.out" && fail "the guest refused after joining"
# The room password is never logged.
grep -q 'vtaqnxkLpuowjsy' "$work"/*.out && fail "the room password is in a log"
for who in host guest; do
  sid=$(cat "$work/$who.sid" 2>/dev/null)
  if [ -n "$sid" ] && pgrep -s "$sid" >/dev/null 2>&1; then
    fail "processes of the $who's session were left running"
  fi
done
echo "PASS"
exit
}
