/*
 * Checks how a turn is chosen and bent to its target facing, how running instances are copied, and
 * how the owner-driven move group and the dribble instance behave. The fixture loads the bank
 * before it places the player, who faces 0.1 turns in a walking move group, so the facings in the
 * turn tests are read against that 0.1. Instances that need a running actor are played through it
 * and then advanced by hand or by stepping the actor.
 */
#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/loco_testing.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/turn.h"

namespace {

// A failed bank load is fatal in SetUp, so the player is not placed and the test body does not
// run.
class TurnScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    p = scene.P(0, 4);
    actor = scene.Place(p, {0, 0, 0}, 0.1f, 1, "PLAYER_WALK_MG");
  }
  // Fixes the tolerances and the threshold at the shared constants, so a test varies only facing,
  // travel direction and exit speed.
  MOVERT::SeqInstPtr Choose(float facing, float direction, float exitSpeed) {
    return TURN_chooseSequence(actor, &scene.B(p).state, facing, direction, exitSpeed, kTurnStartDirError,
                               kTurnEndDirError, kTurnTurnError, kTurnSpeedError, kTurnExitSpeedError, kTurnThreshold);
  }
  locotest::Scene scene;
  Player* p = nullptr;
  MOVERT::Actor* actor = nullptr;
};

TEST_F(TurnScene, NothingWithinTheThreshold) {
  // Angles are in turns: 0.1 is 36 degrees, just under the threshold of 0.1111, while the 0.25
  // below is 90 degrees.
  EXPECT_FALSE(Choose(0.1f + 0.1f, 0.2f, 5)) << "40 degrees is the threshold";
  EXPECT_TRUE(Choose(0.1f + 0.25f, 0.35f, 5));
}

TEST_F(TurnScene, ChoosesByTurnThenSpeedAndEndsAtTheTarget) {
  MOVERT::SeqInstPtr left = Choose(0.35f, 0.35f, 5);
  ASSERT_TRUE(left);
  auto* t = static_cast<MOVERT::TurnInstance*>(left.get());
  // The slow left turn (speed 1 against the fast one's 3) wins.
  EXPECT_EQ(t->Entry().sequence, MOVERT::MatchBank()->FindSequence("TT_SLOW_L"));
  MOVERT::SeqInstPtr right = Choose(0.1f - 0.25f, 0.1f - 0.25f, 5);
  ASSERT_TRUE(right);
  EXPECT_EQ(static_cast<MOVERT::TurnInstance*>(right.get())->Entry().sequence,
            MOVERT::MatchBank()->FindSequence("TT_SLOW_R"));
  // The end direction decides for the back-pedalling exit.
  MOVERT::SeqInstPtr back = Choose(0.35f, MATH_wrapTurns(0.35f + 0.5f), 5);
  // The wanted facing is the same as for the left turn; only the travel direction differs, by half
  // a turn.
  ASSERT_TRUE(back);
  EXPECT_EQ(static_cast<MOVERT::TurnInstance*>(back.get())->Entry().sequence,
            MOVERT::MatchBank()->FindSequence("TT_BACK"));
  EXPECT_FALSE(Choose(0.35f, 0.35f, 12)) << "no exit speed within 4";
  // Played, the turn's facing is bent to end at the target.
  const float target = 0.1f + 0.27f;
  // The target lies 0.27 turns from the starting facing, 0.02 more than the quarter turns asked
  // for above.
  MOVERT::SeqInstPtr bent = Choose(target, target, 5);
  ASSERT_TRUE(bent);
  actor->PlaySequence(bent, actor->GetFacing(), 0, nullptr, nullptr, 0, 0, 0);
  // Read once before the loop, since advancing changes it. The cast drops a part tick, so 20.6
  // would give 20 steps and the instance is not run past its end.
  const float remaining = bent->GetRemainingTime();
  for (int i = 0; i < static_cast<int>(remaining); ++i) bent->Advance(1);
  // The difference is wrapped so that facings a whole turn apart count as equal.
  EXPECT_NEAR(MATH_wrapTurns(bent->GetFacing() - target), 0, 1e-3f);
}

TEST_F(TurnScene, ClonesByClass) {
  MOVERT::SeqInstPtr mg = actor->CurrentInstance();
  MOVERT::SeqInstPtr copy = SEQ_cloneInstance(mg.get(), {5, 0, 5});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetTypeHash(), MOVERT::MoveGroupInstance::TypeHash());
  EXPECT_FLOAT_EQ(copy->GetSpeed(), mg->GetSpeed());
  EXPECT_FLOAT_EQ(copy->GetFacing(), mg->GetFacing());
  EXPECT_FLOAT_EQ(copy->GetRootPosition()->x, 5);
  const auto* canned = SEQ_asCanned(MOVERT::MatchBank()->FindSequence("6SP_DRIBBLE_TOUCH"));
  // A rate other than 1 and a start time other than 0 expose a copy that falls back to defaults.
  MOVERT::SeqInstPtr c = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(canned, 1.25f, 3.0f, false);
  c->Start({0, 0, 0}, 0.2f);
  // Moves the time off its starting value, so the copy has to carry the current time and not the
  // one given at construction.
  c->Advance(2);
  MOVERT::SeqInstPtr cc = SEQ_cloneInstance(c.get(), {0, 0, 0});
  ASSERT_TRUE(cc);
  EXPECT_FLOAT_EQ(cc->GetTime(), c->GetTime());
  EXPECT_FLOAT_EQ(cc->GetRate(), 1.25f);
  EXPECT_FALSE(SEQ_cloneInstance(actor->Channel(), {0, 0, 0})) << "a channel cannot be copied";
}

TEST_F(TurnScene, NoUpdateMoveGroupOnlyCountsTime) {
  const auto* g = DRIBBLE_walkGroup();
  ASSERT_NE(g, nullptr);
  MOVERT::SeqInstPtr m = MOVERT::MakeInstance<MOVERT::MoveGroupNOUPInstance>(g, 0.0f, 3.0f, 0.25f);
  m->Start({10, 0, 10}, 0);
  m->Advance(5);
  EXPECT_FLOAT_EQ(m->GetTime(), 5);
  EXPECT_FLOAT_EQ(m->GetRootPosition()->z, 10) << "the owner moves the root";
  EXPECT_FLOAT_EQ(m->GetPhase(), 0.25f);
  EXPECT_EQ(m->GetTypeHash(), MOVERT::MoveGroupInstance::TypeHash());
  // The two speeds sit on either side of a step: 4.0 still gets the higher rate, 4.01 the lower.
  EXPECT_FLOAT_EQ(LOCO_getPlannedTurnRate(4.01f), 0.02f);
  EXPECT_FLOAT_EQ(LOCO_getPlannedTurnRate(4.0f), 0.0625f);
}

}  // namespace

namespace {

TEST_F(TurnScene, DribbleInstanceConstructionAndTimer) {
  struct Case {
    float target, floor;
    bool sprint;
  } const cases[] = {{5.0f, 5.0f, false}, {6.5f, 6.0f, false}, {7.25f, 6.0f, true}, {8.0f, 8.0f, true}};
  // The speed floor and the sprint flag change at different targets: 7.25 already sprints but
  // keeps the floor of 6 that 6.5 has.
  for (const Case& c : cases) {
    MOVERT::SeqInstPtrImpl<MOVERT::DribbleInstance> d = MOVERT::MakeInstance<MOVERT::DribbleInstance>(
        3.0f, c.target, 0.0f, nullptr, nullptr, p, MOVERT::MatchBank(), AnimGraph::Instance());
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->speedFloor, c.floor) << c.target;
    EXPECT_EQ(d->sprint != 0, c.sprint) << c.target;
    EXPECT_EQ(d->touchTimer, MOVERT::kNeverEnds);
    EXPECT_EQ(d->GetTypeHash(), MOVERT::TypeHashOf("DribbleInstance"));
  }
  // Played on the actor, an idle timer stays idle while no touch runs.
  MOVERT::SeqInstPtr d = MOVERT::MakeInstance<MOVERT::DribbleInstance>(
      3.0f, 0.0f, 0.0f, nullptr, nullptr, p, MOVERT::MatchBank(), AnimGraph::Instance());
  // The ball is put 600 units away before the instance is played, so the player has to walk and no
  // touch starts.
  BALL_placeAt({0, 0, 600}, false);
  actor->PlaySequence(d, 0, 0, nullptr, nullptr, 0, 0, 0);
  auto* di = static_cast<MOVERT::DribbleInstance*>(d.get());
  for (int i = 0; i < 30; ++i) actor->Step(1);
  EXPECT_GT(di->ticksAlive, 20);
  EXPECT_EQ(di->touchTimer, MOVERT::kNeverEnds) << "never counted down while idle";
  // A target of 0 far from the ball still walks toward it, at most 4.5.
  EXPECT_GT(di->rootSpeed, 1.0f);
  EXPECT_LE(di->rootSpeed, 4.5f);
  EXPECT_GT(actor->RootPosition().z, 30) << "toward the ball";
}

}  // namespace
