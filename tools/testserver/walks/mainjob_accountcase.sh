#!/usr/bin/env bash
# The league and lobby walks that each run on a copy of the sample account
# changed for their case, as run.sh runs them, headless, in a session of
# their own: the input script data/sample/input/<case>.txt, the account's
# copy and the lines the run must show are the case's (below). The run
# must end by itself with code 0 and no process of the session may be left
# behind.
#   mainjob_accountcase.sh <repository> <build folder> <case>
# Cases:
#   season    the league has played its last day (round 2 of the sample
#             league's two) with the cup beside it: the season-end dialog
#             (105/121), the next season with the cup (109/120) and its
#             start dialog, the cup's group record, the dialog's tabs;
#             looked at under a display;
#   cup       a cup day beside the season (league day 2 of two, the cup's
#             last 16 after its group stage): the schedule block shows the
#             cup's bracket view with the next cup match, its tab switches
#             to the season schedule, whose group-stage and last-16 rows
#             open the cup's group record and bracket, and back; looked
#             at under a display;
#   afc       the automatic match seats the user in a room of the champions
#             league's game type (2): leaving it leads to that lobby, where
#             a season played before (club 111674, out in the last 16) lets
#             the notice list's new-season row start another (162, 194):
#             the group selection (group B's first club) and the training
#             selection (ten clubs) send the set-up (160, decoded with
#             Python's struct), which the server takes (192) and plays on
#             to the semi-final: the schedule popup's group standings (a
#             tab switched), last 16 and bracket, the semi-final's start
#             from its row (84, decoded, refused); the team management's
#             refused item and its move button (68/4) back to the lobby;
#             the walk runs once more under a display;
#   maketeam  30 team points (the English league's dearest side costs 26)
#             and the exchange's two cards in the catalogue: over the world
#             map the make-team screen's first team is chosen and
#             confirmed, and the player exchange opens in team-move mode:
#             its buy buttons open the shop's purchase dialog for the
#             extension and the position release cards, a swap of the two
#             goalkeepers, and the confirmation sends the team change (70),
#             which the server answers (103): the league play screen;
#   newteam   the first manager without a side (no licensed team, league
#             team 0) and 30 team points: team selection leads to the
#             world map with the new-team bar, the recommended-teams
#             dialog comes once after the lobby entry's handler and is
#             cancelled; over the map England's first team is chosen and
#             the bar's last button sends the make-team request (103),
#             answered by 119: the side taken, the league play screen;
#   superleague  the new side's account (no licensed team, league team 0,
#             30 team points) with feature 34 on for client and server
#             (OB2_FEATURES_ON=34) and the super league 900001 in a pack of
#             the walk's own (data/sample/superleague: the league, its
#             country 188 and its clubs 10 and 11, added to the sample's
#             tables): the world map's Asia list offers country 188, the
#             make-team screen's first club of the super league (11) leads to
#             the invitation screen, 19 clubs drawn; one removed, the
#             action refused (19-club box), the club invited again from the
#             selector, and the make-team request carries the 19 (103,
#             answered by 119); looked at under a display;
#   cardtypes three cards of players of the card types 2 (W), 10 and 11
#             (season), which the static data gets in a pack of the walk's
#             own (the shared player table stays as the other walks count
#             it), on the card list's opening page: the card screen's rows
#             of those players, looked at under a display;
#   specialmatch  the legends' team's offer in the league (FreeData 10007
#             = 1): the league play screen's entry shows the special match
#             popup, whose decline asks and answers 85 {111205, 0}, which
#             the server takes off the league; looked at under a display;
#   shout     the shout item held (10040100, product 71001) and three items
#             whose time ran out (102 on the first league play entry): the
#             repurchase popup lists and is dismissed, the shout dialog's
#             line goes out (143) and is answered (106);
#   specialevent  the event ticket (999010) and the super tournament's
#             ticket (999000) held, the running events 10 and 17 named
#             (151) and a special-event result (351/2 kind 1) waiting: the
#             multi-play lobby's banner opens the special-event main screen
#             with the reward popup over it, the team selection's start
#             popup sends 298/1, the offer found (46) is accepted into the
#             special room (299), left with its forfeit (80, 54, 44); the
#             request bodies are decoded with Python's struct, and the walk
#             runs once more under a display (mainjob_screens.sh);
#   clubopen  a manager at level 50 (62,720 experience) with 200,000 LP on
#             the server's club lobby road: he leaves his club (255) on my
#             club's member tab (only a member reaches the club screen),
#             then the all-club page's opening wizard through its four
#             steps, the name checked (236, 288), the opening (235) answered
#             with the new club (287, 311); the request bodies are decoded
#             with Python's struct, and the walk runs once more under a
#             display (mainjob_screens.sh);
#   leagueday the league's last day (round 1 of the sample league's two,
#             the first day won 6:0 at home) played from a room against
#             the computer: the server plays the day with the match (the
#             user away) and the result screen's own team (116) holds the
#             season over with the user's side first; the league victory
#             popup fades in with the season's record and titles, and its
#             close button fades it out; looked at under a display;
#   homeaway  the sample account as it stands, the room made against the
#             computer a home-and-away room (OB2_SERVER_HOME_AWAY_ROOM=1:
#             46 of kind 5): its match is the tie's second leg at home,
#             after the first lost 0:1 away; the result report (80) brings
#             the tie's record (80), and the result screen's first tab is
#             the home-and-away page, both legs and the winner as the
#             server decided them; headless only;
#   worldtourrematch  the sample account as it stands, the room made
#             against the computer a World Tour room
#             (OB2_SERVER_WORLD_TOUR_ROOM=1: 49's world-tour byte 1): the
#             match is lost, and the result screen's evaluation field shows
#             the rematch button, whose click asks for a rematch (217); the
#             server's refusal (214 {0} with its text) is shown and the
#             button hidden; headless only. A room match of game type 0
#             leaves the record's seed 0, which the engine replaces with
#             the clock's (one run 0:1, the next 0:0, and a draw hides the
#             button): the walk fixes the seed (OB2_MATCH_SEED=12, the
#             computer's 1:0) and checks that the report names it;
#   clubtourjoin  the league tour tab's quick join of "전체 경기" enters the
#             first open, waiting, not full tour room without a password
#             (53 with its number), which the room road seats with its
#             ready host for the tour's game type (5); both ready, team
#             management, whose start the server calls off (no peer);
#   clubtour  a club league tour match on the server's club lobby road: the
#             league tour tab's create button makes a tour room (52 of kind
#             6), which the room road seats against the computer with the
#             tour's game type (5); the match is played and its result
#             report (80) brings the club's tour record after it (325: 350
#             points, league 16 conquered), which marks the result screen's
#             open tour panel: it shows the next league's progress without
#             the conquest animation, and the club model sends the conquest
#             seen (273) and opens the first conquest notice; the bodies are
#             decoded with Python's struct, and the walk runs once more
#             under a display;
#   clubtourconquest  the same match, the tour record come as the match
#             starts (OB2_SERVER_CLUB_TOUR_RECORD_AT_START=1): the result
#             screen's tour panel opens on the conquest not yet seen and
#             plays its animation; four seconds on it shows the next
#             league's progress, and the club model sends the conquest seen
#             (273) and opens the first conquest notice; headless only;
#   esports   a tournament channel (kind 5, e-Sports grade 3): the
#             multi-play menu's first entry and the room list's e-Sports
#             button each open the e-Sports match dialog, whose start's
#             search (78 of kind 13) the server answers; the bodies are
#             decoded with Python's struct; looked at under a display;
#   worldtourentry  a channel of kind 0 with e-Sports grade 3: the room
#             list's e-Sports button opens the dialog in its world-tour
#             look, whose start searches (78 of kind 8); looked at under a
#             display;
#   worldtourfriend  the same channel, the friend 정감독 online in the
#             lobby of channel 1 (the login's asks for him answered with
#             20 and 41): the dialog's combo lists him under its friend
#             entry, he is chosen, and the start searches with a friend
#             (78 of kind 8, set-up 5, room kind 8); looked at under a
#             display;
#   roominvitefriend  the friend 정감독 online as for worldtourfriend: the
#             co-op room's invitation popup lists him on its friends tab
#             with his location (한감독, offline, not), his row is picked
#             and the send invites him (33 with his serials, his name and
#             the co-op room's kind 7); looked at under a display;
#   boxes     the sample account as it stands (two green boxes 10080300
#             and two of their keys 81010 held) with switch 16 on for
#             client and server (OB2_FEATURES_ON=16), so that the login
#             carries the box table: in the item shop the bar's box opens
#             the box dialog (the held key, then the key for sale), the
#             held key opens the open dialog, whose button opens a box
#             (127, answered by 181 and the two entries' 89/10) and shows
#             the reward after the animation; the continue button opens
#             the second, after which nothing is left: the box dialog's
#             mode 1 and both keys for sale, and the button sends nothing;
#             then the lobby's gift box opens and closes; looked at under
#             a display;
#   accessorytags  the premium membership item (20010000) held (its product
#             off sale, so that the item pools know it) and the
#             injury cure (610200, a recovery item) sold as a wrist band
#             (kind 2) as well: in the team formation's equipment popup
#             the wrist band kind pane's cure product reads the tag
#             "프리미엄 멤버쉽" in its information, another product its
#             price; looked at under a display;
#   pcroom    the sample account as it stands, named a PC room's user by
#             the server (OB2_SERVER_PCROOM_GRADE=1: the lobby's welcome
#             brings 156 with grade 1 and 333 with 115 minutes today) in
#             the sample nation, whose PC-room mode is 1: the lobby's
#             play-time pane shows the countdown to the table's 190-minute
#             interval (01:15) and three benefits received; its button
#             opens the detail dialog, whose 60-minute interval reads as
#             received with its rows; looked at under a display;
#   accessorytagspc  the accessorytags copy in a PC room
#             (OB2_SERVER_PCROOM_GRADE=1): the cure, which nation 0 allows
#             PC rooms five of, reads "전용PC방용" as a product (the PC
#             room comes before the membership), the other product still
#             its price; looked at under a display;
#   termitem  the term uniform card (52100, a uniform-card term item) in use
#             with two days left on the server's clock (2026-12-17 12:00,
#             the card running to 2026-12-19): the item shop's item list,
#             the first full one after the log-in, opens the term item
#             alarm over the shop with that card's row, whose button closes
#             it; looked at under a display.
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
case=$3
out=$(mktemp "${TMPDIR:-/tmp}/ob2$case.XXXXXX")
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2$case-state.XXXXXX")
segment=/dev/shm/ob2-objects-$(id -u)-mainjob-$case-$$
prog=
trap 'rm -rf "$out" "$state" "$segment" "$prog"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$out"; exit 1; }
expect() { grep -qF -- "$1" "$out" || fail "no line: $1"; }
. "$top/tools/testserver/walks/walklib.sh"

league='^\(    <league team="20" \)'
# The server's roads a case turns on beside the account's copy.
roads=()
case $case in
  season)
    edits=(-e "s|$league|\\1round=\"2\" cupKind=\"1\" |")
    wants=('<league team="20" round="2" cupKind="1" ') ;;
  cup)
    edits=(-e "s|$league|\\1round=\"1\" cupKind=\"1\" cupRounds=\"2\" cupDay=\"2\" cupOpponent=\"1001364\" |")
    wants=('<league team="20" round="1" cupKind="1" cupRounds="2" cupDay="2" cupOpponent="1001364" ') ;;
  afc)
    # A season played before with club 111674 of group B, out in the last
    # 16 (stage 1, day 0, no match ahead), and free data 196 lets a new
    # season start.
    # Player 1030 tired (14): the club's team management recovers him.
    edits=(-e "s|$league|\\1roomGameType=\"2\" afcClub=\"111674\" afcSeason=\"1 1 0\" |"
           -e 's|^\(    <leaguefreedata key="56" a="0"/>\)$|\1\n    <leaguefreedata key="196" a="1"/>|'
           -e 's|<player id="1030" contract="8"/>|<player id="1030" contract="8" fatigue="14"/>|')
    wants=('<league team="20" roomGameType="2" afcClub="111674" afcSeason="1 1 0" ' '<leaguefreedata key="196" a="1"/>'
           '<player id="1030" contract="8" fatigue="14"/>') ;;
  afcroom)
    # The automatic match's room is of the champions league's game type.
    edits=(-e "s|$league|\\1roomGameType=\"2\" |")
    wants=('<league team="20" roomGameType="2" ') ;;
  wcpveroom)
    # The automatic match's room is of the World Cup season's game type.
    edits=(-e "s|$league|\\1roomGameType=\"3\" |")
    wants=('<league team="20" roomGameType="3" ') ;;
  maketeam)
    edits=(-e "s|$league|\\1teamPoints=\"30\" |"
           -e 's|^\(  <package id="809" products="801 802"/>\)$|\1\n  <product id="67001" code="260100" billing="BR260100" currency="L" price="3000" quantity="1" unit="장" place="L" name="선수 교체 확장 카드" summary="팀 이동 때 한 명을 더 교체합니다."/>\n  <product id="67002" code="190200" billing="BR190200" currency="L" price="3000" quantity="1" unit="장" place="L" name="포지션 제한 해제 카드" summary="다른 라인의 선수와도 교체합니다."/>|')
    wants=('<league team="20" teamPoints="30" ' 'id="67001" code="260100"' 'id="67002" code="190200"') ;;
  newteam)
    edits=(-e "s|$league|    <league team=\"0\" teamPoints=\"30\" |" -e 's|^\(  <manager team="20" name="박감독" \)licensedTeam="20"|\1licensedTeam="0"|')
    wants=('<league team="0" teamPoints="30" ' '<manager team="20" name="박감독" licensedTeam="0"') ;;
  superleague)
    edits=(-e "s|$league|    <league team=\"0\" teamPoints=\"30\" |" -e 's|^\(  <manager team="20" name="박감독" \)licensedTeam="20"|\1licensedTeam="0"|')
    wants=('<league team="0" teamPoints="30" ' '<manager team="20" name="박감독" licensedTeam="0"')
    roads=(OB2_FEATURES_ON=34) ;;
  cardtypes)
    typed='  <card id="49001" player="49001" grade="2" games="20" price="9000" rate="50"/>\n  <card id="49002" player="49002" grade="5" games="30" price="24000" rate="50"/>\n  <card id="49003" player="49003" grade="8" games="40" price="36000" rate="50"/>'
    edits=(-e "s|^\(  <card id=\"9013\" player=\"1013\" grade=\"2\" games=\"46\" price=\"52000\" rate=\"50\" highlighted=\"1\"/>\)\$|\1\n$typed|")
    wants=('<card id="49001" player="49001"' '<card id="49003" player="49003"') ;;
  specialmatch)
    edits=(-e 's|^\(    <leaguefreedata key="56" a="0"/>\)$|\1\n    <leaguefreedata key="10007" a="1"/>|')
    wants=('<leaguefreedata key="10007" a="1"/>') ;;
  shout)
    edits=(-e 's|^\(  <inuse slot="4" code="390200" count="1"/>\)$|\1\n  <inuse slot="5" code="10040100" count="1"/>|'
           -e 's|^\(  <lobbyentry \)|\1expiredItems="10010100 10020100 10030100" |'
           -e 's|^\(  <package id="809" products="801 802"/>\)$|\1\n  <product id="71001" code="10040100" billing="BR10040100" currency="L" price="1000" quantity="1" unit="개" place="L" name="확성기" summary="모든 감독에게 한 줄을 외칩니다."/>|')
    wants=('code="10040100" count="1"' 'id="71001" code="10040100"' '<lobbyentry expiredItems="10010100 10020100 10030100" ') ;;
  specialevent)
    edits=(-e 's|^\(  <inuse slot="4" code="390200" count="1"/>\)$|\1\n  <inuse slot="5" code="999000" count="1"/>\n  <inuse slot="6" code="999010" count="1"/>|'
           -e 's|^\(  <lobbyentry \)|\1events="10 17" eventResult="1" |'
           -e 's|^\(  <package id="809" products="801 802"/>\)$|\1\n  <product id="57001" code="999000" billing="BR999000" currency="L" price="10000" quantity="1" unit="개" place="L" name="슈퍼 토너먼트 티켓" summary="슈퍼 토너먼트에 한 번 입장합니다."/>\n  <product id="57002" code="999010" billing="BR999010" currency="L" price="10000" quantity="1" unit="개" place="L" name="스페셜 이벤트 응모권" summary="스페셜 이벤트에 한 번 응모합니다."/>|')
    wants=('code="999000" count="1"' 'code="999010" count="1"' 'id="57002" code="999010"' '<lobbyentry events="10 17" eventResult="1" ') ;;
  clubopen)
    edits=(-e 's|^\(  <manager team="20" name="박감독" licensedTeam="20" league="78" experience="\)1200"|\162720"|'
           -e 's|^\(  <squadcare lp="\)50000">|\1200000">|')
    wants=('name="박감독" licensedTeam="20" league="78" experience="62720"' '<squadcare lp="200000">')
    roads=(OB2_SERVER_CLUB_LOBBY=1) ;;
  clubtour|clubtourconquest)
    # The member was told of the club's conquest level 0 (league free data
    # 10019): a conquest is told once, whatever refreshes the result panel.
    edits=(-e 's|^\(    <leaguefreedata key="56" a="0"/>\)$|\1\n    <leaguefreedata key="10019" a="0"/>|')
    wants=('<leaguefreedata key="10019" a="0"/>')
    roads=(OB2_SERVER_CLUB_LOBBY=1)
    [ "$case" = clubtourconquest ] && roads+=(OB2_SERVER_CLUB_TOUR_RECORD_AT_START=1) ;;
  leagueday)
    edits=(-e "s|$league|\\1round=\"1\" leagueDay=\"away\" |"
           -e 's|^\(    <leaguefreedata key="56" a="0"/>\)$|\1\n    <leagueplayed day="0" match="0" goals="6 0"/>|')
    wants=('<league team="20" round="1" leagueDay="away" ' '<leagueplayed day="0" match="0" goals="6 0"/>') ;;
  homeaway)
    edits=(-e '')
    wants=()
    roads=(OB2_SERVER_HOME_AWAY_ROOM=1) ;;
  worldtourrematch)
    edits=(-e '')
    wants=()
    roads=(OB2_SERVER_WORLD_TOUR_ROOM=1 OB2_MATCH_SEED=12) ;;
  clubtourjoin)
    edits=(-e '')
    wants=()
    roads=(OB2_SERVER_CLUB_LOBBY=1) ;;
  esports)
    edits=(-e '')
    wants=()
    roads=(OB2_SERVER_TOURNAMENT_CHANNEL=5:3) ;;
  worldtourentry)
    edits=(-e '')
    wants=()
    roads=(OB2_SERVER_TOURNAMENT_CHANNEL=0:3) ;;
  worldtourfriend)
    edits=(-e 's|^\(  <friend serial="46042" user="46142" name="정감독" \)|\1location="1채널 로비" |')
    wants=('<friend serial="46042" user="46142" name="정감독" location="1채널 로비" ')
    roads=(OB2_SERVER_TOURNAMENT_CHANNEL=0:3) ;;
  roominvitefriend)
    edits=(-e 's|^\(  <friend serial="46042" user="46142" name="정감독" \)|\1location="1채널 로비" |')
    wants=('<friend serial="46042" user="46142" name="정감독" location="1채널 로비" ') ;;
  boxes)
    edits=(-e '')
    wants=('<box code="10080300" keys="81010 81020 81030"/>' '<inuse slot="5" code="10080300" count="2"/>'
           '<inuse slot="6" code="81010" count="2"/>')
    roads=(OB2_FEATURES_ON=16) ;;
  accessorytags|accessorytagspc)
    [ "$case" = accessorytagspc ] && roads=(OB2_SERVER_PCROOM_GRADE=1)
    edits=(-e 's|^\(  <inuse slot="6" code="81010" count="2"/>\)$|\1\n  <inuse slot="7" code="20010000" count="1"/>\n  <product id="20010001" code="20010000" sale="X" currency="L" price="0" quantity="1" unit="개" name="프리미엄 멤버쉽" icon="20010000"/>|'
           -e 's|^\(  <product id="48006" code="394800" .*\)$|\1\n  <product id="61021" code="610200" currency="L" price="300" quantity="1" unit="개" kind="2" name="부상 치료제" summary="다친 선수를 바로 치료합니다." icon="acc_340600"/>\n  <accessory code="610200" words="152 0 2"/>|')
    wants=('<inuse slot="7" code="20010000" count="1"/>' '<product id="61021" code="610200" ' '<accessory code="610200" words="152 0 2"/>')
    ;;
  termitem)
    edits=(-e 's|^\(  <inuse slot="6" code="81010" count="2"/>\)$|\1\n  <inuse slot="7" code="52100" count="1" expiry="2026 12 19 0 0 0"/>|')
    wants=('<inuse slot="7" code="52100" count="1" expiry="2026 12 19 0 0 0"/>') ;;
  pcroom)
    edits=(-e '')
    wants=()
    roads=(OB2_SERVER_PCROOM_GRADE=1) ;;
  *) fail "no such case: $case" ;;
esac
prog=$(walk_program_folder "$build") || fail "no program folder"
sed "${edits[@]}" "$top/data/sample/server/account.xml" >"$state/account.xml"
# The card types' players: a W player (2) and two season players (10, 11),
# made from player 1002's record, in a pack of the walk's own (the sample's
# sources linked, the player and squad tables written anew) in place of
# the build's.
if [ "$case" = cardtypes ]; then
  cp -al "$build/sample-src" "$state/src" && rm "$state/src/db/player.db" "$state/src/db/teamplayer.db" ||
    fail "no sample sources"
  { cat "$top/data/sample/db/player.db"
    for record in '49001|Victor|Wallace|2' '49002|Samuel|Spring|10' '49003|Oscar|Autumn|11'; do
      sed -n "s/^1002|Jack|Hughes|0|0|/$record|0|/p" "$top/data/sample/db/player.db"
    done
  } >"$state/src/db/player.db"
  [ "$(grep -c '^490' "$state/src/db/player.db")" = 3 ] || fail "the card types' players were not written (player.db changed)"
  # On team 10's list (numbers 41 to 43): a player of no team has no
  # jersey name.
  printf '10|49001|41|3\r\n10|49002|42|3\r\n10|49003|43|3\r\n' | cat "$top/data/sample/db/teamplayer.db" - >"$state/src/db/teamplayer.db"
  rm -rf "$prog/DAK" &&
    "$build/tools/packbuild/packbuild" "$state/src" "$build/sample-sounds/files" "$prog/DAK" >"$state/pack.log" 2>&1 ||
    { cat "$state/pack.log"; fail "the walk's pack was not built"; }
  export OB2_WALK_DAK="$prog/DAK"
fi
# The super league: its rows (data/sample/superleague/db, each file's
# rows after its mark) added to the sample's tables of the same name, in a
# pack of the walk's own in place of the build's.
if [ "$case" = superleague ]; then
  cp -r "$build/sample-src" "$state/src" || fail "no sample sources"
  for rows in "$top"/data/sample/superleague/db/*.db; do
    table=$state/src/db/${rows##*/}
    [ -f "$table" ] || fail "the sample has no table ${rows##*/}"
    # A table's last row ends its line: the added rows start lines of their own.
    [ -z "$(tail -c 1 "$table")" ] || printf '\r\n' >>"$table"
    sed '1s/^\xEF\xBB\xBF//' "$rows" >>"$table"
  done
  grep -q '^900001|Super League|수퍼리그|' "$state/src/db/league.db" || fail "the super league was not added (league.db)"
  rm -rf "$prog/DAK" &&
    "$build/tools/packbuild/packbuild" "$state/src" "$build/sample-sounds/files" "$prog/DAK" >"$state/pack.log" 2>&1 ||
    { cat "$state/pack.log"; fail "the walk's pack was not built"; }
  export OB2_WALK_DAK="$prog/DAK"
fi
for want in "${wants[@]}"; do
  grep -qF "$want" "$state/account.xml" || fail "the account's copy lacks $want (account.xml changed)"
done

walk_run_headless "$top" "$out" "$state" "$prog" \
    OB2_OBJECT_NAMESPACE="mainjob-$case-$$" \
    OB2_MSGBOX_ANSWER=ok \
    OB2_SERVER_ACCOUNT="$state/account.xml" \
    OB2_INPUT_SCRIPT="$top/data/sample/input/$case.txt" \
    "${roads[@]}"
case $case in
  season)
    expect '[testserver] [league] message 105: season end; 121 back'
    expect '[CLeagueFinishDialog] shown'
    expect '[testserver] [league] message 109: next season'
    expect '; 120 back with the cup'
    expect '[CCupBeginDialog] cup 1, prize '
    # The cup start dialog's button opens the cup's group record; the
    # season-end dialog's tabs switch and its close button closes it.
    expect '[CCupRecordLeaguePopup] shown'
    expect '[CCupRecordLeaguePopup] closed'
    expect '[CLeagueFinishDialog] tab 1'
    expect '[CLeagueFinishDialog] tab 0'
    expect '[CLeagueFinishDialog] closed' ;;
  cup)
    # The block shows the bracket view of the last 16 with the first leg.
    expect '[CLeaguePlaySchedule] cup day: cup 1, round 1, group 0, leg 1'
    expect '[CLeaguePlayCupView] cup 1 bracket: next match 20 v 1001364 (round 1, group 0, leg 1)'
    expect '[PSchedule] 2 league days, match 2, 10 days listed from 0'
    expect '[CLeaguePlaySchedule] tab: season schedule'
    expect '[PSchedule] cup record: CCupRecordLeaguePopup'
    # The group record from the six played days: 5 wins and a draw.
    expect '[CCupRecordLeague] group 0: 4 teams, first 20 with 16 points'
    expect '[CCupRecordLeaguePopup] closed'
    expect '[PSchedule] cup record: CCupRecordTournamentPopup'
    expect '[CCupRecordTournamentPopup] closed'
    expect '[CLeaguePlaySchedule] tab: cup view'
    # The league play menu's start of the cup day's match (84 of kind 1):
    # the server seats the user in the cup match's room against the next
    # cup opponent, whose settings area names the match.
    expect '[testserver] [quick] next match (84): day 0, round 1, group 0, kind 1; 78 {1, 1}'
    expect '[testserver] [quick] room request (76) on a cup day: the cup match'"'"'s room 1502 against team 1001364 (46, 49 of game type 1, 48, 48, 52)'
    expect '[CWaitingRoomPane] cup match 20 v 1001364: cup 1, round 2, group 0, day 1' ;;
  afcroom | wcpveroom)
    # Both ready: the room's team management in the mode's waiting-room
    # form, a room's screen: the bridge sets up the match of the two sides'
    # records and tactic blocks, the two tired starters' recovery (135 of
    # the mode's game type, not stand-alone, for 500 LP, answered by 141,
    # told back by 16), its ready (58) and the room's start (65, 66) called
    # off by the server (54), back in the room.
    type=2 form=TAFCTeamMgmtPaneUnSave
    [ "$case" = wcpveroom ] && type=3 form=TWorldCupPveTeamMgmtPaneUnSave
    expect "[testserver] [room] the automatic match's room is of game type $type"
    expect '[testserver] [room] all ready: team management (63)'
    expect "[CWaitingRoomPane] to team management (game type $type)"
    expect "[$form] shown"
    [ "$(grep -cF '[CGWCSystem::OBInitializeMatchOnly] FillParMatch result-1' "$out")" -ge 2 ] ||
      fail "the bridge did not set the match up in the room and its team management"
    grep -qF 'FillParMatch result-0' "$out" && fail "a side the bridge could not build"
    expect '[CTeamMgmtPane] recovery of 0 for 500 LP (135)'
    expect '[testserver] [room] team management: message 135 answered'
    expect '[CTeamMgmtPane] recovery done for 0'
    expect '[testserver] message 16 (0 bytes)'
    expect '[testserver] [room] team management: all ready, start preparation (65)'
    expect '[testserver] [room] message 66 {1}: both sides received; match cancelled (54), the room again (49, 48 x2, 56)'
    expect '[CTeamMgmtPane] match over: back to the room'
    # The room screen it goes back to starts empty; the server's messages
    # seat the user again, so its leave goes to the mode's lobby.
    lobby='[CAFCLobbyPane] shown'
    [ "$case" = wcpveroom ] && lobby='[CWorldCupPvELobbyPane] shown:'
    awk -v want="$lobby" 'index($0, "[CWaitingRoomPane] left the room, to screen ") { f = 1 } f && index($0, want) { ok = 1 }
      END { exit !ok }' "$out" ||
      fail "the room's leave after its team management did not go to the mode's lobby ($lobby)" ;;
  afc)
    expect "[testserver] [room] the automatic match's room is of game type 2"
    expect '[CWaitingRoomPane] shown'
    expect '[CWaitingRoomPane] left the room, to screen '
    expect '[CAFCLobbyPane] shown'
    expect '[CAFCLobbyPane] entered (83 sent)'
    # The season played before ended in the last 16: the notice list's
    # new-season row (162, answered by 194) opens the group selection,
    # whose choice (group B's first club) leads to the training selection;
    # its ten clubs go out with the choice (160), which the server takes
    # (192) and the lobby is entered again.
    expect '[PAFCNoticeList] action of kind 14'
    expect '[testserver] [afc] message 162: new season'
    expect '[CAFCSelGroupPane] club 111674 (league 44001) of group 1 chosen'
    expect '[PAFCSelMatchTraining] random fill: 10 drawn, 10 chosen'
    # The training's league combo leaves the reserve (76) and exhibition
    # (2000) leagues of the sample's seven out.
    expect '[PAFCSelMatchTeam] 5 leagues of the 7 in the table'
    expect '[testserver] [afcseason] message 160: club 111674, league 44001, group 1, 10 training clubs'
    expect '[CAFCSelTrainPane] set-up answered (192): 1'
    [ "$(grep -c '\[CAFCLobbyPane\] entered (83 sent)' "$out")" -ge 2 ] || fail "the lobby was not entered again"
    # The next-match notice selected: its text names the next opponent.
    expect '[PAFCLobbyNotice] notice of kind 13 shown'
    # The season the server played on after the set-up, in the schedule
    # popup: ten camp matches, six group days, the last 16, the
    # quarter-final's and the semi-final's two legs each. The group's
    # standings (the club first on goal difference, the group stage over),
    # a tab's switch, the last 16's eight ties, the bracket's eight
    # quarter-final legs and their winner lines (one tie on away goals, one
    # on penalties); the semi-final's first leg starts from its row.
    expect '[PAFCSchedule] 21 entries'
    expect '[PAFCScheduleLeague] group 1: 4 clubs, 111674 first with 13 points, day 6 of 6'
    expect '[PAFCScheduleLeague] group 0: 4 clubs, 111738 first with 13 points, day 6 of 6'
    expect '[PAFCSchedulePreTournament] 8 ties'
    expect '[PAFCScheduleTournament] round 3: 8 winner lines lit'
    expect '[PAFCScheduleTournament] 8 badges shown'
    [ "$(grep -c '\[PAFCScheduleLeague\] opened' "$out")" = 1 ] || fail "not one standings popup for one double click"
    expect '[PAFCScheduleList] next match requested (84): match 0 round 3 group 0'
    expect '[testserver] [lobby] message 84: next league match (7 bytes)'
    # The team management: a held item off its list refused with its box,
    # nothing sent for it (no item use, 89 of more than its one byte); the
    # move button's takers (68/4) answered, and the lobby once more.
    expect '[CAFCTeamMgmtPane] shown'
    # Its lists hold the club's eleven starters and six substitutes; the
    # second starter picked and swapped with the third (68/2, apply 1), and
    # the server's answer (64/2) applied to the own side.
    expect '[CAFCTeamMgmtPane] own lists: 11 starting, 6 bench, 0 kept'
    expect '[CAFCTeamMgmtPane] player 1030 picked'
    expect '[CAFCTeamMgmtPane] swap 1030/1031 requested (68/2)'
    expect '[testserver] [formation] message 68: swap 1030 1031 in set 0; 64 back'
    expect '[CAFCTeamMgmtPane] team edit 2 for side 0 (1)'
    # The tired starter's own recovery button: 135 for him (stand-alone),
    # 141 back, and 16 tells the server without a line-up upload.
    expect '[CTeamMgmtPane] recovery of 1030 for 200 LP (135)'
    expect '[testserver] [squadcare] message 135: recovery of 1030 for 200 LP (game type 2'
    expect '[CAFCTeamMgmtPane] recovery done for 1030'
    expect '[testserver] message 16 (0 bytes)'
    expect '[CAFCTeamMgmtPane] item 850100 refused'
    expect '[MessageBox] : AFC 챔피언스리그 팀관리창 에서는'
    grep '\[testserver\] message 89 (' "$out" | grep -v '(1 bytes)' >/dev/null && fail "a refused item's use reached the server"
    expect '[CAFCTeamMgmtPane] takers sent (68/4)'
    # The season's captain and penalty taker (its tactic block's), read
    # back by the server; no other road takes the stand-alone edit.
    expect '[testserver] [formation] message 68: kick takers, captain 1030, penalty 1031'
    grep -q '\[room\] message 68: not read' "$out" && fail "the room road took the champions league's takers"
    # Every club of the draw finds its nation in the sample's country table.
    grep -q "Can't find country by ID" "$out" && fail "a nation of the champions league's draw is missing"
    [ "$(grep -c '\[CAFCLobbyPane\] entered (83 sent)' "$out")" -ge 3 ] || fail "the move button did not go back to the lobby"
    /usr/bin/python3 "$top/tools/testserver/walks/check_afcseasonbodies.py" "$out" 111674 44001 1 20 >"$state/afcbodies.txt" 2>&1 ||
      fail "the season set-up's body does not decode: $(cat "$state/afcbodies.txt")" ;;
  maketeam)
    expect '[CMakeTeamPane] chose team '
    # The selector fills its list once as the screen comes in, the dearest
    # team first: a second fill would have turned the order round.
    [ "$(grep -cF '[PSelectTeam] league ' "$out")" = 1 ] || fail "the team selector's list was not filled once"
    expect '[PSelectTeam] league 13: 2 teams, team 10 first'
    expect '[CPlayerExchangePane] opened in team-move mode: 17 players listed on the left, 11 on the right'
    expect '[CPlayerExchangePane] 1001 in for 1029: 1 swaps, 0 position changes'
    expect '[CPlayerExchangePane] team move: 1 swaps handed to the team change'
    expect '[BuyShopItem] purchase dialog for item 260100, mode 1'
    expect '[BuyShopItem] purchase dialog for item 190200, mode 1'
    expect '[testserver] [league] message 70: jump to league 13, team 10, value 0'
    expect "[testserver] [league] message 70: the squad is now team 10's; 103 back with the own team"
    expect '[OnTeamChange] make-team marker cleared' ;;
  newteam)
    expect '[CChannelMigration] arrival, kind 3'
    # The tutorial's first message once, skipped, after the entry's handler
    # and before the map.
    [ "$(grep -cF '[PTutorialFirstMsg] shown' "$out")" = 1 ] || fail "not one tutorial first message"
    expect '[PTutorialFirstMsg] ended with 3'
    at() { grep -nF -- "$1" "$out" | head -1 | cut -d: -f1; }
    entry=$(at '[CChannelMigration] lobby entry read') first=$(at '[PTutorialFirstMsg] shown') map=$(at '[PMakeTeamMapPane] shown')
    [ -n "$entry" ] && [ -n "$first" ] && [ -n "$map" ] && [ "$entry" -lt "$first" ] && [ "$first" -lt "$map" ] ||
      fail "not the entry's handler, then the first message, then the map"
    expect '[PMainbarNewteam] mode 0'
    # One recommendation, opened after the entry's handler (the bar's
    # offer and the arrival's are one).
    expect '[PTeamRecommend] offered already'
    [ "$(grep -cF '[PTeamRecommend] 0 clubs' "$out")" = 1 ] || fail "not one recommended-teams dialog"
    grep -m1 -n -F -e '[CChannelMigration] lobby entry read' -e '[PTeamRecommend] 0 clubs' "$out" |
      grep -F 'lobby entry read' >/dev/null || fail "the recommended-teams dialog ran inside the lobby entry's handler"
    expect '[PTeamRecommend] cancelled'
    expect '[PMakeTeamMapPane] country 14 reached, 1 leagues'
    expect '[PMainbarNewteam] mode 1'
    expect '[CMakeTeamPane] chose team '
    expect '[testserver] [league] message 103: new side, league '
    expect "; 119 back with the own team"
    expect '[OnNewLeagueResult] team 10 taken'
    expect '[CLeaguePlayPane] shown' ;;
  roominvitefriend)
    expect '[testserver] [friends] message 49: friend 46042 at 1채널 로비 (41)'
    expect '[CRoomInvite] shown: 2 places'
    expect '[CInviteUser] friends tab: 1 of 2 friends listed'
    expect '[CInviteUser] tab 0: 정감독 picked'
    expect '[MessageBox] : 정감독에게 초대 메시지를 보냈습니다.'
    expect '[CRoomInvite] closed, invitations sent'
    # One invitation, to the friend's serials, of the co-op room's kind.
    [ "$(grep -cF '[testserver] [invite] message 33' "$out")" = 1 ] || fail "not one invitation"
    expect '[testserver] [invite] message 33 for user 46042 (46142, 정감독, kind 7)' ;;
  superleague)
    expect '[PMaketeamMapInfo] popup of 1 leagues for country 188'
    expect '[PMakeTeamMapPane] country 188 reached, 1 leagues'
    expect '[CMakeTeamPane] chose team 11 of league 900001'
    expect '[PSuperLeagueInvite] shown'
    # The super league's other club first, then 18 drawn from the others.
    expect '[PSuperLeagueTeamList] 19 clubs filled automatically, first 10'
    expect '[PSuperLeagueTeamListItem] club 10 removed'
    expect '[PSuperLeagueInvite] 18 clubs invited: too few'
    expect '[MessageBox] : 내 팀 외에 19개 팀을 초청해야 합니다.'
    expect '[PSuperLeagueInvite] club 10 invited'
    expect '[PSuperLeagueInvite] 19 clubs invited, keep 0, mode 0'
    # One make-team request, from the invitation screen, with the 19 clubs.
    [ "$(grep -cF '[testserver] [league] message 103:' "$out")" = 2 ] || fail "not one make-team request"
    expect '[testserver] [league] message 103: new side, league 900001, team 11, 0 entries, current team 0, 19 invited, byte 0'
    grep -m1 -n -F -e '[PSuperLeagueInvite] 19 clubs invited' -e '[testserver] [league] message 103' "$out" |
      grep -F 'PSuperLeagueInvite' >/dev/null || fail "the make-team request went before the invitation"
    expect '[OnNewLeagueResult] team 11 taken'
    expect '[CLeaguePlayPane] shown' ;;
  cardtypes)
    expect '[CCardPane] shown'
    expect '[PCardList] 24 cards listed, page 2 of 3'
    expect '[OpenPlayerDetailGraph] player 49001, grade 2'
    expect '[CPlayerDetailGraphDialog] closed'
    expect '[CCardPane] left for the screen before' ;;
  specialmatch)
    expect '[CLeaguePlayPane] special match 111205 offered'
    expect '[CSpecialMatchPopup] shown for team 111205'
    expect '[CSpecialMatchPopup] team 111205 answered 0 (85)'
    expect '[testserver] [afc] message 85: special match of team 111205 declined' ;;
  shout)
    # The items whose time ran out: the repurchase popup with the three.
    expect '[testserver] [lobby] 3 expired items pushed (102)'
    expect '[PRepurchase] shown'
    expect '[PRepurchase] item 10030100 listed (3 in all)'
    expect '[PRepurchase] dismissed'
    expect '[PBigSpeaker] shown'
    expect '[PBigSpeaker] shout sent (143), 5 characters'
    expect '[testserver] [dialogs] shout (143) of 5 characters'
    expect '[PBigSpeakerResult] shown'
    # The server's broadcast of the line shows on the lobby's shout panel.
    expect '[testserver] [dialogs] shout (143) of 5 characters: queued (106 {1}) and broadcast (106 {2})'
    expect '[PBigSpeakerMsg] shout shown' ;;
  specialevent)
    expect '[testserver] [event] the running events pushed (151): 10 17'
    expect '[PSpecialEventInfo] the banner shows'
    expect '[PSpecialEventMain] shown'
    expect '[testserver] [event] 298/0: the state (351/0)'
    expect '[testserver] [event] the waiting result pushed (351/2 kind 1)'
    expect '[PSpecialEventResultPopup] result 1 shown'
    expect '[PSpecialEventResultPopup] closed'
    expect '[testserver] [event] 298/3: from '
    expect '[PSpecialEventMainHistory] 10 rows'
    # Scrolled to its last page, the list asks for older tournaments once,
    # and their answer rebuilds it.
    expect '[PSpecialEventMainHistory] the last page: older tournaments asked for'
    [ "$(grep -cF '[testserver] [event] 298/3: from ' "$out")" = 2 ] || fail "not two requests of past tournaments"
    [ "$(grep -cF '[PSpecialEventMainHistory] 10 rows' "$out")" = 2 ] || fail "the list not rebuilt by the answer"
    expect '[PSpecialEventStartPopup] ended with 2, team 1353'
    expect '[testserver] [event] 298/1: team 1353 entered (351/1)'
    expect '[testserver] [event] 78: search for stage 1: the match found (46)'
    expect '[CSpecialEventMatchingPopup] kind 2 shown, team 1353'
    expect '[CSpecialEventMatchingPopup] kind 2 ended with 8'
    expect '[testserver] [event] 299: the room (49), the users (48 x2, 52 x2)'
    expect '[CSpecialEventTournamentRoomPane] entered (299): team 1353'
    expect '[CSuperTournamentRoomPane] leaving a full room: the forfeit question'
    expect '[testserver] [event] 80: the forfeit, kind '
    expect '[testserver] [event] 54: left (44)'
    expect '[CSuperTournamentRoomPane] left (44): to the multi-play lobby'
    grep -qF '[CSpecialEventMatchingPopup] the offer ran out' "$out" && fail "the offer ran out before it was accepted"
    /usr/bin/python3 "$top/tools/testserver/walks/check_tournamentbodies.py" "$out" 298/0 298/3 298/1 78/4/0 299 77 80/14 54 >"$state/bodies.txt" 2>&1 ||
      { cat "$state/bodies.txt"; fail "the walk's request bodies"; }
    cat "$state/bodies.txt" ;;
  clubopen)
    expect '[testserver] [clublobby] the user left club 3 (307 kind 1)'
    expect '[PClubLobby] tabs shown: 0'
    expect '[PClubAllClub] create wizard opened (PClubOpenInfoPopup)'
    expect '[PClubOpenInfoPopup] shown'
    expect '[PClubOpenInfoPopup] ended with 4'
    expect '[PClubOpenNameMarkPopup] shown'
    expect '[PClubOpenNameMarkPopup] part 0 at 1'
    expect '[testserver] [clublobby] club name of 4 characters free (288)'
    expect '[PClubOpenNameMarkPopup] name taken (288)'
    expect '[PClubOpenNameMarkPopup] ended with 6'
    expect '[PClubOpenIntroPopup] shown'
    expect '[PClubOpenIntroPopup] ended with 5'
    expect '[PClubOpenSkinPopup] shown (mode 1)'
    expect '[PClubOpenSkinPopup] ended with 11'
    expect '[PClubAllClub] club creation sent (235)'
    expect '[testserver] [clublobby] club created as 69199 (287)'
    expect "[testserver] [clublobby] the new club's record, 4 characters, skin 1 asked (311)"
    expect '[PClubLobby] club 69199 created'
    expect '[testserver] [clublobby] members of the new club 69199: the user as master (291)'
    grep -qF '[PClubOpenInfoPopup] refused' "$out" && fail "the wizard's first step refused the manager"
    python3 "$top/tools/testserver/walks/check_clublobbybodies.py" "$out" \
        --expect '236=name=한강클럽' \
        --expect '235=name=한강클럽 mark=1,0,0,1 intro=함께 뛰는 새 클럽' \
        >"$state/bodies.txt" 2>&1 || { cat "$state/bodies.txt"; fail "the request bodies do not decode"; }
    cat "$state/bodies.txt" ;;
  clubtour)
    expect '[PClubMyClubLeagueTourRoom] tour room asked (52, kind 6)'
    expect '[testserver] [clublobby] a league tour room made (52, kind 6)'
    expect '[testserver] [room] a club league tour room (kind 6): game type 5'
    expect '[CTeamMgmtPane] match start'
    expect '[testserver] [clublobby] the tour match'"'"'s result: +350 points, league 16 conquered, now league 13 (325)'
    # The record marks the open result panel: no conquest animation, the
    # conquest told by its notice, and the next league's progress, the
    # bonus of 350 points against its 1500 (5 x sqrt(3500) x sqrt(1.5), cut).
    expect '[OnClubLeagueTourRooms] tour result pane marked and refreshed'
    grep -qF '[PResultClubLeagueTour] conquest of league 16 shown' "$out" && fail "the marked panel played the animation"
    expect '[CClubManager_Client] conquest of league 16 seen'
    [ "$(grep -cF '[CClubManager_Client] conquest of league 16 seen' "$out")" = 1 ] || fail "the conquest told more than once"
    expect '[testserver] [clublobby] the league tour'"'"'s conquest seen (273)'
    expect '[PClubMyClubLeagueTourConquerNotice1] shown'
    expect '[PResultClubLeagueTour] 0 of 1500 points, +350, bonus 362'
    python3 "$top/tools/testserver/walks/check_clublobbybodies.py" "$out" --expect '273=empty' \
        >"$state/bodies.txt" 2>&1 || { cat "$state/bodies.txt"; fail "the request bodies do not decode"; }
    grep -q '^52=title=.* locked=0 kind=6 count=2$' "$state/bodies.txt" || { cat "$state/bodies.txt"; fail "no tour room's 52"; }
    cat "$state/bodies.txt" ;;
  clubtourconquest)
    expect '[testserver] [clublobby] a league tour room made (52, kind 6)'
    expect '[testserver] [clublobby] the tour match'"'"'s result: +350 points, league 16 conquered, now league 13 (325, as the match starts)'
    expect '[CTeamMgmtPane] match start'
    # The panel opens on the conquest: the animation alone, once; the
    # progress and the conquest seen only after it.
    expect '[PResultClubLeagueTour] conquest of league 16 shown'
    expect '[CClubManager_Client] conquest of league 16 seen'
    [ "$(grep -cF '[CClubManager_Client] conquest of league 16 seen' "$out")" = 1 ] || fail "the conquest told more than once"
    awk '/\[PResultClubLeagueTour\] conquest of league 16 shown/ { a = 1 } /\[CClubManager_Client\] conquest of league 16 seen/ && !a { bad = 1 } END { exit bad }' "$out" \
        || fail "the conquest was seen before the animation"
    grep -qF '[OnClubLeagueTourRooms] tour result pane marked' "$out" && fail "the record came with the result screen open"
    expect '[testserver] [clublobby] the league tour'"'"'s conquest seen (273)'
    expect '[PClubMyClubLeagueTourConquerNotice1] shown'
    expect '[PResultClubLeagueTour] 0 of 1500 points, +350, bonus 362' ;;
  leagueday)
    expect '[testserver] [room] league day: day 1 played '
    expect ' away, round now 2'
    expect '[CResultPane] season end: won, the victory popup'
    expect '[CResultLeagueVictory] shown'
    [ "$(grep -cF '[CResultLeagueVictory] shown' "$out")" = 1 ] || fail "not one victory popup"
    expect '[CResultLeagueVictory] text 2: K리그 우승'
    # Two days: the first won 6:0, the second as the match went; the
    # runner-up is the computer's team 21.
    grep -Eq '\[CResultLeagueVictory\] text 8: [12]승 [01]무 [01]패 \(승률 (50|100)\.00%\)$' "$out" ||
      fail "the season's record: $(grep -F '[CResultLeagueVictory] text 8' "$out")"
    grep -Eq '\[CResultLeagueVictory\] text 9: [0-9]+점 \(.+, [0-9]점\)$' "$out" ||
      fail "the lead over the runner-up: $(grep -F '[CResultLeagueVictory] text 9' "$out")"
    grep -Eq '\[CResultLeagueVictory\] text 10: ([6-9]|1[0-9])점 \(경기당 평균 [0-9]+\.[0-9]{2}점\)$' "$out" ||
      fail "the goals scored: $(grep -F '[CResultLeagueVictory] text 10' "$out")"
    # A first title in the league: one league won, once.
    expect '[CResultLeagueVictory] text 12: 1개 / 총 '
    expect '[CResultLeagueVictory] text 13: K리그 통산 우승 횟수'
    expect '<font color=white>1회</font>'
    expect '[CResultLeagueVictory] closed' ;;
  homeaway)
    expect '[testserver] [room] a home-and-away room (kind 5)'
    expect '[CWaitingRoomPane] shown'
    tie=$(grep -oE '\[room\] home-and-away record \(80\): leg 1 1:0, leg 2 [0-9]+:[0-9]+ \(shoot-out [0-9]+:[0-9]+\), winner .*$' "$out" | head -1)
    [ -n "$tie" ] || fail "the server sent no home-and-away record"
    goals=$(sed -E 's/.*leg 2 ([0-9]+:[0-9]+) .*/\1/' <<<"$tie")
    shootout=$(sed -E 's/.*\(shoot-out ([0-9]+:[0-9]+)\).*/\1/' <<<"$tie")
    winner=${tie##*winner }
    # The first leg at the computer's (its side first), the second at
    # home: the user's side first, the winner the server's.
    grep -qE "\[CResultHomenaway\] leg 1 COM 1:0 [^ ]+, leg 2 [^ ]+ $goals COM \(shoot-out $shootout\), winner $winner\$" "$out" ||
      fail "the home-and-away page did not show the tie ($tie): $(grep -F '[CResultHomenaway]' "$out")"
    expect '[CResultHomenaway] leg 1 COM 1:0 ' ;;
  worldtourrematch)
    expect '[testserver] [room] a World Tour room (world-tour byte 1)'
    # The match is the seed's alone: seed 12 plays the computer's 1:0. A
    # change of the engine's play may move that score; then another seed
    # the computer wins with is the mend, not a rerun.
    grep -qE '\[testserver\] \[room\] after-match report \(82\): teams 20 and 21, score 0:[1-9][0-9]*, .*, seed 12$' "$out" ||
      fail "seed 12 did not play a loss: $(grep -F '[room] after-match report (82)' "$out")"
    # The match lost (the server's score, 84, says so), the world-tour
    # byte set and the match ended normally: the button is offered.
    expect '[CResultEvaluationScore] shown: '
    grep -qE '\[CResultEvaluationScore\] shown: .*, result 1$' "$out" ||
      fail "the match was not lost: $(grep -F '[CResultEvaluationScore] shown' "$out")"
    expect '[CResultEvaluationField] rematch button shown (world tour 1, lost 1, end code 0)'
    expect '[CResultEvaluationField] rematch asked (217)'
    expect '[testserver] [worldtour] message 217: rematch asked; 214 {0} refused'
    [ "$(grep -cF '[testserver] [worldtour] message 217:' "$out")" = 1 ] || fail "not one rematch request"
    expect '[CResultEvaluationField] rematch answered (214): code 0, 상대가 월드투어 재대결 신청을 받지 않았습니다.' ;;
  clubtourjoin)
    expect '[ClubTour] quick join: room 7801 (kind 5)'
    expect '[CClubManager_Client] joining league tour room 7801'
    expect '[testserver] [room] league tour room 7801 joined (53): game type 5'
    expect '[testserver] [clublobby] league tour room 7801 joined (53)'
    expect '[CTeamMgmtPane] room team management shown'
    expect '[CTeamMgmtPane] match over: back to the room' ;;
  esports)
    expect '[testserver] channel road: the lobby entry names a tournament channel (kind 5, e-Sports grade 3)'
    # The menu's way: the tournament channel's menu, the dialog's one match
    # type, its start's search (0, 0) of kind 13 and the server's retry.
    expect '[CMultiPlayPane] mode menu 2'
    expect '[CWorldtourDialog] e-Sports, 1 match types'
    expect '[CWorldtourDialog] search (0, 0)'
    expect '[testserver] [lobby] message 78: search 1, category 0, kind 13, set-up 0, room kind 0'
    expect '[testserver] [lobby] message 78: search 2, category 0, kind 13, set-up 0, room kind 0'
    # The room list's way: its e-Sports button opens the dialog again.
    expect '[PRoom] tour entry dialog opened (e-Sports)'
    expect '[testserver] [lobby] message 78: search 4, category 0, kind 13, set-up 0, room kind 0'
    [ "$(grep -cF '[CWorldtourDialog] e-Sports, 1 match types' "$out")" = 2 ] || fail "the e-Sports dialog did not open twice"
    [ "$(grep -cF '[testserver] [lobby] message 78: search cancelled, category 0, kind 13' "$out")" = 2 ] ||
      fail "the two searches were not withdrawn once each"
    grep -qF '[testserver] [lobby] message 78: search 5,' "$out" && fail "a start opened a second search"
    # The search starts' bodies (78: u8 category, u8 0, u32 kind, set-up,
    # room kind, the helper flag, u32 helper, u32 extra, u32 0, u32
    # address), decoded with Python's struct.
    sed -n 's/.*\[testserver\] \[lobby\] body 78: \([0-9a-f]*\)$/\1/p' "$out" >"$state/bodies78.txt"
    /usr/bin/python3 -c '
import struct, sys
bodies = [bytes.fromhex(l) for l in open(sys.argv[1]).read().split()]
assert len(bodies) == 4, bodies
for b in bodies:
    fields = struct.unpack("<BBIBBBIIII", b)
    assert fields[:8] == (0, 0, 13, 0, 0, 1, 0, 0), fields
' "$state/bodies78.txt" || fail "the e-Sports searches were not 78 {0, 0, 13, 0, 0, 1, 0, 0}" ;;
  worldtourentry)
    expect '[testserver] channel road: the lobby entry names a tournament channel (kind 0, e-Sports grade 3)'
    expect '[CWorldtourDialog] World Tour, 2 match types'
    expect '[PRoom] tour entry dialog opened (e-Sports)'
    expect '[CWorldtourDialog] search (0, 0)'
    expect '[testserver] [lobby] message 78: search 1, category 0, kind 8, set-up 0, room kind 0'
    expect '[testserver] [lobby] message 78: search 2, category 0, kind 8, set-up 0, room kind 0'
    [ "$(grep -cF '[testserver] [lobby] message 78: search cancelled, category 0, kind 8' "$out")" = 1 ] ||
      fail "the search was not withdrawn once"
    sed -n 's/.*\[testserver\] \[lobby\] body 78: \([0-9a-f]*\)$/\1/p' "$out" >"$state/bodies78.txt"
    /usr/bin/python3 -c '
import struct, sys
bodies = [struct.unpack("<BBIBBBIIII", bytes.fromhex(l))[:8] for l in open(sys.argv[1]).read().split()]
assert bodies == [(0, 0, 8, 0, 0, 1, 0, 0)] * 2, bodies
' "$state/bodies78.txt" || fail "the world-tour searches were not 78 {0, 0, 8, 0, 0, 1, 0, 0} twice" ;;
  worldtourfriend)
    # The login's asks for the friend answered: he is online, where he is.
    expect '[testserver] [friends] message 20: friend 46042 is on (20)'
    expect '[testserver] [friends] message 49: friend 46042 at 1채널 로비 (41)'
    expect '[PUserTrans] tab 1 shown'
    expect '[CWorldtourDialog] friend list: 2 registered, 1 online'
    expect '[CWorldtourDialog] friend entry chosen: value 46042'
    expect '[CWorldtourDialog] match type 1'
    expect '[CWorldtourDialog] search (5, 8)'
    expect '[CFindMatchDialog] search of kind 8 shown (set-up 5, room kind 8, helper 0)'
    sed -n 's/.*\[testserver\] \[lobby\] body 78: \([0-9a-f]*\)$/\1/p' "$out" >"$state/bodies78.txt"
    /usr/bin/python3 -c '
import struct, sys
bodies = [struct.unpack("<BBIBBBIIII", bytes.fromhex(l))[:8] for l in open(sys.argv[1]).read().split()]
assert bodies == [(0, 0, 8, 5, 8, 1, 0, 0)] * 2, bodies
' "$state/bodies78.txt" || fail "the searches with a friend were not 78 {0, 0, 8, 5, 8, 1, 0, 0} twice" ;;
  boxes)
    # The login's box table: the bar's box is a box, its held key a key.
    expect '[PBoxitemUse] box 10080300 shown in mode 0'
    expect '[PBoxitemUse] box 10080300 keys (* held): 81010* 81020'
    expect "[PBoxitemUse] key 81010's information shown"
    expect '[PBoxitemOpen] box 10080300 with key 81010 shown'
    expect '[testserver] [box] message 127: box 10080300 with key 81010 opened: 12345 LP and 2 products (181); 1 and 1 left (89/10)'
    expect '[PBoxitemOpen] the reward shows: 12,345 LP, 체력 회복제, 응원 깃발'
    expect '[testserver] [box] message 127: box 10080300 with key 81010 opened: 12345 LP and 2 products (181); 0 and 0 left (89/10)'
    [ "$(grep -cF '[PBoxitemOpen] the reward shows: 12,345 LP' "$out")" = 2 ] || fail "not two rewards shown"
    # Nothing left: the box dialog's note and both keys for sale; the
    # third press of the button sends nothing.
    expect '[PBoxitemUse] box 10080300: mode 0 becomes 1'
    expect '[PBoxitemUse] box 10080300 keys (* held): 81010 81020'
    [ "$(grep -cF '[PBoxitemOpen] box 10080300 opened with key 81010 (127)' "$out")" = 2 ] ||
      fail "not two openings sent"
    [ "$(grep -cF '[testserver] [box] message 127:' "$out")" = 2 ] || fail "not two openings on the server"
    expect '[PBoxitemOpen] closed'
    expect '[PBoxitemUse] closed'
    # The gift box from the lobby opens and closes.
    expect '[CGiftDialog] shown'
    expect '[CGiftDialog] closed' ;;
  accessorytags)
    # The cure is the kind's fifth item (after the four wrist bands the
    # sample's catalogue and the user's free one give); as a product of a
    # recovery item for a member its tag is the membership's, where the
    # first product keeps its price.
    expect '[PAccessoryKindPane] kind 2: 5 items, 1 owned'
    expect '[PAccessoryKindPane] information of [부상 치료제] (프리미엄 멤버쉽) shown'
    expect '[PAccessoryKindPane] information of [파란 손목밴드] (100 캐쉬) shown'
    expect '[PAccessoryKindPane] closed'
    expect '[CAccessoryManage] closed' ;;
  accessorytagspc)
    expect '[testserver] [reward] PC room: grade 1 (156)'
    expect '[PAccessoryKindPane] kind 2: 5 items, 1 owned'
    expect '[PAccessoryKindPane] information of [부상 치료제] (전용PC방용) shown'
    expect '[PAccessoryKindPane] information of [파란 손목밴드] (100 캐쉬) shown'
    expect '[CAccessoryManage] closed' ;;
  termitem)
    expect '[CTermItemAlarmDlg] shown with 1 items'
    expect '[PTermItemAlarmListItem] 기간제 유니폼 카드: '
    expect '[CTermItemAlarmDlg] closed' ;;
  pcroom)
    expect '[testserver] [reward] PC room: grade 1 (156)'
    expect '[testserver] [reward] PC room: 115 minutes played today (333)'
    expect '[PTSInfo] 333: granted 0, 115 min 0 s, 3 received today, 0 queued'
    expect '[CMainPane] PC-room play time shown'
    expect '[PTSInfo] countdown 01:15'
    expect '[PTSInfoDetail] shown'
    expect '[PTSInfoDetail] interval 60 selected: 이미 받으신 혜택입니다. [에너지 드링크 2개] [구급상자 1개] [LP보너스 +30%] []'
    expect '[PTSInfoDetail] closed'
    # Without a grade the pane stays hidden: no end-of-benefit box either.
    grep -qF '혜택을 받을 수 있는 시간이 종료되어' "$out" && fail "a PC room with a grade was told its time ended" ;;
esac
grep -q 'OB2Client: the input script' "$out" && fail "the input script did not reach its end"
walk_session_ended
# ---- The special event's, the club opening's and the champions-league
# lobby's, the new side's, the card types' and the special match's walks once
# more under a display, looked at (mainjob_screens.sh, kept with the test's artefacts as
# the main walk's are), on the same account copy and roads.
case $case in
  specialevent) shown=('[CSpecialEventMatchingPopup] kind 2 ended with 8' '[CSuperTournamentRoomPane] left (44): to the multi-play lobby') ;;
  clubopen) shown=('[PClubOpenSkinPopup] ended with 11' '[PClubLobby] club 69199 created') ;;
  clubtour) shown=('[PClubMyClubLeagueTourRoom] tour room asked (52, kind 6)' '[CWaitingRoomPane] shown') ;;
  clubtourjoin) shown=('[CClubManager_Client] joining league tour room 7801' '[CWaitingRoomPane] shown') ;;
  afcroom) shown=('[TAFCTeamMgmtPaneUnSave] shown' '[CTeamMgmtPane] recovery done for 0'
                 '[CTeamMgmtPane] match over: back to the room') ;;
  afc) shown=('[CAFCSelTrainPane] set-up answered (192): 1' '[PAFCScheduleTournament] round 3: 8 winner lines lit'
             '[CAFCTeamMgmtPane] team edit 2 for side 0 (1)' '[CAFCTeamMgmtPane] recovery done for 1030'
             '[CAFCTeamMgmtPane] item 850100 refused' '[CAFCTeamMgmtPane] takers sent (68/4)') ;;
  newteam) shown=('[PTutorialFirstMsg] ended with 3' '[PTeamRecommend] cancelled' '[CLeaguePlayPane] shown') ;;
  superleague) shown=('[PSuperLeagueInvite] club 10 invited' '[PSuperLeagueInvite] 19 clubs invited, keep 0, mode 0' '[CLeaguePlayPane] shown') ;;
  cardtypes) shown=('[PCardList] 24 cards listed, page 2 of 3' '[CCardPane] left for the screen before') ;;
  specialmatch) shown=('[CSpecialMatchPopup] team 111205 answered 0 (85)') ;;
  esports) shown=('[CWorldtourDialog] e-Sports, 1 match types' '[PRoom] tour entry dialog opened (e-Sports)') ;;
  worldtourentry) shown=('[CWorldtourDialog] World Tour, 2 match types' '[CWorldtourDialog] search (0, 0)') ;;
  roominvitefriend) shown=('[CInviteUser] tab 0: 정감독 picked' '[CRoomInvite] closed, invitations sent') ;;
  worldtourfriend) shown=('[CWorldtourDialog] friend list: 2 registered, 1 online' '[CWorldtourDialog] search (5, 8)') ;;
  cup) shown=('[CCupRecordTournamentPopup] closed' '[CWaitingRoomPane] cup match 20 v 1001364') ;;
  season) shown=('[CLeagueFinishDialog] closed') ;;
  leagueday) shown=('[CResultLeagueVictory] shown' '[CResultLeagueVictory] closed') ;;
  accessorytags) shown=('[PAccessoryKindPane] information of [부상 치료제] (프리미엄 멤버쉽) shown' '[CAccessoryManage] closed') ;;
  accessorytagspc) shown=('[PAccessoryKindPane] information of [부상 치료제] (전용PC방용) shown' '[CAccessoryManage] closed') ;;
  pcroom) shown=('[PTSInfo] countdown 01:15' '[PTSInfoDetail] closed') ;;
  termitem) shown=('[CTermItemAlarmDlg] shown with 1 items' '[CTermItemAlarmDlg] closed') ;;
  boxes) shown=('[PBoxitemOpen] the reward shows: 12,345 LP, 체력 회복제, 응원 깃발' '[PBoxitemUse] closed' '[CGiftDialog] closed') ;;
  *) shown=() ;;
esac
if [ "${#shown[@]}" -gt 0 ] && [ -z "${OB2_ACCOUNTCASE_HEADLESS_ONLY:-}" ]; then
  shots=${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-$case
  # Where the modal boxes under a display need keys of their own, the
  # case's display script is <case>_display.txt.
  shown_walk=$case
  [ -f "$top/data/sample/input/${case}_display.txt" ] && shown_walk=${case}_display
  # A match played under a display runs at its own pace, longer than a
  # screen's usual bound.
  shown_env=()
  [ "$case" = leagueday ] && shown_env=(OB2_WALK_STEP_SECONDS="${OB2_WALK_STEP_SECONDS:-1500}")
  if ! env OB2_SERVER_ACCOUNT="$state/account.xml" "${roads[@]}" "${shown_env[@]}" "$top/tools/testserver/walks/mainjob_screens.sh" "$top" "$build" "$shots" "$shown_walk" \
      >"$state/screens.txt" 2>&1; then
    cat "$state/screens.txt"
    fail "the walk's screens under a display"
  fi
  cat "$state/screens.txt"
  for line in "${shown[@]}"; do
    grep -qF -- "$line" "$shots/walk.log" || fail "the walk under the display missed: $line"
  done
  grep -q 'OB2Client: the input script' "$shots/walk.log" && fail "the walk under the display did not reach its end"
fi
echo "PASS"
exit
}
