#!/usr/bin/env bash
# walksession.sh: a walk killed (SIGKILL, which runs no trap; alone or with
# its whole process group, as a test time-out may) leaves nothing of its
# session running; what ignores TERM is killed; a run that ended by itself
# leaves no guard behind while the walk goes on. With a build folder, the
# same for a real walk: run.sh's client, server and billing agent end when
# the walk that started them is killed, and so does the test server a walk
# starts itself (the online walk's); run.sh started alone, with no walk's
# guard, and killed, takes its server and billing agent with it.
#   walksession_test.sh <repository> [build folder]
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2walksession.XXXXXX")
prog=
cleanup() {
  # A case that failed leaves its session: ended while its leader is ours.
  . "$top/tools/testserver/walks/session.sh"
  for f in "$work"/*.sid; do
    [ -s "$f" ] || continue
    session_start "$(cat "$f")"
    [ -n "$session_birth" ] && [ "$(cat "$f.birth" 2>/dev/null)" = "$session_birth" ] && session_signal KILL
  done
  rm -rf "$work" "$prog"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
bound=120

birth() { local s; s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; s=${s##*) }; set -- $s; echo "${20}"; }
# until_true <what> <command ...>: the command within the bound, else fail.
until_true() {
  local what=$1 until=$((SECONDS + bound))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || fail "$what: not within $bound s"
    sleep 0.1
  done
}
session_up() { [ -s "$1" ] && pgrep -s "$(cat "$1")" -x "$2" >/dev/null; }
session_gone() { ! pgrep -s "$(cat "$1")" >/dev/null; }

# kill_case <name> <how: walk|group> <process to wait for> <command ...>:
# a walk (a script that runs the command in a session of its own as the
# walks do, in the foreground, and waits; the leader of its own process
# group) is killed once the command runs, alone or with its group.
kill_case() {
  local name=$1 how=$2 proc=$3 pid
  shift 3
  (setsid bash -c 'echo $$ >"$1.walk"
      setsid --wait "$0/tools/testserver/walks/walksession.sh" "$1" $$ "${@:2}" </dev/null >/dev/null 2>&1
      sleep 600' "$top" "$work/$name.sid" "$@") </dev/null >/dev/null 2>&1 &
  disown
  until_true "$name: the session's $proc" session_up "$work/$name.sid" "$proc"
  birth "$(cat "$work/$name.sid")" >"$work/$name.sid.birth"
  pid=$(cat "$work/$name.sid.walk")
  if [ "$how" = group ]; then kill -KILL -- "-$pid"; else kill -KILL "$pid"; fi
  until_true "$name: the session's end after the walk was killed" session_gone "$work/$name.sid"
  echo "$name: the session ended with its walk"
}

kill_case killed walk sleep bash -c 'sleep 600 & sleep 600; wait'
kill_case group group sleep bash -c 'sleep 600 & sleep 600; wait'
# SIG_IGN is inherited: the sleeps ignore TERM too.
kill_case deaf walk sleep bash -c 'trap "" TERM; sleep 600 & sleep 600; wait'

# A run that ends by itself: its guard ends with it, while the walk (this
# script) lives on.
setsid --wait "$top/tools/testserver/walks/walksession.sh" "$work/ended.sid" $$ true </dev/null >/dev/null 2>&1 ||
  fail "the run did not end with code 0"
guard=$(cat "$work/ended.sid.guard")
[ -n "$guard" ] || fail "no guard"
guard_gone() { ! kill -0 "$guard" 2>/dev/null; }
until_true "the guard's end after its run" guard_gone
echo "ended: the guard ended with its run"

# A walk that another walk started (the screens' walk) and that follows
# it: the starter killed, it ends through its own clean-up.
cat >"$work/child.sh" <<'CHILD'
. "$1/tools/testserver/walks/walklib.sh"
trap 'kill "$waiting" 2>/dev/null; : >"$2/child.ended"' EXIT
walk_follow_parent
sleep 600 &
waiting=$!
echo $$ >"$2/child.walk"
wait
CHILD
(setsid bash -c 'echo $$ >"$1/parent.walk"; bash "$1/child.sh" "$0" "$1"; sleep 600' "$top" "$work") </dev/null >/dev/null 2>&1 &
disown
until_true "the started walk" test -s "$work/child.walk"
child=$(cat "$work/child.walk")
kill -KILL "$(cat "$work/parent.walk")"
until_true "the started walk's clean-up after its starter was killed" test -e "$work/child.ended"
child_gone() { ! kill -0 "$child" 2>/dev/null; }
until_true "the started walk's end" child_gone
echo "followed: a walk ended with the walk that started it"

# A real walk: the login walk of run.sh, killed once its client runs.
if [ -n "$build" ]; then
  . "$top/tools/testserver/walks/walklib.sh"
  prog=$(walk_program_folder "$build") || fail "no program folder"
  mkdir -p "$work/state"
  (setsid bash -c 'echo $$ >"$1/real.walk"
      fail() { echo "FAIL: $*"; exit 1; }
      . "$0/tools/testserver/walks/walklib.sh"
      walk_run_headless "$0" "$1/walk.out" "$1/state" "$2" OB2_OBJECT_NAMESPACE="walksession-$$"' "$top" "$work" "$prog") \
      </dev/null >/dev/null 2>&1 &
  disown
  sidfile=$work/state/sid
  until_true "the walk's client" session_up "$sidfile" OB2Client
  cp "$sidfile" "$work/real.sid"
  birth "$(cat "$sidfile")" >"$work/real.sid.birth"
  client=$(pgrep -s "$(cat "$sidfile")" -x OB2Client)
  server=$(pgrep -s "$(cat "$sidfile")" -x ob2testserver)
  [ -n "$server" ] || fail "no test server in the walk's session"
  kill -KILL "$(cat "$work/real.walk")"
  until_true "the real walk's session's end" session_gone "$sidfile"
  kill -0 "$client" 2>/dev/null && fail "the client $client outlived its walk"
  echo "real: the client and the server ended with their walk"
  rm -f "$work/real.sid"

  # run.sh alone, in a session of its own only so that this test can find
  # what it started: no walk's guard watches it. Killed once its client
  # runs, its server and billing agent end with it (their parent's end
  # stops them), and its own guard ends the client and removes the run's
  # files (its TMPDIR is this test's) and its named-object space.
  mkdir -p "$work/alone" "$work/alone-state"
  (setsid bash -c 'echo $$ >"$1/alone.sid"; exec env -u DISPLAY -u WAYLAND_DISPLAY -u OB2_OBJECT_NAMESPACE \
      TMPDIR="$1/alone" OB2_SKIP_BUILD=1 OB2_BUILD_DIR="$2" \
      OB2_SYSTEM_DIR="$1/alone-state" OB2_REGISTRY_DIR="$1/alone-state" XDG_CONFIG_HOME="$1/alone-state" \
      XDG_STATE_HOME="$1/alone-state" XDG_DATA_HOME="$1/alone-state" "$0/run.sh"' "$top" "$work" "$prog") \
      </dev/null >/dev/null 2>&1 &
  disown
  until_true "the lone run's client" session_up "$work/alone.sid" OB2Client
  run=$(cat "$work/alone.sid")
  birth "$run" >"$work/alone.sid.birth"
  server=$(pgrep -P "$run" -x ob2testserver)
  agent=$(pgrep -P "$run" -x ob2cashagent)
  [ -n "$server" ] || fail "the lone run has no test server"
  [ -n "$agent" ] || fail "the lone run has no billing agent"
  server_birth=$(birth "$server")
  agent_birth=$(birth "$agent")
  kill -KILL "$run"
  # Gone, or a zombie no one reaps here.
  ended() {
    local s want=$2
    s=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    s=${s##*) }
    set -- $s
    [ "$1" = Z ] || [ "${20}" != "$want" ]
  }
  until_true "the lone run's test server's end" ended "$server" "$server_birth"
  until_true "the lone run's billing agent's end" ended "$agent" "$agent_birth"
  echo "alone: the killed run's server and billing agent ended with it"
  until_true "the lone run's client's end" session_gone "$work/alone.sid"
  left=$(find "$work/alone" -mindepth 1 -maxdepth 1 | tr '\n' ' ')
  [ -z "$left" ] || fail "the killed run left its files: $left"
  [ -e "/dev/shm/ob2-objects-$(id -u)-run-$run" ] && fail "the killed run left its named-object space"
  echo "alone: its guard ended the client and removed the run's files"
  rm -f "$work/alone.sid"

  # A walk that starts its own test server (the online walk), killed once
  # its first client runs: its server, which is no run.sh's, ends too.
  # Its files (TMPDIR here) and its clients' named-object spaces (which
  # name the walk) are this test's to remove; its two program folders
  # (which name the server's port) go with the walk by themselves.
  mkdir -p "$work/online"
  (setsid bash -c 'echo $$ >"$1/online.walk"; exec env TMPDIR="$1/online" bash "$0/tools/testserver/walks/mainjob_online.sh" "$0" "$2"' \
      "$top" "$work" "$build") </dev/null >/dev/null 2>&1 &
  disown
  online_sid() { ls "$work"/online/ob2online.*/guest.sid 2>/dev/null | head -n1; }
  until_true "the online walk's guest client" eval 'sidfile=$(online_sid) && session_up "$sidfile" OB2Client'
  walk=$(cat "$work/online.walk")
  server=$(pgrep -P "$walk" -x ob2testserver)
  [ -n "$server" ] || fail "the online walk has no test server of its own"
  server_birth=$(birth "$server")
  online_port=$(sed -n 's/^ob2testserver: port \([0-9][0-9]*\)$/\1/p' "$(dirname "$sidfile")/server.out")
  cp "$sidfile" "$work/online.sid"
  birth "$(cat "$sidfile")" >"$work/online.sid.birth"
  # The walk's program folders: those made since it started whose
  # version.ini names its port. (A walk that ended a moment ago may have had
  # the same port, the system handing it out again: its folder, older than
  # this walk, goes within a second or two.)
  online_folders() {
    local d n=0
    while IFS= read -r d; do
      grep -qE "^IP1=127\.0\.0\.1:$online_port([^0-9]|\$)" "$d/version.ini" 2>/dev/null && n=$((n + 1))
    done < <(find "$build" -mindepth 1 -maxdepth 1 -name 'ob2walk-run.*' -newer "$work/online.walk" 2>/dev/null)
    echo "$n"
  }
  [ -n "$online_port" ] || fail "the online walk's server named no port"
  two_folders() { [ "$(online_folders)" = 2 ]; }
  until_true "the online walk's two program folders ($(online_folders) now)" two_folders
  kill -KILL "$walk"
  # Gone, or a zombie no one reaps here.
  server_gone() {
    local s
    s=$(cat "/proc/$server/stat" 2>/dev/null) || return 0
    s=${s##*) }
    set -- $s
    [ "$1" = Z ] || [ "${20}" != "$server_birth" ]
  }
  until_true "the online walk's test server's end" server_gone
  until_true "the online walk's guest's end" session_gone "$work/online.sid"
  echo "online: the walk's own test server ended with it"
  rm -f "$work/online.sid" /dev/shm/ob2-objects-"$(id -u)"-online-{host,guest}-"$walk"
  folders_gone() { [ "$(online_folders)" = 0 ]; }
  until_true "the killed online walk's program folders' removal" folders_gone
  echo "online: its program folders went with it"
fi
echo PASS
exit
}
