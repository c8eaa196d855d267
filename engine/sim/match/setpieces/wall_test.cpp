// The defensive wall's commands on a wall of four: shuffles limited to two
// steps either way, one pending command at a time for the whole wall, the
// jump that turns into a cringe about one time in five with its spread, the
// computer wall's jump at shots and lofted kicks but not at ground passes,
// the human wall's hold, the end roles, the charger and the dummy run.
#include "engine/sim/match/setpieces/wall.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/testbank.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using pitchtest::PitchTest;

class setpiece_wall : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    Step(2);
    GAME_flow().restartTeam = 0;  // team 1 defends
    SIM_setNow(500);
    WallState& s = WALL_state();
    s.centre = COORD3{0, 0, -1200};
    s.ends[0] = COORD3{-100, 0, -1200};
    s.ends[1] = COORD3{100, 0, -1200};
    s.averageStep = 30;
    s.averageTurn = 0;
    for (int i = 0; i < 4; ++i) {
      Player* p = Wall(i);
      saved[i] = p->task;
      p->task = PT_WALL;
      WALL_resetInfo(p);
      p->actor->SetPosition(COORD3{-60.0f + 40 * i, 0, -1200});
      p->actor->facing = 0.5f;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) {
      Wall(i)->task = saved[i];
      Wall(i)->controller = nullptr;
    }
    PitchTest::TearDown();
  }
  Player* Wall(int i) { return P(1, 3 + i); }
  WallInfo& W(int i) { return *WALL_info(Wall(i)); }
  void ClearCommands() {
    for (int i = 0; i < 4; ++i) W(i).command = WC_NONE;
  }
  void Kick(std::uint32_t kickFlags, std::uint32_t extra = 0) {
    WallKickAnimEvent e{P(0, 9), kickFlags, 40, extra};
    std::uint8_t record[76] = {};
    std::memcpy(record, &e, sizeof e);
    EVENTBUS_send(108, record, sizeof record);
  }
  std::int32_t saved[4] = {};
};

TEST_F(setpiece_wall, AHumanShufflesTheWallAtMostTwoStepsEachWay) {
  Player* h = Wall(1);
  h->controller = &CONTROL_slot(0);
  const float left = 0.5f + 0.25f;  // a quarter turn off his facing
  for (int step = 1; step <= 3; ++step) {
    const float before = WALL_state().centre.z;
    WALL_updateShuffle(h, true, left, 1);
    if (step <= 2) {
      ASSERT_EQ(W(1).command, WC_SHUFFLE_LEFT) << step;
      EXPECT_FLOAT_EQ(WALL_state().centre.z, before + 30) << "a step along his facing, negated";
      std::int32_t v = 0;
      bool m = true;
      EXPECT_NE(WALL_animationForCommand(h, WC_SHUFFLE_LEFT, &v, &m), nullptr);
      EXPECT_FALSE(m);
      for (int i = 0; i < 4; ++i) W(i).shuffleOffset = W(1).shuffleOffset;
      ClearCommands();
    } else {
      EXPECT_EQ(W(1).command, WC_NONE) << "a third push is ignored";
      EXPECT_FLOAT_EQ(WALL_state().centre.z, before);
    }
  }
  EXPECT_EQ(W(1).shuffleOffset, -2);
  // A weak push, or one straight ahead, does nothing; the other way works.
  WALL_updateShuffle(h, true, left, 0.5f);
  WALL_updateShuffle(h, true, 0.5f, 1);
  EXPECT_EQ(W(1).command, WC_NONE);
  WALL_updateShuffle(h, true, 0.25f, 1);
  EXPECT_EQ(W(1).command, WC_SHUFFLE_RIGHT);
  bool m = false;
  std::int32_t v = 0;
  EXPECT_NE(WALL_animationForCommand(h, WC_SHUFFLE_RIGHT, &v, &m), nullptr);
  EXPECT_TRUE(m) << "right is the mirrored left";
  EXPECT_EQ(W(1).shuffleOffset, -1);
  // A computer wall player's stick does nothing.
  ClearCommands();
  WALL_updateShuffle(Wall(2), true, left, 1);
  EXPECT_EQ(W(2).command, WC_NONE);
}

TEST_F(setpiece_wall, ASecondCommandIsRefusedWhileOneIsPending) {
  EXPECT_TRUE(WALL_giveCommand(Wall(0), WC_CRINGE, 3));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(W(i).command, WC_CRINGE);
    EXPECT_GE(W(i).commandTick, 503);
    EXPECT_LE(W(i).commandTick, 503 + 5);
  }
  W(0).command = WC_NONE;
  EXPECT_FALSE(WALL_giveCommand(Wall(0), WC_JUMP, 0)) << "the others still have theirs";
  EXPECT_EQ(W(0).command, WC_NONE);
}

TEST_F(setpiece_wall, AJumpBecomesACringeAboutOnceInFiveSpreadUpTo19Ticks) {
  int cringes = 0, total = 0, latest = 0;
  for (int round = 0; round < 500; ++round) {
    ClearCommands();
    ASSERT_TRUE(WALL_giveCommand(Wall(0), WC_JUMP, 0));
    for (int i = 0; i < 4; ++i) {
      ++total;
      cringes += W(i).command == WC_CRINGE;
      ASSERT_TRUE(W(i).command == WC_CRINGE || W(i).command == WC_JUMP);
      const int spread = W(i).commandTick - 500;
      ASSERT_GE(spread, 0);
      ASSERT_LE(spread, 14 + 5);
      if (spread > latest) latest = spread;
    }
  }
  EXPECT_NEAR(double(cringes) / total, 0.2, 0.03);
  EXPECT_GE(latest, 16) << "the spread is used";
}

TEST_F(setpiece_wall, AComputerWallJumpsAtShotsAndLoftedKicksButNotAtGroundPasses) {
  ASSERT_EQ(TEAM_getRecord(1).humanControllers, 0);
  Kick(0x2);  // a ground pass
  for (int i = 0; i < 4; ++i) EXPECT_EQ(W(i).command, WC_NONE) << i;
  for (std::uint32_t flags : {0x1u, 0x4u}) {
    ClearCommands();
    Kick(flags);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(W(i).command == WC_JUMP || W(i).command == WC_CRINGE) << flags;
      EXPECT_GE(W(i).commandTick, 500 + 40 - 25) << "25 ticks before the contact";
    }
  }
}

TEST_F(setpiece_wall, AHumanWallJumpsOnlyAfterItsHold) {
  Wall(2)->controller = &CONTROL_slot(0);
  TEAM_getRecord(1).humanControllers = 1;
  Kick(0x1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(W(i).command, WC_NONE) << i;
  ASSERT_TRUE(WALL_giveCommand(Wall(2), WC_HOLD, 0));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(W(i).command, WC_NONE);
    EXPECT_EQ(W(i).holdRequested, 1);
    EXPECT_NE(W(i).endRole, -1) << "the hold assigns the end roles";
  }
  Kick(0x1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(W(i).command, WC_NONE) << i;
    EXPECT_EQ(W(i).holdRequested, 0) << "cleared after the kick";
  }
  TEAM_getRecord(1).humanControllers = 0;
}

TEST_F(setpiece_wall, EndRolesByDistanceToTheReferenceEnd) {
  // The centre lies at z < 0: the second end point is the reference.
  WALL_assignEndRoles(1);
  EXPECT_EQ(W(3).endRole, 1) << "x = 60, nearest to (100, -1200)";
  EXPECT_EQ(W(0).endRole, 2);
  EXPECT_EQ(W(1).endRole, 0);
  EXPECT_EQ(W(2).endRole, 0);
}

TEST_F(setpiece_wall, TheChargerIsTheQuickestAndADummyRunDoesNotStartHim) {
  WALL_giveCommand(Wall(0), WC_CHARGER, 0);
  int chargers = 0;
  Player* charger = nullptr;
  for (int i = 0; i < 4; ++i)
    if (W(i).isCharger) {
      ++chargers;
      charger = Wall(i);
    }
  ASSERT_EQ(chargers, 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_LE(Wall(i)->GetAttributeFraction(1, true), charger->GetAttributeFraction(1, true));
  WALL_state().startedCharger = nullptr;
  Kick(0x2, 0x10000);
  EXPECT_EQ(WALL_state().startedCharger, nullptr) << "a dummy run";
  Kick(0x2, 0x20000 | 0x4000);
  EXPECT_EQ(WALL_state().startedCharger, charger);
  EXPECT_LE(WALL_state().chargerDelay, 40 - 4 - 4);
  EXPECT_GE(WALL_state().chargerDelay, 40 - 8 - 4);
  EXPECT_EQ(WALL_state().chargerFlags, 0x4000u);
  EXPECT_EQ(WALL_state().chargerKickFlags, 0x2u) << "his run gets the kick's flags";
}

TEST(setpiece_wall_Queue, PopsEveryItemOnceBeforeReshuffling) {
  SSRand::Seed(7);
  ShuffleQueue q{};
  q.Init(5);
  for (int round = 0; round < 3; ++round) {
    bool seen[5] = {};
    for (int k = 0; k < 5; ++k) {
      const std::int32_t v = q.Pop();
      ASSERT_GE(v, 0);
      ASSERT_LT(v, 5);
      EXPECT_FALSE(seen[v]);
      seen[v] = true;
    }
  }
  ShuffleQueue two{};
  two.Init(2);
  const std::int32_t a = two.Pop(), b = two.Pop();
  EXPECT_NE(a, b);
}

}  // namespace

namespace {

// A finished shuffle puts him his steps off his wall place along his facing
// less the shuffles' average turn, wherever the clip's root motion left
// him; any other command's end leaves him where he stands.
TEST_F(setpiece_wall, AFinishedShuffleLeavesHimExactlyHisStepsOffHisPlace) {
  GameFlow& g = GAME_flow();
  const std::int32_t state = g.gameState;
  g.gameState = GS_FREEKICK;
  WALL_state().averageTurn = 0.25f;  // with his facing 0.5: along +x
  struct Case {
    std::int32_t command, offset;
    COORD3 expected;
  };
  const COORD3 left{-37, 0, -1190};
  for (const Case& c : {Case{WC_SHUFFLE_LEFT, -1, COORD3{-50, 0, -1200}}, Case{WC_SHUFFLE_RIGHT, 2, COORD3{40, 0, -1200}},
                        Case{WC_JUMP, 1, left}}) {
    Player* p = Wall(1);
    WallInfo& w = W(1);
    w.point = COORD3{-20, 0, -1200};
    w.facing = 0.5f;
    w.command = c.command;
    w.shuffleOffset = c.offset;
    w.animEndTick = SIM_now();
    p->subState = 2;
    p->actor->SetPosition(left);
    WALL_update(p);
    EXPECT_EQ(p->subState, 1);
    EXPECT_EQ(w.command, WC_NONE);
    const COORD3 at = p->actor->RootPosition();
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.command;
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f) << c.command;
  }
  g.gameState = state;
}

}  // namespace

namespace {

// A wall whose bank holds the cringe with a blend time of its own (11) and
// the jump without one.
class setpiece_wall_Blend : public setpiece_wall {
 protected:
  std::string BankText() const override {
    // Record 0 is every entry-less sequence's: no blend time of its own.
    return std::string(kPitchTestBank) + "record NO_BLEND target=STAND_C\n"
           "record WALL_CRINGE_IN target=SP_WALL_CRINGE blend=11\n"
           "seq canned SP_WALL_CRINGE entry=WALL_CRINGE_IN\n  key end=30 limit=30\n"
           "seq canned SP_WALL_JUMP\n  key end=30 limit=30\n";
  }
};

TEST_F(setpiece_wall_Blend, ACommandsClipBlendsInOverItsOwnTimeOrSixTicks) {
  GAME_flow().gameState = GS_FREEKICK;
  const struct {
    WallCommand command;
    float blend;
  } cases[] = {{WC_CRINGE, 11}, {WC_JUMP, 6}};
  for (const auto& c : cases) {
    Player* p = Wall(0);
    p->subState = 1;
    W(0).command = c.command;
    W(0).commandTick = SIM_now();
    WALL_update(p);
    ASSERT_EQ(p->subState, 2) << c.command;
    EXPECT_FLOAT_EQ(p->actor->Channel()->GetBlendDuration(), c.blend) << c.command;
  }
}

}  // namespace

namespace {

// The wall is formed (its stance over, its commands taken) only once no
// player of either side still walks to his place.
TEST_F(setpiece_wall, TheWallFormsOnlyOnceEveryoneStandsInPlace) {
  GAME_flow().gameState = GS_FREEKICK;
  GAME_flow().matchFlags &= ~MF_RESTART_CLEAR_08;
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) P(t, i)->actor->SetTargetPosition(P(t, i)->actor->RootPosition(), 1);
  TEAM_flagGettingIntoPlace(1, false);
  Player* walker = P(0, 2);
  const COORD3 from = walker->actor->RootPosition();
  walker->actor->SetTargetPosition(COORD3{from.x + 500, 0, from.z}, 1);
  TEAM_flagGettingIntoPlace(0, true);
  Wall(0)->subState = 0;
  Wall(0)->taskTicks = 20;
  WALL_update(Wall(0));
  EXPECT_EQ(Wall(0)->subState, 0) << "a player of the other side still walks to his place";
  walker->actor->SetTargetPosition(from, 1);
  WALL_update(Wall(0));
  EXPECT_EQ(Wall(0)->subState, 1);
  // A man who never gets there holds the wall 100 ticks at most.
  walker->actor->SetTargetPosition(COORD3{from.x + 500, 0, from.z}, 1);
  TEAM_flagGettingIntoPlace(0, true);
  Wall(0)->subState = 0;
  Wall(0)->taskTicks = 100;
  WALL_update(Wall(0));
  EXPECT_EQ(Wall(0)->subState, 0);
  Wall(0)->taskTicks = 101;
  WALL_update(Wall(0));
  EXPECT_EQ(Wall(0)->subState, 1);
  walker->actor->SetTargetPosition(from, 1);
  TEAM_flagGettingIntoPlace(0, false);
}

}  // namespace
