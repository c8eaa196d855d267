#!/usr/bin/env bash
# Two clients on one test server play an online match against each other,
# headless, each in a session of its own with its own settings folder,
# login file and named-object space: the guest (guest.xml,
# online_guest.txt) enters the multi-play lobby; the host (the sample
# account, online_host.txt) makes a room and invites him, he joins, both
# get ready, team management, both ready; the server hands both engines
# each other's address (71) and starts the match (160). The engines reach
# each other directly over UDP on 127.0.0.1 (each on the peer port of
# its own program folder's port.ini, the guest the host's next), compare their
# records' digests, take user 0's seed and play in lockstep (the host
# types a chat line, the guest's engine shows it and he answers in Hangul,
# which the host's engine shows, then a quick-chat phrase): both
# engines' state hash streams are equal, and the server finds the two
# after-match reports agree. Both result screens show the score; both go
# back to the room and the lobby. Both clients must end by themselves with
# code 0, and no process may be left behind. Short halves (HALF_SECONDS in
# the folder's user.ini) keep it short. With root the whole run is inside a network namespace whose only
# interface is lo.
#
# "impaired": the same road with the engines' traffic through the relay,
# impaired. The server's set-up sets force relay; the relay stand-in
# (tools/netstandins/relay_standin.py) listens where the clients point the
# engines (the set-up's relay address, 127.0.0.1, on the bridge settings'
# relay port 6316) and hands out, for the pair, the port of a
# peerwire-impair front before its UDP relay: loss, delay with jitter,
# reordering and duplication, with a fixed seed (OB2_ONLINE_IMPAIR, as
# LOSS,DELAY_MS,JITTER_MS,REORDER,DUPLICATE,SEED), each datagram through
# the front twice (to the relay and back out). The hash streams must still
# agree, and the front's counters, printed as it stops, show drops, holds
# and duplicates.
#
# "display": the direct road with the host under a private X server, as a
# user sees it (the guest stays headless). The room's message boxes are
# modal under a display: the host's script answers them with Enter, as the
# display walk does. In the match, once the guest's quick-chat phrase has
# come, the host opens the chat's entry line again and types a line, and
# the runner takes his frame: the chat lines, his own under his name and
# the guest's line and phrase, and the open entry line with its "All"
# label and the typed line, read by Tesseract (Korean and English) from
# cut-outs; he closes the entry line with Escape, unsent. The pictures and readings are kept in the shot folder
# (OB2_SHOT_DIR, else the build folder's test-artefacts, then
# online-screens). The match plays on in real time: the run ends there,
# both programs closed as a user closes them.
#   mainjob_online.sh <repository> <build folder> [direct|impaired|display]
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
mode=${3:-direct}
case $mode in direct | impaired | display) ;; *) echo "FAIL: unknown mode $mode"; exit 1 ;; esac
# Without the private X server the display's road cannot run here: skipped
# (77), saying why; its other tools are scripts/setup.sh's.
if [ "$mode" = display ]; then
  command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb on this machine (scripts/setup.sh installs it)"; exit 77; }
  for tool in import convert tesseract; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
  done
  tesseract --list-langs 2>/dev/null | grep -x kor >/dev/null || { echo "FAIL: Tesseract's Korean data is missing"; exit 1; }
fi
if [ "$(id -u)" = 0 ] && [ -z "${OB2_ONLINE_NETNS:-}" ] && command -v unshare >/dev/null; then
  # Nothing the engines or the server send can leave the machine.
  exec unshare --net -- env OB2_ONLINE_NETNS=1 bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2online.XXXXXX")
server_pid=
relay_pid=
xpid=
declare -A progs=()
cleanup() {
  for who in host guest; do
    sid=$(cat "$work/$who.sid" 2>/dev/null)
    [ -n "$sid" ] && pkill -KILL -s "$sid" 2>/dev/null
  done
  for pid in "$server_pid" "$relay_pid" "$xpid"; do
    [ -n "$pid" ] || continue
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  # The clients' subshells write their codes as their sessions end.
  wait 2>/dev/null
  rm -rf "$work" /dev/shm/ob2-objects-$(id -u)-online-*-$$ "${progs[host]:-}" "${progs[guest]:-}"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in server relay host guest replay; do echo "--- $f"; cat "$work/$f.out" 2>/dev/null; done
  exit 1
}
. "$top/tools/testserver/walks/walklib.sh"
# Each client runs from a program folder of its own, with the walk's own
# user.ini (short halves) and port.ini (its engine's peer port): the
# build's are hard links. The session adds the peers one by one as the
# room's set-up names them, each engine listening on its own port: the
# host's on a free UDP port, the guest's on the next.
half=${OB2_ONLINE_HALF_SECONDS:-20}
# Under a display the match plays in real time, its sequences too: shorter
# halves, and the steps' bounds for a match that takes minutes.
if [ "$mode" = display ]; then
  half=${OB2_ONLINE_HALF_SECONDS:-10}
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
# The host's engine keeps its input record of the match in his program
# folder (a development setting), which the walk plays back at the end.
declare -A record_setting=([host]='INPUT_RECORD_FILE = match.ird\r\n' [guest]='')
for who in host guest; do
  progs[$who]=$(walk_program_folder "$build" user.ini port.ini) || fail "no program folder"
  { printf "HALF_SECONDS = %s\r\n${record_setting[$who]}" "$half"; cat "$build/user.ini"; } >"${progs[$who]}/user.ini"
done
prog=${progs[host]}
walk_lock "$prog"
printf 'PORT = %s\r\n' "$peer_port" >"${progs[host]}/port.ini"
printf 'PORT = %s\r\n' "$((peer_port + 1))" >"${progs[guest]}/port.ini"

server=$build/tools/testserver/ob2testserver
server_options=()
if [ "$mode" = impaired ]; then
  server_options=(--force-relay)
  # Without a namespace of its own the relay port must be free on the host.
  walk_guarded python3 "$top/tools/netstandins/relay_standin.py" --host 127.0.0.1 --port 6316 \
    --impair "$build/tools/peerwire-servers/peerwire-impair" "${OB2_ONLINE_IMPAIR:-0.02,15,10,0.05,0.03,162}" \
    >"$work/relay.out" 2>&1
  relay_pid=$!
  walk_wait_line "the relay stand-in's start" "$work/relay.out" "LISTEN tcp=6316" "$relay_pid"
fi
walk_guarded "$server" --port 0 --account "$top/data/sample/server/account.xml" --account "$top/data/sample/server/guest.xml" \
  "${server_options[@]}" >"$work/server.out" 2>&1
server_pid=$!
walk_wait_line "the test server's start" "$work/server.out" "ob2testserver: channel port" "$server_pid"
port=$(sed -n 's/^ob2testserver: port \([0-9][0-9]*\)$/\1/p' "$work/server.out")
for who in host guest; do printf '[SERVER]\r\nIP1=127.0.0.1:%s\r\n' "$port" >"${progs[$who]}/version.ini"; done

# Under a display the host's client draws into the private X server.
display=
if [ "$mode" = display ]; then
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/online-screens
  rm -rf "$shots"
  mkdir -p "$shots" || fail "cannot make $shots"
  exec 3> >(cat >"$work/displayfd")
  walk_guarded Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1
  xpid=$!
  exec 3>&-
  walk_until "the X server's start" "$xpid" test -s "$work/displayfd"
  display=:$(head -n1 "$work/displayfd")
  # The host's script with the display's steps: Enter for the boxes that
  # are modal under a display (the invitation's notice, shown as the
  # invitation is sent, and the popular team's notice, shown with his
  # ready state), and in the match, once the runner has seen the guest's
  # phrase (shot.go), the chat's entry line opened with a line typed in it
  # and held for the runner's picture, then closed with Escape (unsent).
  awk '{ print }
    $0 == "mark invitation sent" || $0 == "wait log [CWaitingRoomPane] user 1001 ready" { print "sleep 500"; print "key 13" }
    $0 == "mark chat line typed" {
      print "wait file shot.go"; print "key 13"; print "type Good game"; print "mark shot chat"
      print "wait file shot.held"; print "key 27"
    }
  ' "$top/data/sample/input/online_host.txt" >"$work/online_host.txt"
fi
host_script=$top/data/sample/input/online_host.txt
[ "$mode" = display ] && host_script=$work/online_host.txt

start_client() {
  local who=$1 video=(-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen)
  [ -n "$display" ] && [ "$who" = host ] && video=(-u WAYLAND_DISPLAY DISPLAY="$display")
  walk_start_client "$top" "$work" "$who" "${progs[$who]}" "$server" "$2" "$3" "online-$who-$$" "${video[@]}"
}

started=$SECONDS
start_client guest "$top/data/sample/server/guest.xml" "$top/data/sample/input/online_guest.txt"
guest=$!
walk_wait_line "the guest in the multi-play lobby" "$work/guest.out" "[InputScript] mark in the multi-play lobby" "$guest"
start_client host "$top/data/sample/server/account.xml" "$host_script"
host=$!
walk_wait_line "the host's match start" "$work/host.out" "[InputScript] mark match runs" "$host"
match_started=$SECONDS
# What only a running match gives: a match that ended first (either
# engine's end line) fails the walk at once, with the engines' words for
# how it ended, instead of a script that waits out its bound.
in_match_line() { # <log> <text>
  walk_has_line "$1" "$2" && return 0
  local who end
  for who in host guest; do
    end=$(grep -m1 '^BE: match ended: ' "$work/$who.out" 2>/dev/null) || continue
    walk_has_line "$1" "$2" && return 0
    fail "the match ended before \"$2\" (the $who's $end; $(grep -h -m1 '^MPPS: a peer' "$work/host.out" "$work/guest.out"))"
  done
  return 1
}
match_wait_line() { # <step> <log> <text> <pid>
  walk_until "$1" "$4" in_match_line "$2" "$3"
}
# The in-match chat: both scripts type from their match's first tick (a
# headless match is unpaced, over before any file of ours could reach it);
# each line must have been made, sent and shown before the match ended.
match_wait_line "the host's chat" "$work/host.out" "CHAT: made with 1 recipients, enabled" "$host"
match_wait_line "the host's line at the guest" "$work/guest.out" ": Hello from the host" "$guest"
match_wait_line "the guest's quick chat" "$work/guest.out" "CHAT: own line sent to 1 of 1 recipients: 나이스 플레이!" "$guest"
if [ "$mode" = display ]; then
  # The host's frame once his engine shows the phrase (a frame or two
  # later it is drawn).
  match_wait_line "the guest's phrase at the host" "$work/host.out" "CHAT: a peer's line shown: 이감독: 나이스 플레이!" "$host"
  : >"${progs[host]}/shot.go"
  match_wait_line "the host's hold for the picture" "$work/host.out" "[InputScript] mark shot chat" "$host"
  # His engine says when a frame with the open entry line and the typed
  # line ("Good game", 9 characters) is on the screen.
  match_wait_line "the host's entry line on the screen" "$work/host.out" \
    "BE: match chat entry on the screen: open, 9 characters" "$host"
  # The kick-off's camera moves as the players take their places, and with
  # it the pitch's white lines under the chat's light type: a picture where
  # a line falls under the whole of a word reads no word of it. The lines
  # stay on show while the entry line is held open, so four pictures are
  # taken a second apart (the hold let go before they are read), and the
  # frame counts as read when one of them reads every line.
  for k in 1 2 3 4; do
    [ "$k" = 1 ] || sleep 1
    DISPLAY="$display" import -window root "$shots/chat$k.png" || fail "no picture of the host's match"
  done
  : >"${progs[host]}/shot.held"
  read_frame() { # <picture without .png>: every line read, or a reason in $why
    local pic=$1
    mkdir -p "$pic"
    # The lines' places (the host's own side on the left, the guest's on the
    # right, at the bottom of each side's list), read apart: each cut-out larger and negated, once stretched and
    # once cut to black and white (the lines are light over a pitch whose
    # white lines may lie behind them), in Korean and English.
    read_part() { # name, cut-out
      convert "$pic.png" -crop "$2" +repage -colorspace Gray -resize 400% -negate -level 20%,80% "$pic/$1-a.png" &&
        OMP_THREAD_LIMIT=1 tesseract "$pic/$1-a.png" "$pic/$1-a" -l kor+eng --psm 6 >/dev/null 2>&1 &&
        convert "$pic.png" -crop "$2" +repage -colorspace Gray -resize 400% -negate -threshold 50% "$pic/$1-b.png" &&
        OMP_THREAD_LIMIT=1 tesseract "$pic/$1-b.png" "$pic/$1-b" -l kor+eng --psm 6 >/dev/null 2>&1 ||
        { why="Tesseract failed on the $1 cut-out"; return 1; }
    }
    read_part chat-own 460x110+8+580 || return 1
    # And line by line: the host's side's lines stand above the open entry
    # line, and the entry line's notice (three lines of Korean) may lie under
    # his own line, which a reading of the block runs together with it. The
    # lines' places move with the notice, so a strip is read every 3 pixels
    # from the entry line up, the name in Korean and the text after it in
    # English apart (light type over the grass; one language a strip reads
    # far better), the two put together as the strip's line.
    for y in $(seq 572 3 659); do
      convert "$pic.png" -crop "50x18+10+$y" +repage -colorspace Gray -resize 400% -negate -normalize \
        "$pic/chat-name$y.png" &&
        convert "$pic.png" -crop "140x18+56+$y" +repage -colorspace Gray -resize 400% -negate -normalize \
          "$pic/chat-text$y.png" &&
        name=$(OMP_THREAD_LIMIT=1 tesseract "$pic/chat-name$y.png" - -l kor --psm 7 2>/dev/null) &&
        text=$(OMP_THREAD_LIMIT=1 tesseract "$pic/chat-text$y.png" - -l eng --psm 7 2>/dev/null) ||
        { why="Tesseract failed on the host's chat line at $y"; return 1; }
      echo "${name%%|*}${text}" >"$pic/chat-line$y.txt"
    done
    # The open entry line: its audience label ("All") and its typed text, dim
    # inside its box (before the cursor and the input method's indicator), in
    # English at five scales.
    for part in label:32x20+12+676 entry:70x18+44+677; do
      for scale in 200 300 500 600 800; do
        convert "$pic.png" -crop "${part#*:}" +repage -colorspace Gray -resize "$scale%" -negate -normalize \
          "$pic/chat-${part%%:*}-$scale.png" &&
          OMP_THREAD_LIMIT=1 tesseract "$pic/chat-${part%%:*}-$scale.png" "$pic/chat-${part%%:*}-$scale" -l eng --psm 7 \
            >/dev/null 2>&1 || { why="Tesseract failed on the entry line's ${part%%:*} cut-out"; return 1; }
      done
    done
    # The guest's two lines, one by one: past his name, and from his name
    # on. The kick-off's view may put the pitch's halfway line under any part
    # of them, his name and a word together (where it falls follows the
    # camera, which moves as the players take their places), and a light
    # letter over the white line is no letter to any reading: a line counts
    # as drawn in its row when its cut-outs read one of its words past the
    # name; its whole text comes from the host's log.
    read_part chat-peer1 110x20+760+640 || return 1
    read_part chat-peer2 110x20+760+655 || return 1
    read_part chat-peer1n 150x20+714+640 || return 1
    read_part chat-peer2n 150x20+714+655 || return 1
    reading=$(cat "$pic"/chat-*.txt | tr -d ' \n')
    # A text is read as every walk reads one (walklib): as it is, or with one
    # of its letters (a Hangul syllable over the pitch's white line) left out
    # or misread.
    read_text() { walk_read_in "${1// /}" "$reading"; }
    # The host's line under his name, and the open entry line. The pitch's
    # white line may cross the host's line as it crosses the guest's: it
    # counts as drawn when his name and all its words but one are read (its
    # whole text is checked from his log below).
    read_but_one() { # <line>: its name and every word past it but one
      local missed=0 word
      read_text "${1%% *}" || return 1
      for word in ${1#* }; do
        read_text "$word" || missed=$((missed + 1))
      done
      [ "$missed" -le 1 ]
    }
    read_but_one "박감독: Hello from the host" || { why="the host's frame does not read \"박감독: Hello from the host\" ($pic.png)"; return 1; }
    for text in "All" "Good game"; do
      read_text "$text" || { why="the host's frame does not read \"$text\" ($pic.png)"; return 1; }
    done
    read_a_word() { # <cut-out names> <line>: a word of the line past its name
      local flat="" part word
      for part in $1; do flat+=$(cat "$pic/$part"-a.txt "$pic/$part"-b.txt 2>/dev/null | tr -d ' \n'); done
      for word in ${2#* }; do
        walk_read_in "$word" "$flat" && return 0
      done
      return 1
    }
    # The guest's typed line and his quick-chat phrase cross the link apart,
    # so either may come first: one in each row, in either order.
    first="이감독: 좋은 경기 합시다" second="이감독: 나이스 플레이!"
    { read_a_word "chat-peer1 chat-peer1n" "$first" && read_a_word "chat-peer2 chat-peer2n" "$second"; } ||
      { read_a_word "chat-peer1 chat-peer1n" "$second" && read_a_word "chat-peer2 chat-peer2n" "$first"; } ||
      { why="the host's frame does not read the guest's two lines, one in each row ($pic.png)"; return 1; }
  }
  for k in 1 2 3 4; do
    read_frame "$shots/chat$k" && break
    echo "online walk: picture $k of the host's frame: $why"
    [ "$k" = 4 ] && fail "$why"
  done
  cp "$shots/chat$k.png" "$shots/chat.png"
  # Each of the guest's lines whole, as the host's engine showed it.
  for line in "이감독: 좋은 경기 합시다" "이감독: 나이스 플레이!"; do
    grep -qF "CHAT: a peer's line shown: $line" "$work/host.out" || fail "the host's engine did not show \"$line\""
  done
  echo "online walk: the host's frame read ($shots)"
  # The match plays on in real time (a shoot-out after a draw, its kicks
  # in real time too): the display's run ends here, both programs closed
  # as a user closes them (the first termination ends the match, the next
  # the program), as the display walk ends. Both scripts are cut short
  # by design, so a program may end in the lobby with its script
  # unfinished — the input script's own code 4, with the step it stopped
  # at: the host's termination ends the guest's match too (his link is
  # lost), and depending on how fast each engine gets there, either
  # program may reach its result screen before its second termination.
  declare -A client_pid=([host]=$host [guest]=$guest)
  for who in host guest; do
    sid=$(cat "$work/$who.sid")
    pkill -TERM -s "$sid"
    walk_until "the $who's match end on the termination" "${client_pid[$who]}" eval \
      "grep -q '^BE: match ended: ' '$work/$who.out' || ! pgrep -s '$sid' >/dev/null"
    pkill -TERM -s "$sid"
  done
  wait "$guest"
  wait "$host"
  for who in host guest; do
    code=$(cat "$work/$who.code" 2>/dev/null)
    case $code in 0 | 143 | 4) ;; *) fail "the $who ended with code ${code:-none} on the termination" ;; esac
    if [ "$code" = 4 ]; then
      grep -q "the client ended before the script's end" "$work/$who.out" ||
        fail "the $who ended with code 4 but did not say where its script stopped"
    fi
    sid=$(cat "$work/$who.sid")
    pgrep -s "$sid" >/dev/null 2>&1 && fail "processes of the $who's session were left running"
  done
  echo "online walk (display): $((SECONDS - started)) s in all"
  echo "PASS"
  exit 0
fi
walk_wait_line "the host's result screen" "$work/host.out" "[InputScript] mark result shown" "$host"
match_seconds=$((SECONDS - match_started))
wait "$guest"
wait "$host"
for who in host guest; do
  code=$(cat "$work/$who.code" 2>/dev/null)
  [ "$code" = 0 ] || fail "the $who ended with code ${code:-none}"
  grep -q 'OB2Client: the input script' "$work/$who.out" && fail "the $who's input script did not reach its end"
done
expect() { grep -qF -- "$2" "$work/$1.out" || fail "no line in the $1's log: $2"; }
expect server '[invite] user 2002 joins room 3001 of user 1001'
expect server '[online] user 1001 of room 3001 ready 1: 52 to the room'
expect server 'team management (63)'
expect server 'start preparation (65)'
expect server '[online] room 3001: 66 for both sides to both clients'
expect server '[online] room 3001: set-up (71) of every user to every client'
for who in host guest; do
  expect "$who" '[CGameContext::OnMatchSetupInfo] csn-'
  expect "$who" '[CTeamMgmtPane] peers connected: the match runs'
  expect "$who" 'MPPS: match seed '
  expect "$who" '[CResultEvaluationField] shown'
  expect "$who" '[CMultiPlayPane] shown'
  expect "$who" '[InputScript] mark back in the lobby'
done
# One match on both machines: both engines played it for the same number
# of ticks from one seed, user 0's (the host's, who sent it), and both
# result screens show the same score.
stream() { grep -m1 '^BE: match hash stream: ' "$work/$1.out"; }
ticks() { sed -n 's/^BE: match hash stream: \([0-9]*\) ticks.*/\1/p' "$work/$1.out" | head -1; }
host_stream=$(stream host)
guest_stream=$(stream guest)
[ -n "$host_stream" ] && [ -n "$guest_stream" ] || fail "an engine logged no hash stream"
[ "$(ticks host)" -gt 0 ] 2>/dev/null || fail "the host's hash stream has no ticks: $host_stream"
[ "$(ticks host)" = "$(ticks guest)" ] || fail "the engines played different lengths: \"$host_stream\" and \"$guest_stream\""
seed_of() { sed -n 's/.*MPPS: match seed \([0-9]*\) from user 0.*/\1/p' "$work/$1.out" | head -1; }
[ -n "$(seed_of host)" ] && [ "$(seed_of host)" = "$(seed_of guest)" ] || fail "the seeds differ: $(seed_of host) and $(seed_of guest)"
report_seed() { sed -n 's/.*\[online\] user '"$1"' of room 3001: after-match report (82): .*, seed \([0-9]*\)$/\1/p' "$work/server.out" | head -1; }
[ "$(report_seed 1001)" = "$(seed_of host)" ] && [ "$(report_seed 2002)" = "$(seed_of host)" ] ||
  fail "the after-match reports' seeds: $(report_seed 1001) and $(report_seed 2002), the engines' $(seed_of host)"
grep -q 'MPPS: the match.s user table is not valid\|MPPS: match record differs\|digest did not come' "$work/host.out" "$work/guest.out" &&
  fail "the record digests did not agree"
score_of() { sed -n 's/.*\[online\] user '"$1"' of room 3001: result report (80): evaluation (328), score \([0-9]*:[0-9]*\).*/\1/p' "$work/server.out" | head -1; }
[ -n "$(score_of 1001)" ] && [ "$(score_of 1001)" = "$(score_of 2002)" ] ||
  fail "the result screens' scores differ: $(score_of 1001) and $(score_of 2002)"
# Lockstep: every tick's state hash folded into one digest, equal on both
# engines, and the server's comparison of the two after-match reports.
[ "$host_stream" = "$guest_stream" ] ||
  fail "the engines' state hash streams differ: \"$host_stream\" and \"$guest_stream\""
echo "online walk: the two hash streams are equal ($host_stream)"
# The host's input record, played back by his engine alone (the engine
# library's player, in his program folder for its data and settings): the
# same match tick for tick, so the same hash stream line, from the
# recorded seed without a peer, and the played-back results those the
# record holds.
[ -s "${progs[host]}/match.ird" ] || fail "the host's engine wrote no input record"
(cd "${progs[host]}" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" PRINT_CHANNEL=system OB2_OBJECT_NAMESPACE="online-replay-$$" \
    OB2_SYSTEM_DIR="$work/host" OB2_REGISTRY_DIR="$work/host" XDG_CONFIG_HOME="$work/host" XDG_STATE_HOME="$work/host" XDG_DATA_HOME="$work/host" \
    timeout -k 5 600 "$build/tools/irdplay/ob2_irdplay" match.ird >"$work/replay.out" 2>&1 </dev/null 9>&-)
replay_code=$?
replay_stream=$(stream replay)
[ "$replay_code" = 0 ] || fail "the host's record did not play back as recorded (code $replay_code): $(grep -h '^ob2_irdplay\|^IR: \|^MPPS: ' "$work/replay.out")"
grep -q '^MPPS: playing back an online match of 2 users from its input record' "$work/replay.out" ||
  fail "the player did not play the record back as an online match"
[ "$replay_stream" = "$host_stream" ] ||
  fail "the host's record played back gives another hash stream: \"$replay_stream\", the match's \"$host_stream\""
echo "online walk: the host's input record ($(stat -c %s "${progs[host]}/match.ird") bytes) played back gives the same hash stream"
# The chat: each engine sent its user's line to the other, which showed it
# under the sender's name (the record's user names, 박감독 the host's and
# 이감독 the guest's), the guest's in Hangul through the input method.
expect host 'CHAT: own line sent to 1 of 1 recipients: Hello from the host'
expect guest "CHAT: a peer's line shown: 박감독: Hello from the host"
expect guest 'CHAT: own line sent to 1 of 1 recipients: 좋은 경기 합시다'
expect host "CHAT: a peer's line shown: 이감독: 좋은 경기 합시다"
# His quick-chat phrase (Ctrl and 1, held in the keyboard state), the first
# of the record's phrases, which the host's engine shows under his name.
expect guest 'CHAT: own line sent to 1 of 1 recipients: 나이스 플레이!'
expect host "CHAT: a peer's line shown: 이감독: 나이스 플레이!"
# Both engines wrote the match performance record into their records (a
# direct link, or the relay's in the impaired run), which the server reads
# from both after-match reports.
direct=1
[ "$mode" = impaired ] && direct=0
for usn in 1001 2002; do
  expect server "[online] user $usn of room 3001: after-match report's performance record: direct $direct, "
done
expect server '[online] room 3001: the after-match reports agree (score, scorers, end hash, seed)'
for who in host guest; do
  sid=$(cat "$work/$who.sid" 2>/dev/null)
  if [ -n "$sid" ] && pgrep -s "$sid" >/dev/null 2>&1; then
    fail "processes of the $who's session were left running"
  fi
done
if [ "$mode" = impaired ]; then
  expect server 'force relay 1'
  expect relay 'FRONT pair='
  expect relay 'PAIRED pair='
  kill -TERM "$relay_pid" 2>/dev/null
  wait "$relay_pid" 2>/dev/null
  relay_pid=
  # Both directions of the front: what it dropped, held back and doubled.
  counted() { grep '^peerwire-impair: ' "$work/relay.out" | grep -o "$1 [0-9]*" | awk '{ s += $2 } END { print s + 0 }'; }
  grep '^peerwire-impair: ' "$work/relay.out"
  for what in dropped held duplicated; do
    [ "$(counted "$what")" -gt 0 ] || fail "the impairment front's counters show nothing $what"
  done
fi
# The cost of lockstep, for the benchmark (bench/online-lockstep).
for who in host guest; do
  echo "online walk: the $who's $(grep -m1 '^BE: match played' "$work/$who.out")"
  echo "online walk: the $who's $(grep -m1 '^BE: match wall time' "$work/$who.out")"
done
echo "online walk ($mode): $((SECONDS - started)) s in all, the match $match_seconds s (halves of $half s)"
echo "PASS"
exit
}
