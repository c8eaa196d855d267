# What the walk scripts share (sourced, not run). Each walk runs from a
# program folder of its own, so that walks run side by side: the client
# reads its server's port from version.ini next to the program, and run.sh
# takes that folder's lock (.run.lock) for the run. A script that starts
# clients itself writes version.ini there under the same lock. Every step
# that waits for a line of a log has a bound of its own and fails naming
# the step. The sourcing script defines fail <message> (which exits).

# The bound of one waiting step, in seconds: long enough for a loaded
# machine, short enough that a hang names its step long before the run's
# own time limit.
walk_step_seconds=${OB2_WALK_STEP_SECONDS:-300}

# walk_program_folder <build folder> [entry ...]: makes a program folder of
# the walk's own inside the build folder and prints its path: the build's
# entries as hard links (the program's own folder is where it finds its
# data, version.ini among them; the engine takes no link that leads out of
# its folder), the build system's own folders as links, without
# version.ini, the lock, other walks' folders and the entries named (which
# the walk puts there itself). The caller removes it; a watcher removes
# it too once the walk script has ended, however it ended: a walk killed
# by a test time-out (SIGKILL runs no trap) would leave it, and its hard
# links keep every program and pack that later builds replaced on the disk
# (gigabytes after a few such walks, until writes fail).
walk_program_folder() {
  local build=$1 prog entry name skip
  shift
  prog=$(mktemp -d "$build/ob2walk-run.XXXXXX") || return 1
  for entry in "$build"/*; do
    name=${entry##*/}
    case "$name" in
      version.ini | ob2walk-run.* | ob2regional-run.*) continue ;;
    esac
    for skip in "$@"; do
      # shellcheck disable=SC2254  # the names are patterns (DA?)
      case "$name" in $skip) continue 2 ;; esac
    done
    # Other tests write their scratch folders inside the build's folders
    # while this runs (the script player's recreates its own): a file gone
    # between the listing and the link was theirs, and the run needs none
    # of them; any other failure of the copy fails the folder.
    case "$name" in
      CMakeFiles | Testing | test-artefacts) ln -s "$entry" "$prog/$name" ;;
      *) cp -al "$entry" "$prog/$name" 2>"$prog/.copy-errors" ||
           ! grep -qv 'No such file or directory$' "$prog/.copy-errors" ;;
    esac || { cat "$prog/.copy-errors" >&2; return 1; }
  done
  rm -f "$prog/.copy-errors"
  walk_remove_after "$prog"
  printf '%s\n' "$prog"
}

# walk_remove_after <path>: removes the path once the walk script ($$) has
# ended. The watcher looks once a second, in a session of its own, with none
# of the walk's descriptors, and is no child of the walk (a subshell starts
# it and ends): a test time-out kills the walk's process tree, children
# included. Process identities are a number and a start time, as in
# session.sh.
walk_remove_after() {
  (setsid bash -c '
birth() { local s; s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; s=${s##*) }; set -- $s; echo "${20}"; }
walk=$0
walk_birth=$(birth "$walk") || walk_birth=gone
while [ "$(birth "$walk")" = "$walk_birth" ]; do sleep 1; done
rm -rf -- "$1"' "$$" "$1" </dev/null >/dev/null 2>&1 9>&- &)
}

# walk_lock <program folder>: takes the folder's run lock on descriptor 9
# for the rest of the script, as run.sh does (a run there already: waits).
# The lock goes with the script's end; children that outlive it must not
# keep it (start them with 9>&-).
walk_lock() {
  exec 9>"$1/.run.lock"
  if ! flock -n 9; then
    echo "walk: another run uses $1; waiting for it to end"
    flock 9
  fi
}

# walk_until <step> <pid> <command ...>: runs the command until it
# succeeds; fails naming the step when the process pid ends first (the
# command's last chance then) or when the step's bound passes.
walk_until() {
  local step=$1 pid=$2 until=$((SECONDS + walk_step_seconds))
  shift 2
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      "$@" && return 0
      fail "$step: the run ended first"
    fi
    [ "$SECONDS" -lt "$until" ] || fail "$step: not within $walk_step_seconds s"
    sleep 0.05
  done
}

# walk_wait_line <step> <log> <text> <pid>: walk_until for a line holding
# the text (fixed, not a pattern).
walk_wait_line() {
  walk_until "$1" "$4" walk_has_line "$2" "$3"
}
walk_has_line() { grep -qF -- "$2" "$1" 2>/dev/null; }

# walk_run_headless <repository> <output> <state folder> <program folder>
# [VAR=value ...]: runs run.sh from the program folder as a second walk
# does: headless, in a session of its own, tracing, the state folder as the
# system, registry and configuration homes, with the variables given. Fails
# when no session started, when the run passes 900 s (the time limit ends
# only the session's first process, so the client and the server left in
# it are ended too) or when run.sh ends with another status than 0. The
# session's id stays in sid, for the check that nothing outlived the run.
# When the walk script itself is killed (a test time-out: no trap runs),
# the session's guard (walksession.sh) ends the run.
walk_run_headless() {
  local top=$1 out=$2 state=$3 prog=$4 code
  shift 4
  env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" OB2_SKIP_BUILD=1 \
      OB2_BUILD_DIR="$prog" OB2_TRACE=1 \
      OB2_SYSTEM_DIR="$state" OB2_REGISTRY_DIR="$state" XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" XDG_DATA_HOME="$state" "$@" \
      timeout -k 5 900 setsid --wait "$top/tools/testserver/walks/walksession.sh" "$state/sid" "$$" "$top/run.sh" >"$out" 2>&1 </dev/null
  code=$?
  sid=$(cat "$state/sid" 2>/dev/null)
  [ -n "$sid" ] || fail "no session"
  if [ "$code" = 124 ] || [ "$code" = 137 ]; then
    pkill -KILL -s "$sid" 2>/dev/null
    fail "run.sh did not end within 900 s"
  fi
  [ "$code" = 0 ] || fail "exit code $code"
}

# walk_session_ended: fails when processes of the walk's session (sid)
# outlive run.sh. run.sh waits for what it started, but on a loaded machine
# the last of them can take a moment to be reaped: they are given up to
# 10 s before the walk fails naming them (and they are killed).
walk_session_ended() {
  local i left
  for ((i = 0; i < 100; i++)); do
    pgrep -s "$sid" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  left=$(ps -o pid=,args= -s "$sid" 2>/dev/null | tr -s ' \n' ' ')
  pkill -KILL -s "$sid" 2>/dev/null
  fail "processes of the session were left running:$left"
}

# walk_follow_parent: a walk that another walk started (the display's
# screens that most walks run) is ended (TERM: its clean-up runs) when the
# walk that started it ends first: that one killed by a test time-out
# (SIGKILL runs no trap) would leave this one going on with its clients.
# The watcher looks once a second, in a session of its own, with none of
# the walk's descriptors; it ends with the walk. Process identities are a
# number and a start time, as in session.sh.
walk_follow_parent() {
  setsid bash -c '
birth() { local s; s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; s=${s##*) }; set -- $s; echo "${20}"; }
parent=$0 walk=$1
parent_birth=$(birth "$parent") || parent_birth=gone
walk_birth=$(birth "$walk") || exit 0
while [ "$(birth "$walk")" = "$walk_birth" ]; do
  if [ "$(birth "$parent")" != "$parent_birth" ]; then
    kill -TERM "$walk" 2>/dev/null
    exit 0
  fi
  sleep 1
done' "$PPID" "$$" </dev/null >/dev/null 2>&1 9>&- &
}

# walk_guarded <command ...>: starts the command in the background (its
# output as the caller redirects it; $! its own process id), in a session
# of its own whose guard (walksession.sh) ends it when the walk script
# ends before it. A server the walk starts itself is stopped by the walk's
# clean-up on its ways out, and by the guard when the walk is killed
# (SIGKILL runs no trap).
walk_guarded() {
  setsid "${BASH_SOURCE[0]%/*}/walksession.sh" - "$$" "$@" 9>&- &
}

# walk_start_client <repository> <work folder> <who> <program folder>
# <server> <account> <input script> <namespace> [VAR=value ...]: starts a
# client of the account from its program folder in the background, in a
# session of its own (its id in <work>/<who>.sid), tracing, with its own
# settings folder (<work>/<who>) and login file; the variables given come
# first (the video driver's). Its output goes to <work>/<who>.out and its
# exit code to <work>/<who>.code; $! is its subshell.
walk_start_client() {
  local top=$1 work=$2 who=$3 prog=$4 server=$5 account=$6 script=$7 space=$8
  shift 8
  mkdir -p "$work/$who"
  (umask 077 && "$server" --account "$account" --print-login-argument >"$work/$who.login")
  (cd "$prog" && env "$@" SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" OB2_TRACE=1 PRINT_CHANNEL=system \
      OB2_INPUT_STEP_SECONDS="$walk_step_seconds" OB2_OBJECT_NAMESPACE="$space" OB2_INPUT_SCRIPT="$script" \
      OB2_LOGIN_FILE="$work/$who.login" OB2_SYSTEM_DIR="$work/$who" OB2_REGISTRY_DIR="$work/$who" \
      XDG_CONFIG_HOME="$work/$who" XDG_STATE_HOME="$work/$who" XDG_DATA_HOME="$work/$who" \
      timeout -k 5 900 setsid --wait "$top/tools/testserver/walks/walksession.sh" "$work/$who.sid" "$$" ./OB2Client \
      >"$work/$who.out" 2>&1 </dev/null 9>&-; echo $? >"$work/$who.code") 9>&- &
}

# walk_read_shot <work folder> <picture> <work name> <parts> <reading>: a
# picture's reading into a text file (its work files in the work folder): two readings of the whole picture
# (as it is, and its near-white text alone: light labels on the green pitch
# read better without the pitch) and one of each cut-out part, which is
# contrast-stretched (that keeps the 3D players' idle motion behind a box
# out of its text). Fails when a step fails.
walk_read_shot() { # work folder, picture, work name, cut-out parts ("a,b"), reading
  local shot=$2 w=$1/$3 crop=$4 out=$5 n=0 part
  convert "$shot" -colorspace Gray -negate -resize 300% "$w-a.png" &&
    convert "$shot" -fill black -fuzz 25% +opaque white -colorspace Gray -negate -resize 300% "$w-b.png" &&
    OMP_THREAD_LIMIT=1 tesseract "$w-a.png" "$w-a" -l kor+eng --psm 11 >/dev/null 2>&1 &&
    OMP_THREAD_LIMIT=1 tesseract "$w-b.png" "$w-b" -l kor+eng --psm 11 >/dev/null 2>&1 &&
    cat "$w-a.txt" "$w-b.txt" >"$out" || return 1
  # A part is read twice: stretched, and cut to black and white (a part that
  # holds dark labels beside light boxes reads better that way). A part
  # named with ":red" is read from its red channel: red text on a dark box
  # is nearly as dark as the box in grey (":green" and ":blue" likewise;
  # ":white" keeps near-white text alone, off a light shape behind it).
  local look
  for part in ${crop//,/ }; do
    n=$((n + 1))
    look=(-colorspace Gray)
    case $part in *:red) part=${part%:red} look=(-channel R -separate) ;; esac
    case $part in *:green) part=${part%:green} look=(-channel G -separate) ;; esac
    case $part in *:blue) part=${part%:blue} look=(-channel B -separate) ;; esac
    case $part in *:white) part=${part%:white} look=(-fill black -fuzz 25% +opaque white -colorspace Gray) ;; esac
    convert "$shot" -crop "$part" +repage "${look[@]}" -resize 400% -negate -level 20%,80% "$w-c$n.png" &&
      OMP_THREAD_LIMIT=1 tesseract "$w-c$n.png" "$w-c$n" -l kor+eng --psm 4 >/dev/null 2>&1 &&
      convert "$shot" -crop "$part" +repage "${look[@]}" -resize 400% -negate -threshold 50% "$w-t$n.png" &&
      OMP_THREAD_LIMIT=1 tesseract "$w-t$n.png" "$w-t$n" -l kor+eng --psm 11 >/dev/null 2>&1 &&
      cat "$w-c$n.txt" "$w-t$n.txt" >>"$out" || return 1
  done
}

# walk_read_in <text> <reading>: whether a reading (spaces removed) holds a text (spaces removed): as it
# is, or for three letters or more with one letter dropped or misread, as
# Tesseract now and then drops or mistakes a Hangul syllable on a picture
# that is right. Letters are counted as characters, not bytes.
walk_read_in() {
  local w=$1 flat=$2 i n
  case "$flat" in *"$w"*) return 0 ;; esac
  n=${#w}
  [ "$n" -ge 3 ] || return 1
  for ((i = 0; i < n; i++)); do
    case "$flat" in *"${w:0:i}"?"${w:i+1}"* | *"${w:0:i}${w:i+1}"*) return 0 ;; esac
  done
  return 1
}
