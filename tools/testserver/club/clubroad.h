#pragma once
// The club road of the local server: after the lobby entry it pushes, once,
// the account's club (its record in list 1, its members with the user as
// the club master and on line, its league and the club service switch), and
// it logs the club requests with their bodies.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

#include <cstdint>
#include <string>

namespace ob2test {

struct ClubRoadOptions {
    std::uint32_t clubId = 3;
    std::u16string clubName = u"푸른 클럽";
    // The user's team (usn and csn) and name, as the lobby knows them.
    std::uint32_t userNumber = 0;
    std::u16string userName;
    // Whether the club lobby's road serves the club server (its screen's
    // requests). Without it the club button's request (234) is answered
    // as a club server out of reach (286 {0}), so the button says so.
    bool clubServer = false;
};

// A member record as 291 and 293 carry it (the member's user number as
// its account and team), and a 16-byte date.
struct ClubMember {
    std::uint32_t csn;
    std::u16string name;
    std::uint32_t grade, state, online, experience;
};
void PutClubMember(Writer& w, std::uint32_t club, const ClubMember& m);
void PutClubTime(Writer& w, std::uint16_t y, std::uint16_t mo, std::uint16_t d, std::uint16_t h = 0,
                 std::uint16_t mi = 0);

// The pushed messages in order: 289 (kind 1), 291, 316, 322 {1}.
std::vector<OutMessage> ClubPushMessages(const ClubRoadOptions& options, std::uint32_t userNumber);

Responder WithClubRoad(Responder inner, ClubRoadOptions options);

}  // namespace ob2test
