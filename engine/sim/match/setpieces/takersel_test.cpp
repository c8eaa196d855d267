// Set-piece taker selection on a pad-controlled taker: opening after 25
// ticks, the stick's 10 and 170 degree bounds with the 8-tick repeat, the
// release and the deadline; the lay-off man's readiness, the designated
// taker by restart kind, the pending check, the nearest mate's passes and
// the star takers' values.
#include "engine/sim/game/playkind_testing.h"
#include "engine/sim/match/setpieces/takersel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"

namespace {

using pitchtest::PitchTest;

class setpiece_taker : public PitchTest {
 protected:
  std::vector<std::int32_t> RecordedEvents() const override { return {202, 203, 204, 205, 206}; }
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    Step(2);
    events().clear();
    p = P(0, 9);
    p->controller = &CONTROL_slot(0);
    PAD_resetAll();
    pad = PAD_state(p->controller);
    p->task = PT_FREEKICK_TAKER;
    p->taskTicks = 30;
    std::memset(p->taskData, 0, sizeof p->taskData);
    SIM_setNow(1000);
    p->taskArg = 2000;  // the deadline
    SETPIECE_setCurrentTaker(p);
    SETPIECE_setDesignatedTaker(p);
    GAME_testSetPlayKind(PLAY_FREEKICK);
  }
  void TearDown() override {
    p->controller = nullptr;
    p->task = PT_POSITION;
    SETPIECE_setCurrentTaker(nullptr);
    SETPIECE_setDesignatedTaker(nullptr);
    GAME_flow().restartKind = 0;
    Settings::Instance().SetInt("FORCE_TO_PLAY_LIKE_STAR_DBID", 0);
    PitchTest::TearDown();
  }
  void Hold(bool held) { pad->commands[11] = held ? 1 : 0; }
  // The stick relative to the screen; the camera looks the other way, so
  // its world heading is half a turn off.
  void Stick(float degrees) {
    pad->stickRawAngle = degrees / 360.0f;
    pad->stickHeading = MATH_wrapTurns(degrees / 360.0f + 0.5f);
    pad->stickDeflection = 1;
  }
  // One tick of the selection at the tick; the events it sent.
  std::vector<std::int32_t> At(std::int32_t tick) {
    events().clear();
    SIM_setNow(tick);
    SETPIECE_updateTakerSelection(p);
    return events();
  }
  using Ev = std::vector<std::int32_t>;
  Player* p = nullptr;
  PadState* pad = nullptr;
};

TEST_F(setpiece_taker, TheSelectorOpensAfter25TicksAndClosesAtTheRelease) {
  p->taskTicks = 25;
  Hold(true);
  EXPECT_EQ(At(1000), Ev{});
  p->taskTicks = 26;
  EXPECT_EQ(At(1001), Ev{202});
  EXPECT_TRUE(SETPIECE_isSelectorOpen(p));
  EXPECT_EQ(SETPIECE_selectorNextTick(p), 1011);
  Hold(false);
  EXPECT_EQ(At(1002), Ev{206});
  EXPECT_FALSE(SETPIECE_isSelectorOpen(p));
  EXPECT_EQ(SETPIECE_selectorNextTick(p), 1012);
  EXPECT_EQ(At(1003), Ev{}) << "nothing to confirm";
}

TEST_F(setpiece_taker, TheStickMovesTheCursorBeyondTenDegreesEveryEightTicks) {
  Hold(true);
  ASSERT_EQ(At(1000), Ev{202});
  const struct {
    float degrees;
    Ev want;
  } cases[] = {{10, {}}, {170, {}}, {11, {204}}, {169, {204}}, {-11, {205}}, {-169, {205}}, {0, {}}, {180, {}}};
  std::int32_t t = 1020;
  for (const auto& c : cases) {
    Stick(c.degrees);
    EXPECT_EQ(At(t), c.want) << c.degrees;
    t += 20;
  }
  // Held at 11 degrees: once, again 9 ticks later, not 8.
  Stick(11);
  EXPECT_EQ(At(2000 - 100), Ev{204});
  EXPECT_EQ(At(1908), Ev{});
  EXPECT_EQ(At(1909), Ev{204});
  // A weak push moves nothing.
  pad->stickDeflection = 0.1f;
  EXPECT_EQ(At(1950), Ev{});
}

TEST_F(setpiece_taker, TheDeadlineClosesTheSelectorAndALaterReleaseSendsNothing) {
  Hold(true);
  ASSERT_EQ(At(1000), Ev{202});
  EXPECT_EQ(At(2000), Ev{203});
  EXPECT_FALSE(SETPIECE_isSelectorOpen(p));
  EXPECT_EQ(At(2001), Ev{}) << "past the deadline it stays shut";
  Hold(false);
  EXPECT_EQ(At(2002), Ev{});
}

TEST_F(setpiece_taker, AFreeKickTakerWaitsForHisLayOffMan) {
  Player* mate = P(0, 7);
  mate->task = PT_LAYOFF;
  mate->subState = 0;
  mate->taskTicks = 40;
  Hold(true);
  EXPECT_EQ(At(1000), Ev{});
  mate->subState = 1;
  mate->taskTicks = 12;
  EXPECT_EQ(At(1001), Ev{});
  mate->taskTicks = 13;
  EXPECT_EQ(At(1002), Ev{202});
  // A penalty taker does not wait for anyone.
  mate->taskTicks = 0;
  std::memset(p->taskData, 0, sizeof p->taskData);
  p->task = PT_PENALTY_TAKER;
  EXPECT_EQ(At(1003), Ev{202});
  mate->task = PT_POSITION;
}

TEST_F(setpiece_taker, TheDesignatedTakerByRestartKindAndThePendingCheck) {
  Player* other = P(0, 8);
  EXPECT_FALSE(SETPIECE_chooseTaker(p)) << "the same player";
  EXPECT_TRUE(SETPIECE_chooseTaker(other));
  EXPECT_EQ(SETPIECE_getDesignatedTaker(), other);
  for (std::int32_t kind : {PLAY_KICKOFF, PLAY_IN_PLAY, PLAY_STOPPAGE, PLAY_FIRST_KICK_AWAITED, PLAY_STOPPED}) {
    GAME_testSetPlayKind(kind);
    EXPECT_FALSE(SETPIECE_chooseTaker(p)) << kind;
    EXPECT_EQ(SETPIECE_getDesignatedTaker(), other) << kind;
    EXPECT_FALSE(SETPIECE_isOtherTakerPending()) << kind;
  }
  GAME_testSetPlayKind(PLAY_THROWIN);
  EXPECT_TRUE(SETPIECE_isOtherTakerPending()) << "the taker waits but another is designated";
  SETPIECE_setDesignatedTaker(p);
  EXPECT_FALSE(SETPIECE_isOtherTakerPending());
  Hold(true);
  At(1000);
  EXPECT_TRUE(SETPIECE_isOtherTakerPending()) << "his selector is open";
  events().clear();
  SETPIECE_cancelTakerSelection();
  EXPECT_EQ(events(), Ev{203});
  EXPECT_FALSE(SETPIECE_isSelectorOpen(p));
  events().clear();
  SETPIECE_cancelTakerSelection();
  EXPECT_EQ(events(), Ev{});
}

TEST_F(setpiece_taker, NearestMateToTheSpotByItsThreePasses) {
  // Place the team: everyone far away but three chosen mates.
  const TEAM_DEF_T& t = *p->team;
  for (int i = 1; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) t.players[i]->actor->SetPosition(COORD3{0, 0, -2400});
  BALL_state().position = COORD3{1000, 0, 1500};
  Player* behindFar = P(0, 2);   // x >= 1000, |z| <= 1500
  Player* behindNear = P(0, 3);  // x < 1000, |z| <= 1500, but closer
  Player* upfield = P(0, 4);     // far side, |z| > 1500, closest of all
  behindFar->actor->SetPosition(COORD3{1300, 0, 1000});
  behindNear->actor->SetPosition(COORD3{900, 0, 1400});
  upfield->actor->SetPosition(COORD3{1050, 0, 1550});
  EXPECT_EQ(SETPIECE_findNearestMate(p), behindFar);
  behindFar->unavailable = 1;
  EXPECT_EQ(SETPIECE_findNearestMate(p), behindNear);
  behindFar->unavailable = 0;
  // An injured mate is passed over, and so is whoever holds the keeper's
  // slot wherever he stands in the list.
  behindFar->hampered = 1;
  EXPECT_EQ(SETPIECE_findNearestMate(p), behindNear);
  behindFar->hampered = 0;
  const std::int32_t slot = behindFar->slot;
  behindFar->slot = 0;
  EXPECT_EQ(SETPIECE_findNearestMate(p), behindNear);
  behindFar->slot = slot;
  EXPECT_EQ(SETPIECE_findNearestMate(p), behindFar);
  behindFar->actor->SetPosition(COORD3{0, 0, -2400});
  behindNear->actor->SetPosition(COORD3{-500, 0, 0});
  // Pass 1 takes a far-away mate behind the spot before pass 2's closer
  // one up the pitch; with none behind, pass 2's.
  EXPECT_EQ(SETPIECE_findNearestMate(p), behindNear);
  behindNear->actor->SetPosition(COORD3{0, 0, -2400});
  EXPECT_EQ(SETPIECE_findNearestMate(p), upfield);
  EXPECT_EQ(SETPIECE_findNearestMate(nullptr), nullptr);
}

TEST_F(setpiece_taker, FreeKickTakerAimValuesAndStarValues) {
  const float aim[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  std::memcpy(p->taskData + 32, aim, sizeof aim);
  for (int w = 8; w < 12; ++w) EXPECT_EQ(FREEKICK_getAimValue(nullptr, w), aim[w - 8]) << w;
  EXPECT_EQ(FREEKICK_getAimValue(p, 7), 0.0f);
  SETPIECE_setCurrentTaker(nullptr);
  EXPECT_EQ(FREEKICK_getTaker(), p) << "the first in the taker's task";
  p->task = PT_POSITION;
  EXPECT_EQ(FREEKICK_getTaker(), nullptr);
  EXPECT_EQ(FREEKICK_getAimValue(p, 8), 0.0f);

  const std::int32_t saved = p->id;
  const struct {
    std::int32_t id, value;
  } stars[] = {{28130, 240}, {250, 240}, {1040, 480}, {5471, 240}, {48752, 240}, {1041, 0}};
  for (const auto& s : stars) {
    p->id = s.id;
    EXPECT_EQ(FREEKICK_getStarTakerValue(p), s.value) << s.id;
  }
  p->id = 28130;
  Settings::Instance().SetInt("FORCE_TO_PLAY_LIKE_STAR_DBID", 1040);
  EXPECT_EQ(FREEKICK_getStarTakerValue(p), 480);
  EXPECT_EQ(FREEKICK_getStarTakerValue(P(1, 3)), 480);
  p->id = saved;
  EXPECT_EQ(FREEKICK_getStarTakerValue(nullptr), 0);
}

}  // namespace
