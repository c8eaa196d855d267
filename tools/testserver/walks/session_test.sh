#!/usr/bin/env bash
# session.sh: a session is signalled while its leader lives, and not once
# the leader's id names another process (here: the same id with another
# start time, as a reused id would have) or no process at all.
#   session_test.sh <repository>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
. "$1/tools/testserver/walks/session.sh"
fail() { echo "FAIL: $*"; exit 1; }

setsid sleep 30 &
session_start $!
session_alive || fail "the leader just started is not alive"
real_birth=$session_birth
session_birth=$((real_birth + 1))
session_alive && fail "another process's start time counts as the leader's"
session_signal TERM && fail "a session whose id names another process was signalled"
kill -0 "$session_pid" || fail "the process of that id was ended"
session_birth=$real_birth
session_signal TERM || fail "the live session was not signalled"
wait "$session_pid"
session_alive && fail "the ended leader counts as alive"
session_signal TERM && fail "an ended session was signalled"
echo PASS
exit
}
