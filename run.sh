#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the local test
# server on a free loopback port with the sample account and runs OB2Client
# on the sample region folder against it (in a window when a display
# exists, headless otherwise), logged in as that account. The server is
# stopped when the client ends.
#   ./run.sh [portal argument ...]
# OB2_SKIP_BUILD=1 runs what is already built (the tests use it);
# OB2_BUILD_DIR picks the build folder (default build/). Headless runs walk
# the login screen with the input script data/sample/input/login.txt
# (OB2_INPUT_SCRIPT names another): through team selection and the move to
# the channel listener, they end once the lobby entry was read; a client
# that ends before its input script's end says at which step and ends with
# code 4. One run at a time uses a build folder (a second one waits).
# OB2_SAMPLE_SCREEN=1 shows the sample screen instead of the login screen;
# the server then sends OB2_SERVER_SCRIPT after its hello (headless:
# data/sample/testserver/screens.txt, whose last message ends the client).
# OB2_LOGIN_FAULT hands the server a fault of its login road (see
# tools/testserver/core/main.cpp). OB2_SERVER_NATION and OB2_SERVER_ACCOUNT pick
# the server's nation (its login road) and account file.
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
build=${OB2_BUILD_DIR:-$top/build}
# The server's port reaches the client through version.ini in the build
# folder: one run at a time uses a build folder.
mkdir -p "$build"
exec 9>"$build/.run.lock"
if ! flock -n 9; then
  echo "run.sh: another run uses $build; waiting for it to end"
  flock 9
fi
if [ "${OB2_SKIP_BUILD:-0}" != 1 ]; then
  "$top/scripts/setup.sh"
  "$top/scripts/build.sh"
fi

# This run's temporary files, in a folder of its own that only this user
# may read (the login file is there).
run_state=$(mktemp -d "${TMPDIR:-/tmp}/ob2run.XXXXXX")
chmod 700 "$run_state"
server_log=$run_state/testserver.log
walk_state=
login_file=$run_state/login
: >"$login_file"
server_pid=
# The client's named events (its quit and escape events among them) are
# shared by the processes of one name space of the platform layer: each run
# has one of its own, so that no other client of the same user can end it.
own_namespace=
if [ -z "${OB2_OBJECT_NAMESPACE:-}" ]; then
  export OB2_OBJECT_NAMESPACE=run-$$
  own_namespace=/dev/shm/ob2-objects-$(id -u)-run-$$
  rm -f "$own_namespace"
fi
# A SIGKILL runs no trap: a guard outlives this script to end the client
# and remove this run's files then. It waits on a pipe that only this
# script holds open (every child it starts closes it), which closes when
# the script ends, however it ends; the client's subshell leaves its
# process id and start time in the folder. On a normal end the clean-up
# below has done it all already. The guard ignores the terminations meant
# for the run (run.sh then ends after its client, and the guard after it).
birth() { local s; s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; s=${s##*) }; set -- $s; echo "${20}"; }
exec {guard}> >(
  exec 9>&- >/dev/null 2>&1
  trap '' TERM INT HUP
  cat >/dev/null
  if read -r pid pid_birth <"$run_state/client" 2>/dev/null && [ "$(birth "$pid")" = "$pid_birth" ]; then
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 100); do
      [ "$(birth "$pid")" = "$pid_birth" ] || break
      sleep 0.1
    done
    [ "$(birth "$pid")" = "$pid_birth" ] && kill -KILL "$pid" 2>/dev/null
  fi
  rm -rf "$run_state"
  [ -z "$own_namespace" ] || rm -f "$own_namespace"
)
guard_pid=$!
agent_pid=
agent_state=
cleanup() {
  if [ -n "$agent_pid" ]; then
    kill -TERM "$agent_pid" 2>/dev/null || true
    wait "$agent_pid" 2>/dev/null || true
  fi
  agent_pid=
  [ -z "$agent_state" ] || rm -rf "$agent_state"
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=
  rm -rf "$run_state"
  [ -z "$own_namespace" ] || rm -f "$own_namespace"
  # The guard's pipe closed, it finds it all done and ends: the run ends
  # after it, leaving nothing of its own behind.
  exec {guard}>&-
  for _ in $(seq 100); do
    kill -0 "$guard_pid" 2>/dev/null || break
    sleep 0.1
  done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
fi
sample=${OB2_SAMPLE_SCREEN:-}
account=${OB2_SERVER_ACCOUNT:-$top/data/sample/server/account.xml}
script=${OB2_SERVER_SCRIPT:-}
if [ -n "$sample" ] && [ -z "$script" ] && [ "$headless" = 1 ]; then
  script=$top/data/sample/testserver/screens.txt
fi
# --parent: the server ends with this script, even when it is killed
# (a SIGKILL runs no trap).
server_args=(--port 0 --account "$account" --nation "${OB2_SERVER_NATION:-0}" --parent $$)
# The Korean edition reads its start-up notice from the portal's notice
# page: the server serves the sample's.
[ "${OB2_SERVER_NATION:-0}" = 0 ] && server_args+=(--notice "$top/data/sample/notice/notice_kor.html")
[ -n "$script" ] && server_args+=(--script "$script")
[ -n "${OB2_LOGIN_FAULT:-}" ] && server_args+=(--login-fault "$OB2_LOGIN_FAULT")
# The club lobby's walk: the server plays the club world.
[ -n "${OB2_SERVER_CLUB_LOBBY:-}" ] && server_args+=(--club-lobby)
# Its club league tour record after a tour match comes as the match starts.
[ -n "${OB2_SERVER_CLUB_TOUR_RECORD_AT_START:-}" ] && server_args+=(--club-tour-record-at-start)
# The user's grade in that club (the club master's walk: 1).
[ -n "${OB2_SERVER_CLUB_GRADE:-}" ] && server_args+=(--club-grade "$OB2_SERVER_CLUB_GRADE")
[ -n "${OB2_SERVER_CLUB_LEAGUE_PLACE:-}" ] && server_args+=(--club-league-place "$OB2_SERVER_CLUB_LEAGUE_PLACE")
# The days that have passed when the user, having left his club, asks to
# join one (the server refuses below 3).
[ -n "${OB2_SERVER_CLUB_DAYS_AFTER_LEAVING:-}" ] && server_args+=(--club-days-after-leaving "$OB2_SERVER_CLUB_DAYS_AFTER_LEAVING")
# The fellowship leader's walk: the user leads the fellowship road's own.
[ -n "${OB2_SERVER_FELLOWSHIP_LEADER:-}" ] && server_args+=(--fellowship-leader)
# The fellowship member's walk: the user is a member of the road's own.
[ -n "${OB2_SERVER_FELLOWSHIP_MEMBER:-}" ] && server_args+=(--fellowship-member)
# The lobby's welcome with the server's text balloon (12), which stays until
# its button closes it.
[ -n "${OB2_SERVER_GUIDE_TEXT:-}" ] && server_args+=(--guide-text)
# The event menu's walk (where switch 24 is on): the login reply carries the
# account's event-menu text, and the regional road answers a proven log-in
# with reply 3, the one reply that has it (OB2_SERVER_REGIONAL_REPLY=3).
[ -n "${OB2_SERVER_EVENT_MENU:-}" ] && server_args+=(--event-menu)
[ -n "${OB2_SERVER_REGIONAL_REPLY:-}" ] && server_args+=(--regional-reply "$OB2_SERVER_REGIONAL_REPLY")
# The e-Sports walks: the lobby entry names a tournament channel
# (KIND[:GRADE]).
[ -n "${OB2_SERVER_TOURNAMENT_CHANNEL:-}" ] && server_args+=(--tournament-channel "$OB2_SERVER_TOURNAMENT_CHANNEL")

# Port 0: the server takes a free one and names it on its first lines. On
# a busy machine starting it can take a while: up to 30 s. Its log is made
# here first: the background job's own redirection is made in its child,
# which a busy machine may not have run by the first look below (sed would
# find no file and end this script).
: >"$server_log"
"$build/tools/testserver/ob2testserver" "${server_args[@]}" >"$server_log" 2>&1 9>&- {guard}>&- &
server_pid=$!
port=
for _ in $(seq 600); do
  port=$(sed -n 's/^ob2testserver: port \([0-9][0-9]*\)$/\1/p' "$server_log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "run.sh: the test server did not start:" >&2
  cat "$server_log" >&2
  exit 1
fi
echo "run.sh: test server on 127.0.0.1:$port"
notice_port=$(sed -n 's/^ob2testserver: notice port \([0-9][0-9]*\)$/\1/p' "$server_log")
[ -n "$notice_port" ] && export OB2_NOTICE_ADDRESS=http://127.0.0.1:$notice_port/notice

# The billing agent (nations 0 and 3): the stand-in ob2cashagent with the
# account's cash balance and coupons, in a folder of this run's own where
# client and agent meet (OB2_CASH_AGENT_DIR; OB2_CASH_AGENT=0 starts none,
# OB2_CASH_AGENT_SCRIPT adds a script's lines, OB2_CASH_AGENT_RECORD keeps
# the requests). It is stopped with the server.
nation=${OB2_SERVER_NATION:-0}
if { [ "$nation" = 0 ] || [ "$nation" = 3 ]; } && [ "${OB2_CASH_AGENT:-1}" != 0 ]; then
  agent_state=$run_state/cashagent
  mkdir -m 700 "$agent_state"
  export OB2_CASH_AGENT_DIR=${OB2_CASH_AGENT_DIR:-$agent_state/meet}
  cash=$(sed -n 's/.*<cash balance="\([0-9]*\)".*/\1/p' "$account" | head -1)
  coupons=$(sed -n 's/.*<coupon number="\([0-9]*\)" name="\([^"]*\)" kind="\([A-Z]*\)" value="\([0-9]*\)" expiry="\([0-9]*\)".*/\1|\2|\3|\4|\5/p' "$account")
  count=$(printf '%s' "$coupons" | grep -c . || true)
  {
    [ -n "${OB2_CASH_AGENT_SCRIPT:-}" ] && cat "$OB2_CASH_AGENT_SCRIPT"
    if [ -n "$coupons" ]; then
      printf 'coupons default 1000|%s|%s\n' "$count" "$(printf '%s\n' "$coupons" | paste -sd'|' -)"
    else
      printf 'coupons default 1000|0\n'
    fi
  } >"$agent_state/script.txt"
  agent_args=(--parent $$ --cash "${cash:-0}" --codepage "$([ "$nation" = 3 ] && echo 932 || echo 949)" --script "$agent_state/script.txt")
  [ -n "${OB2_CASH_AGENT_RECORD:-}" ] && agent_args+=(--record "$OB2_CASH_AGENT_RECORD")
  : >"$agent_state/agent.log"
  "$build/tools/cashagent/ob2cashagent" "${agent_args[@]}" >"$agent_state/agent.log" 2>&1 9>&- {guard}>&- &
  agent_pid=$!
  for _ in $(seq 600); do
    grep -q '^\[cashagent\] listening' "$agent_state/agent.log" && break
    kill -0 "$agent_pid" 2>/dev/null || break
    sleep 0.05
  done
  if grep -q '^\[cashagent\] listening' "$agent_state/agent.log"; then
    echo "run.sh: stand-in billing agent with ${cash:-0} cash"
  else
    echo "run.sh: the stand-in billing agent did not start:" >&2
    cat "$agent_state/agent.log" >&2
    exit 1
  fi
fi

# The client reads its server from version.ini next to the program.
printf '[SERVER]\r\nIP1=127.0.0.1:%s\r\n' "$port" >"$build/version.ini"
# The regional portal's share page (OB2_PORTAL_HOST: its https host), for
# the walk that opens it.
[ -n "${OB2_PORTAL_HOST:-}" ] && printf '[PORTAL]\r\nHost=%s\r\nTitle=OB2\r\n' "$OB2_PORTAL_HOST" >>"$build/version.ini"

if [ "$headless" = 1 ]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  if [ -z "$sample" ]; then
    export OB2_INPUT_SCRIPT=${OB2_INPUT_SCRIPT:-$top/data/sample/input/login.txt}
    # The script walks the screens as a new user finds them: options saved
    # by an earlier run (a volume already at its top leaves its "+" button
    # disabled) would stop it. Unless the caller picked the folders, the
    # walk keeps its settings in a folder of its own, removed at the end.
    if [ -z "${OB2_SYSTEM_DIR:-}${OB2_REGISTRY_DIR:-}" ]; then
      walk_state=$run_state/walk
      mkdir "$walk_state"
      export OB2_SYSTEM_DIR=$walk_state OB2_REGISTRY_DIR=$walk_state XDG_CONFIG_HOME=$walk_state XDG_STATE_HOME=$walk_state XDG_DATA_HOME=$walk_state
    fi
  elif [ -z "$script" ]; then
    # Without a script that ends the client, the sample screen's headless
    # run ends after the first frame.
    export OB2_QUIT_AFTER_FIRST_FRAME=${OB2_QUIT_AFTER_FIRST_FRAME:-1}
  fi
  echo "run.sh: no display, running headless"
fi
[ -n "$sample" ] && export OB2_SAMPLE_SCREEN=1

# The engine's start-up phases on its system channel.
export PRINT_CHANNEL=${PRINT_CHANNEL:-system}

# The portal's login arguments: the sample account's, handed over in a file
# only this user may read (the client deletes it), unless given here or in
# a file of the caller's (OB2_LOGIN_FILE).
if [ $# -eq 0 ] && [ -z "${OB2_LOGIN_FILE:-}" ]; then
  chmod 600 "$login_file"
  "$build/tools/testserver/ob2testserver" --account "$account" --print-login-argument >"$login_file"
  export OB2_LOGIN_FILE=$login_file
fi
status=0
# The program's folder is the current one: the engine finds its data there.
(cd "$build" && echo "$BASHPID $(birth "$BASHPID")" >"$run_state/client" && exec ./OB2Client "$@" 9>&- {guard}>&-) ||
  status=$?
echo "run.sh: OB2Client ended with code $status"
echo "run.sh: test server log:"
sed 's/^/  /' "$server_log"
if [ -n "$agent_state" ]; then
  echo "run.sh: stand-in billing agent log:"
  sed 's/^/  /' "$agent_state/agent.log"
fi
exit "$status"
exit
}
