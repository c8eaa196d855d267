// Matches one after the other in one process: the client plays several, and
// the peers of a match compute the same state whatever each played before.
// With the sample animation bank the players really animate, so whatever an
// earlier match left in the actors, their animations or the match records
// shows in the next one's hash stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/gametest.h"

namespace {

using NextMatch = BackEndMatchTest;
constexpr auto Stream = GAME_hashStream;

TEST_F(NextMatch, TheSameMatchAgainGivesTheSameHashStream) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const std::vector<std::uint64_t> first = Stream(31, 2000);
  ASSERT_EQ(first.size(), 2000u);
  for (int again = 1; again <= 2; ++again) {
    const std::vector<std::uint64_t> next = Stream(31, 2000);
    ASSERT_EQ(next.size(), first.size());
    std::size_t tick = 0;
    while (tick < first.size() && next[tick] == first[tick]) ++tick;
    EXPECT_EQ(tick, first.size()) << "match " << again + 1 << " parts from the first at tick " << tick;
  }
}

}  // namespace
