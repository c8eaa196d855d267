#!/usr/bin/env bash
# The main job under a private X server: the client, in its window, must end
# through its normal shutdown on SIGTERM (code 0, the server told), and at
# once when the display goes away (code 3, with its line). A client that
# does not end within a minute counts as hung: the bound is generous, since
# a loaded machine slows the shutdown too. Skipped (77) without Xvfb.
#   display_test.sh <repository> <build folder>
set -uo pipefail
top=$1
build=$2
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2display.XXXXXX")
. "$top/tools/testserver/walks/session.sh"
xpid=
jobpid=
cleanup() {
  session_signal KILL
  [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$state" "/dev/shm/ob2-objects-$(id -u)-display-$$" "$prog"
}
prog=
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$state/out" 2>/dev/null; exit 1; }
# A program folder of the walk's own: the walks run side by side.
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

start_display() {
  exec 3> >(cat >"$state/displayfd")
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xpid=$!
  exec 3>&-
  local until=$((SECONDS + 60))
  while [ ! -s "$state/displayfd" ] && [ "$SECONDS" -lt "$until" ]; do
    sleep 0.05
  done
  display=:$(head -n1 "$state/displayfd")
  [ "$display" != ":" ] || fail "Xvfb did not start"
}

# Runs run.sh in a session of its own, on the display, until the client has
# logged in (the input script presses a key on the account screen) and
# shows the team-selection screen (at most five minutes, as the walks).
printf 'wait log [CAccountPane] intro started\nkey 13\n' >"$state/login.txt"
start_job() {
  : >"$state/out"
  env -u WAYLAND_DISPLAY DISPLAY="$display" OB2_INPUT_SCRIPT="$state/login.txt" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      OB2_SKIP_BUILD=1 OB2_BUILD_DIR="$prog" OB2_TRACE=1 SDL_AUDIODRIVER=dummy \
      OB2_SYSTEM_DIR="$state" OB2_REGISTRY_DIR="$state" XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" XDG_DATA_HOME="$state" \
      OB2_DOCUMENTS_DIR="$state/docs" OB2_OBJECT_NAMESPACE="display-$$" \
      setsid "$top/run.sh" >"$state/out" 2>&1 </dev/null &
  jobpid=$!
  session_start "$jobpid"
  local until=$((SECONDS + 300))
  while [ "$SECONDS" -lt "$until" ]; do
    grep -q '\[CTeamSelectPane\] shown' "$state/out" && break
    kill -0 "$jobpid" 2>/dev/null || fail "the main job ended before it logged in"
    sleep 0.05
  done
  grep -q '\[CTeamSelectPane\] shown' "$state/out" || fail "not logged in"
  client=$(ps -eo pid=,sid=,comm= | awk -v s="$jobpid" '$2 == s && $3 == "OB2Client" {print $1}')
  [ -n "$client" ] || fail "no client process"
}

# Waits (at most $1 seconds) for the main job to end.
wait_job() {
  local until=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$until" ]; do
    kill -0 "$jobpid" 2>/dev/null || { wait "$jobpid"; jobpid=; return 0; }
    sleep 0.05
  done
  return 1
}

start_display
start_job
kill -TERM "$client"
wait_job 60 || fail "the client did not end within a minute of SIGTERM"
grep -q 'run.sh: OB2Client ended with code 0' "$state/out" || fail "SIGTERM: exit code"
grep -q 'file eraser thread terminated.' "$state/out" || fail "SIGTERM: no shutdown"
grep -q '\[testserver\] message 10 ' "$state/out" || fail "SIGTERM: the server was not told"

start_job
kill -TERM "$xpid"
wait "$xpid" 2>/dev/null
xpid=
wait_job 60 || fail "the client did not end within a minute of losing its display"
grep -q 'run.sh: OB2Client ended with code 3' "$state/out" || fail "display lost: exit code"
grep -q 'the connection to the display was lost' "$state/out" || fail "display lost: no line"
echo "PASS"
