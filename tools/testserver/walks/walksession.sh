#!/usr/bin/env bash
# The first process of a walk's session (started under setsid): writes its
# process id into the sid file ("-": none) and the guard's beside it (the
# sid file's name and ".guard"), starts the session's guard and becomes the
# command. The guard ends the session when the walk script
# ends before it: a walk killed by a test time-out or by hand (SIGKILL runs
# no trap) would otherwise leave run.sh, the server and the clients running,
# which go on with their walk, or with whatever made the walk hang, long
# after their program folder was removed.
#   walksession.sh <sid file> <walk pid> <command ...>
# The guard runs in a session of its own, so that a kill of the walk's
# process group does not reach it, with none of the walk's descriptors (the
# run lock among them). It ends as soon as the session's leader ends (the
# run is over; its number may then be handed to another process), and
# signals the session only while the leader is the process it watched: TERM
# first (run.sh's clean-up stops the server and the billing agent once the
# client ended), KILL to what is left after 10 s. Process identities are a
# number and a start time, as in session.sh.
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
sidfile=$1
walk=$2
shift 2
[ "$sidfile" = - ] || echo $$ >"$sidfile"
setsid bash -c '
birth() { local s; s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; s=${s##*) }; set -- $s; echo "${20}"; }
walk=$0 leader=$1
walk_birth=$(birth "$walk") || walk_birth=gone
leader_birth=$(birth "$leader") || exit 0
alive() { [ "$(birth "$1")" = "$2" ]; }
while alive "$leader" "$leader_birth"; do
  if ! alive "$walk" "$walk_birth"; then
    kill -TERM -- "-$leader" 2>/dev/null
    for _ in $(seq 100); do
      alive "$leader" "$leader_birth" || exit 0
      sleep 0.1
    done
    alive "$leader" "$leader_birth" && pkill -KILL -s "$leader"
    exit 0
  fi
  sleep 1
done' "$walk" $$ </dev/null >/dev/null 2>&1 9>&- &
[ "$sidfile" = - ] || echo $! >"$sidfile.guard"
exec "$@"
exit
}
