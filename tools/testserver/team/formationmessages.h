#pragma once
// The server's side of the team formation screen: its team-edit requests
// (68 with sub-codes 2, 3, 4, 9, 17, 22, 23, 24, 25, 26 and 27) answered with the
// team-edit reply (64) of the same sub-code, read field by field apart from
// the client's packet code; the screen's opening (287) is answered with a
// training report (341), a training return (286) with its confirmation
// (340), and the hint record (284) is logged. The accessories of the team
// screens and of the equipment popup are put on and taken off (89 sub-codes
// 5, 6 and 22, answered with the item pool's records and the answer), and
// the quick equip's clock request (283) gets the server's clock (338).
// Requests it cannot read are logged and passed on.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// The formation id of each of the user's four tactic sets as the server
// keeps them (0: the set is not in use); the sample account uses set 0
// only, in formation 1.
using FormationSets = std::array<std::uint32_t, 4>;
constexpr FormationSets kSampleFormationSets {1, 0, 0, 0};

// The reply 64 for a team-edit request body (game kind, apply, sub-code,
// then the sub-code's fields); none for sub-codes not answered here or a
// body too short for its sub-code. The formation change (3), the store of
// a spare tactic (17), the swap of two sets (24) and the deletion of a
// spare (25) change `sets`; the blocks the replies carry hold only the
// sets' formation ids. The swap (2), the formation (3) and the takers (4)
// name the user whose team changed: `usn`.
std::optional<OutMessage> AnswerFormationEdit(const Bytes& fields, std::string& what, FormationSets& sets,
                                              std::uint32_t usn = 0);

// `usn`: the account's user number, which the replies name.
Responder WithFormationMessages(Responder inner, std::uint32_t usn = 0);

// An accessory put on (wear) or taken off a player.
struct AccessoryMove {
    std::uint32_t serial = 0, player = 0, code = 0;
    bool wear = false;
};
// 89/22's two lists (take off, then put on: u32 count, then entry key,
// player and item code each); nullopt when the body does not read whole.
std::optional<std::vector<AccessoryMove>> ReadAccessoryBatch(const Bytes& fields);
// 89/23 with two records per move: the one that goes and the one that stays.
OutMessage ItemMovedMessage(const std::vector<AccessoryMove>& moves);

// A request's body as the body lines show it: two hex digits a byte, "-"
// when empty.
std::string FormationBodyHex(const Bytes& b);

}  // namespace ob2test
