#pragma once
// The server's side of the World Cup single-player season: the season's
// start (166, its side, group and 32 ids read and logged, answered by 203
// and the status record with the season, 204: the side, its group, stage
// 0, day 0, the groups as drawn), and the lobby's logged messages (83, 168
// and 84, each with its body in hex; 84's refusal is the lobby road's).
#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/login/loginroad.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ob2test {

struct WorldCupPveStart {
    std::uint32_t team = 0, group = 0;
    std::array<std::uint32_t, 32> ids {};
};
// false for a body that is not 34 u32.
bool ReadWorldCupPveStart(const Bytes& fields, WorldCupPveStart& out);
// The 204 that follows the start: the status record with the season's
// side, group, stage 0 and day 0, and the drawn groups as round 0; its
// notice date (the first block) the given one. With `knockOut` the season
// stands at the quarter-finals (stage 2, day 0): each group's first two
// through to the last sixteen (the side as its group's winner, the others
// by their draw order), every tie won 2 : 1 by its group winner, no
// quarter-final played yet.
// The season's squad is `squad` (the chosen team's players).
Bytes WriteWorldCupPveStartedStatus(const std::array<std::int32_t, 6>& status, const WorldCupPveStart& start,
                                    const std::array<std::uint16_t, 8>& noticeDate, bool knockOut = false,
                                    const std::vector<DeckPlayer>& squad = {});
// The squad of `team` from the account's squads (pairs of player and
// position code, every attribute the entry's value); empty for a team the account lists none for.
std::vector<DeckPlayer> WorldCupPveSquadOf(const std::vector<Account::Lobby::History>& squads, std::uint32_t team);

// A confirmed star-point notice (125 {1}) keeps the server's clock as the
// notice date the status record then carries. A season started after a
// new-season request (167) on the same connection is served at its
// quarter-finals, so that the walks reach the bracket without playing the group
// stage.
// The season started carries the chosen team's squad from `squads`.
Responder WithWorldCupPveRoad(Responder inner, std::array<std::int32_t, 6> status,
                              std::array<std::uint16_t, 8> serverTime,
                              std::vector<Account::Lobby::History> squads = {});

}  // namespace ob2test
