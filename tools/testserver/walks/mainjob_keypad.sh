#!/usr/bin/env bash
# The keypad walk (data/sample/input/keypad.txt) as run.sh runs it, headless,
# in a session of its own: the sample account with the retired second
# password set (a copy of account.xml with the flag), the stand-in verifier
# (ob2keypadagent) on the local user's channel of the walk's namespace,
# answering the keypad's probe and then a verdict that does not verify.
# The client sends the verdict alone (141), the server counts the wrong
# entry and answers 177, which the keypad shows. The number typed appears
# in no log.
#   mainjob_keypad.sh <repository> <build folder>
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
out=$(mktemp "${TMPDIR:-/tmp}/ob2keypad.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2keypad-state.XXXXXX")
ns=mainjob-keypad-$$
segment=/dev/shm/ob2-objects-$(id -u)-$ns
prog=
agent=
trap '[ -n "$agent" ] && kill "$agent" 2>/dev/null; rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; echo "--- verifier"; cat "$state/agent.log" 2>/dev/null; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

sed 's|<safetylock enabled="0" type="0"/>|<safetylock enabled="0" type="0" secondPassword="1"/>|' \
  "$top/data/sample/server/account.xml" >"$state/account.xml"
grep -q 'secondPassword="1"' "$state/account.xml" || fail "the account's safety-lock line changed"
# The probe's answer, then 1200000000 in base 36: ten digits whose third is
# not 1, a wrong entry; once for the headless walk, once for the walk
# under a display.
printf '%s\n' 1 jug5xc 1 jug5xc >"$state/replies.txt"
walk_guarded env OB2_OBJECT_NAMESPACE="$ns" "$build/tools/keypadagent/ob2keypadagent" "$state/replies.txt" >"$state/agent.log" 2>&1
agent=$!
for _ in $(seq 50); do
  grep -q '\[keypadagent\] listening' "$state/agent.log" && break
  sleep 0.1
done
grep -q '\[keypadagent\] listening' "$state/agent.log" || fail "the stand-in verifier did not start"

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="$ns" \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/keypad.txt"
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
expect '[testserver] [safetylock] team selection entered: second password set; 178 sent'
expect '[POptionpassword] second password state 1 (178)'
expect '[PInputKeypad] shown (form 1), verifier ready'
expect '[PInputKeypad] 7 of 7 digits'
expect '[PInputKeypad] verdict sent (141): not verified'
expect '[testserver] [safetylock] message 141: verdict 0; reply 177 with 1 wrong entries'
expect '[PInputKeypad] wrong entries: 1'
# The verdict's body decoded on its own with Python's struct: one byte.
/usr/bin/python3 "$top/tools/testserver/walks/check_mainbarbodies.py" keypad "$out" >"$state/bodies.txt" 2>&1 ||
  { cat "$state/bodies.txt"; fail "the keypad's request body"; }
grep -q '\[POptionpassword\] second password state 0 asked (142)' "$out" && fail "an unverified entry switched the second password off"
grep -q '\[keypadagent\] request 2 read, answered' "$state/agent.log" || fail "the verifier was not asked for the entry"
# The digits typed (1234567) are in no log.
grep -q 1234567 "$out" "$state/agent.log" && fail "the number typed was logged"
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended

# ---- The same walk under a private X server, looked at: at the script's
# mark the keypad is shot and read with Tesseract, which must find the
# wrong-entry count and the warning (kept as keypad.png with the display
# walk's shots). Without Xvfb or Tesseract's Korean data this part is left
# out, as a line says.
if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null ||
   ! tesseract --list-langs 2>/dev/null | grep -x kor >/dev/null; then
  echo "the keypad under a display is left out: Xvfb, ImageMagick or Tesseract's Korean data is missing"
  echo PASS
  exit 0
fi
shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-keypad
mkdir -p "$shots" || fail "cannot make $shots"
exec 3> >(cat >"$state/displayfd")
walk_guarded Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1
xpid=$!
exec 3>&-
trap '[ -n "$agent" ] && kill "$agent" 2>/dev/null; kill "$xpid" 2>/dev/null; rm -rf "$out" "$state" "$segment" "$prog"' EXIT
for _ in $(seq 200); do
  [ -s "$state/displayfd" ] && break
  sleep 0.05
done
display=:$(head -n1 "$state/displayfd")
[ "$display" != ":" ] || fail "Xvfb did not start"
: >"$out"
env -u WAYLAND_DISPLAY DISPLAY="$display" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" OB2_SKIP_BUILD=1 \
    OB2_BUILD_DIR="$prog" OB2_OBJECT_NAMESPACE="$ns" OB2_TRACE=1 OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/keypad.txt" SDL_AUDIODRIVER=dummy \
    OB2_SYSTEM_DIR="$state" OB2_REGISTRY_DIR="$state" XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" XDG_DATA_HOME="$state" \
    timeout -k 5 900 setsid --wait "$top/tools/testserver/walks/walksession.sh" - "$$" "$top/run.sh" >"$out" 2>&1 </dev/null &
run=$!
walk_until "the keypad's mark" "$run" grep -q '\[InputScript\] mark keypad' "$out"
sleep 1.5
DISPLAY="$display" import -window root "$shots/keypad.png" || fail "no screenshot of the keypad"
# The keypad's top lines (the count in yellow, the warning in white and
# red) read on their lightness, the keypad being centred on the screen, at
# three scales (each reading misses a different small syllable).
: >"$state/keypad-a.txt"
for scale in 300 400 500; do
  convert "$shots/keypad.png" -crop 300x90+362+234 +repage -resize "$scale%" -colorspace HSL -channel B -separate \
      -negate "$state/keypad-$scale.png" &&
    OMP_THREAD_LIMIT=1 tesseract "$state/keypad-$scale.png" "$state/keypad-$scale" -l kor+eng --psm 6 >/dev/null 2>&1 &&
    cat "$state/keypad-$scale.txt" >>"$state/keypad-a.txt" ||
    fail "the keypad's picture could not be read"
done
wait "$run" || fail "the walk under a display ended with code $?"
read=$(tr -d ' \n' <"$state/keypad-a.txt")
cp "$state/keypad-a.txt" "$shots/keypad.txt"
# (Tesseract reads the small first syllable of the count's label as
# another one: the rest of the label is checked; the log has the count.)
for text in 린회수 3시간동안접속이불가능합니다; do
  grep -qF -- "$text" <<<"$read" || fail "the keypad's picture lacks \"$text\" ($shots/keypad.png)"
done
echo PASS
exit
}
