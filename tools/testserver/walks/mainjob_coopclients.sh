#!/usr/bin/env bash
# The co-op match with the partner's own client, headless: two clients on
# one test server, each in a session of its own with its own settings
# folder, login file and named-object space. The partner (guest.xml,
# coop_guest.txt) enters the lobby; the host (the sample account,
# coop_host.txt) makes the co-op room alone (52 kind 6), and once the
# runner has seen it the partner takes the co-op entry too and joins it in
# seat 1. Both get ready; the host starts (54 target 3 to both); both get
# ready in the match waiting room and in the co-op match's team
# management (63, 65; the master's upload is the side's 66); the server
# hands both clients each other's set-up (71, from their 77), the users'
# change (67) and the start with both users (160). The two engines reach
# each other over UDP on 127.0.0.1 and play in lockstep, both users on one
# side against the area's team, the computer's: both state hash streams
# are equal and the server finds the two after-match reports (82) agree.
# Each result screen's report (80) is answered with the evaluation and the
# co-op reward (58), which opens the reward dialog; "동전 돌리기" spins the
# coin, the spin's end asks for the reward (64, decoded with Python's
# struct), the server's 58 shows the amount (the host's one of the run's
# amounts, with its animation; the partner's one of none) and "확인"
# closes it. Both clients end by themselves with code 0. Short halves
# (HALF_SECONDS) keep it short. With root the whole run is inside a
# network namespace whose only interface is lo.
#
# "display": the same road with the host under a private X server (the
# partner stays headless): his reward dialog is taken before the spin and
# with the amount (kept in the shot folder, OB2_SHOT_DIR, else the build
# folder's test-artefacts, then coopclients-screens) and read by
# Tesseract (Korean and English): the title's run text, "동전 돌리기",
# then the amount and "확인".
#   mainjob_coopclients.sh <repository> <build folder> [display]
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
mode=${3:-headless}
case $mode in headless | display) ;; *) echo "FAIL: unknown mode $mode"; exit 1 ;; esac
# Without the private X server the display's road cannot run here: skipped
# (77), saying why; its other tools are scripts/setup.sh's.
if [ "$mode" = display ]; then
  command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb on this machine (scripts/setup.sh installs it)"; exit 77; }
  for tool in import convert tesseract; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
  done
  tesseract --list-langs 2>/dev/null | grep -x kor >/dev/null || { echo "FAIL: Tesseract's Korean data is missing"; exit 1; }
fi
if [ "$(id -u)" = 0 ] && [ -z "${OB2_COOP_NETNS:-}" ] && command -v unshare >/dev/null; then
  exec unshare --net -- env OB2_COOP_NETNS=1 bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2coopclients.XXXXXX")
server_pid=
xpid=
declare -A progs=()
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
  wait 2>/dev/null
  rm -rf "$work" /dev/shm/ob2-objects-$(id -u)-coopclients-*-$$ "${progs[host]:-}" "${progs[guest]:-}"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  # Indented under the FAIL line, which the suite's failure summary keeps:
  # the server's last co-op lines and the engines' hash streams.
  { grep -F '[coop]' "$work/server.out" 2>/dev/null | tail -n 8
    grep -H '^BE: match hash stream' "$work/host.out" "$work/guest.out" 2>/dev/null; } | sed 's/^/  /'
  for f in server host guest; do echo "--- $f"; cat "$work/$f.out" 2>/dev/null; done
  exit 1
}
. "$top/tools/testserver/walks/walklib.sh"
half=${OB2_COOP_HALF_SECONDS:-10}
# Under a display the match plays in real time, its sequences too: shorter
# halves, and the steps' bounds for a match that takes minutes.
if [ "$mode" = display ]; then
  half=${OB2_COOP_HALF_SECONDS:-5}
  walk_step_seconds=${OB2_WALK_STEP_SECONDS:-900}
fi
peer_port=$(python3 -c '
import socket
for _ in range(50):
    a = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); a.bind(("127.0.0.1", 0)); p = a.getsockname()[1]
    b = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        b.bind(("127.0.0.1", p + 1))
    except OSError:
        continue
    print(p); break
')
[ -n "$peer_port" ] || fail "no free UDP port"
for who in host guest; do
  progs[$who]=$(walk_program_folder "$build" user.ini port.ini) || fail "no program folder"
  { printf 'HALF_SECONDS = %s\r\n' "$half"; cat "$build/user.ini"; } >"${progs[$who]}/user.ini"
done
walk_lock "${progs[host]}"
printf 'PORT = %s\r\n' "$peer_port" >"${progs[host]}/port.ini"
printf 'PORT = %s\r\n' "$((peer_port + 1))" >"${progs[guest]}/port.ini"

server=$build/tools/testserver/ob2testserver
"$server" --port 0 --account "$top/data/sample/server/account.xml" --account "$top/data/sample/server/guest.xml" \
  >"$work/server.out" 2>&1 9>&- &
server_pid=$!
walk_wait_line "the test server's start" "$work/server.out" "ob2testserver: channel port" "$server_pid"
port=$(sed -n 's/^ob2testserver: port \([0-9][0-9]*\)$/\1/p' "$work/server.out")
for who in host guest; do printf '[SERVER]\r\nIP1=127.0.0.1:%s\r\n' "$port" >"${progs[$who]}/version.ini"; done
# Under a display the host's script holds at the reward dialog's two
# marks until the runner has its picture (shot.<mark> in his folder).
display=
declare -A scripts
scripts=([host]="$top/data/sample/input/coop_host.txt" [guest]="$top/data/sample/input/coop_guest.txt")
if [ "$mode" = display ]; then
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/coopclients-screens
  rm -rf "$shots"
  mkdir -p "$shots" || fail "cannot make $shots"
  exec 3> >(cat >"$work/displayfd")
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1 9>&- &
  xpid=$!
  exec 3>&-
  walk_until "the X server's start" "$xpid" test -s "$work/displayfd"
  display=:$(head -n1 "$work/displayfd")
  # Each picture's mark comes once his screen has settled (the dialog's
  # fade and the amount's animation over).
  awk '{ print } $0 == "mark coop reward" { print "mark shot coopreward"; print "wait file shot.reward" }
    $0 == "mark coop reward amount" { print "mark shot coopamount"; print "wait file shot.amount" }' "${scripts[host]}" >"$work/coop_host.txt"
  scripts[host]=$work/coop_host.txt
fi
start_client() {
  local video=(-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen)
  [ -n "$display" ] && [ "$1" = host ] && video=(-u WAYLAND_DISPLAY DISPLAY="$display")
  walk_start_client "$top" "$work" "$1" "${progs[$1]}" "$server" "$2" "${scripts[$1]}" "coopclients-$1-$$" "${video[@]}"
}
# shot <mark> <name>: the host's screen once his script has reached the
# mark and the dialog has settled; his script goes on.
shot() {
  walk_wait_line "the host's $2" "$work/host.out" "[InputScript] mark $1" "$host"
  walk_wait_line "the host's settled $2" "$work/host.out" "[InputScript] mark shot $2" "$host"
  sleep 1.5
  DISPLAY="$display" import -window root "$shots/$2.png" || fail "no picture of the $2"
  : >"${progs[host]}/shot.${2#coop}"
}

started=$SECONDS
start_client guest "$top/data/sample/server/guest.xml"
guest=$!
walk_wait_line "the partner in the lobby" "$work/guest.out" "[InputScript] mark in the lobby" "$guest"
start_client host "$top/data/sample/server/account.xml"
host=$!
walk_wait_line "the host's co-op room" "$work/host.out" "[InputScript] mark coop room" "$host"
: >"${progs[guest]}/coop.go"
walk_wait_line "the partner ready in the co-op room" "$work/guest.out" "[InputScript] mark ready" "$guest"
: >"${progs[host]}/guest.ready"
walk_wait_line "the host's match start" "$work/host.out" "[InputScript] mark match runs" "$host"
match_started=$SECONDS
walk_wait_line "the host's result screen" "$work/host.out" "[InputScript] mark result shown" "$host"
match_seconds=$((SECONDS - match_started))
if [ "$mode" = display ]; then
  shot "coop reward" coopreward
  shot "coop reward amount" coopamount
fi
wait "$guest"
wait "$host"
for who in host guest; do
  code=$(cat "$work/$who.code" 2>/dev/null)
  [ "$code" = 0 ] || fail "the $who ended with code ${code:-none}"
  grep -q 'OB2Client: the input script' "$work/$who.out" && fail "the $who's input script did not reach its end"
  sid=$(cat "$work/$who.sid" 2>/dev/null)
  [ -n "$sid" ] && pgrep -s "$sid" >/dev/null 2>&1 && fail "processes of the $who's session were left running"
done
expect() { grep -qF -- "$2" "$work/$1.out" || fail "no line in the $1's log: $2"; }
expect server "[coop] user 2002's client joins room 64100 in seat 1"
expect server '[coop] every seat ready: to the match waiting room (54 target 3)'
expect server '[coop] every seat ready in the match waiting room: team management (63)'
expect server '[coop] team management ready: start preparation (65)'
# The partner is a guest of the room: his chat is over the dimmed screen.
expect guest "[CTeamMgmtPane] guest's chat over the dimmer"
expect server '[coop] message 66 {1} of every client: set-up (71) of every client'"'"'s user (ports 1001:'
expect server '[coop] the after-match reports agree (score, scorers, end hash, seed)'
for usn in 1001 2002; do
  expect server "[coop] user $usn's result report (80): evaluation (328)"
  expect server "[coop] user $usn's run schedule (57): 3 matches, the last played"
done
for who in host guest; do
  expect "$who" '[CGameContext::OnMatchSetupInfo] csn-'
  expect "$who" '[CTeamMgmtPane] peers connected: the match runs'
  expect "$who" 'MPPS: match seed '
  expect "$who" '[CResultEvaluationField] shown'
  expect "$who" '[CCoopReward] the spin ended: the reward asked for (64)'
  expect "$who" '[CCoopReward] closed by its button'
  # The result pane's schedule after the run's 57: the two earlier matches
  # won, the played one last (won, or lost or drawn by its score).
  expect "$who" '[PResultCoop] schedule of 3 matches, current 3, states 0 0 '
done
# The score line says one thing of the user after the match: the engine's
# record (its team result, a level score decided by the shoot-out) and the
# server's score (84, the user's side second after a co-op match) alike,
# with the same teams in the same order.
for pair in host:1001 guest:2002; do
  who=${pair%%:*}
  served=$(sed -n "s/.*\[coop\] user ${pair#*:}'s result report (80): .* 84 score [0-9:]*\( shoot-out [0-9:]*\)\{0,1\} (user's side second) (result \([012]\)).*/\2/p" "$work/server.out")
  [ -n "$served" ] || fail "the server's score (84) for the $who names no result"
  lines=$(sed -n '/^BE: match played/,$s/.*\[CResultEvaluationScore\] shown: teams \([0-9]* and [0-9]*\), .*, result \([0-9]\)$/\1 result \2/p' "$work/$who.out")
  [ "$(wc -l <<<"$lines")" -ge 2 ] || fail "the $who's score line was not shown from both the record and 84"
  [ "$(sort -u <<<"$lines" | wc -l)" = 1 ] || fail "the $who's score line changed: $(sort -u <<<"$lines" | tr '\n' ';')"
  [[ "$lines" == *" result $served" ]] || fail "the $who's score line ($(head -n1 <<<"$lines")) is not the server's result $served"
  echo "co-op clients walk: the $who's score line: $(head -n1 <<<"$lines") (84's too)"
done
# One match on both engines: the same ticks from user 0's seed.
stream() { grep -m1 '^BE: match hash stream: ' "$work/$1.out"; }
host_stream=$(stream host)
guest_stream=$(stream guest)
[ -n "$host_stream" ] || fail "the host's engine logged no hash stream"
[ "$host_stream" = "$guest_stream" ] ||
  fail "the engines' state hash streams differ: \"$host_stream\" and \"$guest_stream\""
echo "co-op clients walk: the two hash streams are equal ($host_stream)"
# The reward: the dialog of the run's area and people, the spin's 64 as
# the server received it (decoded with struct), the host's amount one of
# the run's (its animation), the partner's one of none.
grep -F '[CCoopReward] area ' "$work/host.out" | head -1
grep -F '[CCoopReward] reward ' "$work/host.out" "$work/guest.out"
# The run of the first area for two: amounts 200, 400, 600, 800 and 1000.
expect server '[coop] message 64 of user 1001: the coin spin'"'"'s reward 800 (58; area 2, 2 people)'
expect server '[coop] message 64 of user 2002: the coin spin'"'"'s reward 1200 (58; area 2, 2 people)'
expect host '[CCoopReward] reward 800 (58), result animation 1'
expect guest '[CCoopReward] reward 1200 (58), result animation -1'
/usr/bin/python3 "$top/tools/testserver/walks/check_cooprecordbodies.py" "$work/server.out" --spins 2 >"$work/bodies.txt" 2>&1 ||
  { cat "$work/bodies.txt"; fail "the spin's request bodies"; }
cat "$work/bodies.txt"
if [ "$mode" = display ]; then
  # The dialog in the middle of the screen, read whole and cut out.
  for name in coopreward coopamount; do
    walk_read_shot "$work" "$shots/$name.png" "$name" 520x420+252+174 "$shots/$name.txt" ||
      fail "Tesseract failed on the $name picture"
  done
  # The dialog's button alone, its own 140 x 30 box (the main bar has a
  # "확인" of its own, and the dark ground beside the box sets the reading off).
  for name in coopreward coopamount; do
    convert "$shots/$name.png" -crop 140x30+442+522 +repage -colorspace Gray -resize 300% -negate -level 20%,80% \
      "$work/$name-button.png" &&
      OMP_THREAD_LIMIT=1 tesseract "$work/$name-button.png" "$shots/$name-button" -l kor+eng --psm 7 >/dev/null 2>&1 ||
      fail "Tesseract failed on the $name picture's button"
  done
  reading() { tr -d ' \n' <"$shots/$1.txt"; }
  for want in "coopreward:3경기(2명) 연속 승리!" "coopreward-button:동전 돌리기" "coopamount:800 LP" \
    "coopamount-button:확인"; do
    text=${want#*:}
    walk_read_in "${text// /}" "$(reading "${want%%:*}")" || fail "the ${want%%:*} picture does not read \"$text\" ($shots)"
  done
  walk_read_in "동전돌리기" "$(reading coopamount-button)" &&
    fail "the dialog's button still reads \"동전 돌리기\" with the amount ($shots)"
  echo "co-op clients walk: the reward dialog's pictures read ($shots)"
fi
echo "co-op clients walk ($mode): $((SECONDS - started)) s in all, the match $match_seconds s (halves of $half s)"
echo "PASS"
exit
}
