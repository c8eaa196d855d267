#pragma once
// The server's side of the co-op record popup and the co-op reward: the
// user information of the co-op room's partners (49 answered by 41 with a
// co-op career: user 64001 with five runs, one decided on penalties, one
// cleared, one of a game the table lacks; user 64002 without runs), and the
// reward dialog's answer (58 {0, amount}) that the co-op road sends.
#include <cstdint>
#include <optional>

#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/testserver.h"

namespace ob2test {

// The co-op record of a room partner (64001 or 64002); nothing for others.
std::optional<UserTeamInfo> CoopRecordUser(std::uint32_t usn);
// 57 of the match waiting room: the area's four-match run with the first
// match won and the second next.
OutMessage MakeCoopSchedule(std::uint8_t region);
// 58 of the reward: u8 0, u32 amount.
OutMessage MakeCoopRewardResult(std::uint32_t amount);

Responder WithCoopRecordRoad(Responder inner, int nation);

}  // namespace ob2test
