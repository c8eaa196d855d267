#pragma once
// The club road of the local server: after the lobby entry it pushes, once,
// the account's club (its record in list 1, its members with the user as
// the club master and on line, its league and the club service switch), and
// it logs the club requests with their bodies.
#include "tools/testserver/testserver.h"

#include <cstdint>
#include <string>

namespace ob2test {

struct ClubRoadOptions {
    std::uint32_t clubId = 3;
    std::u16string clubName = u"푸른 클럽";
    // The user's team (usn and csn) and name, as the lobby knows them.
    std::uint32_t userNumber = 0;
    std::u16string userName;
};

// The pushed messages in order: 289 (kind 1), 291, 316, 322 {1}.
std::vector<OutMessage> ClubPushMessages(const ClubRoadOptions& options, std::uint32_t userNumber);

Responder WithClubRoad(Responder inner, ClubRoadOptions options);

}  // namespace ob2test
