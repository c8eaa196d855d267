#!/bin/sh
# The C loading host under the leak checker alone:
#   loadhost_lsan.sh LSAN_RUNTIME HOST BUILD_DIR WORK_DIR
# Exits 77 (skipped) where the checker cannot run at all (it needs to stop
# the process's threads, which some sandboxes forbid).
lsan=$1; host=$2; shift 2
out=$(LD_PRELOAD="$lsan" LSAN_OPTIONS=exitcode=23 "$host" "$@" 2>&1)
rc=$?
printf '%s\n' "$out"
case "$out" in
  *"LeakSanitizer has encountered a fatal error"*) exit 77 ;;
esac
exit $rc
