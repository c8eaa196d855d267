#!/usr/bin/env bash
# The main job as run.sh runs it, on what is built, headless, in a session
# of its own, in one of two walks:
#   login  (default) the account screen is drawn, the input script presses
#          a key, the client logs in as the sample account (message 3,
#          reply 3) and slides to the team-selection screen, closes the
#          notice popup, presses play on slot 0 (message 4, reply 4), moves
#          to the channel listener (message 6, a second hello, message 5),
#          reads the lobby entry (message 11), then quits;
#   sample the sample screen (OB2_SAMPLE_SCREEN): after the hello and the
#          first frame the server's script walks it through a notice, a
#          friend result, a room error and the room error that ends the
#          client;
#   unfinished  the login walk against a server that cuts its login reply:
#          the client ends normally before the input script's end, and the
#          run must say so (code 4, a line naming the step).
# The run must end by itself with code 0 (4 for unfinished) and leave no
# process of its session behind.
#   mainjob_test.sh <repository> <build folder> [login|sample|unfinished]
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
walk=${3:-login}
out=$(mktemp "${TMPDIR:-/tmp}/ob2mainjob.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2mainjob-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-$walk-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
# A program folder of the walk's own (its version.ini and run lock), so
# that the walks run side by side.
. "$top/tools/testserver/walks/walklib.sh"
prog=$(walk_program_folder "$build") || fail "no program folder"

# A session of its own: every process run.sh starts stays in it. The shell
# that becomes run.sh leads the session, so its pid is the session's id.
sidfile="$state/sid"
# Under AddressSanitizer the GL driver behind the splash and engine windows
# keeps allocations past exit from modules already unloaded; the client's
# own code is leak-checked by its unit tests.
sample=
[ "$walk" = sample ] && sample=1
fault=
[ "$walk" = unfinished ] && fault=cut:0
env -u DISPLAY -u WAYLAND_DISPLAY ${sample:+OB2_SAMPLE_SCREEN=1} ${fault:+OB2_LOGIN_FAULT=$fault} ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" OB2_SKIP_BUILD=1 OB2_BUILD_DIR="$prog" OB2_OBJECT_NAMESPACE="mainjob-$walk-$$" OB2_TRACE=1 OB2_MATCH_SEED=12 \
    OB2_SYSTEM_DIR="$state" OB2_REGISTRY_DIR="$state" XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" XDG_DATA_HOME="$state" \
    timeout -k 5 900 setsid --wait "$top/tools/testserver/walks/walksession.sh" "$sidfile" "$$" "$top/run.sh" >"$out" 2>&1 </dev/null
code=$?
sid=$(cat "$sidfile" 2>/dev/null)
[ -n "$sid" ] || fail "no session"
# A run past its time leaves the client and the server behind in the
# session (the time limit ends only its first process): end them all.
if [ "$code" = 124 ] || [ "$code" = 137 ]; then
  pkill -KILL -s "$sid" 2>/dev/null
  fail "run.sh did not end within 900 s"
fi
if [ "$walk" = unfinished ]; then
  [ "$code" = 4 ] || fail "exit code $code, not 4"
  # The cut reply never shows the team-selection screen: the walk stops at
  # its wait, numbered as the sample script stands (steps are the lines
  # that are neither blank nor comments).
  where=$(awk -v want='wait log [CTeamSelectPane] shown' '
    /^[ \t]*(#|$)/ { next }
    { ++n } $0 == want && !line { line = NR; step = n }
    END { if (line) printf "step %d of %d (line %d", step, n, line }' "$top/data/sample/input/login.txt")
  [ -n "$where" ] || fail "the sample login script has no wait for the team-selection screen"
  grep -qF "OB2Client: the input script stopped at $where: wait log [CTeamSelectPane] shown); the client ended before the script's end" "$out" ||
    fail "no line naming the step the input script stopped at ($where)"
  grep -q 'run.sh: OB2Client ended with code 4' "$out" || fail "run.sh did not pass the code on"
  echo "PASS"
  exit 0
fi
[ "$code" = 0 ] || fail "exit code $code"
grep -q 'run.sh: no display, running headless' "$out" || fail "not headless"
grep -q '\[testserver\] hello sent' "$out" || fail "no hello on the server"
grep -q 'CClientSocket::ConnectSvr() : Addr\[127.0.0.1\]' "$out" || fail "client did not connect"
grep -q 'GWC system initialized' "$out" || fail "engine not started"
# The engine's start-up on the sample engine data, up to the hand-over.
grep -q 'BE: 1 of 1 archives opened' "$out" || fail "the configuration's archives"
grep -q 'BE: back end ready' "$out" || fail "the engine's back end"
# The quick-result table is read whole from the built sample (it logs only
# when it cannot be, or its size is wrong).
table=$(grep 'quick-result table' "$out" | head -n1)
[ -z "$table" ] || fail "$table"
grep -q 'BE: controller configuration .*input_user.ini, 2 sections' "$out" || fail "the controller configuration"
grep -q 'BE: 7 of 7 data files loaded, motion archive open' "$out" || fail "the engine's data files"
grep -q 'BE: Going to FE!' "$out" || fail "no hand-over to the client"
# Online play is on in the engine's defaults: its network core is made at
# start-up, with no service open until a peer session opens one.
grep -q '^BE: online play: network core ready, 5 connections, no service open$' "$out" ||
  fail "the online module did not make its network core"
# The engine's start-up, match and shutdown steps that still have no owner
# log one line each ("BE: <step>: not present"); a step outside this list
# lost the owner it has.
unowned='vector-UI flow reset|vector-UI front end left|presentation sequence'
unowned="$unowned|presentation, replay and HUD clear"
unowned="$unowned|vector-UI match screens and render configuration reset|vector-UI flow reset to the front end"
lost=$(sed -n 's/^BE: \(.*\): not present$/\1/p' "$out" | sort -u | grep -vxE "$unowned" | tr '\n' ';')
[ -z "$lost" ] || fail "engine steps without their owner: $lost"
# The vector-UI GUI starts with the engine's front end, its movies in FE_DIR.
grep -q '^Str data2/gui/$' "$out" || fail "the vector-UI GUI did not start"
# The engine's audio on the sample audio archive and its tuning.
grep -q '^Audio: mixing at 44100 Hz, 2 channels, heap 1048576 bytes$' "$out" || fail "the engine's audio line"
grep -q '\[RenderFrame\] first frame' "$out" || fail "no first frame"
# The sample's intro movie plays before the first screen fades in.
grep -q 'Intro movie "logoTL.mpg": 640x480, 50 frames' "$out" || fail "the intro movie did not play"
grep -q 'Load \[LeagueNews.db\] success. num\[70\]' "$out" || fail "the league news table"
grep -q '\[CreatePaneManager\] 2 font files registered' "$out" || fail "font files not registered"
# Start-up finds the special teams it looks up in the sample data.
grep 'no OBteam' "$out" && fail "a special team is missing from the sample data"
if [ "$walk" = login ]; then
  grep -q '\[OpenAccountPane\] account screen shown' "$out" || fail "no account screen"
  grep -q '\[InputScript\] key 13' "$out" || fail "the input script pressed no key"
  # The server decoded message 3 in the Korean order with the account's user.
  grep -q '\[testserver\] \[login\] message 3: user 1001, ' "$out" || fail "no message 3 of user 1001 on the server"
  grep -q '\[testserver\] \[login\] reply 3: result 0, 2 managers' "$out" || fail "no reply 3 from the server"
  # The program CRC that message 3 carries is the CRC-32 (polynomial
  # 0x04C11DB7, most significant bit first, no inversions) of the program.
  sent_crc=$(sed -n 's/.*\[login\] message 3: .*program CRC \([0-9]*\),.*/\1/p' "$out" | head -n1)
  real_crc=$(/usr/bin/python3 -c 'import crcmod,sys; f=crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=False, xorOut=0); print(f(open(sys.argv[1],"rb").read()))' "$build/OB2Client") ||
    fail "python3-crcmod is missing"
  [ -n "$sent_crc" ] && [ "$sent_crc" = "$real_crc" ] || fail "program CRC $sent_crc, the file's $real_crc"
  grep -q '\[OnLoginReply\] result 0' "$out" || fail "the client did not read result 0"
  grep -q '\[OnLoginReply\] 2 teams, server time 2026-12-17 12:00:00' "$out" || fail "the reply's records"
  grep -q '\[CTeamSelectPane\] shown with 2 managers: 박감독, 김감독' "$out" || fail "no switch to team selection"
  # Team selection: message 89, then the play button of slot 0 sends the
  # account's first team in message 4; the accepted selection moves to the
  # channel listener (message 6, a second hello, message 5 with the token).
  grep -q '\[testserver\] \[teamselect\] message 89: 1' "$out" || fail "no message 89"
  grep -q '\[InputScript\] click at ' "$out" || fail "the input script clicked nothing"
  grep -q '\[testserver\] \[system\] message 118: menu 8, .*key pass 90$' "$out" || fail "no options commit with the pass key Z (message 118)"
  grep -q '\[testserver\] \[teamselect\] message 4: team 20; reply 4 result 0' "$out" || fail "no message 4 for team 20"
  grep -q '\[CTeamSelectPane\] select result 0' "$out" || fail "the client did not read select result 0"
  grep -q '\[CChannelMigration\] move requested, kind -3' "$out" || fail "no channel move from team selection"
  grep -q '\[testserver\] channel road: move answered' "$out" || fail "message 6 not answered"
  [ "$(grep -c '\[testserver\] hello sent' "$out")" -ge 2 ] || fail "no second hello from the channel listener"
  grep -q "CClientSocket::ConnectSvr() : Addr\[127.0.0.1\] Port\[$(sed -n 's/.*channel port \([0-9]*\).*/\1/p' "$out" | head -n1)\]" "$out" ||
    fail "the client did not connect to the channel port"
  grep -q '\[testserver\] channel road: re-login token accepted' "$out" || fail "message 5's token"
  grep -q '\[CTeamSelectPane\] notice popup closed' "$out" || fail "the notice popup was not closed"
  # The channel move comes back to team selection while it is still the
  # main screen: no second arrival, so 89 goes out once (the channel road
  # logs every message it gets) and one notice popup is posted. The
  # multi-play lobby sends 89 of its own on each of its four entries (the
  # second back from the room against the computer, the third back from
  # the World Cup lobby, the fourth back from the World Tour's pre-season), which the lobby road
  # tags; the stand-alone team management screen sends one more, taking an
  # accessory off (89/6), the formation screen's skill tab two, moving
  # a skill from slot 1 to slot 2 (89/20, 89/19), and the equipment popup
  # six (a quick take-off's batch, 89/22, a put-on, 89/5, a right click's
  # take-off, 89/6, the put-on again, the starters' take-off-all batch,
  # 89/22, and the put-on once more), the main bar's item one (89/7),
  # and my items' equip one (89/5).
  [ "$(grep -c '\[testserver\] \[lobby\] message 296: multi-play lobby entry' "$out")" = 4 ] || fail "the multi-play lobby was not entered four times"
  # League play screen: each of its entries sends 89 {1} and 296 as the
  # multi-play lobby's do (the server tells them apart by the play mode).
  leagueplay_entries=$(grep -c '\[testserver\] \[lobby\] message 296: league play entry' "$out")
  # The item shop's screens ask for the pools too (89 {1}, the shop road's).
  shop_pools=$(grep -c '\[testserver\] \[shop\] message 89: 1' "$out")
  # The tutorial screen's entry is an 89 {1} as well.
  tutorial_entries=$(grep -c '\[CTutorialPane\] tutorial screen shown' "$out")
  [ "$(grep -c '\[testserver\] \[lobby\] message 89: 1$' "$out")" = $((4 + leagueplay_entries + tutorial_entries)) ] || fail "the lobbies' 89 was not sent on each entry"
  # The gift box's receive and expired-gift report are 89s too (89/2, 89/24).
  gift_items=$(grep -c '\[testserver\] \[gift\] message 89/' "$out")
  [ "$(grep -c '\[testserver\] message 89 ' "$out")" = $((16 + leagueplay_entries + shop_pools + gift_items + tutorial_entries)) ] || fail "message 89 was not sent exactly once from team selection"
  [ "$(grep -c '\[CTeamSelectPane\] notice popup posted' "$out")" = 1 ] || fail "not exactly one notice popup"
  grep -q '\[CChannelMigration\] re-login result 0' "$out" || fail "the client did not read re-login result 0"
  grep -q '\[testserver\] channel road: lobby entry (message 11) sent' "$out" || fail "no message 11 from the server"
  # The sample account's first manager has team 20 in its league context:
  # the entry returns to the league play screen's kind.
  grep -q '\[CChannelMigration\] lobby entry read, return kind 2$' "$out" || fail "the lobby entry was not read"
  # The lobby: the main pane is the root from the start; the entry switches
  # to the league play screen, which shows the main bar; the bar polls the
  # gifts, the server sends the lobby's messages (a memo among them), the
  # guide button opens the script's menu for the screen, whose first topic
  # steps to its second message, and closes it.
  grep -q '\[CreatePaneManager\] lobby main pane loaded' "$out" || fail "no lobby main pane"
  grep -q '\[CLeaguePlayPane\] shown' "$out" || fail "no switch to the league play screen"
  # League record screen: the user-count panel's 153 is answered by 183
  # (1234567: two commas, the texts 20 px to the right); its button opens
  # the record screen on the relative-rank tab, the walk steps through the
  # tabs and leaves.
  grep -q '\[testserver\] \[league record\] message 153: user count; 183 back with 1234567' "$out" ||
    fail "the user-count panel's 153 was not answered"
  grep -q '\[PLeagueCharCntPane\] 1234567 users, shift 20' "$out" || fail "the user count (183) was not shown"
  grep -q '\[CLeagueRecordPane\] shown on tab 2' "$out" || fail "the league record screen did not open on tab 2"
  for tab in 0 1 3; do
    grep -q "\[CLeagueRecordPane\] tab $tab\$" "$out" || fail "the league record screen's tab $tab"
  done
  grep -q '\[CMainPane\] lobby entered' "$out" || fail "the main pane did not see the lobby entry"
  # Club model: the server pushed the account's club once after the lobby
  # entry and logged the client's 259 without answering it; the model holds
  # the club with the user as its master, and the main pane shows the club
  # button.
  [ "$(grep -c '\[testserver\] \[club\] club 3 pushed: record (289), 3 members with user 1001 as master (291), league (316), service on (322)' "$out")" = 1 ] ||
    fail "the club was not pushed once after the lobby entry"
  grep -q '\[testserver\] \[club\] message 259 logged, not answered' "$out" || fail "no 259 logged by the club road"
  grep -q '\[CClubManager_Client\] my club 3 holds 3 members (3 counted, 2 on line), my grade 1, state 2' "$out" ||
    fail "the club model does not hold club 3 with the user as master"
  grep -q '\[CMainPane\] club button shown' "$out" || fail "the main pane did not show the club button"
  /usr/bin/python3 "$top/tools/testserver/walks/check_clubbodies.py" "$out" --expect '259=empty' >"$state/clubbodies.txt" 2>&1 ||
    fail "the club requests' bodies do not decode: $(cat "$state/clubbodies.txt")"
  grep -q '\[CMainBar\] loaded' "$out" || fail "no main bar"
  # The league play screen's notice pane: the two published news items,
  # then from the match team (the squad's line-up may play: the next match;
  # player 1030's eight matches left; a player's unspent points) and the
  # league context (the relative evaluation, the daily quests) with the
  # uniform-card notice; it asks for the card auctions once.
  grep -q '\[CNoticeScrollList\] 9 rows: 2 news, 6 notices, of kinds 11 8 16 9 12 15$' "$out" ||
    fail "the notice pane's rows"
  # League news popup: the first news row's button opens it on item 0 with
  # both items, its next button pages to the last, whose close button
  # closes it.
  grep -q '\[CLeagueNewsPopup\] 2 news shown from page 0' "$out" || fail "the news popup did not open on its first page"
  grep -q '\[CLeagueNewsPopup\] page 2 of 2' "$out" || fail "the news popup did not page to its last page"
  grep -q '\[CLeagueNewsPopup\] closed on the last page' "$out" || fail "the news popup's last page did not close it"
  # The schedule block's time machine: the question declined.
  grep -q '\[CLeaguePlaySchedule\] time machine not used' "$out" || fail "the time machine's question was not declined"
  # The schedule block's season schedule: the sample league's days, the
  # first match, every day listed.
  grep -Eq '\[PSchedule\] [1-9][0-9]* league days, match 1, [1-9][0-9]* days listed from 0' "$out" ||
    fail "the season schedule did not list the league's days"
  grep -q '\[testserver\] \[lobby\] message 177: card auctions (8, 0)' "$out" || fail "no card-auction request (177)"
  # (The card screen's selling tab registers a card with 177 too: sub-code 1.)
  # The notice pane asks at most once in 300 s: a walk that comes back to
  # the league play screen later than that (a loaded machine runs it
  # slower) asks once more, never more often. Each asking is (8, 0) and
  # (7, 0); the result screen's reward box asks (7, 0) once more after its
  # card's listing (below).
  auctions=$(grep -c '\[testserver\] \[lobby\] message 177: card auctions ([78], ' "$out")
  auctions=$((auctions - 1))
  league_shown_at() { date -d "$(sed -E 's/^(....)(..)(..)(..)(..)(..)$/\1-\2-\3 \4:\5:\6/' <<<"$1")" +%s; }
  shown=$(grep -o '[0-9]\{14\} \[CLeaguePlayPane\] shown' "$out" | cut -c1-14)
  span=$(( $(league_shown_at "$(tail -n 1 <<<"$shown")") - $(league_shown_at "$(head -n 1 <<<"$shown")") ))
  if [ "$span" -le 300 ]; then
    [ "$auctions" = 2 ] || fail "the card auctions were asked for more than once ($auctions requests in ${span} s)"
  else
    [ "$auctions" = 2 ] || [ "$auctions" = 4 ] || fail "the card auctions were asked more than once in 300 s ($auctions requests in ${span} s)"
  fi
  grep -q '\[testserver\] \[lobby\] message 136: gift list of user 1001' "$out" || fail "no gift poll (136)"
  grep -q '\[testserver\] \[lobby\] lobby messages sent' "$out" || fail "the lobby's messages were not sent"
  grep -q '\[CMainBar\] guide for page 1' "$out" || fail "the guide button did not open the league guide"
  grep -q '\[testserver\] \[lobby\] message 14: guide opened' "$out" || fail "no message 14"
  grep -q '\[CMemoList\] memo 7001 pushed, 1 in all' "$out" || fail "the server's memo was not read"
  grep -q '\[PGuideTalk\] topic 1, 3 messages' "$out" || fail "the guide's first topic did not talk"
  grep -q '\[PGuideTalk\] message 2' "$out" || fail "the topic did not step on"
  grep -q '\[CMainBar\] guide closed' "$out" || fail "the guide button did not close the guide"
  # The quest window: the welcome's quest records and daily quests (135,
  # 130), the bar's quest button, the four tabs (0 as it opens) and the
  # close button.
  grep -q '\[testserver\] \[lobby\] quest messages sent' "$out" || fail "the lobby's quest messages were not sent"
  grep -q '\[OpenQuestWindow\] quest window shown' "$out" || fail "the quest button did not open the quest window"
  for tab in 0 1 2 3; do
    grep -q "\[CQuestPane\] tab $tab shown" "$out" || fail "the quest window's tab $tab did not show its page"
  done
  grep -q '\[CQuestPane\] closed' "$out" || fail "the quest window was not closed"
  # The quest history: the second category, the filter of open quests,
  # the favourite toggle (11) and its answer (135) refreshing the history.
  grep -q '\[PUserinfoQuestFrame\] category 2 shown' "$out" || fail "the quest history's second category did not show"
  grep -q '\[PUserinfoQuestFrame\] filter 2 shown' "$out" || fail "the quest history's filter did not apply"
  grep -q '\[testserver\] \[lobby\] message 11: quest favourite answered (135)' "$out" || fail "the favourite toggle (11) was not answered"
  grep -q '\[PUserinfoQuestFrame\] refreshed from the own records' "$out" || fail "135 did not refresh the quest history"
  # The user list popup: the channel's users (48 -> 40), the level column
  # (45 -> 40), the friends tab, a row's double click (49 -> 41).
  grep -q '\[PUserTrans\] channel users page 1 of 1 by key 1: 3 users' "$out" || fail "the user list did not show the channel's users"
  grep -q '\[testserver\] \[lobby\] message 45: channel users sorted by key 3 sent (40)' "$out" || fail "the level column was not sorted by the server (45)"
  grep -q '\[PUserTrans\] tab 1 shown' "$out" || fail "the user list's friends tab did not show"
  # The multi-play lobby's user panel asks for the channel's users as the
  # lobby opens (48) and lists the server's page (40).
  awk '/\[CMultiPlayPane\] entry sent/ { lobby = 1 } lobby && /\[PUserTrans\] channel users page 1 of 1 by key 1: 3 users/ { found = 1 }
       END { exit !found }' "$out" || fail "the multi-play lobby's user panel did not list the channel's users"
  # The tutorial screen from the league play menu's first entry (89 {1});
  # the move button goes back (its training matches: the tutorial walk).
  [ "$tutorial_entries" = 1 ] || fail "the league play menu did not open the tutorial screen once"
  grep -q '\[CTutorialPane\] back to the league play screen' "$out" || fail "the move button did not leave the tutorial screen"
  # The add-friend button: the name asked for and sent (22), answered (22).
  grep -q '\[testserver\] \[dialogs\] friend added (22): 최감독' "$out" || fail "the add-friend button sent no friend request (22)"
  grep -q '\[PUserTrans\] friends refilled (22): 2 friends' "$out" || fail "the friend request's answer (22) did not refill the friends list with the sample account's two friends"
  # The first friend's short profile (the sample friends by their wins:
  # 정감독, 46142, first) opened and closed.
  grep -q '\[PUserListItem\] short profile of user 46142 opened' "$out" || fail "the first friend's short profile did not open"
  grep -q '\[PUserListItem\] short profile of user 46142 closed' "$out" || fail "the first friend's short profile did not close"
  grep -q '\[PUserListItem\] user information of user 2003 asked (49)' "$out" || fail "a user row's double click did not ask for his information"
  grep -q '\[CUserListPopup\] closed' "$out" || fail "the user list did not close on the double click"
  # The waiting room: the guide's second opening is the server's cue to
  # seat the user through an automatic match (73): the room request (53)
  # gets the join answer (46), the room (49), its two users (48) and the
  # host's ready state (52). The room sends the local network information
  # (77) and its game type (83); the bar's action button sends 77 and the
  # ready request (58), whose answer makes the user ready; the bar's move
  # button sends the leave request (54), and the answer (44) returns to the
  # league play screen.
  grep -q '\[testserver\] \[room\] automatic match found: room key 77001 (73)' "$out" || fail "no automatic match (73)"
  grep -q '\[testserver\] \[lobby\] message 53: room 77001, size 0' "$out" || fail "no room request (53) for the match's room"
  grep -q '\[testserver\] \[room\] user seated in room 1201' "$out" || fail "the server did not seat the user"
  grep -q '\[CWaitingRoomPane\] shown' "$out" || fail "no switch to the waiting room"
  grep -q '\[CWaitingRoomPane\] room 1201, kind 0, set-up 0, host 2002, 1 balls' "$out" || fail "the room information (49) was not read"
  grep -q '\[CWaitingRoomPane::OnRoomUserUpdate\] RUSR_ADD usn-2002, csn-5002, name-이감독, usercount-1' "$out" ||
    fail "the host's RUSR_ADD was not read"
  grep -q '\[CWaitingRoomPane::OnRoomUserUpdate\] RUSR_ADD usn-1001, csn-1001, name-박감독, usercount-2' "$out" ||
    fail "the local user's RUSR_ADD was not read"
  grep -q '\[CWaitingRoomPane\] user 2002 ready, team 21 of league 78' "$out" || fail "the host's state (52) was not read"
  # The room against the computer: the typed chat line (36) and the
  # server's 32 shown.
  grep -q '\[testserver\] \[room\] chat (36): "안녕하세요 잘 부탁해요"; 32 back' "$out" ||
    fail "the room chat line (36) did not reach the server"
  grep -q '\[PRoomChattingImpl\] line of user 1001 (32)' "$out" || fail "the room chat line (32) was not shown"
  # The host's user menu asks for the host's user information (49 with its
  # flag 1, then 15); the answer (41) opens the popup with the host's
  # profile, and its close button closes it.
  grep -q '\[testserver\] \[lobby\] message 49: user information of user 2002 sent (41)' "$out" ||
    fail "the user information request (49) was not answered"
  grep -q '\[CUserInfo\] user information of user 2002 shown' "$out" || fail "message 41 opened no user information popup"
  grep -q '\[CUserInfo\] closed' "$out" || fail "the user information popup was not closed"
  # The popup's profile: the club's name (263, 315), the fellowship's
  # team (157, 189), the league formation records (50, 43), the world-tour
  # formation records popup; the deck page with the host's three decks.
  grep -q '\[testserver\] \[lobby\] message 263: name of club 31 sent (315)' "$out" || fail "no club name request (263)"
  grep -q '\[PUserInfoBasic\] club named 번개 클럽' "$out" || fail "the club's name (315) was not shown"
  grep -q '\[testserver\] \[lobby\] message 157: fellowship team 77 sent (189)' "$out" || fail "no fellowship team request (157)"
  grep -q '\[PUserInfoBasic\] fellowship 77 named 바다' "$out" || fail "the fellowship's name (189) was not shown"
  grep -q '\[testserver\] \[lobby\] message 50: league formation records of user 2002 sent (43)' "$out" ||
    fail "no league formation records request (50)"
  grep -q '\[PUserInfoBasic\] league formation records of user 2002: 2 current, 2 past' "$out" ||
    fail "message 43 was not read"
  # User information, the formation view and the league formation records:
  # the basic tab shows the host's first tactic set on a small pitch (one
  # marker per starter); the answer 43 opens the records dialog, which
  # shows the most played formation first and closes again.
  grep -q '\[PUserInfoFormation\] [0-9-]*: [0-9]* players' "$out" || fail "the formation view built no team"
  grep -q '\[CUserInfoBasic\] formation view shown' "$out" || fail "the basic tab's button did not show the formation view"
  # User information, the card view: the curtain slides it in with the
  # host's twenty cards (41), the level column sorts them both ways and a
  # row's double click opens the card's detail graph.
  grep -q '\[CUserInfoBasic\] card view shown' "$out" || fail "the basic tab's lower button did not slide the card view in"
  grep -q '\[PUserInfoCard\] 20 cards' "$out" || fail "the card view did not get the host's twenty cards"
  grep -q '\[PUserInfoCard\] sorted by column 2 ascending (1 comparators)' "$out" || fail "the level column did not sort twice"
  grep -q '\[OpenPlayerDetailGraph\] player 1059, grade 0' "$out" || fail "the card row's double click opened no detail graph"
  grep -q '\[CLeagueFormationRecordDlg\] shown: 2 current, 2 past' "$out" || fail "message 43 opened no records dialog"
  grep -q '\[CLeagueFormationRecord\] formation 2 shown' "$out" || fail "the records dialog did not show the most played formation"
  grep -q '\[CLeagueFormationRecordDlg\] closed' "$out" || fail "the records dialog was not closed"
  grep -q '\[CUserInfo\] world-tour formation records shown' "$out" || fail "the world-tour formation records did not open"
  grep -q '\[CUserinfoDeck\] 3 decks, 1 active' "$out" || fail "the deck page did not get the host's decks"
  grep -q '\[PUserInfoBasic\] history: 3 lines' "$out" || fail "the profile's history feed did not get the host's free data"
  # The badge page: the fellowship badge and the two quest badges of the
  # sample quest table (the third badge has no definition); another
  # user's badges are not editable.
  grep -q '\[PUserInfoBadge\] 3 badges of team serial 5002' "$out" || fail "the badge page did not list the user's 3 badges"
  grep -q '\[CUserInfo\] page 1 shown' "$out" || fail "the comparison page was not shown"
  grep -q '\[CUserInfoCompare\] left side: 박감독, team 20 .*, 16 players' "$out" ||
    fail "the comparison page's left side was not built from the own squad"
  grep -q '\[CUserInfoCompare\] right side: 이감독, team 21 .*, 14 players' "$out" ||
    fail "the comparison page's right side was not built from the host's record (41)"
  grep -q '\[CUserInfoCompare\] player 1043 of the right side selected' "$out" ||
    fail "picking the host's goalkeeper on the comparison page showed nothing"
  grep -q '\[CUserInfoCompare\] player 1030 drawn over the selected one' "$out" ||
    fail "an own player pointed at was not drawn over the picked one"
  grep -q '\[CUserInfo\] page 2 shown' "$out" || fail "the badge page was not shown"
  grep -q '\[CUserInfo\] page 3 shown' "$out" || fail "the world-tour page was not shown"
  grep -q '\[CUserInfo\] page 4 shown' "$out" || fail "the deck page was not shown"
  grep -q '\[CUserInfo\] page 6 shown' "$out" || fail "the co-op page was not shown"
  # The sample user's own line-up is not checked valid: the room chose the
  # own team's league and says so once, with the first state message.
  # (The room against the computer below says it once more.)
  [ "$(sed '/\[CWaitingRoomPane\] room 1301/,$d' "$out" | grep -c '\[MessageBox\] : 내 캐릭터 팀으로 경기를 진행할 수 없어')" -eq 1 ] ||
    fail "the popular-team notice did not show exactly once"
  # The host's side: its team record from the side team update (56) with
  # the world tour reward and the first of its players featured, the
  # host's operator blessings and the seat badge of 6 wins (state 1).
  grep -q '\[CWaitingRoomPane\] side 1 team record replaced: team 21, reward 150' "$out" ||
    fail "the side team update (56) was not read"
  grep -q '\[CWaitingRoomPane\] side panels: home reward 0 blessing 0 badge -1 player 1029 decoration -1, away reward 150 blessing 1 badge 1 player 1043 decoration -1, friend record 0' "$out" ||
    fail "the away side's reward, blessing, seat badge and featured player were not shown"
  # Each lead's active decks on his side: the user's one, the host's two;
  # in the room against the computer the computer's side shows none.
  grep -q '\[CWaitingRoomPane\] decks: home 303, away 301 302' "$out" || fail "the leads' decks were not shown"
  grep -q '\[CWaitingRoomPane\] decks: home 303, away hidden' "$out" ||
    fail "the computer's side showed decks outside the world tour"
  # From two users with teams on, the room has the bridge build its match.
  grep -q '\[CWaitingRoomPane::InitParMatchUser\] userCount-2, ' "$out" || fail "the second user did not count for the bridge"
  grep -q '\[CWaitingRoomPane::InitParMatchUser\] OBInitializeMatchOnly' "$out" || fail "the bridge's match was not built"
  [ "$(grep -c '\[testserver\] \[room\] message 77: port 6112, controller 2' "$out")" -ge 2 ] ||
    fail "the local network information (77) did not go out on entry and before the ready request"
  grep -q '\[testserver\] \[room\] message 83: game type 0' "$out" || fail "no game type message (83)"
  # 77 precedes 58 on the server.
  # (No early exit in these pipelines: under pipefail a reader that stops
  # first fails its writer with SIGPIPE.)
  # (The league play screen's entry sends an 83 of its own before the room:
  # the line before the first ready request is what must be a 77.)
  sed -n '/\[room\] message 83/,$p' "$out" | grep -E '\[room\] message (77|58)' |
    awk '/message 58: ready 1, team 20 of league 78/ && !done { print prev; done = 1 } { prev = $0 }' | grep '\[room\] message 77' >/dev/null ||
    fail "the ready request (58) did not follow 77"
  grep -q '\[CWaitingRoomPane\] user 1001 ready, team 20 of league 78' "$out" || fail "the user did not become ready"
  # With every user ready the server moves the room on (63).
  grep -q '\[testserver\] \[room\] all ready: team management (63)' "$out" || fail "the server did not send 63"
  grep -q '\[CWaitingRoomPane\] to team management (game type 0)' "$out" || fail "63 did not move the room to team management"
  # The room's team management screen: 108 and 297 on entry. The bridge
  # builds the room's match from both users' team records (the sides of
  # team 20 and team 21) and the engine's match session starts. The ready
  # button sends the takers (68), 77 and 58; the start preparation (65)
  # has the leader upload the team and both sides' team data (66) come;
  # with no peers to connect the server calls the match off (54), the
  # screen goes back to the waiting room, and its move button leaves (54,
  # 44) for the league play screen.
  grep -q '\[CTeamMgmtPane\] room team management shown (lead 1, match entry 0)' "$out" || fail "no room team management screen"
  grep -q '\[testserver\] \[room\] team management: message 108' "$out" || fail "no 108 from team management"
  grep -q '\[testserver\] \[room\] team management: message 297' "$out" || fail "no 297 from team management"
  # The walk swaps two players by clicking the own starting list: 68/2,
  # answered by 64/2 to the room.
  grep -q '\[CTeamMgmtPane\] swap 1030/1031 requested (68/2)' "$out" || fail "the list clicks sent no swap (68/2)"
  grep -q '\[testserver\] \[room\] message 68/2: 64 to the room' "$out" || fail "the server did not answer the swap"
  # The pick shows on the player card under the opponent's list.
  sed -n '/\[CTeamMgmtPane\] room team management shown/,/\[CTeamMgmtPane\] match over/p' "$out" |
    grep '\[CTeamMgmtPane\] card shows player 1030 in place 0' >/dev/null || fail "the room's pick did not show on the card"
  grep -q '\[CTeamMgmtPane\] team edit 2 applied to side 0' "$out" || fail "the swap's answer (64/2) was not applied"
  # The room's marking popup: opened on a starter with the host's field
  # players, it makes him the penalty taker and gives him a marking; its
  # close sends the takers with that one marker (68/4), answered by 64/4.
  grep -q '\[CPlayerListPopupMenu\] opened for [0-9]* with the opponents' "$out" ||
    fail "the room's right click opened no marking popup with the opponents"
  grep -q '\[testserver\] \[room\] message 68/4: captain [0-9]*, penalty [0-9]*, [0-9]* markers, 1 marking; 64/4 to the room' "$out" ||
    fail "the room's marking (68/4 with one marker) did not reach the server"
  grep -q '\[CTeamMgmtPane\] takers sent (68/4): penalty [0-9]*, 1 markers' "$out" ||
    fail "the room's marking popup sent no takers with one marker"
  grep -q '\[CTeamMgmtPane::OnInitialUpdate\] InitParMatch' "$out" || fail "team management did not start the bridge"
  [ "$(grep -c '\[CGWCSystem::OBInitializeMatchOnly\] FillParMatch result-1' "$out")" -ge 2 ] ||
    fail "the room's match was not built in the waiting room and in team management"
  grep -q 'FillParMatch result-0' "$out" && fail "a room match could not be built"
  grep -q '\[CGWCSystem::FillParMatch\] SetPvPMatch home .*, 박감독, 2, away .*, 이감독, 2' "$out" ||
    fail "the match's two sides are not the room's leaders"
  grep -q 'MessageBox.*상대방과 네트워크 연결이 좋지 않습니다' "$out" && fail "the bridge failure box showed"
  grep -q '\[CTeamMgmtPane::InitParMatchUser\] adduser end usercount-2' "$out" || fail "the match session did not take both users"
  # The engine's session takes the record as a match of the local user
  # alone (ready, 2); with the host added it connects to his peer. The
  # test server's room gives the host (who has no client here) no address,
  # so that connection fails at once, naming him.
  sed -n '/\[CTeamMgmtPane::OnInitialUpdate\] InitParMatch/,$p' "$out" | grep '\[CGWCSystem::InitUpdate\] state-' |
    sed -n 1p | grep 'state-2' >/dev/null || fail "the engine's session did not take the match record"
  sed -n '/\[CTeamMgmtPane::OnInitialUpdate\] InitParMatch/,$p' "$out" | grep 'ConnectionFactory - 이감독 has no address: failed' >/dev/null ||
    fail "the engine's session did not take the host's peer"
  grep -q '\[testserver\] \[room\] team management: all ready, start preparation (65)' "$out" ||
    fail "the ready request in team management got no start preparation"
  grep -q '\[CTeamMgmtPane\] team upload (65)' "$out" || fail "the leader did not upload the team (65)"
  grep -q '\[CTeamMgmtPane\] both sides. team data: 66 sent' "$out" || fail "both sides' team data (66) were not read"
  grep -q '\[testserver\] \[room\] message 66 {1}: both sides received; match cancelled (54)' "$out" ||
    fail "the server did not call the match off"
  sed -n '/\[CTeamMgmtPane\] match over: back to the room/,$p' "$out" | grep '\[CWaitingRoomPane\] shown' >/dev/null ||
    fail "the called-off match did not return to the waiting room"
  sed -n '/\[CTeamMgmtPane\] match over: back to the room/,$p' "$out" | grep '\[CLeaguePlayPane\] shown' >/dev/null ||
    fail "the waiting room's leave answer (44) did not return to the league play screen"
  grep -q '\[CTeamMgmtPane::OnPacket\] message' "$out" && fail "a team management message was not read"
  grep -q '\[testserver\] \[room\] message 54: leave; answer 44' "$out" || fail "no leave request (54)"
  grep -q '\[CWaitingRoomPane::OnPacket\] message' "$out" && fail "a room message was not read"
  # The league play screen's second button opens the own team's
  # stand-alone team management screen: it saves the team (68/9, answered
  # by 64/9); the second starter is picked and swapped with the third by
  # the swap marker (68/2 applying at once, answered by 64/2, then saved
  # again); a right click on the first starter opens the marking popup,
  # whose penalty button makes him the penalty taker (68/4); the bar's move
  # button returns to the league play screen.
  grep -q '\[CTeamMgmtPaneSave\] shown: 11 starting, 6 bench' "$out" ||
    fail "no stand-alone team management screen with the sample squad"
  grep -q '\[testserver\] \[formation\] message 68: team save of 17 players; 64 back' "$out" ||
    fail "the stand-alone screen's team save (68/9) was not answered"
  # The pick shows the player's accessories: the two items the account's
  # pool holds on him, the default look in the other slots.
  grep -q '\[CTeamMgmtPaneSave\] player 1030 shown: 2 accessories worn' "$out" ||
    fail "the stand-alone screen's pick did not fill the accessory slots"
  sed -n '/\[CTeamMgmtPaneSave\] shown: 11 starting/,$p' "$out" |
    grep '\[CTeamMgmtPane\] card shows player 1030 in place 0' >/dev/null || fail "the stand-alone pick did not show on the card"
  # His first slot takes the worn red hair off (89/6); the item pool drops
  # it (89/11) and the answer shows him again with the other item alone,
  # no failure box on the way.
  grep -q '\[CTeamMgmtPaneSave\] item 310200 taken off player 1030 (89/6)' "$out" ||
    fail "the stand-alone screen's accessory slot took nothing off"
  grep -q '\[testserver\] \[formation\] message 89: item 310200 taken off player 1030; 89 back' "$out" ||
    fail "the accessory's removal (89/6) was not answered"
  grep -q '\[CTeamMgmtPaneSave\] player 1030 shown: 1 accessories worn' "$out" ||
    fail "the item pool's answer did not show the player without the item"
  # The equipment popup: a right click on the worn wrist band's small icon
  # takes it off (89/6), and its position's kind pane puts it on again
  # (89/5, the second time after the quick take-off, the third after the
  # starters' take-off-all, whose batch takes it off the whole squad).
  grep -q '\[testserver\] \[formation\] message 89: item 340500 taken off player 1030; 89 back' "$out" ||
    fail "the equipment popup's right click took nothing off (89/6)"
  [ "$(grep -c '\[testserver\] \[formation\] message 89: item 340500 worn by player 1030; 89 back' "$out")" = 3 ] ||
    fail "the equipment popup did not put the wrist band on three times (89/5)"
  grep -q '\[PQuickEquip\] batch 1 for player 0 sent (89/22)' "$out" ||
    fail "the starters' take-off-all sent no squad batch (89/22)"
  grep -q '\[CTeamMgmtPaneSave\] swap 1030/1031 requested (68/2)' "$out" || fail "the stand-alone screen sent no swap"
  grep -q '\[testserver\] \[formation\] message 68: swap 1030 1031 in set 0; 64 back' "$out" ||
    fail "the stand-alone swap (68/2) was not answered"
  grep -q '\[CTeamMgmtPaneSave\] team edit 2 applied' "$out" || fail "the stand-alone swap's answer was not applied"
  [ "$(grep -c '\[CTeamMgmtPaneSave\] team saved (68/9)' "$out")" -ge 2 ] || fail "the swapped team was not saved"
  # The saving screen's marking popup offers no marking; its penalty button
  # makes the first starter the penalty taker.
  grep -q '\[CPlayerListPopupMenu\] opened for 1029$' "$out" || fail "the saving screen opened no marking popup without the combo"
  grep -q '\[CPlayerListPopupMenu\] player 1029 takes role 1' "$out" ||
    fail "the marking popup did not make the penalty taker"
  grep -q '\[testserver\] \[system\] message 68: set-piece takers, captain 0, 11 markers' "$out" ||
    fail "the player menu's takers (68/4) did not reach the server"
  grep -q '\[CTeamMgmtPaneSave\] left for the league play screen' "$out" ||
    fail "the stand-alone team management screen did not return"
  grep -q '\[CTeamMgmtPaneSave::OnPacket\] message' "$out" && fail "a stand-alone team management message was not read"
  # Squad care: the player management panel (child 13) lists the picked
  # player's rows; its "선수 재계약" row is confirmed, 148/13 is answered
  # with 167/13 (his fee from the server's copy, the LP taken), and the
  # renewal dialog opens with the share of his region's fellowship (157/0
  # told the season) until its button closes it.
  grep -q '\[PPlayerMangement\] player 1030: [0-9]* rows' "$out" || fail "the player management panel listed no rows for 1030"
  grep -q '\[testserver\] \[squadcare\] message 157/0: fellowship season 3 sent (189/0), region 6 led by 88' "$out" ||
    fail "the panel did not ask for the fellowship season (157)"
  grep -q '\[PPlayerMangement\] command 2 for player 1030' "$out" || fail "the panel's re-contract row did not run"
  grep -q '\[testserver\] \[squadcare\] message 148/13: renewal of 1030 (flag 0); 167 back with 1030:1200, 48800 LP left' "$out" ||
    fail "the panel's renewal (148/13) was not answered with his fee"
  grep -q '\[CRenewalDialog\] renewal reply: 1 renewals, 1 fellowship shares' "$out" ||
    fail "the renewal reply gave no fellowship share"
  grep -q '\[CRenewalDialog\] 1 renewals, 1 fellowship shares' "$out" || fail "the renewal dialog did not open with its share"
  grep -q '\[CRenewalDialog\] closed' "$out" || fail "the renewal dialog was not closed"
  # The renewal changed the squad (144): the panel asks for it again (108)
  # and the server's copy comes back (116) with the LP it took.
  grep -q '\[testserver\] \[squadcare\] message 108: the own team.s data (116) back, 48800 LP' "$out" ||
    fail "the squad was not asked for again after the renewal (144, 108)"
  /usr/bin/python3 "$top/tools/testserver/walks/check_squadcarebodies.py" main "$out" >"$state/squadcarebodies.txt" 2>&1 ||
    { cat "$state/squadcarebodies.txt"; fail "the squad care request bodies"; }
  # The league play screen opens the team formation screen (287), whose
  # offset reset (68/22, all slots) the server answers with 64; the bar's
  # move button returns to the league play screen. The sample squad of 17
  # has 16 on the team sheet, all far from their contracts' end: the
  # starters check passes and the screen opens in the basic mode, its
  # eleven starters as cards on the pitch.
  grep -q '\[CTeamFormationMain\] shown: mode 0, 11 starters, 5 substitutes, 1 reserves, 11 cards on the field' "$out" ||
    fail "no formation screen with the sample squad"
  grep -q '\[testserver\] \[formation\] screen opened (287)' "$out" || fail "no 287 from the formation screen"
  # The server's training report on opening (341): of its two records only
  # the one with a positive second value reaches the report.
  grep -q '\[CTeamFormationMain\] training report of 1 players' "$out" ||
    fail "the formation screen did not read the training report (341)"
  # The report's popup opens over the formation screen with the trainee's
  # row (his current training's region is in the sample's region table)
  # and its close button shuts it.
  grep -q '\[PTrainingReportPopup\] 1 of 1 reports listed' "$out" ||
    fail "the training report popup did not list the trainee"
  grep -q '\[PTrainingReportPopup\] closed' "$out" || fail "the training report popup was not closed"
  # The record 10011 of the sample lets the guide start: no help dialog.
  grep -q '\[CTeamFormationMain\] formation help dialog' "$out" && fail "the formation help opened despite 10011"
  grep -q '\[testserver\] \[formation\] message 68: slot offset set 0 slot 11; 64 back' "$out" ||
    fail "no offset reset (68/22) from the formation screen"
  grep -q '\[CTeamFormationMain\] team-edit reply 22' "$out" || fail "the formation screen did not read 64/22"
  # The second starter selected, the third's marker offers the swap popup;
  # its button swaps the two after the cards' glide (68/2, source first,
  # answered with 64/2). The stand-alone screen's swap of the same two
  # came first.
  grep -q '\[CTeamFormationMain\] swap popup: 1030 with 1031$' "$out" || fail "no swap popup over the third starter"
  grep -q '\[CTeamFormationMain\] swap popup pressed: 1030 with 1031$' "$out" || fail "the swap popup's button was not pressed"
  [ "$(grep -c '\[testserver\] \[formation\] message 68: swap 1030 1031 in set 0; 64 back' "$out")" -ge 2 ] ||
    fail "the formation screen's swap (68/2) did not reach the server"
  grep -q '\[CTeamFormationMain\] team-edit reply 2$' "$out" || fail "the formation screen did not read 64/2"
  # A right click on the fourth starter's marker opens his management menu
  # beside him; its second button unrolls the care commands' ring, whose
  # first entry (his information) is chosen and runs.
  grep -q '\[CTeamFormationMain\] menu of 1032 on the field$' "$out" || fail "no management menu on the field"
  grep -q '\[CPlayerManagementMenu\] ring of group 1 for 1032: 20' "$out" || fail "the menu's care ring was not offered"
  grep -q '\[CPlayerManagementMenu\] command 20 for 1032$' "$out" || fail "the ring's information command did not run"
  # His management ring offers storing, releasing and the takers' popup,
  # whose penalty button makes him the penalty taker; closing it sends the
  # takers (68/4), which the server applies and answers (64/4).
  grep -q '\[CPlayerManagementMenu\] ring of group 2 for 1032: 7 9 19$' "$out" || fail "the menu's management ring was not offered"
  grep -q '\[CCaptainKickerPopup\] opened for 1032$' "$out" || fail "the captain and set-piece popup did not open"
  grep -q '\[CCaptainKickerPopup\] role 1 of set 0 to 1032$' "$out" || fail "the popup did not make him the penalty taker"
  grep -q '\[testserver\] \[formation\] message 68: kick takers, captain [0-9]*, penalty 1032; 64 back' "$out" ||
    fail "the formation screen's takers (68/4) did not reach the server"
  grep -q '\[CTeamFormationMain\] team-edit reply 4$' "$out" || fail "the formation screen did not read 64/4"
  # The slot bar: the add button of the first free slot stores the set in
  # use as spare tactic 1 (68/17, answered with 64/17 naming its
  # formation), the bar shows it chosen; the main tactic's slot loads again.
  grep -q '\[PFormationSlotList\] 1 of 4 slots in use, slot 0 chosen$' "$out" || fail "the slot bar did not show the main tactic"
  grep -q '\[testserver\] \[formation\] message 68: set 0 stored as spare tactic 1; 64 back' "$out" ||
    fail "the slot bar's store (68/17) did not reach the server"
  grep -q '\[PFormationSlotList\] 2 of 4 slots in use, slot 1 chosen$' "$out" || fail "the store's reply did not refill the bar"
  grep -q '\[PFormationSlotList\] slot 0 loaded$' "$out" || fail "choosing the main tactic's slot did not load it"
  grep -q '\[CFormationInfoDialog\] formation 1 shown$' "$out" || fail "the information button opened no formation information"
  grep -q '\[CFormationInfoDialog\] closed$' "$out" || fail "the formation information dialog was not closed"
  grep -q '\[CTeamFormationMain\] display mode 1$' "$out" || fail "the tactics tab was not chosen"
  grep -q '\[CTeamFormationTendencyInfo\] shown$' "$out" || fail "the tendency button opened no guide"
  grep -q '\[CTeamFormationTendencyInfo\] closed$' "$out" || fail "the tendency guide's OK did not close it"
  # The tactics display's tendency sliders: a click on the second
  # starter's attack arrow steps it up (68/23), which the server echoes.
  grep -q '\[CTeamFormationFieldListItemArrow\] place [0-9]* of set 0: attack 1, defence 0 (68/23)' "$out" ||
    fail "the slider's click sent no tendency (68/23)"
  grep -q '\[testserver\] \[formation\] message 68: slot instruction set 0 slot [0-9]*; 64 back' "$out" ||
    fail "the tendency (68/23) was not answered"
  grep -q '\[CTeamFormationMain\] team-edit reply 23$' "$out" || fail "the formation screen did not read 64/23"
  # The manage pane lists the decks the lobby's welcome sent (345); the
  # first (303, condition 2) gives its abilities to two starters.
  grep -q '\[lobby\] lobby messages sent: .*the decks (345)$' "$out" || fail "the lobby's welcome sent no decks"
  grep -q '\[CTeamFormationMain\] deck 303 chosen: 2 players get its abilities$' "$out" ||
    fail "choosing the manage pane's first deck marked no deck members"
  grep -q '\[CTeamFormationMain\] no deck chosen$' "$out" || fail "a second click on the chosen deck did not unchoose it"
  # The skill tab: the popup of slot 2 offers the account's skill and one
  # for sale; the skill moves from slot 1 to slot 2 on the server and in
  # the slots.
  grep -q '\[PSkillKindPane\] slot 2: 2 skills offered$' "$out" || fail "slot 2 opened no skill popup of two skills"
  grep -q '\[testserver\] \[skill\] message 89/20: skill 460110 taken out of slot 1$' "$out" ||
    fail "the moved skill was not taken out of slot 1 (89/20)"
  grep -q '\[testserver\] \[skill\] message 89/19: skill 460110 equipped in slot 2$' "$out" ||
    fail "the skill was not equipped in slot 2 (89/19)"
  grep -q '\[PSkill\] slots refilled: 0 460110 0 0$' "$out" || fail "the server's pool update did not refill the slots"
  grep -q '\[PTeamManageRight\] tab 1: 10 players, average [0-9]*%$' "$out" ||
    fail "the right-hand pane's adaptability tab did not show the ten outfield starters"
  grep -q '\[PTeamManageRight\] tab 0: 17 players$' "$out" || fail "the right-hand pane's first tab did not list the squad"
  grep -q '\[CTeamFormationPane\] left for the screen before' "$out" || fail "the formation screen did not return"
  /usr/bin/python3 "$top/tools/testserver/walks/check_formationbodies.py" "$out" >"$state/formationbodies.txt" 2>&1 ||
    { cat "$state/formationbodies.txt"; fail "the formation screen's request bodies"; }
  # Attribute tree: the fifth starter's raise of long shots on the
  # information tab reaches the server (19), which applies it and answers
  # with the own team (116) that the tab then shows; Python's struct
  # decodes the body apart from the client and the server.
  grep -q '\[PPlayerAttrTree\] group 1 expanded$' "$out" || fail "the attribute tree's attack group did not expand"
  grep -q '\[testserver\] \[attribute\] message 19: player 1033, 1 steps applied (points 12 -> 11); 116 back$' "$out" ||
    fail "the server did not apply the raise (19)"
  grep -q '\[CTeamFormationMain\] player 1033 shown as the server holds him: 11 points left$' "$out" ||
    fail "the information tab did not show the player as the server holds him"
  body19=$(sed -n 's/.*\[testserver\] \[attribute\] body 19: \([0-9a-f]*\)$/\1/p' "$out" | head -1)
  [ -n "$body19" ] || fail "the server logged no body of message 19"
  decoded19=$(/usr/bin/python3 -c '
import struct, sys
b = bytes.fromhex(sys.argv[1])
player, kind, count = struct.unpack_from("<IBI", b)
if len(b) != 9 + 2 * count:
    sys.exit("%d bytes for %d steps" % (len(b), count))
steps = list(struct.unpack_from("<%dH" % count, b, 9))
if steps != sorted(steps):
    sys.exit("steps out of index order: %s" % steps)
print(player, kind, count, steps)' "$body19" 2>&1) || fail "message 19 does not decode: $decoded19"
  [ "$decoded19" = "1033 4 1 [13]" ] ||
    fail "message 19 decodes as $decoded19, not player 1033, kind 4, one raise of long shots (13)"
  # The card screen: opened from the card menu on the highlighted card's
  # page, sorted, a card locked (198 -> 223) and one blue question card
  # opened (180 -> 224, the counts 243 and the list 223 after it).
  grep -q '\[CCardPane\] shown' "$out" || fail "the card screen did not open"
  grep -q '\[PCardList\] 21 cards listed, page 2 of 3$' "$out" || fail "the card list did not open on the highlighted card's page"
  grep -q '\[PCardView\] sort 2 (flipped), page 1 of 3, first card 9011$' "$out" || fail "the grade sort did not flip"
  grep -q '\[testserver\] \[card\] message 198: card 9011/1 locked$' "$out" || fail "the card lock (198) did not reach the server"
  # The locked card's row, the lock answered (223), takes input again: its
  # two clicks make a double click, which opens the card's detail graph.
  sed -n '/\[PCardListitem\] card of player 1011 locked/,$p' "$out" |
    grep '\[PCardList\] detail of card player 1011, grade [0-9]*$' >/dev/null ||
    fail "the locked row's double click opened no detail graph"
  grep -q '\[testserver\] \[card\] message 180: index 0 opened, card 9100 of player 1021$' "$out" ||
    fail "the blue card's opening (180) did not reach the server"
  grep -q '\[PCardList\] 22 cards listed, page 1 of 3$' "$out" || fail "the opened card did not reach the list (223)"
  # (Card screen, the open dialogs:) the opened card rolled in its dialog,
  # whose roll's end reached the server (179); a double click on a row
  # opened the card's detail graph, closed by its button.
  grep -q '\[CCardContinueOpenDetailDlg\] the roll ended: player 1021, price grade 0$' "$out" ||
    fail "the opened card's dialog did not finish its roll"
  sed -n '/\[CCardContinueOpenDetailDlg\] the roll ended/,$p' "$out" | grep '\[testserver\] \[card\] message 179 (0 bytes)$' >/dev/null ||
    fail "the roll's end (179) did not reach the server"
  grep -q '\[CCardContinueOpenDetailDlg\] closed$' "$out" || fail "the open dialog's confirm button did not close it"
  grep -q '\[OpenPlayerDetailGraph\] player [0-9]*, grade [0-9]*$' "$out" || fail "the double click did not open the detail graph"
  grep -q '\[CPlayerDetailGraphDialog\] closed$' "$out" || fail "the detail graph did not close"
  # (Card screen, renting:) the rent button's question answered, the
  # card's prices worked out and the rental dialog shown, then cancelled
  # with no rental (96) sent.
  grep -q '\[PCardListitem\] renting player [0-9]*: [0-9]* / [0-9]* / [0-9]* LP$' "$out" ||
    fail "the rent button did not work out the rental prices"
  grep -q '\[CRentPlayer\] shown$' "$out" || fail "the rental dialog did not open"
  grep -q '\[CRentPlayer\] cancelled$' "$out" || fail "the rental dialog's cancel button did not close it"
  if grep -q '\[CRentPlayer\] rental of' "$out"; then fail "a cancelled rental was sent"; fi
  # (Card screen, the workshop tabs:) a card registered on the auction left
  # the server's pool (177/1 -> 218, 223); five cards recycled into one (194
  # -> 238); ten green question cards opened at once (180 x 10 -> 224).
  grep -q '\[testserver\] \[card\] card 9015/1 left the pool for the auction$' "$out" ||
    fail "the selling tab's registration (177/1) did not reach the server"
  grep -q '\[testserver\] \[card\] five cards recycled into card 51100 of player 1008$' "$out" ||
    fail "the recycling (194) did not reach the server"
  [ "$(grep -c '\[CCardOpenMultipleDialog\] card [0-9]* of player [0-9]* ([0-9]* of ten)$' "$out")" = 10 ] ||
    fail "the multiple opening did not list ten cards"
  grep -q '\[CCardPane\] left for the screen before' "$out" || fail "the card screen did not return"
  # The item shop: opened from the shop-mode menu with 87, 86 (the
  # catalogue's CRC, 85 back) and 89 {1} (the pools back); the coupon
  # dialog, a search that matches, my items and back, and the move button
  # home.
  grep -q '\[testserver\] \[shop\] message 87: item equivalence list' "$out" || fail "the shop did not ask for the equivalence list"
  grep -q '\[testserver\] \[shop\] message 86: catalogue asked, 85 back' "$out" || fail "the shop did not ask for the catalogue"
  [ "$shop_pools" = 3 ] || fail "the shop's two openings and my items did not ask for the pools"
  grep -q '\[CCouponDlg\] shown' "$out" || fail "the coupon bar's button did not open the coupon dialog"
  grep -q '\[CShopMain\] search: 1' "$out" || fail "the shop's search found nothing"
  grep -q '\[CShopMain\] try-on 310300: on' "$out" || fail "the shop's preview did not try the blue hair on"
  grep -q '\[CShopItemDlg\] bought product 304 for 3000 LP (86)' "$out" || fail "the shop's tile did not buy the coupon for LP"
  grep -q '\[CShopMain\] search: 0 ("Zebra", 0 items' "$out" || fail "the shop's search for a word no product holds found something"
  grep -q '\[MessageBox\] : 검색 단어와 일치하는 아이템이 없습니다. -> OK' "$out" || fail "the shop's no-match search showed no box"
  grep -q '\[trade\] message 86: product 304 bought with LP, answer 85' "$out" || fail "the server did not answer the shop's LP purchase"
  # The coupon counts one unit: the pool update (89/10) goes ahead of the
  # answer, into the slot after the cash purchase's (7).
  grep -q '\[cash\] message 86: LP purchase of product 304; item 401200 x1 into slot 8 (89/10)$' "$out" ||
    fail "the shop's LP purchase brought no pool update (89/10)"
  grep -q '\[CShopMyItemMain\] tab 0: [0-9]* items' "$out" || fail "my items did not list the owned items"
  # The catalogue's content: the new arrival marks its tabs and stands in
  # the showcase, the ads without a picture leave the default banner, the
  # functions' tab holds two pages with its best sellers, the topics.
  grep -q '\[CShopMain\] new arrivals marked on tabs: 2 6$' "$out" || fail "the new arrival did not mark its tabs"
  grep -q '\[CShopMain\] showcase: new arrivals, 1 entries, showing 10048200' "$out" || fail "the showcase did not show the new arrival"
  grep -q '\[PShopAdvertisement\] tab 10: no ad to show, the default banner' "$out" || fail "the home page's banner was not the default"
  grep -q '\[CShopMain\] tab 6 (kind 4): 12 rows' "$out" || fail "the functions' tab did not hold two pages"
  grep -q '\[CShopMain\] best sellers of kind 4 (LP): 4, the first 850100' "$out" || fail "the functions' LP best sellers"
  grep -q '\[CShopMain\] topic 48102 ("선수 꾸미기"): 6 rows' "$out" || fail "the topic did not list its products"
  # My items' equip: the confirmation's 89/5, answered with the pools.
  grep -q '\[CItemAccessoryUseConfirmDialog\] 89/5 sent for item 310300' "$out" || fail "my items did not equip the blue hair"
  grep -q '\[testserver\] \[formation\] message 89: item 310300 worn by player [0-9]*; 89 back' "$out" ||
    fail "the server did not answer my items' equip"
  # The ten-at-once dialog: a double click on an opened card's row opens
  # its player's detail graph.
  awk '/\[CCardOpenMultipleDialog\] 10 cards opened/ { opened = 1 }
       opened && /\[OpenPlayerDetailGraph\] player [0-9]+/ { found = 1; exit }
       END { exit !found }' "$out" || fail "the ten-at-once dialog's row did not open its player's detail graph"
  grep -q '\[CShopMyItemMain\] back to the item shop' "$out" || fail "my items did not switch back to the shop"
  grep -q '\[CShopPane\] left for the screen before' "$out" || fail "the item shop did not return"
  # The probability capsule screen: 145 {1} on opening answered with the
  # machines (96); the hover's prize rows and the prize table; the held and
  # released green machine's draw: 146 {2, 1} after the pot and the ball,
  # 97 with the prize and 89/10, which frees the machines; the move button
  # home.
  grep -q '\[testserver\] \[capsule\] message 145 {1}: 96 with 4 machines' "$out" || fail "the capsule screen did not ask for its machines"
  grep -q '\[PProbabilityCapsuleCenter\] prize list of machine 1' "$out" || fail "the hovered machine's prizes were not shown"
  grep -q '\[CProbabilityCapsuleRewardListDlg\] prize table of machine 1' "$out" || fail "the prize table did not open"
  grep -q '\[testserver\] \[capsule\] message 146: machine 2, count 1' "$out" || fail "the draw (146) did not reach the server"
  grep -q '\[CProbabilityCapsuleView\] prizes delivered (89/10): the machines are free again' "$out" || fail "the item update did not end the draw"
  grep -q '\[PProbabilityCapsuleCenterReward\] best prize 11 of machine 2' "$out" || fail "the centre did not show the prize"
  grep -q '\[CProbabilityCapsulePane\] left for the screen before' "$out" || fail "the capsule screen did not return"
  # The card screen's capsule pane: its previews, and its button to the
  # capsule screen's card variant, which returns to the card screen.
  grep -q '\[PCardCapsule\] previews: machine [0-3] slot [1-3], machine [0-3] slot [1-3]' "$out" || fail "the card screen's capsule previews were not drawn"
  grep -q '\[PCardCapsule\] to the capsule screen' "$out" || fail "the card screen's capsule button did not open the capsule screen"
  # The card auction market: the recommended auctions listed, the
  # proposed bid taken by the server (2 -> 218), my bids and my goods shown, and the sold card's proceeds (11)
  # collected into the collect-all result; Python's struct decodes every
  # 177 body apart from the client and the server.
  grep -q '\[PCardAuction\] tab 0: 11 rows, page 1 of 2$' "$out" || fail "the market did not list the recommended players"
  # The card of player 1011 the account holds gives auction 15001 its
  # standard price (44,000: limits 22,000 and 66,000), so the proposed
  # bid is under the server's upper limit too; at or above the instant
  # price (12,000) it buys the card at once, as the client's notice says.
  grep -q '\[testserver\] \[auction\] bid of 22000 on 15001 taken: bought at once$' "$out" || fail "the bid (177/2) did not reach the server, or did not buy the card at once"
  grep -q '\[PCardAuction\] tab 2: 5 rows' "$out" || fail "my bids did not show the new bid"
  grep -q '\[testserver\] \[auction\] proceeds of 15022: 12415 LP of 13000$' "$out" ||
    fail "the proceeds (177/11) were not collected"
  grep -q '\[PCardAuctionCollectAll\] 1 sales, 12415 LP, 0 cards returned$' "$out" || fail "the collect-all result did not open"
  grep -q '\[PCardAuctionCollectAll\] closed$' "$out" || fail "the collect-all result did not close"
  /usr/bin/python3 "$top/tools/testserver/walks/check_auctionbodies.py" "$out" >"$state/auctionbodies.txt" 2>&1 ||
    { cat "$state/auctionbodies.txt"; fail "the auction market's request bodies"; }
  # The national-team card dialog: its open (184 {6, 20}) reaches the
  # server, whose card (228) opens in the detail dialog; the bodies are
  # decoded apart from the client and the server.
  grep -q '\[CardOpenNationalDialog\] team 20 chosen' "$out" || fail "the national-team card dialog did not list team 20"
  grep -q '\[testserver\] \[card\] national-team card of team 20 opened, card 43000' "$out" ||
    fail "the national-team card's open (184/6) was not answered with its card"
  grep -q '\[CardOpenResult\] kind 6 opened: card 43000' "$out" || fail "the national-team card (228) was not shown"
  # The W group card: the W tab's button, enabled by the server's W counts
  # (245), opens the group dialog, whose open (182 {8, 15}) is answered
  # with a card of group H (226).
  body182=$(sed -n 's/.*\[testserver\] \[card\] body 182: \([0-9a-f]*\)$/\1/p' "$out" | head -n 1)
  /usr/bin/python3 -c 'import struct, sys; b = bytes.fromhex(sys.argv[1]); sys.exit(len(b) != 2 or struct.unpack("<BB", b) != (8, 15))' "$body182" ||
    fail "the W group card's open was not 182 {8, 15} (body '$body182')"
  grep -q '\[testserver\] \[card\] W group H opened, card 9050' "$out" ||
    fail "the W group card's open (182) was not answered with its card"
  grep -q '\[CardOpenResult\] kind 8 opened: card 9050' "$out" || fail "the W group card (226) was not shown"
  # The black card popup: the server's list, one player added and removed
  # (199, 222); the legendary card's default list and its open (180 {7});
  # the bingo page's completion (203, 251, 248).
  grep -q '\[testserver\] \[card\] chosen list 0: add 1043, result 0, 30 players' "$out" ||
    fail "the black card's add (199/0) was not answered"
  grep -q '\[testserver\] \[card\] chosen list 0: remove 1043, result 0, 29 players' "$out" ||
    fail "the black card's removal (199/1) was not answered"
  grep -q '\[PBlackCard\] card type 0 closed' "$out" || fail "the black card popup did not close"
  grep -q '\[testserver\] \[card\] chosen list 2 reset: 30 players' "$out" ||
    fail "the legendary card's empty list did not ask for the default"
  grep -q '\[PCardOpen\] family 0, type 7 opened' "$out" || fail "the legendary card (180 {7}) did not open"
  grep -q '\[PBingoList\] 2 bingo cards listed' "$out" || fail "the bingo page did not list the welcome's two cards"
  grep -q '\[testserver\] \[card\] bingo card 1 completed' "$out" || fail "the bingo card's completion (203) did not reach the server"
  grep -q '\[PBingoList\] 1 bingo cards listed' "$out" || fail "the completed bingo card stayed listed"
  /usr/bin/python3 "$top/tools/testserver/walks/check_questioncardbodies.py" "$out" >"$state/questioncardbodies.txt" 2>&1 ||
    { cat "$state/questioncardbodies.txt"; fail "the question card screens' request bodies"; }
  # The play-mode menu's multi-play entry: the lobby's entry reaches the
  # server (296, and 178 once per process) and the playlist is built.
  grep -q '\[CMultiPlayPane\] shown' "$out" || fail "no switch to the multi-play lobby"
  sed -n '/\[CMultiPlayPane\] shown/,$p' "$out" | grep '\[testserver\] \[lobby\] message 296: multi-play lobby entry' >/dev/null ||
    fail "the multi-play lobby's entry (296) did not reach the server"
  [ "$(grep -c '\[testserver\] \[lobby\] message 178$' "$out")" = 1 ] || fail "message 178 did not go out exactly once"
  grep -q '\[testserver\] \[lobby\] message 95' "$out" && fail "a report (95) went out without a pending value"
  grep -q '\[Lobby\] music playlist of [0-9]* tracks' "$out" || fail "the lobby built no music playlist"
  # The first multi-play entry brings a world-tour helper invitation (75):
  # accepted (79), it opens the helper's search for the inviter's match,
  # two starts of kind 8 (category 0, set-up 1, room kind 0), the first
  # answered "search again" (77, retry 1), the second "nobody found"; the
  # closing dialog withdraws the search after the second, once.
  grep -q '\[testserver\] \[lobby\] message 79: helper invitation of user 2002 accepted' "$out" ||
    fail "the helper invitation (75) was not accepted (79)"
  search=$(sed -n '/\[CFindMatchDialog\] search of kind 8 shown/,$p' "$out")
  grep -q '\[testserver\] \[lobby\] message 78: search 1, category 0, kind 8, set-up 1, room kind 0$' <<<"$search" ||
    fail "the helper's search (78, kind 8) did not reach the server"
  # (grep -q would end the pipe early: sed's broken pipe fails it.)
  sed -n '/message 78: search 1,/,$p' <<<"$search" |
    grep '\[testserver\] \[lobby\] message 78: search 2, category 0, kind 8, set-up 1, room kind 0$' >/dev/null ||
    fail "the search answered with a retry (77, 1) was not started again"
  sed -n '/message 78: search 2,/,$p' <<<"$search" |
    grep '\[testserver\] \[lobby\] message 78: search cancelled, category 0, kind 8$' >/dev/null ||
    fail "the search ended with a reason (77, 0) was not withdrawn (78, 1)"
  # (The World Tour lobby's two searches, later, are withdrawn too.)
  [ "$(grep -c 'message 78: search cancelled' "$out")" = 3 ] || fail "the searches were withdrawn other than three times"
  # Its manager information panel asks for the user's own record (49).
  sed -n '/\[CMultiPlayPane\] shown/,$p' "$out" | grep '\[testserver\] \[lobby\] message 49: user information request' >/dev/null ||
    fail "the multi-play lobby's information panel asked for no user record (49)"
  # The multi-play lobby's room list asks for its first page (51) and
  # shows the server's one room (45).
  grep -q '\[testserver\] \[room\] room list (51): page 0, filter 0, tab 0; 45 back' "$out" || fail "no room list request (51)"
  grep -q '\[PRoom\] page 1 of 1: 1 rooms' "$out" || fail "the room list did not show the server's page (45)"
  # A room against the computer: the make-room dialog's OK sends 52 (a
  # single room of the dialog's play time); the server opens it with the
  # user as host and the computer (a negative user serial) on the other
  # lead seat with the account's league computer team 21. The room's gauge
  # shows the room's computer difficulty, which the match takes.
  grep -q '\[PRoom\] make-room dialog opened' "$out" || fail "the make-room dialog did not open"
  # Its invitation panel asks for the channel's users (48), which the
  # server sends (40).
  grep -q '\[testserver\] \[lobby\] message 48: channel users sent (40)' "$out" ||
    fail "the make-room dialog's invitation panel asked for no channel users (48)"
  grep -q '\[PRoom\] make room: kind 0, count 0, play time 0 (52)' "$out" || fail "no make-room request (52)"
  grep -q '\[testserver\] \[lobby\] message 52: room ".*", mode 0, kind 9' "$out" || fail "the server did not read 52"
  grep -q '\[testserver\] \[room\] room 1301 made against the computer: 46, 49 (difficulty 3), 48 for users 1001 and -1 (team 21), 52' "$out" ||
    fail "the server did not open the room against the computer"
  grep -q '\[CWaitingRoomPane\] room 1301, kind 0, set-up 0, host 1001, 1 balls' "$out" || fail "the computer room's information (49)"
  grep -q '\[CWaitingRoomPane::OnRoomUserUpdate\] RUSR_ADD usn--1, csn-0, name-COM, usercount-2' "$out" ||
    fail "the computer user was not seated"
  grep -q '\[CWaitingRoomPane\] user -1 not ready, team 21 of league 78' "$out" || fail "the computer side's team"
  room2=$(sed -n '/\[CWaitingRoomPane\] room 1301/,$p' "$out")
  grep -q '\[CWaitingRoomPane\] to team management (game type 0)' <<<"$room2" || fail "the computer room did not move to team management"
  # The bridge takes the match of the user alone against the computer, at
  # the room's difficulty: one user in the engine's session, which stays
  # ready (2).
  grep -q '\[CGWCSystem::FillParMatch\] SetPvPMatch home .*, 박감독, 2, away 0, COM, 2 (PvC)' <<<"$room2" ||
    fail "the bridge did not set up the match against the computer"
  grep -q '^difficulty\[3\]' <<<"$room2" || fail "the match did not take the room's difficulty"
  grep -q '\[CTeamMgmtPane::InitParMatchUser\] adduser end usercount-1' <<<"$room2" || fail "the engine's session holds more than the user"
  grep '\[CGWCSystem::InitUpdate\] state-' <<<"$room2" | grep -v 'state-2' >/dev/null && fail "the engine's session left the ready state"
  # The line-up check passes on the squad's 17 players; the start
  # preparation (65) has the user upload the team, the server sends the
  # user's side's data (66) alone, the client answers 66 {1} at once (the
  # computer side needs none) and the server starts the match (160). With
  # nobody to connect the bridge is ready: the match runs on the engine
  # the client loaded, headless, both halves.
  grep -q '\[CTeamMgmtPane\] ready refused' <<<"$room2" && fail "the line-up check refused the squad"
  grep -q '\[testserver\] \[room\] team management: all ready, start preparation (65)' <<<"$room2" ||
    fail "no start preparation (65) in the computer room"
  grep -q '\[testserver\] \[room\] team upload (65): .* bytes; 66 for the user.s side' <<<"$room2" ||
    fail "the server did not send the user's side alone"
  grep -q '\[CTeamMgmtPane\] both sides. team data: 66 sent' <<<"$room2" || fail "66 {1} did not go out against the computer"
  grep -q '\[testserver\] \[room\] message 66 {1}: the user.s side received; ticket event (151), match start (160)' <<<"$room2" ||
    fail "the server did not start the match (160)"
  grep -q '\[CTeamMgmtPane\] match start 5001, peer data -1 bytes' <<<"$room2" || fail "the client did not read 160"
  grep -q '\[CTeamMgmtPane\] peers connected: the match runs' <<<"$room2" || fail "the bridge did not reach the ready state"
  grep -q '\[CGWCSystem::OBStartMatch\]' <<<"$room2" || fail "the match was not started"
  grep -q '^BE: match played: 2 passes, [0-9]* engine ticks' <<<"$room2" || fail "the engine did not play the match"
  # The after-match report (82) carries the played record: the server
  # reads the sides, the score, the scorers, the engine's end hash and the
  # seed, which OB2_MATCH_SEED fixed through the record's seed.
  grep -q '\[testserver\] \[room\] after-match report (82): teams 20 and 21, score [0-9]*:[0-9]*, scorers .*, end hash [0-9a-f]\{8\}, seed 12$' <<<"$room2" ||
    fail "the after-match report (82) is not the match's record with the fixed seed"
  # A match against the computer writes no performance record.
  grep -q "\[testserver\] \[room\] after-match report's performance record: none$" <<<"$room2" ||
    fail "the computer match's record holds a performance record"
  # Its scorers are the record's players with goals (an own goal counts for
  # the other side): per side they add up to the score.
  report82=$(sed -n 's/.*\[room\] after-match report (82): //p' <<<"$room2" | tail -n1)
  sums=$(sed 's/.*, scorers \(.*\), end hash.*/\1/' <<<"$report82" | tr ' ' '\n' |
    awk -F'[/x]' '$0 ~ /^[01]\// { n[$1] += $3 } END { printf "%d:%d", n[0], n[1] }')
  [ "$sums" = "$(sed 's/.*, score \([0-9]*:[0-9]*\),.*/\1/' <<<"$report82")" ] ||
    fail "the report's scorers ($report82) do not add up to its score"
  # The result screen's report (80) is answered with the evaluation (328)
  # of the reported match: the page shows the 82 report's score and the
  # server's ratings of its players.
  score82=$(sed -n 's/.*\[room\] after-match report (82): .*, score \([0-9]*:[0-9]*\), .*/\1/p' <<<"$room2" | tail -n1)
  served=$(sed -n 's/.*\[room\] result report (80): evaluation (328), //p' <<<"$room2" | tail -n1)
  shown=$(sed -n 's/.*\[CResultEvaluationField\] shown: //p' <<<"$room2" | tail -n1)
  [ -n "$served" ] || fail "the result screen's report (80) got no evaluation (328)"
  [[ "$served" == "score $score82, ratings "* ]] || fail "the evaluation ($served) is not the 82 report's score $score82"
  [ "$(wc -w <<<"${served#*ratings}")" -ge 22 ] || fail "the evaluation does not rate both elevens"
  [ "$shown" = "$served" ] || fail "the result screen shows \"$shown\", the server sent \"$served\""
  # The score line: first from the engine's record, then from the server's
  # score (84); both read the 82 report's score, the user's team first.
  # (Before the match the screen's first update shows the record as set up.)
  scores=$(sed -n '/^BE: match played/,$s/.*\[CResultEvaluationScore\] shown: teams [0-9]* and [0-9]*, score \([0-9]*:[0-9]*\), .*/\1/p' <<<"$room2")
  [ -n "$scores" ] || fail "the result screen's score line was never shown"
  [ "$(sort -u <<<"$scores")" = "$score82" ] || fail "the score line shows $(tr '\n' ' ' <<<"$scores")instead of $score82"
  grep -q "\[testserver\] \[room\] result pushes: 84 score $score82 (result [012]), 215 reward 1200, 116\$" <<<"$room2" ||
    fail "the server did not push the score, the reward and the season end after the evaluation"
  [ "$(wc -l <<<"$scores")" -ge 2 ] || fail "the score (84) was not shown"
  # Both say the same of the user: the engine's team result and 84's.
  results=$(sed -n '/^BE: match played/,$s/.*\[CResultEvaluationScore\] shown: .*, result \([0-9]\)$/\1/p' <<<"$room2" | sort -u)
  [ "$results" = "$(sed -n 's/.*result pushes: 84 score [0-9:]* (result \([012]\)).*/\1/p' <<<"$room2")" ] ||
    fail "the score line's result ($(tr '\n' ' ' <<<"$results")) is not the server's"
  grep -q '\[PWorldTourReward\] reward 1200' <<<"$room2" || fail "the world-tour reward (215) was not shown"
  # The settlement (137): the field's totals are the server's for a room
  # made in the multi-play lobby (the fellowship value counted, the
  # difficulty and sponsor not), and
  # the manager's new experience is the sample manager's plus the match's.
  settled=$(sed -n 's/.*\[room\] settlement (137): experience \([0-9]*\), LP \([0-9]*\), manager experience \([0-9]*\)$/\1 \2 \3/p' <<<"$room2" | tail -n1)
  [ -n "$settled" ] || fail "the server sent no settlement (137)"
  read -r xp137 lp137 manager137 <<<"$settled"
  grep -q "\[CResultEvaluationField\] reward: experience $xp137, LP $lp137\$" <<<"$room2" ||
    fail "the field does not show the settlement's totals (experience $xp137, LP $lp137)"
  # The walk opens the middle gift box (191); the server's result (235)
  # uncovers the won card, and the screen says it saw it (179).
  grep -q '\[testserver\] \[room\] gift box (191): box 1, the first; answer 235 with player 1030$' <<<"$room2" ||
    fail "the gift box's opening (191) was not answered"
  grep -q '\[CResultEvaluationReward\] box 1: player 1030$' <<<"$room2" || fail "the gift box did not show the won card"
  # The ticket event's gift comes with the box (236): the event reward
  # popup finds the item in the catalogue, and its button closes it.
  grep -q '\[testserver\] \[room\] event reward (236): item 302$' <<<"$room2" ||
    fail "the server sent no event reward (236)"
  grep -q '\[CNewYearEventReward\] shown: item 302, from the shop$' <<<"$room2" ||
    fail "the event reward popup did not show the catalogue's item"
  grep -q '\[CNewYearEventReward\] closed$' <<<"$room2" || fail "the event reward popup's button did not close it"
  # The won card joins the pool (223), so the box's auction button finds it
  # and opens the quick auction for it; the walk raises the start price a
  # step and registers the card: the server lists it (177/1 with the
  # card, one day and the start price) and answers 218,
  # whose notice ends the dialog with 1; the box then asks for the user's
  # goods (177 {7, 0}).
  grep -q '\[testserver\] \[room\] card pool (223): card 9101/1 of player 1030$' <<<"$room2" ||
    fail "the won card was not sent in the card pool (223)"
  grep -q '\[CQuickAuctionDialog\] shown for card 9101/1 of player 1030$' <<<"$room2" ||
    fail "the auction button did not open the quick auction for the won card"
  listed=$(sed -n 's/.*\[CQuickAuctionDialog\] card 9101\/1 of player 1030 listed for 1 days from \([0-9]*\) LP$/\1/p' <<<"$room2")
  [ -n "$listed" ] || fail "the quick auction's register button sent no listing"
  # One step up from 1000, or the card's floor when that is higher.
  [ "$listed" -ge 1500 ] || fail "the start price ($listed LP) did not go up a step"
  grep -q "\[testserver\] \[trade\] message 177: card 9101/1 listed for 1 days from $listed LP\$" <<<"$room2" ||
    fail "the listing (177/1) did not reach the server with the card, the period and the start price"
  grep -q '\[MessageBox\] : 경매물건을 등록하였습니다' <<<"$room2" || fail "the registration's answer (218) showed no notice"
  grep -q '\[CQuickAuctionDialog\] ended with 1$' <<<"$room2" || fail "the registration's answer did not end the dialog with 1"
  sed -n '/\[testserver\] \[trade\] message 177: card 9101\/1 listed/,$p' <<<"$room2" |
    grep '\[testserver\] \[lobby\] message 177: card auctions (7, 0)' >/dev/null ||
    fail "the reward box did not ask for the user's goods (177 {7, 0}) after the listing"
  sed -n '/gift box (191)/,$p' <<<"$room2" | grep '\[testserver\] \[room\] gift box result seen (179)' >/dev/null ||
    fail "the result screen did not acknowledge the gift box's result (179)"
  # The room announced a ticket event (151, kind 9) before the match: the
  # boxes are event boxes, and one box besides the opened one holds 1 to 3
  # tickets (the event's maximum is the low 16 bits of its value).
  grep -q '\[CResultEvaluationReward\] event boxes: 새해 응모권, up to 3 per box, theme 1$' <<<"$room2" ||
    fail "the gift boxes did not take the ticket event (151)"
  grep -Eq '\[CResultEvaluationReward\] box [02]: [123] tickets$' <<<"$room2" ||
    fail "no other gift box held the event's tickets"
  sample_xp=$(sed -n 's/.*<manager team="20" .*experience="\([0-9]*\)".*/\1/p' "$top/data/sample/server/account.xml" | head -n1)
  [ "$manager137" = "$((sample_xp + xp137))" ] ||
    fail "the settlement's manager experience ($manager137) is not the sample manager's $sample_xp + $xp137"
  grep -q '\[CResultPane\] season end: not won' <<<"$room2" || fail "the season end (116) was not read"
  # Not in its after-match mode, the result screen shows its player panel:
  # the user's squad, listed from the room's team.
  sed -n '/^BE: match played/,$p' <<<"$room2" | grep -E '\[PPlayerList\] [1-9][0-9]* of [1-9][0-9]* players listed' >/dev/null ||
    fail "the result screen's player panel listed no player"
  # The day's match count (130, record 10008) reaches the match-count bonus.
  today=$(sed -n 's/.*\[testserver\] \[room\] match count (130): \([0-9]*\) today$/\1/p' <<<"$room2" | tail -n1)
  [ -n "$today" ] || fail "the server sent no match count (130)"
  grep -q "\[PResultBigBallBonus\] $today matches today\$" <<<"$room2" ||
    fail "the match-count bonus does not show the server's count ($today)"
  # The room answer (46) marks the room against the computer online and a
  # direct match (its 49 says it was made in the multi-play lobby), the
  # automatic match's room neither; so the result screen's report carries
  # the online series block.
  grep -q '\[CClientSocket::OnJoinRoomResult\] room 1201, online 0, direct 0, mode 0, kind 0$' "$out" ||
    fail "the automatic match's room answer (46) was not read"
  grep -q '\[CClientSocket::OnJoinRoomResult\] room 1301, online 1, direct 1, mode 0, kind 0$' "$out" ||
    fail "the computer room's answer (46) did not mark it online"
  grep -q '\[testserver\] \[room\] result report (80) of an online match: the series block came' <<<"$room2" ||
    fail "the online match's report (80) had no series block"
  # Back to the lobby: the result screen's action button leaves (54: the
  # opposing lead seat is the computer's); the server answers (44) and
  # seats the user in the room again (54 kind 0, 49, 48, 52); the room's
  # move button leaves it (54, 44) for the multi-play lobby.
  after=$(sed -n '/\[CResultEvaluationField\] shown/,$p' <<<"$room2")
  grep -q '\[testserver\] \[room\] message 54 from the result screen: 44, back to room 1301 (54 kind 0), 49, 48, 52' <<<"$after" ||
    fail "the result screen's leave (54) was not answered with the room"
  sed -n '/message 54 from the result screen/,$p' <<<"$after" | grep '\[testserver\] \[room\] message 54: leave; answer 44' >/dev/null ||
    fail "the room was not left after the result screen"
  back=$(sed -n '/\[CResultEvaluationField\] shown/,/\[InputScript\] quit/p' <<<"$room2" | grep -v testserver)
  grep -q '\[CWaitingRoomPane\] shown' <<<"$back" || fail "the result screen did not return to the room"
  grep -q '\[CWaitingRoomPane\] room 1301, kind 0, set-up 0, host 1001, 1 balls' <<<"$back" || fail "the room's information (49) was not read again"
  grep -q '\[CWaitingRoomPane\] user -1 not ready, team 21 of league 78' <<<"$back" || fail "the computer was not seated again"
  sed -n '/\[CWaitingRoomPane\] left the room/,$p' <<<"$back" | grep '\[CMultiPlayPane\] shown' >/dev/null ||
    fail "the room's leave did not return to the multi-play lobby"
  grep -q 'screen is registered; the switch is not made\|\[CResultPane\] no screen' <<<"$back" && fail "the result screen routed to a screen not built"
  # Back in the multi-play lobby the server reports the level-up reward
  # (171, product 302 x3): the level-up popup shows it and the next level's
  # reward with its product, its button closes it.
  grep -q '\[testserver\] \[lobby\] level-up reward sent (171): product 302 x3' "$out" ||
    fail "the server did not send the level-up reward (171)"
  grep -q '\[CRewardPopUp3\] shown: item 302 x3 at level [0-9]*, level reward [0-9]*, next at [0-9]* ([^n][^)]*)$' "$out" ||
    fail "the level-up reward popup did not show the reward"
  # One reader: a grep -q ending a pipe early would fail it under pipefail.
  awk '/\[CRewardPopUp3\] shown/ { shown = 1 } shown && /\[CRewardPopUp3\] closed/ { closed = 1 } END { exit !closed }' "$out" ||
    fail "the level-up reward popup's button did not close it"
  # ---- The main bar's items: the slot's tooltip, the use of an item in
  # use (89/7 answered), the buy dialog of a right click, the package
  # bought with LP (86, 85) and its popup, the league play menu's
  # simulation label, the panel's team move (its world map logged) and the
  # card transfer item's dialog, cancelled.
  bar=$(sed -n '/\[CTeamMgmtPaneSave\] left for the league play screen/,$p' "$out")
  for line in '[CMainBar] tooltip of item 850100 in slot 0 shown' \
      '[PInvenListItem] box: <font color='"'"'blue'"'"'>체력 회복제</font> 아이템을 사용 합니다.' \
      '[testserver] [mainbar] message 89/7: item 850100 x1 used, 11 left; 89/7, 89/10 and 99 back, the user'"'"'s record with 5000 LP (136)' \
      '[CMainBar] item list (* held): 850100* 440400*' \
      '[CShopItemDlg] item 850100, mode 1' '[CShopItemDlg] cancelled' \
      '[CShopItemDlg] bought product 809 for 3000 LP (86)' \
      '[testserver] [mainbar] message 86: package 809 bought with LP; 85 kind 2 for item 850900' \
      '[PPopupPackage] package 850900 shown' '[PPopupPackage] closed' \
      '[CLeaguePlayPane] league play menu (current)' '[PLeaguePlaymatchList] simulation entry shown' \
      '[testserver] [mainbar] message 49: the own record with a tournament record' \
      '팀 이동을 하면' \
      '[PCardTransfer] shown' '[CLeaguePlayPane] card transfer item: not used'; do
    grep -qF -- "$line" <<<"$bar" || fail "the main bar's items: no line $line"
  done
  # The muffler chosen on the team screen (133), and the bar's requests
  # decoded on their own with Python's struct.
  grep -qF '[testserver] [mainbar] message 133: muffler 390200 chosen' "$out" ||
    fail "the main bar's items: the muffler change (133) did not reach the server"
  /usr/bin/python3 "$top/tools/testserver/walks/check_mainbarbodies.py" main "$out" >"$state/mainbarbodies.txt" 2>&1 ||
    { cat "$state/mainbarbodies.txt"; fail "the main bar's request bodies"; }
  # ---- (end of the main bar's items)
  # ---- Cash purchase through the billing agent (the purchase dialog on
  # the skill popup): the stand-in agent gives the balance and the
  # product's coupons, the walk picks the first coupon and buys for cash;
  # the agent's reply sends the report 86 (order 1), answered by the pool
  # update (89/10) that refills the skill slots, then by 85.
  cash=$(sed -n '/\[PSkillKindPane\] purchase of 460120/,$p' "$out")
  for line in 'run.sh: stand-in billing agent with 5000 cash' \
      '[CShopItemDlg] coupon ***: *** | 천 캐쉬 쿠폰 | MT | 1000 | 20270103000000' \
      '[CShopItemDlg] item 460120, mode 1' '[CShopItemDlg] coupon *** chosen' \
      '[CShopItemDlg] cash purchase of product 319: result 1' \
      '[testserver] [cash] message 86: purchase report of product 319, order 1, answer 85; item 460120 x10 into slot 7 (89/10)' \
      '[PSkill] slots refilled: 460110 0 0 0' \
      '[cashagent] balance request: reply' '[cashagent] coupons request: reply' '[cashagent] purchase request: reply'; do
    grep -qF -- "$line" "$out" || fail "the cash purchase: no line $line"
  done
  grep -qF '[CShopItemDlg] cash purchase of product 319: result 1' <<<"$cash" ||
    fail "the cash purchase did not follow the skill popup's right click"
  # ---- (end of the cash purchase)
  # ---- The lobby chat box: the channel line (41) echoed with the second
  # user's line (34, both shown), then the friend command in the Latin
  # layout with a text as a friend line (37); the server decodes both bodies.
  chat=$(sed -n '/\[PChattingImpl\] sent 41/,$p' "$out")
  grep -qF '[testserver] [chat] message 41: channel line "hello & welcome" echoed (34) with a line of 축구왕' "$out" ||
    fail "the lobby chat's channel line did not reach the server"
  grep -qF '[PChattingImpl] line shown from user 46031' <<<"$chat" || fail "the second user's chat line was not shown"
  [ "$(grep -c '\[PChattingImpl\] line shown from user' <<<"$chat")" -ge 2 ] || fail "the echoed chat line was not shown"
  grep -qF '[testserver] [chat] message 37: friend line "see you in a room"' "$out" || fail "the friend line (37) did not reach the server"
  # ---- (end of the lobby chat box)
  # ---- The instant messenger: the offered conversation joined, a line
  # typed into its window sent and answered, the window closed.
  grep -qF '[testserver] [messenger] message 37: conversation 55001 offered by 축구왕 (29)' "$out" ||
    fail "the messenger's conversation was not offered"
  grep -qF '[testserver] [messenger] message 28: joined 55001: members (30) and a line (31) sent' "$out" ||
    fail "the messenger's window did not join"
  grep -qF '[testserver] [messenger] message 26: line "hello there" in 55001 to 2 members, echoed (31) with an answer' "$out" ||
    fail "the line typed into the messenger's window did not reach the server"
  grep -qF '[CIMManager] conversation 55001 minimised' "$out" || fail "the messenger's window was not minimised"
  grep -qF '[CIMManager] conversation 55001 restored' "$out" || fail "the messenger's window was not restored"
  grep -qF '[testserver] [messenger] message 29: left 55001' "$out" || fail "the messenger's window did not leave"
  # ---- (end of the instant messenger)
  # ---- The floating chat window: the main bar's chat button shows it, then
  # hides it.
  grep -qF '[CChattingDialog] shown' "$out" || fail "the main bar's chat button did not open the chat window"
  grep -qF '[CChattingDialog] hidden' "$out" || fail "the main bar's chat button did not hide the chat window"
  # Its club page first (the notice option on, the user in a club), with
  # the club member's line the server passed on (37).
  grep -qF '[testserver] [chat] message 37: a club line of 김부장 pushed (37)' "$out" || fail "no club line (37) was pushed"
  grep -qF '[CChattingDialog] club tab' "$out" || fail "the chat window did not show its club page"
  grep -qF '[PChattingClub] 1 club lines shown' "$out" || fail "the club page did not show the club's line"
  # ---- (end of the floating chat window)
  # ---- The channel popup: the information pane's button, the list (24,
  # 82), the free tab's second page, the close button.
  for line in '[testserver] [channel] message 24: channel list of 13 channels sent (82)' '[PChannel] 13 channels listed' \
      '[PChannel] page 2 of 2' '[PChannel] closed'; do
    grep -qF "$line" "$out" || fail "the channel popup walk missed: $line"
  done
  # Stamp card screen: the guide's cue brings 334 sub-code 1 and 2; the
  # card opens, stamps today's day (day 6, the seventh stamp; day 7 on a
  # run past midnight), the reward popup names its item and closes by its
  # button, the card is hidden for today, and the next 334 opens nothing.
  day=$(sed -n 's/.*\[testserver\] \[reward\] stamp card: day \([67]\) stamped.*/\1/p' "$out" | head -n1)
  [ -n "$day" ] || fail "the server did not stamp the card (334/1)"
  stamp=$(sed -n '/\[PDailyStamp\] shown/,$p' "$out")
  grep -q "\[PDailyStamp\] stamped day $day\$" <<<"$stamp" || fail "the stamp card did not stamp day $day"
  grep -q '\[CRewardPopup2\] shown: item 302 x3' <<<"$stamp" || fail "the stamp reward popup did not show the reward"
  grep -q '\[CRewardPopup2\] closed' <<<"$stamp" || fail "the stamp reward popup's button did not close it"
  grep -q '\[PDailyStamp\] hidden for today' <<<"$stamp" || fail "the stamp card was not hidden for today"
  awk '/\[PDailyStamp\] hidden for today/ { h = 1 } h && /\[OnDailyStamp\] hidden for today/ { i = 1 } END { exit !i }' \
    <<<"$stamp" || fail "a 334 after hiding was not ignored"
  [ "$(grep -c '\[PDailyStamp\] shown' <<<"$stamp")" = 1 ] || fail "the stamp card opened again after hiding"
  # LP lottery: 108 with 100,000 LP; the wheel ends on it and closes.
  grep -q '\[CLpLotteryDialog\] ended on 100,000 LP' "$out" || fail "the LP lottery did not end on the prize won"
  grep -q '\[CLpLotteryDialog\] closed' "$out" || fail "the LP lottery's button did not close it"
  # Uniform bonus roulette: 100 with 1,200 LP; the spin ends on it and the
  # server hears of it (44).
  grep -q '\[CMagicUniformBonusDialog\] result: 1,200 LP' "$out" || fail "the bonus roulette did not end on the bonus"
  grep -q '\[testserver\] \[reward\] message 44: bonus shown' "$out" || fail "the bonus result was not reported (44)"
  grep -q '\[PTSInfo\] 333: granted 10, 10 min 0 s, 1 received today, 1 queued' "$out" ||
    fail "the PC-room grant (333) was not counted by the PC-room pane"
  grep -q '\[CMagicUniformBonusDialog\] closed' "$out" || fail "the bonus roulette's button did not close it"
  # World Cup lobby: 164 and 165 answered, the pushed popups closed, the
  # broadcast views walked, the rewards dialog opened and closed, and the
  # invitation refused (172 {0, inviter}, decoded with Python's struct).
  grep -q '\[testserver\] \[worldcup\] 164: the sample tournament (200)' "$out" || fail "164 was not answered"
  grep -q '\[testserver\] \[worldcup\] 165: the ranking of 12 users (202)' "$out" || fail "165 was not answered"
  wc=$(sed -n '/\[CWorldCupLobbyPane\] requests sent/,$p' "$out")
  for line in '\[CWorldCupLobbyPane\] ranking read (202): 12 users' '\[CWorldCupVictoryDlg\] closed' \
      '\[CWorldCupLvUpRewardDlg\] closed' '\[PWorldCupBroadCastSchedule\] day 7/2: 2 matches' \
      '\[PWorldCupBroadCastGroupInfo\] group 1: 7 matches' '\[PWorldCupTournamentInfo\] scrolled to 2' \
      '\[CWorldCupRewardsDlg\] closed' '\[CWorldCupPVPInviteDlg\] kind 1 ended with 9' \
      '\[CWorldCupLobbyPane\] left for the multi-play lobby'; do
    grep -q "$line" <<<"$wc" || fail "the World Cup walk missed: $line"
  done
  # World Cup PVP lobby: 168 on entry, the top-rank dialog's search, the
  # team selection's filter and cancel.
  grep -q '\[testserver\] \[worldcup\] 168 (the PVP lobby)' "$out" || fail "the PVP lobby did not send 168"
  pvp=$(sed -n '/\[CWorldCupPVPLobbyPane\] entered (168)/,$p' "$out")
  for line in '\[CWorldCupTopRankDlg\] search of nothing: 12 shown' '\[CWorldCupTopRankDlg\] closed' \
      '\[CWorldCupPVPTeamSelDlg\] filter 1: 68 teams' '\[CWorldCupPVPNormalTeamSelDlg\] ended with 0' \
      '\[CWorldCupPVPLobbyPane\] left for the World Cup lobby'; do
    grep -q "$line" <<<"$pvp" || fail "the World Cup PVP walk missed: $line"
  done
  /usr/bin/python3 "$top/tools/testserver/walks/check_worldcupbodies.py" "$out" >"$state/worldcupbodies.txt" 2>&1 ||
    { cat "$state/worldcupbodies.txt"; fail "the World Cup request bodies"; }
  # The World Cup single-player season: the team selection's confirm
  # through the star-point notice (125), the draw's start (166, answered by
  # 204 and 203), the lobby's 83 and 168 and its refused start (84); the
  # server's log of them decoded with Python's struct.
  pve=$(sed -n '/\[CWorldCupPvETeamSelectPane\] shown/,$p' "$out")
  for line in '\[CWorldCupPvETeamSelectPane\] team 1111459 selected: 14 players' \
      '\[CWorldCupPVPInviteDlg\] kind 13 ended with 11' '\[testserver\] \[worldcup-pve\] season started: team 1111459' \
      '\[PWorldCupPvELobbyMain\] tab 1: panel 4' '\[CWorldCupPvELobbyPane\] 78 taken' \
      '\[CWorldCupPvELobbyPane\] left for the World Cup lobby'; do
    grep -q "$line" <<<"$pve" || fail "the World Cup single-player walk missed: $line"
  done
  # The notice confirmed with its box at the team selection keeps the day
  # (the server's clock, whatever road set it last): the lobby's start
  # does not ask again.
  grep -q '\[CWorldCupPvELobbyPane\] start: free 0, 16 star points, notice of 12/17, today 12/17' <<<"$pve" ||
    fail "the single-player start's notice check: $(grep -F '[CWorldCupPvELobbyPane] start:' <<<"$pve")"
  [ "$(sed -n '/\[CWorldCupPvETeamSelectPane\] shown/,/\[CWorldCupPvELobbyPane\] left/p' <<<"$pve" |
      grep -c '\[CWorldCupPVPInviteDlg\] kind 13 shown')" = 1 ] || fail "the star-point notice was asked twice"
  /usr/bin/python3 "$top/tools/testserver/walks/check_worldcuppvebodies.py" "$out" 1111459 >"$state/worldcuppvebodies.txt" 2>&1 ||
    { cat "$state/worldcuppvebodies.txt"; fail "the World Cup single-player season's request bodies"; }
  # The gift box: its opening's requests, the term gift alarm (89/24
  # reported to the server), the second unit, the note, the receive and the
  # arrival.
  grep -q '\[testserver\] \[gift\] message 139: gift box of user 1001' "$out" || fail "the gift box did not send 139"
  grep -q '\[testserver\] \[gift\] message 136: unit 0 (89/3) and the total 14 (90)' "$out" ||
    fail "the gift box's list (136) was not answered"
  grep -q '\[testserver\] \[gift\] message 89/24: 1 expired gifts: 52003' "$out" ||
    fail "the term gift alarm did not report the expired gift"
  grep -q '\[testserver\] \[gift\] message 138: unit 1 (89/18)' "$out" || fail "paging did not ask for unit 1"
  grep -q '\[CGiftMsgPopup\] closed' "$out" || fail "the gift's note popup did not close"
  grep -q '\[testserver\] \[gift\] message 89/2: gift 52008 key 0, result 1' "$out" || fail "the gift was not received"
  grep -q '\[CItemInfoDialog\] shown: product 52010 x1' "$out" || fail "the arrival popup did not open"
  grep -q '\[CGiftDialog\] closed' "$out" || fail "the gift box's close button did not close it"
  # The World Tour lobby: the entry (218), the season (219), the group
  # ranking (220), the starts (227), the season reward seen (228) and the
  # pre-season match (230), the popups on the way, and 228 and 230 decoded
  # with Python's struct.
  for line in '\[worldtour\] message 218: status (118) and entry (266 {0, 0}) sent' \
      '\[worldtour\] message 219: season 5 sent (267)' '\[worldtour\] message 220: group ranking sent (269)' \
      '\[worldtour\] message 227: start 1 answered (278 {0})' \
      '\[worldtour\] the status in the pre-season pushed (118, state 3)' \
      '\[worldtour\] message 228: reward of season 4 seen' '\[worldtour\] message 230: sub-code 7' \
      '\[PWorldTourSeasonRewardPopup\] closed' '\[PWorldTourTopRankerPopup\] closed' \
      '\[PWorldTourUpgradePopup\] closed' '\[PWorldTourGradebonusPopup\] closed' '\[CWorldTourBlessPopup\] closed' \
      '\[PWorldTourPreSeasonRewardPopup\] closed' '\[PWorldTourPreSeasonEventMatchWinPopup\] closed'; do
    grep -q "$line" "$out" || fail "the World Tour walk missed: $line"
  done
  /usr/bin/python3 "$top/tools/testserver/walks/check_worldtourbodies.py" "$out" >"$state/worldtourbodies.txt" 2>&1 ||
    { cat "$state/worldtourbodies.txt"; fail "the World Tour request bodies"; }
  # The deck system screen: a release and an activation (294, the list
  # 345 back), a swap of two starters (68, 64), a recharge from the row menu (295, 345 and the notice 349),
  # a recycle of four (291, 346), the mystery deck popup of 344 and a
  # composition of two (292, 348 and 347); the bodies decoded with
  # Python's struct.
  for line in '\[PDeckMain\] 15 decks, 1 active' '\[PDeckMain\] deck 63001: state 1 asked (294)' \
      '\[PDeckMain\] 15 decks, 2 active' '\[PDeckListItem\] deck 63008: recharge asked (295)' \
      '\[PDeckPlayerList\] swap of 1030 and 1031 asked (68)' '\[PDeckMain\] swap confirmed (64)' \
      '\[PDeckLobby\] notice (349)' '\[PDeckRecycle\] deck 63090 made, grade 12' \
      '\[testserver\] \[deck\] mystery deck 63091 opened (344)' '\[POpenMysteryDeck\] closed' \
      '\[PDeckComposer\] compose of decks 63090 and 63006 asked (292)' '\[PDeckComposer\] deck 63092 in slot 0'; do
    grep -q "$line" "$out" || fail "the deck system walk missed: $line"
  done
  /usr/bin/python3 "$top/tools/testserver/walks/check_deckbodies.py" "$out" >"$state/deckbodies.txt" 2>&1 ||
    { cat "$state/deckbodies.txt"; fail "the deck system's request bodies"; }
  # The room's requests decoded on their own with Python's struct.
  /usr/bin/python3 "$top/tools/testserver/walks/check_roombodies.py" "$out" >"$state/roombodies.txt" 2>&1 ||
    { cat "$state/roombodies.txt"; fail "the room's request bodies"; }
  # Nothing the walk reads names a team or player the sample data lacks,
  # the World Cup single-player season's stretch (its team selection lists
  # the national teams of every zone) among it.
  grep -q '\[CWorldCupPvETeamSelectPane\] shown' "$out" || fail "the walk did not reach the World Cup single-player season"
  sed -n '/\[OnLoginReply\] result 0/,$p' "$out" |
    grep -E "Can't find team|can't find team|does not belong to any league|can't find schedule by team|no own team record|can't find pva of com player|no OBCountry|[Cc]an't find player" &&
    fail "a team or player is missing"
  grep -q '\[InputScript\] quit' "$out" || fail "the script did not end the run"
  grep -q 'run.sh: OB2Client ended with code 0' "$out" || fail "client code"
  # The login arguments are not written anywhere: not the account's token,
  # its authentication field or argument 2.
  for secret in c2FtcGxlLXRva2Vu sample-auth-ticket portal-session-7; do
    grep -q -- "$secret" "$out" && fail "a login secret was logged"
  done
  walk_session_ended
  # The match's hash stream is the seed's alone (mainjob_seeds.sh) and the
  # walk under a display is looked at (mainjob_screens.sh): tests of their
  # own, which run beside this one.
  grep -q '^BE: match hash stream: ' "$out" || fail "the match logged no hash stream"
  echo "PASS"
  exit 0
fi
grep -q '\[CreatePaneManager\] sample screen shown' "$out" || fail "no sample screen"
grep -q '\[CSampleScreen\] 15 buttons, a list of 25 items on 3 pages, progress 65 of 100, 5 half stars' "$out" ||
  fail "the sample screen's controls"
# The combo box and the player search over every player of the sample
# world's player table (508 rows: league 2000's two clubs added 28).
grep -q '\[CSampleScreen\] a combo of 5 items showing "All positions", a player search over 508 names' "$out" ||
  fail "the sample screen's combo box and player search"
grep -q '\[CSampleScreen\] a user link to "parkcoach"' "$out" || fail "the sample screen's user link"
# The full screen's first show asks the server for its records.
grep -q '\[testserver\] message 112 (4 bytes)' "$out" || fail "no message 112 from the full screen"
grep -q '\[testserver\] message 215 (0 bytes)' "$out" || fail "no message 215 from the full screen"
grep -q '\[testserver\] script sent' "$out" || fail "the server's script was not sent"
grep -q '\[CAnnouncementBar\] notice "오르바온라인 테스트 서버에 오신 것을 환영합니다." (3 passes, pause 0 ms)' "$out" ||
  fail "the notice did not reach the announcement bar"
grep -q '\[MessageBox\] : 친구가 등록되었습니다. -> OK' "$out" || fail "no friend-result box"
# The same friend result reached the lobby's presence handler, which asks
# for the friend's information (20) and state (49).
grep -q '\[testserver\] message 20 (8 bytes)' "$out" || fail "no message 20 after the friend result"
grep -q '\[testserver\] message 49 (12 bytes)' "$out" || fail "no message 49 after the friend result"
grep -q '\[MessageBox\] : 방이 없습니다. -> OK' "$out" || fail "no room-error box"
grep -q '\[MessageBox\] : 테스트 서버의 순서가 끝났습니다. -> OK' "$out" || fail "no closing room-error box"
grep -q '\[MessageBox\] : 서버와의 접속이 끊어져 클라이언트를 종료합니다. -> OK' "$out" ||
  fail "the client did not end with the lost-connection text"
grep -q 'run.sh: OB2Client ended with code 0' "$out" || fail "client code"
grep -q 'Options created' "$out" || fail "no options"
# The options are filed at shutdown in the user's configuration folder.
grep -q '^Menu=7' "$state/ob2/DAK2.ini" 2>/dev/null || fail "no options file"
walk_session_ended
echo "PASS"
exit
}
