#!/usr/bin/env bash
# Rewrites the paths of the client files that moved when the client's
# folders became one-way layers (the message handlers of ui/common and
# net/handlers into client/handlers, the list-row record into data/static),
# the handlers' library name, and the lobby's screens that moved into the
# folders of their modes (the special event's manager into the lobby), in
# the given files or, without arguments, in every file git tracks under
# client/, tools/, bench/, docs/ and scripts/ and the README.
# Safe to run again.
set -euo pipefail
handlers='cardmessages|clubmessages|deckmessages|eventmessages|fellowshipmessages|noticemessages|purchasemessages|rewardmessages|roommessages|safetylockmessage|usermessages|worldcupmessages|timebasedreward'
if [ "$#" -eq 0 ]; then
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git ls-files client tools bench docs scripts README.md | grep -v "^scripts/rewrite_moved_includes.sh$")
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
  -e 's#client/screens/lobby/testdata/#client/screens/decks/testdata/#g' \
  -e 's#"screens" / "lobby" / "testdata"#"screens" / "decks" / "testdata"#g' \
  -e 's#client/screens/tournaments/specialevent(\.h|\.cpp|_test\.cpp|_goldens\.py)#client/screens/lobby/specialevent\1#g' \
  "$@"
