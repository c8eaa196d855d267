#pragma once
// The server's side of the league record screens: the number of users of
// the league that the league play screen's user-count panel asks for (153,
// no body, answered by 183 with the u32 count).
#include <cstdint>

#include "tools/testserver/core/testserver.h"

namespace ob2test {

// The sample league's user count: seven digits, so the panel's number shows
// two commas and shifts its texts.
constexpr std::uint32_t kSampleLeagueUsers = 1234567;

Responder WithLeagueRecordRoad(Responder inner, std::uint32_t users = kSampleLeagueUsers);

}  // namespace ob2test
