#pragma once
// The server's side of the league play screen's season: the season end
// (105, answered 121), the cup result (106, answered 122 won or lost), the
// next season (109, answered 120 with the account's league context, with
// or without the cup flag), the roster notice (107, answered 123) and the
// league jump (70: the user's squad moves to the new side, answered by 103
// with the own team) and the make-team request of a user without a side
// (103: the squad takes the side, answered by 119 with the own team), each
// read field by field apart from the client's packet code.
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// What the road answers: the cup won in 122, the cup flag of 120.
struct LeagueRoadCase {
    bool cupWon = true;
    bool cupStarts = true;
};
// 109 with switch 34: u8 n, n x u32, u8 invitation byte; without: empty.
struct NextSeasonRequest {
    std::vector<std::uint32_t> teams;
    std::uint8_t invitation = 0;
    bool withList = false;
};
std::optional<NextSeasonRequest> ReadNextSeasonRequest(const Bytes& fields);
// 70: u32 league, u32 team, u32 jump value; a list as for 109 may follow.
struct LeagueJumpRequest {
    std::uint32_t league = 0, team = 0, value = 0;
    std::optional<NextSeasonRequest> list;
};
std::optional<LeagueJumpRequest> ReadLeagueJumpRequest(const Bytes& fields);
// 103, the make-team request: u8 0, u32 league, u32 team, u8 n, u8 flag,
// n pairs of u32 (from the last entry to the first), u32 the current
// team; a list as for 109 may follow.
struct NewTeamRequest {
    std::uint32_t league = 0, team = 0, current = 0;
    std::uint8_t flag = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    std::optional<NextSeasonRequest> list;
};
std::optional<NewTeamRequest> ReadNewTeamRequest(const Bytes& fields);

// Without a squad the league jump and the make-team request are only
// logged.
Responder WithLeagueRoad(Responder inner, LeagueContextData league, LeagueRoadCase c = {},
                         std::shared_ptr<ServerSquad> squad = nullptr);

}  // namespace ob2test
