#pragma once
// The room's team-edit requests beyond the commands' (68 sub-codes 1, 11,
// 14, 15 and 17 with apply 0), answered by the team-edit reply (64) the
// room reads: a position (64/1), conditions (64/11), the players' condition
// and fatigue reset (64/21), the side bonus (64/15) and a copied tactic set
// (64/17). Each body is read whole apart from the client's writers; one
// that does not read whole is not answered.
#include <cstdint>
#include <optional>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// fields: the whole 68 body from the game kind on; usn: the sender.
std::optional<OutMessage> AnswerRoomTeamEditMore(const Bytes& fields, std::uint32_t usn);

}  // namespace ob2test
