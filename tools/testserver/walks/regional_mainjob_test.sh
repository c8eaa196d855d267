#!/usr/bin/env bash
# The built client on the regional road, as run.sh runs it, headless,
# against the test server answering that road, in one of three walks:
#   card    a central nation (4): the remember box, typed credentials, the
#           matrix card answered wrong (result 10: the proof goes again)
#           and then right, reply 2 and the team-selection screen; then
#           the lobby with the weekly leader board's quest menu; the
#           same walk once more under a display, the board's picture kept;
#   nosalt  China (1) with an account the server gives no salt: the
#           dialog comes back and nothing is proven;
#   launch  Vietnam (6) started by the portal: argument 4 (enciphered with
#           the key in the user's key file) logs in without the dialog,
#           with the plain password as the proof, through the matrix card;
#           in the lobby a quest's completion notice (128) shares on the
#           portal (switch 48): the portal share popup and its page;
#   china   China (1), regional play on: the salted proof and the matrix
#           card; the region tree asked for (158, answered by 176), a
#           city chosen in the region selection popup (159); then in the
#           lobby the memo box: the older memos asked for (122/6), the
#           unread memo read (122/8) and answered (122/2, 15/3); the
#           credits screen and its back button; the exit dialog's log-out;
#   thai    Thailand (5): typed credentials and the matrix card, the proof
#           answered with reply 3 (the server told to, OB2_SERVER_REGIONAL_REPLY)
#           carrying the event menu's text (OB2_SERVER_EVENT_MENU); in the
#           lobby the main bar's event menu: its event entry, its guide
#           entry opening the guide and closing it again.
# The program runs from a folder of its own beside the build: the build's
# files, and a region folder made from the sample data for the nation.
#   regional_mainjob_test.sh <repository> <build folder> card|nosalt|launch|china|thai
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
walk=$3
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2regional-state.XXXXXX")
out="$state/out"
prog=
trap 'rm -rf "$state" "$prog" "/dev/shm/ob2-objects-$(id -u)-regional-$walk-$$"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
. "$top/tools/testserver/walks/walklib.sh"
# Beside the build: the program is linked there, so its own folder (where
# it finds its region folder) is this one; the nation's region folder is
# the walk's own.
prog=$(walk_program_folder "$build" 'DA?') || fail "no program folder"

case "$walk" in
  card) nation=4 nationality=central folder=DAE ;;
  nosalt) nation=1 nationality=china folder=DAC ;;
  launch) nation=6 nationality=central folder=DAV ;;
  china) nation=1 nationality=china folder=DAC ;;
  thai) nation=5 nationality=central folder=DAT ;;
  *) echo "unknown walk $walk"; exit 2 ;;
esac


# The sample region's data as the nation's region folder.
cp -r "$build/sample-src" "$state/src"
printf '<?xml version="1.0" encoding="utf-8"?>\n<nationality>\n  <nation name="%s"/>\n</nationality>\n' "$nationality" \
  >"$state/src/cfg/nationality.xml"
packs="$state/packs"
mkdir -p "$packs"
"$build/tools/packbuild/packbuild" "$state/src" "$build/sample-sounds/files" "$packs/$folder" >"$state/pack.log" 2>&1 ||
  { cat "$state/pack.log"; echo "FAIL: the region folder was not built"; exit 1; }
# The nation's language packs (the local names of the static tables).
if [ -d "$top/data/sample/lang/$nation" ]; then
  "$build/tools/packbuild/packbuild" --lang "$top/data/sample/lang/$nation" "$packs" >>"$state/pack.log" 2>&1 ||
    { cat "$state/pack.log"; echo "FAIL: the language packs were not built"; exit 1; }
fi
cp -al "$packs"/. "$prog"/ || { echo "FAIL: the packs were not put in the program folder"; exit 1; }

# The launcher's arguments, in a file only this user may read: argument 1
# holds the login number and the fields the server gets back; the launcher's
# token is argument 2 in the central nations and 3 in China.
account="$top/data/sample/server/account.xml"
login="$state/login"
if [ "$walk" = card ]; then
  printf '7|f2|f3|f4|r5-field\npatchingprocesscompleted\nenglish\n' >"$login"
elif [ "$walk" = thai ]; then
  printf '7|f2|f3|f4|r5-field\npatchingprocesscompleted\nthailand\n' >"$login"
elif [ "$walk" = launch ]; then
  # The portal's key, in the user's key file that no one else may read.
  mkdir -p "$state/ob2"
  key=Regional-portal-key-for-tests-32
  printf '%s\n' "$key" >"$state/ob2/regional-launch.key"
  chmod 600 "$state/ob2/regional-launch.key"
  argument4=$("$build/tools/testserver/ob2testserver" --account "$account" \
    --print-launch-argument "$state/ob2/regional-launch.key") || { echo "FAIL: no argument 4"; exit 1; }
  printf '7|f2|f3|f4|r5-field\npatchingprocesscompleted\nvietnam\n%s\n' "$argument4" >"$login"
elif [ "$walk" = china ]; then
  printf '7|f2|f3|f4|r5-field\nportal-session-7\npatchingprocesscompleted\n' >"$login"
else
  printf '7|f2|f3|f4|r5-field\nportal-session-7\npatchingprocesscompleted\n' >"$login"
  sed 's/salt="[^"]*"/salt=""/' "$account" >"$state/account.xml"
  account="$state/account.xml"
fi
chmod 600 "$login"

# The launch walk shares on the regional portal: its page's host.
portal_host=
[ "$walk" = launch ] && portal_host=https://portal.example
# The event menu's walk: the server sends its text in reply 3.
event_menu= regional_reply=
[ "$walk" = thai ] && event_menu=1 regional_reply=3
sidfile="$state/sid"
# Named objects of its own: a client of another run beside it is not this
# one's other instance.
env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" OB2_SKIP_BUILD=1 \
    OB2_BUILD_DIR="$prog" OB2_OBJECT_NAMESPACE="regional-$walk-$$" OB2_TRACE=1 OB2_SERVER_NATION=$nation OB2_SERVER_ACCOUNT="$account" OB2_LOGIN_FILE="$login" \
    OB2_PORTAL_HOST="$portal_host" \
    OB2_SERVER_EVENT_MENU="$event_menu" OB2_SERVER_REGIONAL_REPLY="$regional_reply" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/regional_$walk.txt" \
    OB2_SYSTEM_DIR="$state" OB2_REGISTRY_DIR="$state" XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" XDG_DATA_HOME="$state" \
    timeout -k 5 900 setsid --wait "$top/tools/testserver/walks/walksession.sh" "$sidfile" "$$" "$top/run.sh" >"$out" 2>&1 </dev/null
code=$?
sid=$(cat "$sidfile" 2>/dev/null)
[ -n "$sid" ] || fail "no session"
[ "$code" = 0 ] || fail "exit code $code"
grep -q 'run.sh: no display, running headless' "$out" || fail "not headless"
grep -q '\[OpenAccountPane\] account screen shown' "$out" || fail "no account screen"
grep -q '\[StartRegionalLogin\] 7/f3' "$out" || fail "argument 1's login number and R3"
[ -e "$login" ] && fail "the login file was left behind"
count() { grep -c -- "$1" "$out"; }
typed() { grep -q "\[InputScript\] typed $1 characters" "$out" || fail "the script typed no $1 characters"; }
if [ "$walk" != launch ]; then
  typed 10
  typed 9
fi
grep -q '\[testserver\] \[regional\] message 206 (10 chars): reply 259 result 0' "$out" || fail "no message 206 for the typed account"
grep -q '\[OnInitCodeReply\] result 0' "$out" || fail "the client did not read reply 259"
if [ "$walk" = card ]; then
  grep -q 'dialog shown, remember box 0, account empty' "$out" || fail "the first dialog"
  grep -q 'dialog shown, remember box 1, account empty' "$out" || fail "the remember box did not reopen the dialog ticked"
  [ "$(count '\[regional\] message 47: system report')" = 1 ] || fail "not one system report"
  # The MD5 proof of the typed password is right; the wrong card code makes
  # the client prove it a second time, and the next card answer is right.
  [ "$(count '\[regional\] message 205: user 2002, proof (32 chars) right, login number 7')" = 2 ] ||
    fail "not two right proofs of user 2002"
  [ "$(count '\[regional\] reply 260: matrix challenge of 3 cells')" = 2 ] || fail "not two challenges"
  grep -q '\[regional\] wrong matrix code' "$out" || fail "the wrong code was not seen"
  grep -q '\[OnMatrixCardReply\] result 10' "$out" || fail "the client did not read result 10"
  [ "$(count '\[ShowMatrixCardDialog\] card shown, 3 cells asked')" = 2 ] || fail "the card was not shown twice"
  grep -q '\[regional\] reply 2: result 0, 2 managers' "$out" || fail "no reply 2"
  grep -q '\[OnRegionalLoginReply\] result 0' "$out" || fail "the client did not read reply 2"
  grep -q '\[CTeamSelectPane\] shown with 2 managers' "$out" || fail "no team selection"
  # The remembered account is kept in the user's registry, scrambled: as
  # long as the typed one, not the same.
  kept=$(python3 - "$state" <<'PY'
import os, sys
for folder, _, files in os.walk(sys.argv[1]):
    if "values" in files:
        for line in open(os.path.join(folder, "values")):
            name, _, data = (line.split() + ["", "", ""])[:3]
            if bytes.fromhex(name) == b"CNInitCode":
                print(bytes.fromhex(data).decode("utf-16-le").rstrip("\0"))
PY
)
  [ "${#kept}" = 10 ] || fail "the remembered account was not kept (${#kept} characters)"
  [ "$kept" != regional01 ] || fail "the account was kept as typed"
  # The weekly leader board, whose switch this nation has: the lobby's
  # running mission (185); the quest button's pointer opens the quest menu,
  # whose weekly button opens the board on the mission, and whose quest
  # button opens the quest window.
  grep -q '\[testserver\] \[lobby\] weekly leader board: mission 1 runs (185)' "$out" || fail "no running weekly mission (185)"
  [ "$(count '\[PQuestMenu\] opened')" = 2 ] || fail "the quest button's pointer did not open the quest menu twice"
  grep -q '\[PWeeklyLeaderBoardDlg\] mission 1 shown, count 0' "$out" || fail "the weekly leader board did not show the mission"
  grep -q '\[PWeeklyLeaderBoardDlg\] closed' "$out" || fail "the weekly leader board did not close"
  grep -q '\[OpenQuestWindow\] quest window shown' "$out" || fail "the quest menu's quest button opened no quest window"
  grep -q '\[CQuestPane\] closed' "$out" || fail "the quest window did not close"
  # The time-based reward: the day's table and state with the lobby
  # entry, the first play time chosen (282 {2, 0}, decoded with struct),
  # the claim once it ran out (282 {3}) and its reward popup, then the
  # next stage's select popup; both closed.
  grep -q '\[timebased\] the day.s table (337/0) and state (337/1) sent' "$out" || fail "no time-based table and state"
  python3 - "$out" <<'PY' || fail "the time-based requests (282) are not the choice and the claim"
import struct, sys
bodies = [bytes.fromhex(l.split("body 282: ")[1].strip()) for l in open(sys.argv[1], errors="replace") if "[timebased] body 282: " in l]
kinds = [struct.unpack_from("<B", b)[0] for b in bodies]
assert kinds == [2, 3], kinds
assert struct.unpack("<BB", bodies[0]) == (2, 0), bodies[0]
assert len(bodies[1]) == 1, bodies[1]
PY
  grep -q '\[timebased\] message 282 {2, 0}: 1 minutes chosen (337/2)' "$out" || fail "the play time was not taken"
  grep -q '\[timebased\] message 282 {3}: product 801 x1, stage 1 next (337/3)' "$out" || fail "the reward was not claimed"
  grep -q '\[ShowTimeBasedRewardPopup\] reward popup shown: item 801 count 1' "$out" || fail "no reward popup"
  [ "$(count '\[QueueTimeBasedSelectPopup\] select popup shown')" = 2 ] || fail "the select popup did not show for the next stage"
  grep -q '\[PTimeBasedRewardPopup\] closed' "$out" || fail "the reward popup did not close"
  # The ultimate match, whose switch this nation has: the multi-play
  # lobby's panel opens the career entry dialog on the account's 50,000 LP
  # (this nation's fee); its OK opens the opponent search of kind 18
  # (78, category 2), which the server answers with a win's LP (146:
  # 95,000, this nation's reward): the result popup says so and closes;
  # the search is withdrawn.
  grep -q '\[CUltimateMatchMultiPane\] entry dialog opened (LP 50000, kind 0)' "$out" || fail "no ultimate match entry dialog"
  grep -q '\[testserver\] \[lobby\] message 78: ultimate match search, kind 18: the match won (146: 95000 LP)' "$out" ||
    fail "the ultimate match's search (78, category 2, kind 18) did not reach the server"
  grep -q '\[CUltimateMatchResultPane\] shown: 95000 LP (won)' "$out" || fail "the result popup did not read the win"
  grep -q '\[CUltimateMatchResultPane\] closed' "$out" || fail "the result popup did not close"
  grep -q '\[testserver\] \[lobby\] message 78: search cancelled, category 2, kind 18' "$out" ||
    fail "the ultimate match's search was not withdrawn"
  # The same walk under a display, looked at: the weekly leader board's
  # picture (mainjob_screens.sh, kept with the test's artefacts).
  printf '7|f2|f3|f4|r5-field\npatchingprocesscompleted\nenglish\n' >"$state/login-shown"
  chmod 600 "$state/login-shown"
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-regional-card
  if ! OB2_WALK_PACKS="$packs" OB2_SERVER_NATION=$nation OB2_LOGIN_FILE="$state/login-shown" OB2_SERVER_ACCOUNT="$account" \
      "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" regional_card >"$state/screens.txt" 2>&1; then
    cat "$state/screens.txt"
    fail "the walk's screens under a display"
  fi
  cat "$state/screens.txt"
elif [ "$walk" = launch ]; then
  grep -q '\[ShowRegionalLoginDialog\] dialog shown' "$out" && fail "a dialog was shown"
  [ "$(count '\[regional\] message 205: user 2002, proof (9 chars) right, login number 7')" = 1 ] ||
    fail "not one proof of the plain password"
  grep -q '\[regional\] reply 2: result 0, 2 managers' "$out" || fail "no reply 2"
  grep -q '\[CTeamSelectPane\] shown with 2 managers' "$out" || fail "no team selection"
  grep -q -- "$argument4" "$out" && fail "argument 4 was logged"
  grep -q -- "$key" "$out" && fail "the key was logged"
  # The portal share popup (switch 48) from a quest's completion notice:
  # its page, the like page of the portal set in version.ini, goes to the
  # desktop's browser (none here); its close button closes it.
  grep -q '\[ShowQuestNotice\] notice for quest 91006 shown' "$out" || fail "no quest completion notice"
  grep -q '\[PMirelPopup\] the portal share popup shown' "$out" || fail "the share button opened no portal share popup"
  grep -qF 'web page not opened (no desktop browser): https://portal.example/loginlike.php' "$out" ||
    fail "the popup did not open the portal's like page"
  grep -q '\[PFacebookPopup\]' "$out" && fail "the social share popup opened where the portal's is offered"
  grep -q '\[PMirelPopup\] closed' "$out" || fail "the portal share popup did not close"
  grep -q '\[CQuestPane\] closed' "$out" || fail "the quest window did not close"
  # The same walk under a display, looked at: the portal share popup's
  # picture (mainjob_screens.sh, kept with the test's artefacts), with a
  # fresh argument 4 and the portal's key in its own settings.
  argument4=$("$build/tools/testserver/ob2testserver" --account "$account" \
    --print-launch-argument "$state/ob2/regional-launch.key") || fail "no argument 4 for the display's walk"
  printf '7|f2|f3|f4|r5-field\npatchingprocesscompleted\nvietnam\n%s\n' "$argument4" >"$state/login-shown"
  chmod 600 "$state/login-shown"
  mkdir -p "$state/config-shown/ob2"
  cp -p "$state/ob2/regional-launch.key" "$state/config-shown/ob2/"
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-regional-launch
  if ! OB2_WALK_PACKS="$packs" OB2_WALK_CONFIG="$state/config-shown" OB2_SERVER_NATION=$nation \
      OB2_LOGIN_FILE="$state/login-shown" OB2_SERVER_ACCOUNT="$account" OB2_PORTAL_HOST="$portal_host" \
      "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" regional_launch >"$state/screens.txt" 2>&1; then
    cat "$state/screens.txt"
    fail "the walk's screens under a display"
  fi
  cat "$state/screens.txt"
elif [ "$walk" = thai ]; then
  [ "$(count '\[regional\] message 47: system report')" = 1 ] || fail "not one system report"
  grep -q '\[regional\] message 205: user 2002, proof (32 chars) right, login number 7' "$out" ||
    fail "no right proof of user 2002"
  grep -q '\[regional\] reply 3: result 0, 2 managers, event-menu text of 7 characters' "$out" ||
    fail "the proof was not answered with reply 3 and the event menu's text"
  grep -q '\[regional\] reply 2:' "$out" && fail "reply 2 was sent"
  grep -q '\[OnLoginReply\] result 0' "$out" || fail "the client did not read reply 3"
  grep -q '\[OnLoginReply\] 2 teams' "$out" || fail "reply 3 was not read whole"
  grep -q '\[CTeamSelectPane\] shown with 2 managers' "$out" || fail "no team selection"
  # The event menu over the main bar's event button, opened by the
  # pointer three times: its event entry only closes it (no event page is
  # known); its guide entry opens the lobby's guide, then closes it.
  [ "$(count '\[PEventMenu\] opened')" = 3 ] || fail "the event button's pointer did not open the event menu three times"
  [ "$(count '\[PEventMenu\] closed')" = 3 ] || fail "the event menu did not close after each entry"
  [ "$(count '\[PEventMenu\] event notice: no event page')" = 1 ] || fail "the event entry did not only close the menu"
  grep -q '\[PEventMenu\] event page shown' "$out" && fail "an event page opened without an address"
  [ "$(count '\[CMainBar\] guide for page')" = 1 ] || fail "the guide entry did not open the guide once"
  grep -q '\[CMainBar\] guide closed' "$out" || fail "the guide entry did not close the open guide"
  # The same walk under a display, looked at: the event menu's picture
  # (mainjob_screens.sh, kept with the test's artefacts).
  printf '7|f2|f3|f4|r5-field\npatchingprocesscompleted\nthailand\n' >"$state/login-shown"
  chmod 600 "$state/login-shown"
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-regional-thai
  if ! OB2_WALK_PACKS="$packs" OB2_SERVER_NATION=$nation OB2_LOGIN_FILE="$state/login-shown" OB2_SERVER_ACCOUNT="$account" \
      OB2_SERVER_EVENT_MENU=1 OB2_SERVER_REGIONAL_REPLY=3 \
      "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" regional_thai >"$state/screens.txt" 2>&1; then
    cat "$state/screens.txt"
    fail "the walk's screens under a display"
  fi
  cat "$state/screens.txt"
elif [ "$walk" = china ]; then
  grep -q '\[regional\] message 205: user 2002, proof ([0-9]* chars) right, login number 7' "$out" ||
    fail "no right salted proof of user 2002"
  grep -q '\[regional\] message 47' "$out" && fail "China sends no system report"
  grep -q '\[regional\] reply 2: result 0, 2 managers' "$out" || fail "no reply 2"
  # The region tree: asked for, answered, read into the popup (three
  # regions of the server's five cities), one city chosen and sent.
  grep -q '\[login\] message 158: region information asked: 5 cities sent (176)' "$out" ||
    fail "the region tree was not asked for (158) and sent (176)"
  grep -q '\[PRegionSelect\] shown: 3 regions, city 0' "$out" || fail "no region selection popup on the server's tree"
  chosen=$(sed -n 's/.*\[PRegionSelect\] city \([0-9]*\) chosen.*/\1/p' "$out" | head -n 1)
  [ -n "$chosen" ] || fail "no city chosen"
  grep -q "\[login\] message 159: city $chosen chosen" "$out" || fail "the chosen city $chosen did not reach the server (159)"
  grep -q '\[CTeamSelectPane\] shown with 2 managers' "$out" || fail "no team selection"
  # The balance asked for once the login data came, while the team
  # selection stands on the login server, answered there: the wait, which
  # takes no clicks, ends before the credits button is clicked.
  grep -q '\[cash\] message 207 on the login server: balance 5000, answer 256' "$out" ||
    fail "the login server did not answer the balance (207)"
  # The memo box: the pushed memo, the older one it asks for, the unread
  # one read and answered to its sender.
  grep -q '\[CMemoBox\] shown with 1 memos' "$out" || fail "no memo box"
  grep -q '\[lobby\] message 122: sub-code 6, older than 7001' "$out" || fail "no request for older memos (122/6)"
  grep -q '\[CMemoList\] 1 older memos, 2 in all' "$out" || fail "the older memo (15/7) was not read"
  grep -q '\[CMemoReceivePopup\] memo 7001 shown, state 1' "$out" || fail "the unread memo was not opened"
  grep -q '\[lobby\] message 122: sub-code 8, memo 7001 state 2' "$out" || fail "the memo was not marked read (122/8)"
  grep -q '\[lobby\] message 122: sub-code 4$' "$out" || fail "no memo refresh (122/4)"
  grep -q '\[lobby\] memo to 김감독: 20 characters' "$out" || fail "the answer did not go to the sender (122/2)"
  grep -q '\[CMemoSendPopup\] answer 0 (15/3)' "$out" || fail "the send's answer (15/3) was not read"
  grep -q '메시지가 발송되었습니다.' "$out" || fail "the sent box was not shown"
  # The credits screen, and back.
  grep -q '\[CDevelopPane\] shown' "$out" || fail "no credits screen"
  grep -q '\[CDevelopPane\] back: the texts at the bottom again' "$out" || fail "the credits screen's back button"
  # The exit dialog from the lobby, whose log-out button builds a new lobby
  # main pane and a new account screen.
  grep -q '\[CExitDialog\] shown: from lobby 1, team select 0, battle 0, invitation 0' "$out" || fail "no exit dialog"
  grep -q '\[RebuildMainScreen\] a new lobby main pane' "$out" || fail "no new lobby main pane after the log-out"
  grep -q '\[CExitDialog\] logged out: a new account screen' "$out" || fail "no account screen after the log-out"
  # The same walk under a display, looked at (mainjob_screens.sh, kept with
  # the test's artefacts as the main walk's are).
  printf '7|f2|f3|f4|r5-field\nportal-session-7\npatchingprocesscompleted\n' >"$state/login-shown"
  chmod 600 "$state/login-shown"
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-regional-china
  if ! OB2_WALK_PACKS="$packs" OB2_SERVER_NATION=$nation OB2_LOGIN_FILE="$state/login-shown" OB2_SERVER_ACCOUNT="$account" \
      "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" regional_china >"$state/screens.txt" 2>&1; then
    cat "$state/screens.txt"
    fail "the walk's screens under a display"
  fi
  cat "$state/screens.txt"
else
  [ "$(count 'dialog shown, remember box 0, account empty')" = 2 ] || fail "the dialog did not come back"
  grep -q '\[regional\] message 205' "$out" && fail "a proof went without a salt"
  grep -q '\[regional\] message 47' "$out" && fail "China sends no system report"
fi
if [ "$walk" = china ]; then
  grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
else
  grep -q '\[InputScript\] quit' "$out" || fail "the script did not end the run"
fi
grep -q 'run.sh: OB2Client ended with code 0' "$out" || fail "client code"
# Neither the typed password, its proofs, the card's answer nor argument
# 1's authentication field is written anywhere.
md5=$(printf 'Secret-77' | md5sum | cut -d' ' -f1)
for secret in Secret-77 "$md5" 765560 r5-field; do
  grep -qi -- "$secret" "$out" && fail "a secret was logged"
done
walk_session_ended
echo "PASS"
exit
}
