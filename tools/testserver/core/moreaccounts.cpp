// More accounts beside the test server's main one.
#include "tools/testserver/core/moreaccounts.h"

#include "client/data/static/features.h"
#include "tools/testserver/login/accountlobby.h"

namespace ob2test {

DeskUser AccountDeskUser(const Account& a)
{
    DeskUser u;
    u.usn = a.userNumber;
    // The league context's user serial is the user number (accountlobby).
    u.csn = a.userNumber;
    u.teamId = a.lobby.league.team;
    if (!a.managers.empty())
        u.name = a.managers.front().managerName;
    return u;
}

std::shared_ptr<InvitationDesk> MakeAccountsDesk(ChannelRoadOptions& road, const Account& main,
                                                 const std::vector<Account>& more, const LoginRoadOptions& login)
{
    // Every account's clients share the main account's channel, so that an
    // invitation names the invitee's own channel.
    const std::uint32_t channel = road.entry.value1;
    std::vector<DeskUser> users {AccountDeskUser(main)};
    for (const Account& a : more) {
        LobbyEntry e = AccountLobbyEntry(a, login.nation);
        e.value1 = channel;
        road.entries[a.userNumber] = std::move(e);
        users.push_back(AccountDeskUser(a));
    }
    if (!more.empty())
        road.firstRespond = [more, login, inner = std::move(road.firstRespond)](
                                const InMessage& m, const std::function<void(const std::string&)>& log) {
            if (m.id == 3) {
                ZMap<eFeatures, int, eFeatures> map;
                FillFeatureMap(map, login.nation);
                if (auto q = ReadLoginRequest(m.fields, login.nation, IsFeatureOn(map, 15)))
                    for (const Account& a : more)
                        if (a.userNumber == q->userNumber) {
                            log("[login] user " + std::to_string(a.userNumber) + " logs in with a further account");
                            return AnswerLoginRoad(a, login, m, log);
                        }
            }
            return inner ? inner(m, log) : std::vector<Answer> {};
        };
    auto desk = std::make_shared<InvitationDesk>(std::move(users), channel, kSampleRoomPassword);
    // With users to invite, a room is made for them, not against the
    // computer (which would fill its second seat).
    desk->HostRooms(!more.empty());
    return desk;
}

}  // namespace ob2test
