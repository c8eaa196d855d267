#pragma once
// Messages the test server pushes when a client asks for them or a test
// does: the offline results' definition (184), the league news board (213)
// and the server's clock (338).
#include "tools/testserver/gamebodies.h"
#include "tools/testserver/wire.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ob2test {

// 184: one compressed section holding the definition text as a string.
OutMessage OfflineDefinitionMessage(const std::u16string& definition);
// 213: the board's items (gamebodies.h).
OutMessage LeagueNewsMessage(const std::vector<NewsItem>& items);
// 338: year, month, weekday, day, hour, minute, second, millisecond.
OutMessage ServerClockMessage(const std::array<std::uint16_t, 8>& time);

}  // namespace ob2test
