// The linesmen: their touchline spots by restart kind, the event reactions,
// the patrol step and the setting that switches them off.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sim/game/playkind_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"

namespace {

using pitchtest::PitchTest;

// The setting is written before the base set-up and the match start, so the match begins with it.
// Shown() is called from SetUp, not from a constructor, so a derived fixture's override takes
// effect.
class linesmen_Patrol : public PitchTest {
 protected:
  void SetUp() override {
    Settings::Instance().SetInt("OPTIONS/LINESMEN", Shown() ? 1 : 0);
    PitchTest::SetUp();
    StartMatch();
    Step(2);
    // The derived fixture with the setting off passes through here too: the actors exist either
    // way, and the setting decides only whether they are updated.
    ASSERT_NE(LINESMEN_actor(0), nullptr);
    ASSERT_NE(LINESMEN_actor(1), nullptr);
  }
  void TearDown() override {
    // Settings is a single shared instance, so a value left on would reach the tests that follow.
    Settings::Instance().SetInt("OPTIONS/LINESMEN", 0);
    GAME_flow().restartKind = 0;
    PitchTest::TearDown();
  }
  virtual bool Shown() const { return true; }
  float L() const { return PITCH_constants().halfLength; }
  float W() const { return PITCH_constants().halfWidth; }
  // Changes only the kind and the spot and sends no event, so states and actors stay as they are.
  // The x of 100 matters just for free kicks, the one kind that measures a distance to the spot.
  void Restart(std::int32_t kind, float z) {
    GAME_testSetPlayKind(kind);
    BALL_state().restartSpot = COORD3{100, 0, z};
  }
};

// The same match with the linesmen switched off.
class linesmen_Off : public linesmen_Patrol {
 protected:
  bool Shown() const override { return false; }
};

TEST_F(linesmen_Patrol, EachKeepsOutsideHisTouchline) {
  EXPECT_TRUE(GAME_tunables().linesmenShown);
  EXPECT_FLOAT_EQ(LINESMAN_getFollowPoint(0).x, -(W() + 48));
  EXPECT_FLOAT_EQ(LINESMAN_getFollowPoint(1).x, W() + 48);
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).x, W() + 48);
  EXPECT_EQ(LINESMAN_getRestPoint(0).y, 0.0f);
}

TEST_F(linesmen_Patrol, KickOffSpotsAre192EitherSideAndStayInTheirHalf) {
  const struct {
    float kickOff, z0, z1;
  } cases[] = {
      {0, 192, -192},
      {500, 692, 0},       // linesman 1 held at the half-way line
      {-500, 0, -692},     // linesman 0 likewise
  };
  // At 500 linesman 0 gets 500 + 192 = 692, while linesman 1 would get 308, in the wrong half, and
  // is held at 0. The row for -500 mirrors this.
  for (const auto& c : cases) {
    Restart(1, c.kickOff);
    EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(0).z, c.z0) << c.kickOff;
    EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).z, c.z1) << c.kickOff;
  }
  // Past the goal line the spot folds back by 384.
  Restart(1, L() - 100);
  // L - 100 + 192 is 92 past the goal line. Taking off 384 leaves L - 292, which is 192 on the
  // other side of the ball.
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(0).z, L() - 100 + 192 - 384);
  Restart(1, -L() + 100);
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).z, -L() + 100 - 192 + 384);
}

TEST_F(linesmen_Patrol, CornerAndGoalKickSpotsAtTheirEnd) {
  // Read before any restart is set. No step runs in this test, so the offside lines stay put and
  // these values remain valid for the linesman whose end is not concerned.
  const float follow0 = LINESMAN_getFollowPoint(0).z, follow1 = LINESMAN_getFollowPoint(1).z;
  Restart(4, 2000);
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(0).z, L());
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).z, follow1);
  Restart(4, -2000);
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).z, -L());
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(0).z, follow0);
  // Kind 2 stops 168 short of the goal line, where kind 4 above goes right up to it.
  Restart(2, 2000);
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(0).z, L() - 168);
  Restart(2, -2000);
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).z, -(L() - 168));
  // A free kick near the follow spot moves it 720 toward half-way.
  const COORD3 f = LINESMAN_getFollowPoint(1);
  GAME_testSetPlayKind(PLAY_FREEKICK);
  // Offsets of 100 and 300 make a distance of about 316, well inside the 960 that triggers the
  // shift.
  const COORD3 B{f.x - 100, 0, f.z - 300};
  BALL_state().restartSpot = B;
  // The direction follows the sign of the ball's z, not the linesman's, so the expectation is
  // worked out from B.
  const float expect = B.z < 0 ? f.z + 720 : f.z - 720;
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).z, expect);
  // Same z but the opposite touchline: the distance is the full width between the two linesmen, so
  // the shift must not happen.
  BALL_state().restartSpot = COORD3{-f.x, 0, f.z};
  EXPECT_FLOAT_EQ(LINESMAN_getRestartPoint(1).z, f.z) << "far across the pitch: the follow spot";
}

TEST_F(linesmen_Patrol, EventsSetTheirStates) {
  EXPECT_GE(EVENTBUS_listenerCount(58), 1);
  ORBAActor* a0 = LINESMEN_actor(0);
  ORBAActor* a1 = LINESMEN_actor(1);
  // Puts each actor on his own touchline, since the side test compares the sign of his x with the
  // ball's. The ball at x = 300 then matches linesman 1 alone.
  a0->SetPosition(COORD3{-(W() + 48), 0, 0});
  a1->SetPosition(COORD3{W() + 48, 0, 0});
  BALL_state().position = COORD3{300, 0, 0};  // linesman 1's side
  EVENTBUS_send(0);
  EXPECT_EQ(LINESMEN_record(0)->state, 1);
  EXPECT_EQ(LINESMEN_record(1)->state, 1);
  const struct {
    std::int32_t id, state0, state1;
  } cases[] = {{58, 1, 2}, {59, 1, 6}, {60, 1, 5}, {1, 1, 8}};
  for (const auto& c : cases) {
    // Sends both back to state 1 before each case. Event 1 leaves the far linesman untouched, so
    // without this his expected 1 would depend on the case before.
    EVENTBUS_send(0);
    EVENTBUS_send(c.id, nullptr, 0);
    EXPECT_EQ(LINESMEN_record(0)->state, c.state0) << c.id;
    EXPECT_EQ(LINESMEN_record(1)->state, c.state1) << c.id;
  }
  // 2 and 54: the linesman of the team opposing the possessor.
  BALL_state().possessor = P(0, 9);
  EVENTBUS_send(2, nullptr, 0);
  // Both events put the opposing linesman in state 1 and differ only for the other one, 3 against
  // 4.
  EXPECT_EQ(LINESMEN_record(1)->state, 1);
  EXPECT_EQ(LINESMEN_record(0)->state, 3);
  EVENTBUS_send(54, nullptr, 0);
  EXPECT_EQ(LINESMEN_record(1)->state, 1);
  EXPECT_EQ(LINESMEN_record(0)->state, 4);
  // 8: at once at the restart spot.
  Restart(1, 0);
  EVENTBUS_send(8, nullptr, 0);
  EXPECT_EQ(LINESMEN_record(0)->state, 0);
  // Reads the actor's position, not his target: no step has run since the event, so the handler
  // itself must have moved him.
  EXPECT_FLOAT_EQ(a0->RootPosition().z, 192);
  EXPECT_FLOAT_EQ(a1->RootPosition().z, -192);
  EXPECT_TRUE(LINESMAN_sameSide(-1, -2));
  EXPECT_FALSE(LINESMAN_sameSide(0, 2));
  EXPECT_FALSE(LINESMAN_sameSide(-1, 2));
}

TEST_F(linesmen_Patrol, TheStepTargetsTheirSpotsAndStandsWithoutABallPlayer) {
  // Without a holder the update would stop the actor before looking at his state.
  BALL_state().possessor = P(1, 5);
  Restart(1, 0);
  LINESMEN_record(0)->state = 0;
  LINESMEN_update();
  ORBAActor* a0 = LINESMEN_actor(0);
  EXPECT_FLOAT_EQ(a0->targetPoint.z, 192);
  EXPECT_FLOAT_EQ(a0->facingRequest, 0.25f) << "facing the pitch";
  // The update is called directly, without a match step, so the tick it stored is still the
  // current one.
  EXPECT_EQ(LINESMEN_record(0)->stamp, GAME_flow().tick);
  // State 4 becomes 1 for the next step without an update.
  LINESMEN_record(1)->state = 4;
  const COORD3 before = LINESMEN_actor(1)->targetPoint;
  LINESMEN_update();
  EXPECT_EQ(LINESMEN_record(1)->state, 1);
  EXPECT_FLOAT_EQ(LINESMEN_actor(1)->targetPoint.z, before.z);
  // Both pointers have to go, because the last possessor stands in for a missing one.
  BALL_state().possessor = nullptr;
  BALL_state().lastPossessor = nullptr;
  LINESMEN_update();
  // The walking limit and the facing from the first update are replaced by zero, which shows that
  // the branch without a holder ran.
  EXPECT_EQ(a0->speedLimit, 0.0f);
  EXPECT_EQ(a0->facingRequest, 0.0f);
}

TEST_F(linesmen_Off, WithTheSettingOffTheyAreNeverUpdated) {
  EXPECT_FALSE(GAME_tunables().linesmenShown);
  // State 4 serves as the probe: a single pass would turn it into 1, so finding it unchanged shows
  // that the update left at once.
  LINESMEN_record(0)->state = 4;
  LINESMEN_update();
  EXPECT_EQ(LINESMEN_record(0)->state, 4);
}

// A set-up whose second linesman cannot be made (the instance pool full
// after the first) makes neither: none is left on an actor of its own or of
// an earlier set-up, and the next set-up with room makes both.
TEST_F(linesmen_Patrol, ASetUpThatCannotMakeTheSecondMakesNeither) {
  using MOVERT::SequenceInstancePool;
  // The fixture's own linesmen must give back their slots first, or the counts below would include
  // them.
  LINESMEN_destroy();
  const std::uint32_t before = SequenceInstancePool::InUse();
  std::uint32_t perActor = 0;
  {
    // A throwaway actor measures how many slots one actor takes. It is destroyed at the end of the
    // block, before the pool is filled.
    ORBAActor probe(PLAYERS_bank());
    perActor = SequenceInstancePool::InUse() - before;
  }
  ASSERT_GT(perActor, 0u);
  std::vector<void*> held;
  // Takes slots one at a time until just one actor's worth is free. If an actor needs 3 and 10 are
  // free, 7 are held, so the first linesman fits and the second does not.
  while (SequenceInstancePool::SlotCount() - SequenceInstancePool::InUse() > perActor) {
    void* slot = SequenceInstancePool::Alloc(0);
    ASSERT_NE(slot, nullptr);
    held.push_back(slot);
  }
  EXPECT_FALSE(LINESMEN_create());
  EXPECT_EQ(LINESMEN_actor(0), nullptr);
  EXPECT_EQ(LINESMEN_actor(1), nullptr);
  // The free count is back to one actor's worth, so the linesman that did fit has returned his
  // slots as well as his pointer.
  EXPECT_EQ(SequenceInstancePool::SlotCount() - SequenceInstancePool::InUse(), perActor) << "the first's slots back";
  // Frees the held slots before the second attempt, which needs room for two actors.
  for (void* slot : held) SequenceInstancePool::Free(slot);
  EXPECT_TRUE(LINESMEN_create());
  EXPECT_NE(LINESMEN_actor(0), nullptr);
  EXPECT_NE(LINESMEN_actor(1), nullptr);
}

}  // namespace
