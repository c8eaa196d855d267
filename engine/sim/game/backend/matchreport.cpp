// The match reports of the simulation go to the client's side of the engine:
// numbered, stamped with the frame and handed to the match host.
#include <cstdint>

#include "engine/main/matchhost.h"
#include "engine/sim/match/rules/ruleneighbours.h"

void MATCH_report(std::int32_t code, std::int32_t flag, std::int32_t team, std::int32_t player, std::int32_t,
                  std::int32_t) {
  MatchEvent_Report(std::uint32_t(code), std::uint32_t(flag), std::uint32_t(team), std::uint32_t(player));
}
