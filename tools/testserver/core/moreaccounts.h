#pragma once
// More accounts beside the test server's main one, so that clients of
// different users are logged in at once: a login (3) of another account's
// user number is answered from that account, each user's re-login gets his
// own lobby entry (on the main account's channel), and the channel
// listener's invitation road knows every account's user.
#include "tools/testserver/login/channelroad.h"
#include "tools/testserver/rooms/invitationroad.h"
#include "tools/testserver/login/loginroad.h"

#include <memory>
#include <string>
#include <vector>

namespace ob2test {

// The room password automatic rooms share: the client's default setting.
inline constexpr char16_t kSampleRoomPassword[] = u"vtaqnxkLpuowjsy";

// The desk's user of an account: its user number, its league team and the
// first manager's name (the name rooms show).
DeskUser AccountDeskUser(const Account& a);

// Adds `more` to a channel road built for `main` (AccountChannelRoad):
// wraps its first listener's answers for their logins and gives their
// lobby entries; with further accounts the desk seats a room's maker alone
// (HostRooms). Returns the desk of all the accounts' users, whose
// invitation road (WithInvitationRoad) the caller puts in front of the
// second listener's answers; the roads in between may ask it who a
// connection is.
std::shared_ptr<InvitationDesk> MakeAccountsDesk(ChannelRoadOptions& road, const Account& main,
                                                 const std::vector<Account>& more, const LoginRoadOptions& login);

}  // namespace ob2test
