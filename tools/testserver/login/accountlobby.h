#pragma once
// The account's lobby entry for the channel road: message 11's sections
// written with the server's own writers from the sample account, the
// nation's switches deciding its optional parts, and the channel road of
// a test server that serves the account (login road on the first listener,
// the move and the lobby entry on the second).
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/login/channelroad.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/userrecords.h"

namespace ob2test {

// Message 11 for the account: its user data (below), then the entry's
// records in their order with the nation's switches.
LobbyEntry AccountLobbyEntry(const Account& a, int nation);
// The account's league context: its lobby team with the squad and the
// league's computer teams, the team's manager experience; the switch-34
// part when the nation has it.
LeagueContextData AccountLeagueContext(const Account& a, int nation);
// The captain and set-piece takers of a squad, in a tactic block's order
// (captain, penalty, free kick, left corner, right corner): its first five
// starting field players in squad order (0 where it has fewer).
std::array<std::uint32_t, 5> SetPieceTakers(const std::vector<DeckPlayer>& squad);
// The account's user data with every section written out: its option
// record, no cards, no bingo boards, no friends or requests, its league
// context and an empty trade record, no fellowship membership; switch 51
// adds its nine values.
LoginData AccountLoginData(const Account& a, int nation);
// The road for the account and nation: switches 21, 26 and 36 of the
// nation, the account's entry, and the login road answering everything on
// the first listener that is not a move.
ChannelRoadOptions AccountChannelRoad(const Account& a, const LoginRoadOptions& login);

}  // namespace ob2test
