#!/usr/bin/env bash
# The main job's walk into the lobby under a private X server: once the
# league play screen is up, a screenshot of the window must show the lobby's
# menu buttons at the places the row computes for that screen (955 and 47
# pixels further left for each shown button) and the main bar's frame from
# y 708, under the full screens, with the screen itself shown above it. OB2_SHOT_DIR, when set, keeps the screenshot there. Skipped (77)
# without Xvfb or ImageMagick.
#   lobby_display_test.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v import >/dev/null || { echo "SKIP: no ImageMagick"; exit 77; }
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2lobbyshot.XXXXXX")
. "$top/tools/testserver/walks/session.sh"
xpid=
jobpid=
cleanup() {
  session_signal TERM && sleep 1 && session_signal KILL
  [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$state" "$prog" "/dev/shm/ob2-objects-$(id -u)-lobbyshot-$$"
}
prog=
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- output"; tail -n 80 "$state/out" 2>/dev/null; exit 1; }
# A program folder of the walk's own: the walks run side by side.
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

exec 3> >(cat >"$state/displayfd")
walk_guarded Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1
xpid=$!
exec 3>&-
for _ in $(seq 200); do
  [ -s "$state/displayfd" ] && break
  sleep 0.05
done
display=:$(head -n1 "$state/displayfd")
[ "$display" != ":" ] || fail "Xvfb did not start"

# The main job's walk up to the lobby, which then stays up.
awk '{print} /^wait log \[CMainPane\] lobby entered$/ {exit}' "$top/data/sample/input/login.txt" >"$state/login.txt"
printf 'sleep 20000\nquit\n' >>"$state/login.txt"
: >"$state/out"
env -u WAYLAND_DISPLAY DISPLAY="$display" OB2_INPUT_SCRIPT="$state/login.txt" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    OB2_SKIP_BUILD=1 OB2_BUILD_DIR="$prog" OB2_TRACE=1 SDL_AUDIODRIVER=dummy \
    OB2_SYSTEM_DIR="$state" OB2_REGISTRY_DIR="$state" XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" XDG_DATA_HOME="$state" \
    OB2_DOCUMENTS_DIR="$state/docs" OB2_OBJECT_NAMESPACE="lobbyshot-$$" \
    setsid "$top/tools/testserver/walks/walksession.sh" - "$$" "$top/run.sh" >"$state/out" 2>&1 </dev/null &
jobpid=$!
session_start "$jobpid"
walk_wait_line "the lobby" "$state/out" '[CMainPane] lobby entered' "$jobpid"
# The slide of the league play screen takes a second.
sleep 3
DISPLAY="$display" import -window root "$state/lobby.png" || fail "no screenshot"
if [ -n "${OB2_SHOT_DIR:-}" ]; then
  mkdir -p "$OB2_SHOT_DIR" && cp "$state/lobby.png" "$OB2_SHOT_DIR/w3-09-lobby.png"
fi
# The league play screen shows exit, options, shop, cards, trade, team,
# club (the sample account's user is its club's master) and play (buttons
# 13, 15 to 21): eight in a row from 955; the next place left (579) has no
# button. A button's left edge is its light border; the
# bar's frame starts with a lighter line at y 708, and its pane's top (609)
# shows the screen, not a frame.
px() { convert "$state/lobby.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
# Within 40 of the colour in each channel.
near() { set -- $1 $2; awk -v a="$1" -v b="$2" 'BEGIN {
  split(a, p, ","); split(b, q, ",");
  for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < -40 || d > 40) exit 1 } }'; }
bad=
for i in 0 1 2 3 4 5 6 7; do
  x=$((955 - 47 * i))
  near "$(px $x 30 | tr ' ' ',')" 156,194,255 || bad="$bad button@$x($(px $x 30))"
done
near "$(px 579 30 | tr ' ' ',')" 156,194,255 && bad="$bad a-button-where-the-row-ends"
near "$(px 500 708 | tr ' ' ',')" 96,128,176 || bad="$bad bar-edge($(px 500 708))"
near "$(px 500 609 | tr ' ' ',')" 96,128,176 && bad="$bad a-bar-edge-at-609"
near "$(px 500 640 | tr ' ' ',')" 30,46,68 && bad="$bad the-bar-frame-over-the-screen($(px 500 640))"
[ -z "$bad" ] || fail "the lobby's row or bar is not where it belongs:$bad"
echo "PASS"
exit
}
