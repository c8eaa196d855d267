#pragma once
// The account's lobby entry for the channel road: message 11's sections
// written with the server's own writers from the sample account, the
// nation's switches deciding its optional parts, and the channel road of
// a test server that serves the account (login road on the first listener,
// the move and the lobby entry on the second).
#include "tools/testserver/channelroad.h"
#include "tools/testserver/loginroad.h"
#include "tools/testserver/userrecords.h"

namespace ob2test {

// The user-data block's sections that other parts of the client read stay
// opaque tags (userrecords.h); switch 51 adds its nine values.
LobbyEntry AccountLobbyEntry(const Account& a, int nation);
// The account's user data with the sections of the client's own models
// written out: its option record, no cards, no bingo boards, no friends or
// requests and no fellowship membership; the league context and trade
// record stay tags.
LoginData AccountLoginData(const Account& a, int nation);
// The road for the account and nation: switches 21, 26 and 36 of the
// nation, the account's entry, and the login road answering everything on
// the first listener that is not a move.
ChannelRoadOptions AccountChannelRoad(const Account& a, const LoginRoadOptions& login);

}  // namespace ob2test
