// Team blocks built from random match records: the provider's fill, the
// block check, the sort by slot, the shoot-out order, save and restore.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/interface/parmatch.h"
#include "engine/sim/game/recordprovider.h"
#include "engine/sim/game/teamdata.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto* record = new Tarn::CParMatch;
  std::memset(record, 0, sizeof *record);
  std::memcpy(record, data, size < sizeof *record ? size : sizeof *record);
  // Small inputs steer the counts and slots, which matter most.
  if (size >= 8) {
    std::int32_t counts[2];
    std::memcpy(counts, data, sizeof counts);
    record->teams[0].numPlayers = counts[0] % 40;
    record->teams[1].numPlayers = counts[1] % 40;
    for (std::size_t i = 8; i < size && i < 8 + 60; ++i)
      record->teams[(i / 30) % 2].players[i % 30].mDbPosition = std::int8_t(data[i]) % 40;
  }
  RecordTeamProvider provider(record);
  MATCH_setProvider(&provider);
  MATCH_setupTeams(1, 2, 0);
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& block = TEAM_getData(t);
    TEAM_sortPlayersBySlot(&block);
    const int n = TEAM_buildShootoutOrder(&block);
    if (n < 0 || n > kShootoutSlots) __builtin_trap();
    // The record's players made the team's block.
    if (n > 0) FuzzReached();
    for (int k = 0; k < 3; ++k) (void)TEAM_getShootoutTaker(&block, k);
  }
  MATCH_restoreTeams();
  MATCH_setProvider(nullptr);
  return 0;
}
