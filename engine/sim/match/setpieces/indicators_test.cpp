// The indicator table: the 71st live entry refused, refreshes and second
// entries of INDICATOR_set, the one-entry bars, the countdown, hiding and
// posts for players without a slot.
#include "engine/sim/match/setpieces/indicators.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/setpieces/directfk.h"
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
  // A full table refuses a new type.
  for (int i = 1; i < kIndicatorCount; ++i) ASSERT_TRUE(INDICATOR_set(P(0, 1), 100 + i, 5, 0, 0, 0, 0)) << i;
  EXPECT_FALSE(INDICATOR_set(P(0, 1), 99, 5, 0, 0, 0, 0));
  EXPECT_TRUE(INDICATOR_set(p, 15, 100, 2, 0, 0, 0)) << "a refresh needs no free entry";
  INDICATOR_resetForRestart();
  INDICATOR_set(p, 15, 100, 2, 0, 0, 0);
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
  EXPECT_FALSE(INDICATOR_set(P(0, 5), 8, 50, 0, 0, 0, 0));
  EXPECT_EQ(Live(8), 0);
  EXPECT_TRUE(INDICATOR_set(P(0, 6), 8, 50, 0, 0, 0, 0));
  EXPECT_TRUE(INDICATOR_cancel(P(0, 6), 8));
  EXPECT_TRUE(INDICATOR_add(nullptr, 8, 50, 0, 0, 0, 0));
  EXPECT_TRUE(INDICATOR_isShowing(-1, 8));
  INDICATOR_resetForRestart();
  EXPECT_EQ(INDICATOR_table().count, 0);
  EXPECT_FALSE(INDICATOR_isShowing(-1, 8));
}

// The back end's lookup finds a player by his key among his team's 11
// list places: his place there, not the index he carries; a player the
// list no longer holds has no slot and posts nothing.
TEST_F(Indicators, TheSlotIsThePlaceOfTheKeyInTheTeamsList) {
  GAME_setHooks(nullptr, nullptr, &INDICATOR_listSlotOfKey);
  TEAM_DEF_T& t = TEAM_getRecord(1);
  Player* p = P(1, 4);
  EXPECT_EQ(INDICATOR_getPlayerSlot(p), 15);
  std::swap(t.players[4], t.players[6]);
  EXPECT_EQ(INDICATOR_getPlayerSlot(p), 17);
  Player* held = t.players[6];
  t.players[6] = nullptr;
  EXPECT_EQ(INDICATOR_getPlayerSlot(p), -1);
  EXPECT_FALSE(INDICATOR_add(p, 8, 50, 0, 0, 0, 0));
  EXPECT_EQ(INDICATOR_listSlotOfKey(2, p->id), -1) << "no third team";
  t.players[6] = held;
  std::swap(t.players[4], t.players[6]);
}

// A restart set-up clears both teams' kick power bars, keeping in each the
// team's end and whether users play it, and the set piece's shared aim.
TEST_F(Indicators, ARestartClearsThePowerBarsAndTheSetPieceAim) {
  TEAM_getRecord(0).humanControllers = 1;
  TEAM_getRecord(1).humanControllers = 0;
  const std::int32_t ends[2] = {TEAM_getRecord(0).end, TEAM_getRecord(1).end};
  for (int t = 0; t < 2; ++t) {
    KickPowerBar& bar = GAME_kickPowerBar(t);
    bar.visible = bar.power = bar.rangeFade = bar.pulse = 0.5f;
    bar.fade[0] = bar.fade[1] = 0.5f;
    bar.style = 3;
    bar.rangeHint = 1;
    bar.playerId = 7;
    bar.end = 5;
    bar.teamHasUsers = 7;
  }
  DIRECTFK_aim().phase = 4;
  DIRECTFK_aim().point = COORD3{10, 20, 30};
  INDICATOR_resetForRestart();
  for (int t = 0; t < 2; ++t) {
    const KickPowerBar& bar = GAME_kickPowerBar(t);
    EXPECT_EQ(bar.visible, 0) << t;
    EXPECT_EQ(bar.power, 0) << t;
    EXPECT_EQ(bar.rangeFade, 0) << t;
    EXPECT_EQ(bar.pulse, 0) << t;
    EXPECT_EQ(bar.fade[0] + bar.fade[1], 0) << t;
    EXPECT_EQ(bar.style, 0) << t;
    EXPECT_EQ(bar.rangeHint, 0) << t;
    EXPECT_EQ(bar.playerId, 0) << t;
    EXPECT_EQ(bar.end, ends[t]) << t;
    EXPECT_EQ(bar.teamHasUsers, t == 0 ? 1 : 0) << t;
  }
  EXPECT_EQ(DIRECTFK_aim().phase, 0);
  EXPECT_EQ(DIRECTFK_aim().point.x + DIRECTFK_aim().point.y + DIRECTFK_aim().point.z, 0);
}

}  // namespace
