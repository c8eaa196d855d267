// The indicator table: the 71st live entry refused, refreshes and second
// entries of INDICATOR_set, the one-entry bars, the countdown, hiding and
// posts for players without a slot.
#include "engine/sim/match/setpieces/indicators.h"

#include <gtest/gtest.h>

#include "engine/sim/game/game.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"

namespace {

using pitchtest::PitchTest;

std::int32_t g_missingKey = -1;
// The back end's lookup: one key is not in the match's player list.
std::int32_t Lookup(std::int32_t team, std::int32_t key) {
  if (key == g_missingKey) return -1;
  for (int i = 0; i < 11; ++i)
    if (PLAYERS_player(team, i)->id == key) return team * 11 + i;
  return -1;
}

class Indicators : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    INDICATOR_resetForRestart();
    GAME_setHooks(nullptr, nullptr, Lookup);
  }
  void TearDown() override {
    GAME_setHooks(nullptr, nullptr, nullptr);
    g_missingKey = -1;
    PitchTest::TearDown();
  }
  int Live(std::int32_t type) {
    int n = 0;
    for (const Indicator& e : INDICATOR_table().entries) n += e.remaining > 0 && e.type == type;
    return n;
  }
};

TEST_F(Indicators, TheSeventyFirstIsRefused) {
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(INDICATOR_add(nullptr, 3, 10, float(i), 0, 0, 0)) << i;
  const IndicatorTable before = INDICATOR_table();
  EXPECT_FALSE(INDICATOR_add(nullptr, 3, 10, 99, 0, 0, 0));
  EXPECT_EQ(INDICATOR_table().count, before.count);
  EXPECT_EQ(INDICATOR_table().entries[69].values[0], 69.0f);
  // A freed entry is taken again from the lowest index.
  EXPECT_TRUE(INDICATOR_cancel(nullptr, 3));
  EXPECT_TRUE(INDICATOR_add(nullptr, 4, 10, 0, 0, 0, 0));
  EXPECT_EQ(INDICATOR_table().entries[0].type, 4);
}

TEST_F(Indicators, SetRefreshesOrAddsASecondEntry) {
  Player* p = P(0, 3);
  INDICATOR_set(p, 15, 100, 1, 0, 0, 0);
  INDICATOR_set(p, 15, 100, 2, 0, 0, 0);
  EXPECT_EQ(Live(15), 1);
  EXPECT_EQ(INDICATOR_table().entries[0].values[0], 2);
  EXPECT_EQ(INDICATOR_table().entries[0].slot, 3);
  INDICATOR_set(p, 15, 120, 3, 0, 0, 0);
  INDICATOR_set(p, 15, 100, 4, 0, 0, 0);  // fewer ticks than remain
  EXPECT_EQ(Live(15), 2);
  // Type 0 keeps one entry: a second player's post overwrites it.
  INDICATOR_set(P(1, 2), 0, 1, 5, 0, 0, 0);
  INDICATOR_set(P(1, 4), 0, 1, 6, 0, 0, 0);
  EXPECT_EQ(Live(0), 1);
  EXPECT_TRUE(INDICATOR_isShowing(15, 0));
  EXPECT_FALSE(INDICATOR_isShowing(13, 0));
}

TEST_F(Indicators, CountdownHidingAndPlayersWithoutASlot) {
  Player* p = P(1, 7);
  INDICATOR_set(p, 8, 1, 30, 20, 0, 0);
  EXPECT_TRUE(INDICATOR_isShowing(18, 8));
  INDICATOR_rewind();
  Indicator* e = INDICATOR_next();
  ASSERT_NE(e, nullptr);
  INDICATOR_hide(e);
  EXPECT_FALSE(INDICATOR_isShowing(18, 8));
  INDICATOR_rewind();
  EXPECT_EQ(INDICATOR_next(), nullptr);
  INDICATOR_tick();  // its last tick: gone
  EXPECT_FALSE(INDICATOR_isShowing(18, 8));
  EXPECT_EQ(Live(8), 0);

  g_missingKey = P(0, 5)->id;
  EXPECT_FALSE(INDICATOR_add(P(0, 5), 8, 50, 0, 0, 0, 0));
  INDICATOR_set(P(0, 5), 8, 50, 0, 0, 0, 0);
  EXPECT_EQ(Live(8), 0);
  EXPECT_TRUE(INDICATOR_add(nullptr, 8, 50, 0, 0, 0, 0));
  EXPECT_TRUE(INDICATOR_isShowing(-1, 8));
  INDICATOR_resetForRestart();
  EXPECT_EQ(INDICATOR_table().count, 0);
  EXPECT_FALSE(INDICATOR_isShowing(-1, 8));
}

}  // namespace
