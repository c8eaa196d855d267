// The jostle animation instance on a match's bank: the move group by the
// angle to the opponent, the type hash (djb2 of "JostleInstance" with its
// zero byte, 2478959019 as Python computes it), the faster cycle above
// speed 1.3, the move direction reset at Start, an instance that never runs
// out, missing names and a full pool.
#include "engine/sim/ai/jostle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/orbaactor.h"

namespace {

class teamai_services_Jostle : public pitchtest::PitchTest {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) +
           "seq move SLOW_MARKING_JOSTLE_FWD_MG\n  mgmember RUN_P\n"
           "seq move SLOW_MARKING_JOSTLE_BACK_MG\n  mgmember RUN_P\n";
  }
  MOVERT::SeqInstPtr Make(const char* name, float speed) {
    Player* p = P(0, 5);
    return JOSTLE_create(PLAYERS_bank(), name, AnimGraph::Instance(), p->actor, 0.1f, 0.2f, speed, 4.5f);
  }
};

TEST_F(teamai_services_Jostle, TheMoveGroupFollowsTheAngleToTheOpponent) {
  const struct {
    float d;
    const char* group;
  } cases[] = {{0.5f, "SLOW_MARKING_JOSTLE_BACK_MG"},   {-0.4f, "SLOW_MARKING_JOSTLE_BACK_MG"},
               {0.375f, "SLOW_MARKING_JOSTLE_RIGHT_MG"}, {0.2f, "SLOW_MARKING_JOSTLE_RIGHT_MG"},
               {-0.375f, "SLOW_MARKING_JOSTLE_LEFT_MG"}, {0.125f, "SLOW_MARKING_JOSTLE_FWD_MG"},
               {-0.125f, "SLOW_MARKING_JOSTLE_FWD_MG"},  {0, "SLOW_MARKING_JOSTLE_FWD_MG"}};
  for (const auto& c : cases) EXPECT_STREQ(JOSTLE_moveGroupName(c.d), c.group) << c.d;
}

TEST_F(teamai_services_Jostle, AnInstancePlaysItsGroupFasterAboveOnePointThree) {
  StartMatch();
  EXPECT_EQ(MOVERT::JostleInstance::TypeHash(), 2478959019u);
  // A name the bank lacks gives nothing.
  EXPECT_FALSE(Make("SLOW_MARKING_JOSTLE_LEFT_MG", 3));
  for (float speed : {1.3f, 3.3f}) {
    MOVERT::SeqInstPtr j = Make("SLOW_MARKING_JOSTLE_FWD_MG", speed);
    ASSERT_TRUE(j) << speed;
    auto* ji = static_cast<MOVERT::JostleInstance*>(j.get());
    EXPECT_EQ(j->GetTypeHash(), 2478959019u);
    EXPECT_EQ(j->GetSequenceKind(), 6);
    EXPECT_FLOAT_EQ(j->GetSpeed(), 4.5f);  // the reported speed
    // Before Start a new move direction changes the current value only.
    ji->SetMoveDirection(0.3f);
    EXPECT_FLOAT_EQ(j->GetMoveDirection(), 0.3f);
    j->Start({0, 0, 0}, 0.1f);
    EXPECT_FLOAT_EQ(j->GetMoveDirection(), 0.2f);
    ASSERT_TRUE(ji->HasMoveGroupInstance());
    // The same group played plainly at the same speed: the reference cycle.
    MOVERT::SeqInstPtr ref = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
        static_cast<const MOVERT::MoveGroup*>(j->GetSequence()), 0.1f, ji->CurrentSpeed(), 0.0f);
    ASSERT_TRUE(ref);
    ref->Start({0, 0, 0}, 0.1f);
    float gained = 0;
    for (int tick = 0; tick < 10; ++tick) {
      const float before = j->GetPhase(), refBefore = ref->GetPhase();
      j->Advance(1);
      ref->Advance(1);
      float step = j->GetPhase() - before, refStep = ref->GetPhase() - refBefore;
      if (step < 0) step += 1;
      if (refStep < 0) refStep += 1;
      gained += step - refStep;
      EXPECT_EQ(j->GetRemainingTime(), MOVERT::kNeverEnds);
    }
    EXPECT_NEAR(gained, speed > 1.3f ? 10 * 0.03f : 0, 1e-3f) << speed;
  }
}

TEST_F(teamai_services_Jostle, AFullPoolGivesNoInstance) {
  StartMatch();
  std::vector<MOVERT::SeqInstPtr> held;
  for (;;) {
    MOVERT::SeqInstPtr filler = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
        static_cast<const MOVERT::MoveGroup*>(PLAYERS_bank()->FindSequence("PLAYER_WALK_MG")), 0.0f, 1.0f,
        0.0f);
    if (!filler) break;
    held.push_back(filler);
  }
  EXPECT_FALSE(Make("SLOW_MARKING_JOSTLE_FWD_MG", 3));
  // One slot free: the instance but no channel, so none is handed out.
  held.pop_back();
  EXPECT_FALSE(Make("SLOW_MARKING_JOSTLE_FWD_MG", 3));
  held.pop_back();
  MOVERT::SeqInstPtr j = Make("SLOW_MARKING_JOSTLE_FWD_MG", 3);
  ASSERT_TRUE(j);
  // No slot left for the move group at Start: it stands still.
  j->Start({0, 0, 0}, 0);
  EXPECT_FALSE(static_cast<MOVERT::JostleInstance*>(j.get())->HasMoveGroupInstance());
  j->Advance(1);
  EXPECT_EQ(j->GetPhase(), 0);
}

}  // namespace
