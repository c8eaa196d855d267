// The kick power gauge: reset, set, finish and the HUD's read with its
// late clear, the release record outside kick-offs, the free-kick fill
// rate, the power rule with its press depth, and the match loop's view.
#include <gtest/gtest.h>

#include "engine/sim/game/playkind_testing.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"

namespace {

// Drives the gauge through its public calls on a small scene and checks both the returned values
// and the raw records. The gauges outlive a single test, so the fixture resets them before each
// one, and it sets the restart kind to 0 before and after so that no kick-off leaks into another
// test. The charge states are not part of that reset; the test that writes one clears it itself
// through KICKGAUGE_reset.
class gauge_KickGauge : public ::testing::Test {
 protected:
  void SetUp() override {
    GAUGE_resetAll();
    GAME_flow().restartKind = 0;
  }
  void TearDown() override { GAME_flow().restartKind = 0; }
  AiScene scene;
};

TEST_F(gauge_KickGauge, ResetLeavesTheDisplayTakenAndEverythingElseZero) {
  // The gauge is filled first, so that the zeros below prove the reset and not just an untouched
  // record.
  GAUGE_set(1, 0.5f);
  GAUGE_setKickKind(1, 4);
  GAUGE_resetAll();
  const PowerGauge& g = *GAUGE_record(1);
  EXPECT_EQ(g.shown, 0);
  EXPECT_EQ(g.displayTaken, 1);
  EXPECT_EQ(g.clearPending, 0);
  EXPECT_EQ(g.value, 0.0f);
  EXPECT_EQ(g.displayValue, 0.0f);
  EXPECT_EQ(g.kickKind, 0);
  // Teams 2 and -1 have no record: reads give 0 and the set must not write outside the two gauges.
  EXPECT_EQ(GAUGE_record(2), nullptr);
  EXPECT_EQ(GAUGE_get(-1), 0.0f);
  GAUGE_set(2, 1);  // ignored
  EXPECT_EQ(GAUGE_takeForDisplay(2, nullptr), 0.0f);
}

TEST_F(gauge_KickGauge, AFinishedGaugeUnreadShowsItsLastValueOnceThenZero) {
  GAUGE_set(0, 0.75f);
  GAUGE_finish(0, false);
  EXPECT_EQ(GAUGE_get(0), 0.0f);
  EXPECT_EQ(GAUGE_record(0)->shown, 0);
  // The finish found the value unread, so it only left a clear pending: this read still gets 0.75
  // and the next one 0.
  EXPECT_EQ(GAUGE_takeForDisplay(0, nullptr), 0.75f);
  EXPECT_EQ(GAUGE_takeForDisplay(0, nullptr), 0.0f);

  // Read before the finish: cleared at once.
  GAUGE_set(0, 0.25f);
  EXPECT_EQ(GAUGE_takeForDisplay(0, nullptr), 0.25f);
  GAUGE_finish(0, false);
  EXPECT_EQ(GAUGE_takeForDisplay(0, nullptr), 0.0f);

  // Kept shown: the value stays.
  GAUGE_set(0, 0.5f);
  GAUGE_finish(0, true);
  EXPECT_EQ(GAUGE_record(0)->shown, 1);
  EXPECT_EQ(GAUGE_get(0), 0.5f);
}

TEST_F(gauge_KickGauge, TheReleaseIsRecordedExceptAtAKickOff) {
  Player* p = &scene.P(1, 9);
  GAUGE_set(1, 0.6f);
  GAME_testSetPlayKind(PLAY_KICKOFF);
  GAUGE_recordRelease(p);
  // The kicker is still null from the reset in SetUp, which shows that the kick-off release wrote
  // nothing.
  EXPECT_EQ(GAUGE_record(1)->kicker, nullptr);
  GAME_testSetPlayKind(PLAY_IN_PLAY);
  GAUGE_recordRelease(p);
  Player* kicker = nullptr;
  EXPECT_EQ(GAUGE_takeForDisplay(1, &kicker), 0.6f);
  EXPECT_EQ(kicker, p);
  EXPECT_EQ(GAUGE_record(1)->valueAtRelease, 0.6f);
  EXPECT_EQ(GAUGE_record(1)->releaseTick, scene.Now());
  EXPECT_EQ(GAUGE_record(0)->kicker, nullptr);
  // A null player has no side and so no gauge; the call just has to return.
  GAUGE_recordRelease(nullptr);
}

TEST_F(gauge_KickGauge, FillRateFromTheFillTime) {
  const Player* p = &scene.P(0, 4);
  // The rates are truncated: 65536 / 19 is 3449.3 and 65536 / 7 is 9362.3. Times of 0 and below
  // take the full rate instead of dividing.
  const struct {
    std::int32_t time, rate;
  } cases[] = {{19, 3449}, {1, 65536}, {0, 65536}, {-4, 65536}, {7, 9362}};
  for (const auto& c : cases) {
    GAUGE_setFillTime(p, c.time);
    EXPECT_EQ(GAUGE_getFillRate(p), c.rate) << c.time;
    EXPECT_EQ(GAUGE_record(0)->fillRate, c.rate);
    EXPECT_EQ(GAUGE_record(1)->fillRate, 0);
  }
  GAUGE_clearFillRate(p);
  EXPECT_EQ(GAUGE_getFillRate(p), 0);
  EXPECT_EQ(GAUGE_getFillRate(nullptr), 0);
}

TEST_F(gauge_KickGauge, PowerRuleRatesAndPressDepth) {
  const Player* p = &scene.P(0, 9);
  // At rate 20 each tick adds 20 x 75 = 1500 steps of 32768: 21 ticks make 31500, 22 make 33000
  // and pass full.
  scene.shotRate = 20;
  float power = -1, depth = -1;
  // A shot at rate 20 is full after 22 ticks, not after 21.
  CHARGE_powerFromTicks(p, 0, 21, 3, &power, &depth);
  EXPECT_LT(power, 1.0f);
  CHARGE_powerFromTicks(p, 0, 22, 3, &power, &depth);
  EXPECT_EQ(power, 1.0f);
  // Buttons 2 and 1 charge at rates 25 and 22, button 3 at the scene's shot rate. The depth is
  // clamped at both ends: 7650 / 10 = 765 would be 3.0, and -50 / 5 = -10 would be negative.
  const struct {
    std::int32_t total, ticks, id;
    float power, depth;
  } cases[] = {
      {0, 0, 2, 0.0f, 0.5f},
      {1000, 4, 2, 25 * 75.0f / 32768 * 4, 250 / 255.0f},
      {1001, 4, 1, 22 * 75.0f / 32768 * 4, 250 / 255.0f},  // integer mean
      {255 * 30, 10, 3, 20 * 75.0f / 32768 * 10, 1.0f},   // clamped
      {-50, 5, 2, 25 * 75.0f / 32768 * 5, 0.0f},
      {0, 18, 2, 1.0f, 0.0f},  // 25 x 18 steps pass 1
  };
  for (const auto& c : cases) {
    CHARGE_powerFromTicks(p, c.total, c.ticks, c.id, &power, &depth);
    EXPECT_FLOAT_EQ(power, c.power) << c.total << "/" << c.ticks << " id " << c.id;
    EXPECT_FLOAT_EQ(depth, c.depth) << c.total << "/" << c.ticks;
  }
}

TEST_F(gauge_KickGauge, TheMatchLoopReadsTheDisplayAndTheKickKindAsModeBits) {
  const struct {
    std::int32_t id, kind;
  } kinds[] = {{1, 1}, {2, 2}, {5, 2}, {3, 4}, {4, 0}, {0, 0}, {8, 0}};
  for (const auto& k : kinds) EXPECT_EQ(GAUGE_kickKindOfButton(k.id), k.kind) << k.id;
  GAUGE_setKickKind(1, GAUGE_kickKindOfButton(3));
  GAUGE_set(1, 0.4f);
  EXPECT_EQ(KICKGAUGE_modeBits(1), 4u);
  EXPECT_EQ(KICKGAUGE_read(1), 0.4f);
  EXPECT_EQ(GAUGE_record(1)->displayTaken, 1);
  // The power is set through one player and read through another of the same side, since it
  // belongs to the team.
  CHARGE_setPassPower(&scene.P(1, 2), 0.3f);
  EXPECT_EQ(CHARGE_getPassPower(&scene.P(1, 5)), 0.3f);
  EXPECT_EQ(CHARGE_getPassPower(&scene.P(0, 5)), 0.0f);
  EXPECT_EQ(CHARGE_getPassPower(nullptr), 0.0f);
  // One call has to clear the kick kind, the displayed value and the pass power together.
  KICKGAUGE_reset(1);
  EXPECT_EQ(KICKGAUGE_modeBits(1), 0u);
  EXPECT_EQ(KICKGAUGE_read(1), 0.0f);
  EXPECT_EQ(CHARGE_getPassPower(&scene.P(1, 5)), 0.0f);
}

}  // namespace
