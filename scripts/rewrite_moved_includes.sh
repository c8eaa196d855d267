#!/usr/bin/env bash
# Rewrites the paths of the client files that moved when the client's
# folders became one-way layers (the message handlers of ui/common and
# net/handlers into client/handlers, the list-row record into data/static),
# the handlers' library name, the lobby's screens that moved into the
# folders of their modes (the special event's manager into the lobby) and
# the team screens' parts that moved below team management (team/parts)
# and the test server's files that moved into folders by area, in
# the given files or, without arguments, in every text file git tracks
# that names one of those folders.
# Safe to run again.
set -euo pipefail
handlers='cardmessages|clubmessages|deckmessages|eventmessages|fellowshipmessages|noticemessages|purchasemessages|rewardmessages|roommessages|safetylockmessage|usermessages|worldcupmessages|timebasedreward'
if [ "$#" -eq 0 ]; then
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git grep -lI -E 'client/(screens|ui/common|net/handlers|ui/controls)/|tools/testserver/|ob2_client_net_handlers|"screens" / "lobby"' |
    grep -v '^scripts/rewrite_moved_includes.sh$')
  set -- "${files[@]}"
fi
sed -i -E \
  -e "s#client/ui/common/(${handlers})(\.h|\.cpp|_test\.cpp|_fuzz\.cpp)#client/handlers/\1\2#g" \
  -e 's#client/net/handlers/#client/handlers/#g' \
  -e 's#client/ui/controls/ctrldata\.h#client/data/static/ctrldata.h#g' \
  -e 's#ob2_client_net_handlers#ob2_client_handlers#g' \
  -e 's#client/screens/lobby/(worldcup|worldcup_test_support|worldcupbroadcast|worldcupinvite|worldcuplobby|worldcupplayoff|worldcuppve|worldcuppvelobby|worldcuppvp|worldcuppvproom|worldcupteamsel|modeteammgmt|modeteammgmtsides|ultimatematch)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/worldcup/\1\2#g' \
  -e 's#client/screens/lobby/(worldtour|worldtour_test_support|worldtourgraph|worldtourlobby|worldtourpanes|worldtourpopups|worldtourpreseason|worldtourwidgets|userinfoworldtour)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/worldtour/\1\2#g' \
  -e 's#client/screens/lobby/(afclobby|afcnotices|afcschedule|afcschedulelist|afcschedulepopups|afcselect|afcseltrain|afcteammgmt)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/afc/\1\2#g' \
  -e 's#client/screens/lobby/(cooppane|cooppanels|cooprecord|coopsettings|coopside|userinfocoop)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/coop/\1\2#g' \
  -e 's#client/screens/lobby/(fellowship|fellowship_test_support|fellowshipchampionship|fellowshipcreate|fellowshipinfo|fellowshiplist|fellowshipmembers|fellowshipnotice|fellowshippopups|fellowshipselect|fellowshipuser|fellowshipuserinfo)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/fellowship/\1\2#g' \
  -e 's#client/screens/lobby/(basicquests|dailyquests|questdata|questhistory|questmenu|questnotices|questscreens|questscroller|questtracker|questwindow|quest_test_support|tutorial|timebasedbar)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/quests/\1\2#g' \
  -e 's#client/screens/lobby/(chatdialog|chatpane|chatpane_test_support|channellist|channelpopup|lobbychat|messenger|roomchat)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/chat/\1\2#g' \
  -e 's#client/screens/lobby/(coopnotice|coopendnotice|coopschedulesmall|roomlist|makeroom|waitingroom|waitingroomcontrols|waitingroompane|waitingroomseats|waitingroomteam|waitingroomview|quickmatch|findmatch|matchinvite|inviteuser|inviteuserlist|roominvite|roompanels|roomteamlists|roomteammgmt|roomteammgmt_commands|roomteammgmt_entry|roomteammgmt_lists|matchentrypanes|matchentry_test_support|matchteamnotices|connecting|bracket|teammgmtsave|teammgmtaccessory|roomdecks)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/rooms/\1\2#g' \
  -e 's#client/screens/lobby/(deckcompose|decksystem|deck_test_support|userinfodeck)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/decks/\1\2#g' \
  -e 's#client/screens/lobby/(leaguefinish|leaguenews|leaguerecordplayer|leaguerecordrules|leaguerecordscreen|superleague|cupdialogs|cuprecord|cupviews|afcpopups|leagueseason|seasonschedule)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/league/\1\2#g' \
  -e 's#client/screens/lobby/(specialeventbracket|specialeventroom|specialeventscreens|supertournament|supertournamentroom|tournamentroom|tournamentshots|tournament_test_support)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/tournaments/\1\2#g' \
  -e 's#client/screens/lobby/(tradepane|tradereply|exchangelists|playerexchange)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/trade/\1\2#g' \
  -e 's#client/screens/lobby/(maketeam|maketeammap|selectteam|teamrecommend)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/maketeam/\1\2#g' \
  -e 's#client/screens/lobby/(boxitem|exptrans|rentplayer|repurchase|randomlp)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/items/\1\2#g' \
  -e 's#client/screens/lobby/(lobbyservices|multiplay|leagueplay|leagueschedule)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/lobby/home/\1\2#g' \
  -e 's#client/screens/lobby/(formationpane|managepane)(\.h|\.cpp|_test\.cpp|_fuzz\.cpp|_fuzz_corpus)#client/screens/formation/\1\2#g' \
  -e 's#client/screens/coop/(coopnotice|coopendnotice|coopschedulesmall)(\.h|\.cpp|_test\.cpp)#client/screens/rooms/\1\2#g' \
  -e 's#client/screens/afc/afcseason(\.h|\.cpp)#client/screens/lobby/afcseason\1#g' \
  -e 's#tools/testserver/(afcroad\.cpp|afcroad\.h|afcroad_test\.cpp|afcseasonroad\.cpp|afcseasonroad\.h|afcseasonroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/afc/\1\2#g' \
  -e 's#tools/testserver/(auctionmarket\.cpp|auctionmarket\.h|auctionmarket_test\.cpp|cardscreen\.cpp|cardscreen\.h|cardworkshop\.cpp|cardworkshop\.h|cardworkshop_test\.cpp|questioncards\.cpp|questioncards\.h)([^A-Za-z0-9_.]|$)#tools/testserver/cards/\1\2#g' \
  -e 's#tools/testserver/(chatroad\.cpp|chatroad\.h|chatroad_test\.cpp|messengerroad\.cpp|messengerroad\.h|messengerroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/chat/\1\2#g' \
  -e 's#tools/testserver/(clublobbyroad\.cpp|clublobbyroad\.h|clublobbyroad_test\.cpp|clubroad\.cpp|clubroad\.h)([^A-Za-z0-9_.]|$)#tools/testserver/club/\1\2#g' \
  -e 's#tools/testserver/(cooprecordroad\.cpp|cooprecordroad\.h|cooprecordroad_test\.cpp|cooproad\.cpp|cooproad\.h|cooproad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/coop/\1\2#g' \
  -e 's#tools/testserver/(careerbodies\.cpp|careerbodies\.h|fieldreader\.h|gamebodies\.cpp|gamebodies\.h|handlermessages\.cpp|handlermessages\.h|helditems\.cpp|helditems\.h|helditems_test\.cpp|localdata\.cpp|localdata\.h|main\.cpp|matchroad\.cpp|matchroad\.h|matchroad_fuzz\.cpp|matchroad_test\.cpp|moreaccounts\.cpp|moreaccounts\.h|noticehttp\.cpp|noticehttp\.h|pushmessages\.cpp|pushmessages\.h|rawpeer\.cpp|rawpeer\.h|screenmessages\.cpp|screenmessages\.h|screenmessages_test\.cpp|systemmessages\.cpp|systemmessages\.h|systemmessages_fuzz\.cpp|systemmessages_test\.cpp|testserver\.cpp|testserver\.h|testserver_test\.cpp|userrecords\.cpp|userrecords\.h|wire\.cpp|wire\.h|wire_fuzz\.cpp|wire_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/core/\1\2#g' \
  -e 's#tools/testserver/(deckroad\.cpp|deckroad\.h|deckroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/decks/\1\2#g' \
  -e 's#tools/testserver/(fellowshiproad\.cpp|fellowshiproad\.h|fellowshiproad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/fellowship/\1\2#g' \
  -e 's#tools/testserver/(battleroad\.cpp|battleroad\.h|battleroad_test\.cpp|leaguerecordroad\.cpp|leaguerecordroad\.h|leaguerecordroad_test\.cpp|leagueroad\.cpp|leagueroad\.h|leagueroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/league/\1\2#g' \
  -e 's#tools/testserver/(boxroad\.cpp|boxroad\.h|giftroad\.cpp|giftroad\.h|giftroad_test\.cpp|lobbydialogsroad\.cpp|lobbydialogsroad\.h|lobbydialogsroad_test\.cpp|lobbymessages\.cpp|lobbymessages\.h|lobbyroad\.cpp|lobbyroad\.h|lobbyroad_test\.cpp|mainbarmessages\.cpp|mainbarmessages\.h|mainbarmessages_test\.cpp|rewardroad\.cpp|rewardroad\.h|rewardroad_test\.cpp|timebasedroad\.cpp|timebasedroad\.h)([^A-Za-z0-9_.]|$)#tools/testserver/lobby/\1\2#g' \
  -e 's#tools/testserver/(accountlobby\.cpp|accountlobby\.h|channelroad\.cpp|channelroad\.h|loginroad\.cpp|loginroad\.h|regionalroad\.cpp|regionalroad\.h|safetylockserver\.cpp|safetylockserver\.h|teamselectroad\.cpp|teamselectroad\.h)([^A-Za-z0-9_.]|$)#tools/testserver/login/\1\2#g' \
  -e 's#tools/testserver/(questroad\.cpp|questroad\.h)([^A-Za-z0-9_.]|$)#tools/testserver/quests/\1\2#g' \
  -e 's#tools/testserver/(computerroom\.cpp|computerroom\.h|invitationroad\.cpp|invitationroad\.h|invitationroad_test\.cpp|onlineroad\.cpp|onlineroad\.h|onlineroad_test\.cpp|quickmatchroad\.cpp|quickmatchroad\.h|quickmatchroad_test\.cpp|resultroad\.cpp|resultroad\.h|roomroad\.cpp|roomroad\.h|roomroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/rooms/\1\2#g' \
  -e 's#tools/testserver/(capsulemessages\.cpp|capsulemessages\.h|capsulemessages_test\.cpp|cashmessages\.cpp|cashmessages\.h|cashmessages_test\.cpp|shopmessages\.cpp|shopmessages\.h|shoproad\.cpp|shoproad\.h|shoproad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/shop/\1\2#g' \
  -e 's#tools/testserver/(attributeroad\.cpp|attributeroad\.h|attributeroad_test\.cpp|formationmessages\.cpp|formationmessages\.h|formationmessages_test\.cpp|skillmessages\.cpp|skillmessages\.h|skillmessages_test\.cpp|squadcare\.cpp|squadcare\.h|squadcare_test\.cpp|teameditroad\.cpp|teameditroad\.h|teameditroad_test\.cpp|teammgmtroad\.cpp|teammgmtroad\.h|teammgmtroad_test\.cpp|trainingroad\.cpp|trainingroad\.h|trainingroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/team/\1\2#g' \
  -e 's#tools/testserver/(tournamentroad\.cpp|tournamentroad\.h|tournamentroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/tournaments/\1\2#g' \
  -e 's#tools/testserver/(trademessages\.cpp|trademessages\.h|trademessages_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/trade/\1\2#g' \
  -e 's#tools/testserver/(bodyreader\.py|check_afcbodies\.py|check_afcseasonbodies\.py|check_auctionbodies\.py|check_battlebodies\.py|check_clubbodies\.py|check_clublobbybodies\.py|check_coopbodies\.py|check_cooprecordbodies\.py|check_deckbodies\.py|check_exchangebodies\.py|check_fellowshipbodies\.py|check_formationbodies\.py|check_mainbarbodies\.py|check_questioncardbodies\.py|check_quickmatchbodies\.py|check_roombodies\.py|check_squadcarebodies\.py|check_tournamentbodies\.py|check_trainingbodies\.py|check_worldcupbodies\.py|check_worldcuppvebodies\.py|check_worldcuproombodies\.py|check_worldtourbodies\.py|client_e2e_test\.cpp|lobby_display_test\.sh|mainjob_accountcase\.sh|mainjob_auction\.sh|mainjob_battle\.sh|mainjob_cards\.sh|mainjob_club\.sh|mainjob_clubmaster\.sh|mainjob_coop\.sh|mainjob_coopclients\.sh|mainjob_decksystem\.sh|mainjob_exchange\.sh|mainjob_fellowship\.sh|mainjob_fellowship_leader\.sh|mainjob_fellowship_member\.sh|mainjob_invite\.sh|mainjob_keypad\.sh|mainjob_lobbydialogs\.sh|mainjob_nation\.sh|mainjob_online\.sh|mainjob_quickmatch\.sh|mainjob_quickstart\.sh|mainjob_roomjoin\.sh|mainjob_screens\.sh|mainjob_seeds\.sh|mainjob_test\.sh|mainjob_trade\.sh|mainjob_training\.sh|mainjob_tutorial\.sh|mainjob_under_load\.sh|mainjob_worldcup\.sh|mainjob_worldmap\.sh|mainjob_worldtour\.sh|regional_mainjob_test\.sh|session\.sh|session_test\.sh|walklib\.sh|walksession\.sh|walksession_test\.sh)([^A-Za-z0-9_.]|$)#tools/testserver/walks/\1\2#g' \
  -e 's#tools/testserver/(worldcupmessages\.cpp|worldcupmessages\.h|worldcuppveroad\.cpp|worldcuppveroad\.h|worldcuppvproom\.cpp|worldcuppvproom\.h|worldcuppvproom_test\.cpp|worldcuproad\.cpp|worldcuproad\.h)([^A-Za-z0-9_.]|$)#tools/testserver/worldcup/\1\2#g' \
  -e 's#tools/testserver/(worldtourroad\.cpp|worldtourroad\.h|worldtourroad_test\.cpp)([^A-Za-z0-9_.]|$)#tools/testserver/worldtour/\1\2#g' \
  -e 's#client/screens/team/(accessory|accessorypane|formationabout|formationdisplay|formationitems|formationpentagon|formationtext|leaguegrade|lineupcheck|managecure|playerinfodetail|sideview|skillkind|skillslots|tmcommands|tmitemhost|tmitemmarks|tmitems|tmtext|trainingreport|tmsort|matchentry|tmbodies|cardtransfer|formationboard|formationrecord|worldtourformation|formation|accessoryconfirm|shoptryonrules)(\.h|\.cpp|_test\.cpp)#client/screens/team/parts/\1\2#g' \
  -e 's#client/screens/lobby/testdata/#client/screens/decks/testdata/#g' \
  -e 's#"screens" / "lobby" / "testdata"#"screens" / "decks" / "testdata"#g' \
  -e 's#client/screens/tournaments/specialevent(\.h|\.cpp|_test\.cpp|_goldens\.py)#client/screens/lobby/specialevent\1#g' \
  "$@"
