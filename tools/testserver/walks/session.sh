# Sourced by the walks that start the main job as a session of its own
# (`setsid run.sh &`) and signal it as a whole: the session is signalled
# only while its leader is still the process that was started. Once the
# leader has ended, its number can belong to another process (this system
# hands out 32768 process ids, and a busy machine goes round them in
# minutes), and a signal to that number's group would end a stranger's
# session: another walk's client and server, in the middle of its test.
#   session_start PID      after starting the session's leader
#   session_alive          true while that leader lives
#   session_signal SIG     SIG to the whole session, while its leader lives
session_pid=
session_birth=

# The start time of a process (in clock ticks since boot), from the fields
# after its name in /proc/PID/stat: with the id, it names the process.
session_birth_of() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "${20}"
}

session_start() {
  session_pid=$1
  session_birth=$(session_birth_of "$1")
}

session_alive() {
  [ -n "$session_pid" ] && [ -n "$session_birth" ] && [ "$(session_birth_of "$session_pid")" = "$session_birth" ]
}

session_signal() {
  session_alive && kill "-$1" -- "-$session_pid" 2>/dev/null
}
