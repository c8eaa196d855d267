// The live highlight source keeps the last strike on a goal net for the
// replays: its tick and kind from event 65, from the highlights' start on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/sim/game/backend/highlightsource.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/eventbus.h"

namespace {

void StrikeNet(std::int32_t kind) {
  std::uint8_t payload[28] = {};
  std::memcpy(payload + 24, &kind, sizeof kind);
  EVENTBUS_send(65, payload, sizeof payload);
}

TEST(LiveHighlightSource, KeepsTheLastNetStrikeForTheReplays) {
  EVENTBUS_clear();
  GAME_startHighlights();
  LiveHighlightSource source;
  std::uint32_t tick = 9, kind = 9;
  source.GoalNet(&tick, &kind);
  EXPECT_EQ(tick, 0u);
  EXPECT_EQ(kind, 0u);
  struct Case {
    std::int32_t atTick, kind;
    std::uint32_t tick, kept;
  } const cases[] = {
      {1200, 6, 1200, 6},  // from inside the goal
      {1300, 0, 1200, 6},  // kinds outside 1 to 8 are no strike
      {1310, 9, 1200, 6},
      {1400, 1, 1400, 1},
      {1500, 8, 1500, 8},
  };
  for (Case const& c : cases) {
    GAME_flow().tick = c.atTick;
    StrikeNet(c.kind);
    source.GoalNet(&tick, &kind);
    EXPECT_EQ(tick, c.tick) << c.atTick;
    EXPECT_EQ(kind, c.kept) << c.atTick;
  }
  // A new match's highlights start without one.
  GAME_startHighlights();
  source.GoalNet(&tick, &kind);
  EXPECT_EQ(kind, 0u);
  HIGHLIGHTS_destroy();
  EVENTBUS_clear();
  GAME_flow().tick = 0;
}

}  // namespace
