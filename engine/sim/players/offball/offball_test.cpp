// The off-the-ball tasks on the players of a real match (the pitch tests'
// bank): waits, hand-overs, injuries, the keeper's charge rules and the
// wall charge's timing.
#include "engine/sim/ai/lbe.h"
#include "engine/sim/players/offball/offball.h"

#include <gtest/gtest.h>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ai/jostle.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/tackle/tackleinternal.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

using tackle::Along;

class OffBall : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    OFFBALL_connect();
    GAME_flow().gameState = GS_IN_PLAY;
  }
  std::vector<std::int32_t> RecordedEvents() const override { return {14}; }
  // Runs the player's task once at the tick, as the task pass does.
  static std::int32_t Tick(Player* p, std::int32_t now) {
    SIM_setNow(now);
    const std::int32_t r = p->taskTick ? p->taskTick(p) : 0;
    ++p->taskTicks;
    return r;
  }
};

// A fallen player stays down while the ball runs just in front of him, and
// gets up for a ball that lies still there.
TEST_F(OffBall, AFallenPlayerGetsUpForABallLyingInFrontOfHim) {
  Player* p = P(0, 5);
  p->actor->SetPosition({0, 0, 0});
  p->actor->facing = 0;
  BALL_placeAt({0, 0, 60}, false);
  EXPECT_TRUE(PLAYER_shouldGetUp(p)) << "still";
  BALL_launch(P(1, 9), COORD3{3, 0, 0}, 0, 0, 0, 0);
  BALL_state().groundSpeed = 3;
  EXPECT_FALSE(PLAYER_shouldGetUp(p)) << "running across in front of him";
  BALL_placeAt({0, 0, -60}, false);
  EXPECT_TRUE(PLAYER_shouldGetUp(p)) << "behind him";
}

TEST_F(OffBall, FaceTheBallHandsOverToIdleAfterFiftyTicks) {
  GAME_flow().gameState = GS_CORNER;
  Player* p = P(0, 6);
  SIM_setNow(1000);
  PLAYER_setTask(p, PT_FACE_BALL, false, 0, 0, nullptr);
  for (std::int32_t t = 1000; t < 1000 + 50; ++t) {
    Tick(p, t);
    ASSERT_EQ(p->task, PT_FACE_BALL) << "tick " << t - 1000;
  }
  Tick(p, 1000 + 50);
  EXPECT_EQ(p->task, PT_IDLE);
  // At a throw-in he goes to positioning at once.
  GAME_flow().gameState = GS_THROWIN;
  PLAYER_setTask(p, PT_FACE_BALL, false, 0, 0, nullptr);
  Tick(p, 2000);
  EXPECT_EQ(p->task, PT_POSITION);
}

TEST_F(OffBall, IdleAndRestartWaitGoToPositioningInPlay) {
  Player* p = P(1, 4);
  PLAYER_setTask(p, PT_IDLE, false, 0, 0, nullptr);
  Tick(p, 10);
  EXPECT_EQ(p->task, PT_POSITION);
  PLAYER_setTask(p, PT_RESTART_RUN, false, 0, 0, nullptr);
  Tick(p, 11);
  EXPECT_EQ(p->task, PT_POSITION);
}

TEST_F(OffBall, RestartWaitCountsTowardZeroFromEitherSide) {
  GAME_flow().gameState = GS_CORNER;
  Player* p = P(0, 8);
  PLAYER_startRestartWait(p, 450, 20, -3, p->Position());
  for (int i = 0; i < 3; ++i) {
    Tick(p, 100 + i);
    EXPECT_EQ(p->actor->speedLimit, 0) << i;
  }
  EXPECT_EQ(p->taskCountdown, 0);
  Tick(p, 103);
  EXPECT_FLOAT_EQ(p->actor->speedLimit, 4.5f);
  EXPECT_FLOAT_EQ(p->actor->accelUp, 0.2f);
  PLAYER_startRestartWait(p, 300, 10, 2, p->Position());
  Tick(p, 110);
  EXPECT_EQ(p->taskCountdown, 1);
}

TEST_F(OffBall, StupidTeamFreezesBothSidesInIdle) {
  Settings::Instance().SetInt("STUPID_TEAM", 3);
  GAME_flow().gameState = GS_KICKOFF;
  for (int team = 0; team < 2; ++team) {
    Player* p = P(team, 3);
    p->actor->SetSpeedLimit(5);
    PLAYER_setTask(p, PT_IDLE, false, 0, 0, nullptr);
    Tick(p, 50);
    EXPECT_EQ(p->actor->speedLimit, 0) << team;
    EXPECT_EQ(p->task, PT_IDLE);
  }
}

// A computer player standing or idling at a restart walks to his spot in
// the restart positions, kept 48 inside the lines; before, every side stood
// in one fixed 4-4-2 whatever its formation and the restart.
TEST_F(OffBall, StandingPlayersWalkToTheirRestartSpots) {
  GAME_flow().gameState = GS_CORNER;
  const PitchConstants& k = PITCH_constants();
  RestartPositions* store = FORMATION_getRestartPositions();
  for (int team = 0; team < 2; ++team) {
    Player* p = P(team, 6);
    p->controller = nullptr;
    const float own = TEAM_getRecord(team).end == 1 ? 1.0f : -1.0f;
    const struct {
      COORD3 spot, want;
    } cases[] = {{{333, 0, own * 777}, {333, 0, own * 777}},
                 {{k.halfWidth + 100, 0, own * (k.halfLength + 30)}, {k.halfWidth - 48, 0, own * (k.halfLength - 48)}}};
    for (const auto& c : cases) {
      for (std::int32_t task : {0, 1, 2}) {  // idle, and the two stands
        *FORMATION_getRestartPosition(store, team, p->index) = c.spot;
        PLAYER_setTask(p, task, false, 0, 0, nullptr);
        Tick(p, 500);
        const COORD3 at = p->actor->targetPoint;
        EXPECT_FLOAT_EQ(at.x, c.want.x) << team << " task " << task;
        EXPECT_FLOAT_EQ(at.z, c.want.z) << team << " task " << task;
      }
    }
  }
}

// A player standing out a short hold with an attack run marked starts the
// run when the hold is over, not only once 14 ticks have passed.
TEST_F(OffBall, AMarkedRunStartsWhenTheHoldRunsOut) {
  Player* p = P(0, 6);
  p->controller = nullptr;
  const COORD3 at = p->Position();
  const COORD3 target{at.x, 0, at.z + (at.z > 0 ? -400.0f : 400.0f)};
  PLAYER_setTask(p, 6, false, 0, 3, nullptr);
  PLAYER_markAttackRun(p, target, 5);
  Tick(p, 500);  // takes the countdown
  for (int i = 1; i <= 3; ++i) {
    Tick(p, 500 + i);
    ASSERT_EQ(p->task, 6) << "standing, tick " << i;
  }
  Tick(p, 504);
  EXPECT_EQ(p->task, 4) << "the marked run";
  EXPECT_EQ(ATTACK_fields(p).pendingRun, 0);
}

// An injury and its recovery both drop the player's possession mark.
TEST_F(OffBall, AnInjuryAndItsRecoveryClearThePossessionMark) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  INJURY_reset();
  Player* p = P(0, 5);
  DribblePlayerFields* f = DRIBBLE_players()->Fields(p);
  ASSERT_NE(f, nullptr);
  f->possessionMark = 255;
  INJURY_apply(INJURY_WINDED, p, 0, 1, 0, false);
  EXPECT_EQ(f->possessionMark, 255) << "a winding leaves it";
  INJURY_recover(p);
  INJURY_apply(INJURY_INJURED, p, 0, 1, 0, false);
  EXPECT_EQ(f->possessionMark, 0) << "injured";
  f->possessionMark = 100;
  INJURY_recover(p);
  EXPECT_EQ(f->possessionMark, 0) << "recovered";
  INJURY_reset();
}

TEST_F(OffBall, InjuriesOffNeverHurt) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 0);
  Player* p = P(0, 5);
  EXPECT_EQ(INJURY_apply(INJURY_INJURED, p, 1, 2, 0, true), 0);
  EXPECT_EQ(INJURY_typeOf(p), INJURY_NONE);
  EXPECT_EQ(p->hampered, 0);
}

TEST_F(OffBall, AFourthInjuryOnlyWhenForced) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  for (int i = 1; i <= 3; ++i) INJURY_apply(INJURY_INJURED, P(1, i), 0, 1, 0, false);
  EXPECT_EQ(INJURY_sideCount(1), 3);
  Player* fourth = P(1, 9);
  INJURY_apply(INJURY_INJURED, fourth, 0, 1, 0, false);
  EXPECT_EQ(INJURY_typeOf(fourth), INJURY_NONE);
  INJURY_apply(INJURY_INJURED, fourth, 0, 1, 0, true);
  EXPECT_EQ(INJURY_typeOf(fourth), INJURY_INJURED);
  EXPECT_EQ(fourth->hampered, 1);
  EXPECT_EQ(INJURY_sideCount(1), 3 + 1);
  EXPECT_TRUE(Saw(14));
  // The other side is not touched, and a recovery gives the place back.
  EXPECT_EQ(INJURY_sideCount(0), 0);
  INJURY_recover(fourth);
  EXPECT_EQ(fourth->hampered, 0);
  EXPECT_EQ(INJURY_sideCount(1), 3);
}

TEST_F(OffBall, AnInjuryGoesOnTheMatchsInjuryListAndAWindingDoesNot) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  StatsLists& lists = STATS_lists();
  const std::int32_t before = lists.injuryCount;
  INJURY_apply(INJURY_WINDED, P(0, 3), 0, 2, 1, false);
  EXPECT_EQ(lists.injuryCount, before) << "a winding is not reported";
  Player* p = P(1, 6);
  INJURY_apply(INJURY_INJURED, p, 0, 3, 1, false);
  ASSERT_EQ(lists.injuryCount, before + 1);
  const InjuryEntry& e = lists.injuries[lists.injuryCount - 1];
  EXPECT_EQ(e.team, 1);
  EXPECT_EQ(e.severity, 3);
  EXPECT_EQ(e.value, 1) << "the report argument";
  EXPECT_EQ(e.playerKey, p->id);
  // The timed form reports the match second; an injured player is not
  // reported twice.
  GAME_flow().gameSecond = 1234;
  Player* q = P(0, 8);
  INJURY_applyTimed(INJURY_INJURED, q, 1, 2);
  ASSERT_EQ(lists.injuryCount, before + 2);
  EXPECT_EQ(lists.injuries[lists.injuryCount - 1].value, 1234);
  INJURY_applyTimed(INJURY_INJURED, q, 1, 2);
  EXPECT_EQ(lists.injuryCount, before + 2);
}

// A winding is the condition's winding step: the ceiling drops by 0.1, half
// the stamina goes and the fatigue reaches his data entry; the recovery
// takes the ceiling from that entry again. Before, only the ceiling moved
// (the stamina stayed whole), and the recovery put back a copy of it.
TEST_F(OffBall, WindingLowersTheCeilingAndHalvesTheStamina) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  Player* p = P(0, 7);
  p->staminaCap = 0.9f;
  p->stamina = 0.9f;
  EXPECT_EQ(INJURY_apply(INJURY_WINDED, p, 0, 1, 0, false), 0);
  EXPECT_NEAR(p->staminaCap, 0.8f - 0.8f * 0.06f * 0.06f / float(GAME_periodTable()[0].seconds), 1e-6f);
  EXPECT_NEAR(p->stamina, 0.45f, 1e-6f);
  EXPECT_EQ(p->Data()->condition, 100 - SIM_floatToInt(p->staminaCap * 100));
  EXPECT_EQ(p->hampered, 0);
  p->Data()->condition = 25;
  INJURY_recover(p);
  EXPECT_FLOAT_EQ(p->staminaCap, 0.75f);
  EXPECT_EQ(INJURY_typeOf(p), INJURY_NONE);
}

TEST_F(OffBall, EvaluationDrawsAndSparesTheKeeper) {
  Settings::Instance().SetInt("INJURY_PERCENTAGE", 100);
  Settings::Instance().SetInt("INJURY_CHANCE_OF_WINDING", 100);
  const std::int32_t before = SSRand::DrawCount();
  EXPECT_EQ(INJURY_evaluate(P(1, 4), P(0, 0), nullptr, nullptr), INJURY_NONE);
  EXPECT_EQ(SSRand::DrawCount(), before) << "the keeper is never hurt and costs no draw";
  bool serious = false;
  std::int32_t severity = 0;
  // A chance of 100 makes every hit a winding; four draws in all.
  EXPECT_EQ(INJURY_evaluate(P(1, 4), P(0, 4), &serious, &severity), INJURY_WINDED);
  EXPECT_EQ(SSRand::DrawCount(), before + 4);
  EXPECT_GE(severity, 1);
  EXPECT_LE(severity, 3);
  Settings::Instance().SetInt("INJURY_PERCENTAGE", 0);
  EXPECT_EQ(INJURY_evaluate(P(1, 4), P(0, 4), nullptr, nullptr), INJURY_NONE);
  EXPECT_EQ(SSRand::DrawCount(), before + 5) << "a miss costs one draw";
}

TEST_F(OffBall, InjuredTaskWaitsItsCountdownThenPositions) {
  Player* p = P(0, 6);
  PLAYER_setTask(p, 6, false, 0, 10, nullptr);
  Tick(p, 500);
  for (int i = 0; i < 10; ++i) {
    Tick(p, 501 + i);
    ASSERT_EQ(p->task, 6) << i;
  }
  Tick(p, 511);
  EXPECT_EQ(p->task, PT_POSITION);
  // The goalkeeper leaves it at once.
  Player* k = P(0, 0);
  PLAYER_setTask(k, 6, true, 0, 40, nullptr);
  EXPECT_EQ(k->task, PT_KEEPER);
}

TEST_F(OffBall, FollowThroughWithAHoldGoesToTheInjuredWait) {
  Player* p = P(0, 9);
  KICK_enterFollowThrough(p, false, nullptr, 0, 0, p->Position(), 0);
  EXPECT_EQ(p->task, PT_AFTER_KICK);
  p->taskCountdown = 30;
  p->subState = 1;
  Tick(p, 900);
  EXPECT_EQ(p->task, 6);
  KICK_enterFollowThrough(p, false, nullptr, 0, 0, p->Position(), 0);
  p->subState = 1;
  Tick(p, 901);
  EXPECT_EQ(p->task, PT_POSITION);
}

// A kick struck from the dribble leaves the kicker in the dribble's own
// locomotion, an instance that never ends and never asks for the next: the
// follow-through ends at once instead of waiting for it.
TEST_F(OffBall, FollowThroughInAnEndlessInstanceGoesBackToPositioning) {
  Player* p = P(0, 9);
  auto d = MOVERT::MakeInstance<MOVERT::DribbleInstance>(0.0f, 0.0f, 0.0f, nullptr, nullptr, p,
                                                         const_cast<MOVERT::AnimBank*>(p->actor->Bank()), nullptr);
  ASSERT_TRUE(d);
  p->actor->PlaySequence(MOVERT::SeqInstPtr(d), 0, 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_FALSE(p->actor->IsCurrentMoveGroup());
  KICK_enterFollowThrough(p, false, nullptr, 0, 0, p->Position(), 0);
  ASSERT_EQ(p->task, PT_AFTER_KICK);
  EXPECT_EQ(p->taskCountdown, 0) << "an endless instance sets no hold";
  Tick(p, 950);
  EXPECT_EQ(p->subState, 1) << "over on the first tick";
  Tick(p, 951);
  EXPECT_EQ(p->task, PT_POSITION);
}

// A dribble tick hands its target speed to the actor as his speed limit,
// never above his maximum.
TEST_F(OffBall, TheDribbleSetsTheActorsSpeedLimit) {
  Player* p = P(0, 9);
  BALL_placeAt(Along(p->Position(), 40, p->actor->facing), false);
  auto d = MOVERT::MakeInstance<MOVERT::DribbleInstance>(0.0f, 2.0f, 0.0f, nullptr, nullptr, p,
                                                         const_cast<MOVERT::AnimBank*>(p->actor->Bank()), nullptr);
  ASSERT_TRUE(d);
  p->actor->PlaySequence(MOVERT::SeqInstPtr(d), p->actor->facing, 0, nullptr, nullptr, 0, 0, 0);
  p->actor->speedLimit = 8.0f;
  p->actor->PrepareStep(1);
  p->actor->Update(p->actor->FirstStep(), true);
  p->actor->Update(p->actor->SecondStep(), false);
  const float want = d->targetSpeed < p->actor->maxSpeed ? d->targetSpeed : p->actor->maxSpeed;
  EXPECT_LT(want, 8.0f);
  EXPECT_FLOAT_EQ(p->actor->speedLimit, want);
}

// The run after a pass: the kinds it makes of the last one, the counter,
// event 115, and who is refused.
class AfterPassRun : public OffBall {
 protected:
  std::vector<std::int32_t> RecordedEvents() const override { return {115}; }
  static std::int32_t Count(std::int32_t id) {
    std::int32_t n = 0;
    for (std::int32_t e : events()) n += e == id;
    return n;
  }
};

TEST_F(AfterPassRun, TheRunsKindCounterAndRefusals) {
  Player* p = P(0, 8);
  // Reactions of 100: the counter shows the percentage itself.
  ASSERT_NE(p->Data(), nullptr);
  p->Data()->attributes[32] = 100;
  const std::int32_t reactions = p->GetAttribute(32, false);
  ASSERT_GT(reactions, 0);
  const struct {
    const char* what;
    std::int32_t kind, task, countdown;
    bool controller;
    bool runs;
    std::int32_t newKind, counter;
  } cases[] = {
      {"a plain run", 7, PT_POSITION, 0, false, true, 1, reactions * 60 / 100},
      {"none before", 0, PT_POSITION, 0, false, true, 1, reactions * 60 / 100},
      {"kind 4", 4, PT_POSITION, 0, false, true, 3, 25},
      {"kind 5 kept", 5, PT_POSITION, 0, false, true, 5, reactions * 60 / 100},
      {"kind 6 kept", 6, PT_POSITION, 0, false, true, 6, reactions * 60 / 100},
      {"49 ticks of hold", 7, PT_POSITION, 49, false, true, 1, reactions * 60 / 100},
      {"50 ticks of hold", 7, PT_POSITION, 50, false, false, 7, 0},
      {"in the injured wait", 7, 6, 0, false, false, 7, 0},
      {"a user's player", 7, PT_POSITION, 0, true, false, 7, 0},
  };
  for (const auto& c : cases) {
    PLAYER_setTask(p, c.task, false, 0, 0, nullptr);
    p->taskCountdown = c.countdown;
    p->controller = c.controller ? &CONTROL_slot(0) : nullptr;
    p->actor->speed = 1;
    AttackRunFields& f = ATTACK_fields(p);
    f.runKind = c.kind;
    f.runCounter = 0;
    f.postPass = 1;
    f.runTarget = Along(p->Position(), 900, 0.25f);
    const std::int32_t before = Count(115);
    EXPECT_EQ(PLAYER_startAfterPassRun(p), c.runs) << c.what;
    EXPECT_EQ(f.postPass, 0) << c.what;
    EXPECT_EQ(f.runKind, c.newKind) << c.what;
    EXPECT_EQ(f.runCounter, c.counter) << c.what;
    EXPECT_EQ(Count(115) - before, c.runs ? 1 : 0) << c.what;
    if (c.runs) {
      EXPECT_EQ(p->task, 4) << c.what;
      // His own locomotion toward the target, at 3 from a walk.
      const MOVERT::SeqInstPtr& run = p->actor->CurrentInstance();
      ASSERT_TRUE(run && run->GetSequenceKind() == MOVERT::kKindMoveGroup) << c.what;
      EXPECT_FLOAT_EQ(run->GetSpeed(), 3) << c.what;
      EXPECT_NEAR(MATH_absWrappedTurns(run->GetMoveDirection() - p->GetHeadingTo(f.runTarget)), 0, 1e-3f) << c.what;
    } else {
      EXPECT_EQ(p->task, c.task) << c.what;
    }
  }
  p->controller = nullptr;
  p->taskCountdown = 0;
}

// Told to run on after his pass, the kicker starts once more than 14 ticks
// into his follow-through, or when it ends.
TEST_F(AfterPassRun, TheFollowThroughStartsItAfterFourteenTicksOrAtItsEnd) {
  Player* p = P(0, 8);
  for (const std::int32_t ticks : {14, 15}) {
    KICK_enterFollowThrough(p, false, nullptr, 0, 0, p->Position(), 0);
    ATTACK_fields(p).postPass = 1;
    ATTACK_fields(p).runTarget = Along(p->Position(), 900, 0.25f);
    p->taskTicks = ticks;
    Tick(p, 1000 + ticks);
    EXPECT_EQ(p->task, ticks > 14 ? 4 : PT_AFTER_KICK) << ticks;
  }
  KICK_enterFollowThrough(p, false, nullptr, 0, 0, p->Position(), 0);
  ATTACK_fields(p).postPass = 1;
  p->subState = 1;
  Tick(p, 1100);
  EXPECT_EQ(p->task, 4) << "at the end of the kick";
  // Without the mark the kick ends in positioning.
  KICK_enterFollowThrough(p, false, nullptr, 0, 0, p->Position(), 0);
  p->subState = 1;
  Tick(p, 1101);
  EXPECT_EQ(p->task, PT_POSITION);
}

// Two kicks: one whose contact comes at tick 20, one at tick 32.
class FollowThroughKicks : public OffBall {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) + R"(
seq canned KICK_EARLY category=15
  tag 27 20 1.5 2 3
  key end=40 limit=40
seq canned KICK_LATE category=15
  tag 27 32 1.5 2 3
  key end=50 limit=50
)";
  }
  const MOVERT::CannedSequence* Kick(const char* name) {
    const MOVERT::Sequence* s = bank_->Bank()->FindSequence(name);
    return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
  }
};

TEST_F(FollowThroughKicks, AnEarlyContactIsAbandonedWhenTheBallIsLaunchedAnew) {
  struct Case {
    const char* kick;
    bool relaunch;
    bool abandoned;
  } cases[] = {{"KICK_EARLY", true, true}, {"KICK_EARLY", false, false}, {"KICK_LATE", true, false}};
  for (const Case& c : cases) {
    Player* p = P(0, 7);
    const MOVERT::CannedSequence* kick = Kick(c.kick);
    ASSERT_NE(kick, nullptr);
    p->actor->PlayCannedSequence(kick, p->actor->facing, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    KICK_enterFollowThrough(p, false, kick, 0, 0, p->Position(), 0);
    ASSERT_EQ(p->task, PT_AFTER_KICK);
    EXPECT_GE(p->taskCountdown, 40) << "held at least the sequence's remaining time";
    if (c.relaunch) ++BALL_state().motionSerial;
    if (c.abandoned) {
      // The tick that abandons it ends there: the player is back on his
      // move group, blending in over 8 ticks.
      Tick(p, 700);
      EXPECT_EQ(p->task, PT_POSITION) << c.kick;
      EXPECT_TRUE(p->actor->IsCurrentMoveGroup()) << c.kick;
      EXPECT_FLOAT_EQ(p->actor->Channel()->GetBlendDuration(), 8) << c.kick;
    }
    Tick(p, 700);
    EXPECT_EQ(p->task, c.abandoned ? PT_POSITION : PT_AFTER_KICK) << c.kick << " " << c.relaunch;
    PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  }
}

TEST(GoalkeeperCharge, SpeedRules) {
  struct Case {
    const char* name;
    bool threat, deeper;
    float distance;
    std::int32_t c;
    float speed;
    std::int32_t state;
  } cases[] = {
      {"beyond the full-speed range", true, true, 900, 5, 6.375f, 0},
      {"within it", true, true, 300, 5, 4.75f, 4},
      {"a committed charge", true, true, 300, 6, 8.75f, 4},
      {"no threat player", false, true, 300, 5, 8.75f, 0},
      {"the keeper ahead of the threat", true, false, 300, 5, 8.75f, 0},
  };
  for (const Case& c : cases) {
    std::int32_t state = -1;
    EXPECT_FLOAT_EQ(GKCHARGE_speed(c.threat, c.deeper, 4, c.distance, 480, c.c, &state), c.speed) << c.name;
    EXPECT_EQ(state, c.state) << c.name;
  }
  std::int32_t state = 0;
  EXPECT_FLOAT_EQ(GKCHARGE_speed(true, true, 1, 100, 480, 5, &state), 3) << "never below 3";
}

TEST(GoalkeeperCharge, CommitHoldsForTheCommitTime) {
  for (std::int32_t hold : {0, 1, 3}) {
    std::int32_t mark = 0, counter = 0;
    EXPECT_EQ(GKCHARGE_commit(6, &mark, &counter, hold), 6);
    std::int32_t held = 0;
    for (int i = 0; i < 10; ++i)
      if (GKCHARGE_commit(5, &mark, &counter, hold) == 6) ++held;
    EXPECT_EQ(held, hold) << hold;
  }
  std::int32_t mark = 0, counter = 0;
  EXPECT_EQ(GKCHARGE_commit(5, &mark, &counter, 5), 5) << "no mark, no hold";
  EXPECT_EQ(counter, 0);
}

TEST(GoalkeeperCharge, MoveTargetStaysOffTheGoalLines) {
  const float L = 2880;
  for (float tz : {-2900.0f, -2870.0f, -2000.0f}) {
    for (float tx : {0.0f, 300.0f, -900.0f}) {
      const COORD3 t = GKCHARGE_moveTarget(COORD3{0, 0, -2850}, COORD3{tx, 0, tz}, -L, L, 402.816f, 50, 5, 0);
      EXPECT_LE(t.z, L - 16) << tx << " " << tz;
      EXPECT_GE(t.z, -(L - 16)) << tx << " " << tz;
    }
  }
  // The step goes toward the goal: a threat far out is met nearer the line.
  const COORD3 far = GKCHARGE_moveTarget(COORD3{0, 0, -2800}, COORD3{0, 0, -1500}, -L, L, 402.816f, 50, 5, 0);
  EXPECT_LT(far.z, -1500);
}

// The cover point follows the target's side: a threat mirrored across the
// pitch's long axis is met at the mirrored point, wide near the line (the
// post on his side) and out in front (a point between post and centre).
TEST(GoalkeeperCharge, TheCoverPointMirrorsWithTheThreat) {
  const float L = 2880;
  const COORD3 keeper{0, 0, -2850};
  for (const COORD3& t : {COORD3{300, 0, -1500}, COORD3{900, 0, -2800}, COORD3{150, 0, -2500}}) {
    const COORD3 right = GKCHARGE_moveTarget(keeper, t, -L, L, 402.816f, 50, 5, 0);
    const COORD3 left = GKCHARGE_moveTarget(keeper, COORD3{-t.x, 0, t.z}, -L, L, 402.816f, 50, 5, 0);
    EXPECT_NEAR(left.x, -right.x, 1e-2f) << t.x << " " << t.z;
    EXPECT_NEAR(left.z, right.z, 1e-2f) << t.x << " " << t.z;
  }
  // Out in front the cover point lies between the centre and the target's
  // x by the angle: (0.25 - t) / (0.25 - 50/360) of it.
  const COORD3 t{-300, 0, -1500};
  const float angle = MATH_atan2Turns(1380, 300);
  const float gx = (0.25f - angle) * t.x / (0.25f - 50.0f / 360);
  const float H = MATH_atan2Turns(gx - t.x, -L - t.z);
  const float B = MATH_sqrtf(300 * 300 + 1350 * 1350) / 2;
  const COORD3 got = GKCHARGE_moveTarget(keeper, t, -L, L, 402.816f, 50, 5, 0);
  EXPECT_NEAR(got.x, t.x + B * MATH_sinf(6.2831855f * H), 0.5f);
  EXPECT_NEAR(got.z, t.z + B * MATH_cosf(6.2831855f * H), 0.5f);
}

TEST_F(OffBall, TheChargeHandsBackOutsideItsMatchStates) {
  Player* k = P(0, 0);
  for (std::int32_t state : {GS_CORNER, GS_KICKOFF, GS_DEAD_BALL}) {
    GAME_flow().gameState = state;
    PLAYER_setTask(k, PT_KEEPER_CHARGE, false, 0, 5, nullptr);
    EXPECT_EQ(Tick(k, 100), 1) << state;
    EXPECT_EQ(k->task, PT_KEEPER) << state;
  }
  // In open play a charge with the ball far up the pitch is no charge
  // decision: back to task 13 at once.
  GAME_flow().gameState = GS_IN_PLAY;
  BALL_placeAt(COORD3{0, 0, 0}, false);
  PLAYER_setTask(k, PT_KEEPER_CHARGE, false, 0, 5, nullptr);
  Tick(k, 101);
  EXPECT_NE(k->task, PT_KEEPER_CHARGE);
}

TEST_F(OffBall, AChargingKeeperLeavesTheChargeForADecidedSaveTheBallInHisHandsOrASaveUnderWay) {
  GAME_flow().gameState = GS_IN_PLAY;
  Settings::Instance().SetInt("CHARGE_COMMIT_TIME", 10);
  Player* k = P(0, 0);
  BALL_placeAt(COORD3{0, 0, 0}, false);
  const struct {
    const char* what;
    bool saveChosen, saveInProgress, holds;
    bool charging;
    std::int32_t task;
  } cases[] = {
      {"a committed charge", false, false, false, true, PT_KEEPER_CHARGE},
      {"a save decided", true, false, false, false, 0},
      {"a save decided and under way", true, true, false, false, 0},
      {"the ball in his hands", false, false, true, false, 0},
      // The free save of a loose ball: under way without a decided save.
      {"a save under way", false, true, false, false, 15},
  };
  // The approach task stands in here: with no save data of its own the
  // real one would give up at once and hand back to task 13.
  static std::int32_t approachRuns = 0;
  const PlayerTaskEntry approach = *PLAYER_taskEntry(15);
  PLAYER_setTaskRoutines(15, [](Player*) -> std::int32_t { return ++approachRuns, 1; }, approach.exit);
  std::int32_t now = 200;
  for (const auto& c : cases) {
    if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
    approachRuns = 0;
    GOALIEDATA_record(k).saveChosen = c.saveChosen ? 1 : 0;
    GOALIEDATA_record(k).saveInProgress = c.saveInProgress ? 1 : 0;
    if (c.holds) BALL_setPossessor(k, 0);
    // The commit mark holds the charge while its counter is short of the
    // commit time, whatever the decision.
    PLAYER_setTask(k, PT_KEEPER_CHARGE, false, 0, GKPOS_CHARGE, nullptr);
    Tick(k, now += 10);
    EXPECT_EQ(k->task == PT_KEEPER_CHARGE, c.charging) << c.what << ": task " << k->task;
    if (c.task) {
      EXPECT_EQ(k->task, c.task) << c.what;
    }
    EXPECT_EQ(approachRuns, c.task == 15 ? 1 : 0) << c.what << ": the approach runs at once";
  }
  PLAYER_setTaskRoutines(15, approach.tick, approach.exit);
  GOALIEDATA_record(k).saveChosen = GOALIEDATA_record(k).saveInProgress = 0;
}

// Each charge tick notes the charge's movement class and the ball as his
// facing target and puts him on the keeper's groups: the intense stance
// when he runs with a threat inside the full-speed range, the normal one
// beyond it. The charge counter (the record's settled ticks, which the
// come-out decision reads) grows while he charges.
TEST_F(OffBall, AChargeTickSetsTheKeepersStanceAndRecordAndCountsItsTicks) {
  GAME_flow().gameState = GS_IN_PLAY;
  Settings::Instance().SetInt("CHARGE_COMMIT_TIME", 10);
  Player* k = P(0, 0);
  Player* runner = P(1, 9);
  const float goalZ = k->GetOwnGoalLineZ();
  const float out = goalZ > 0 ? -1.0f : 1.0f;
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  runner->actor->SetPosition(COORD3{0, 0, goalZ + out * 620});
  BALL_placeAt(COORD3{0, 0, goalZ + out * 600}, false);
  BALL_setPossessor(runner, 0);
  runner->actor->speed = 4;
  const struct {
    std::int32_t rangeYards;
    std::int32_t group;
  } cases[] = {{100, 4}, {0, 0}};
  std::int32_t now = 900;
  for (const auto& c : cases) {
    Settings::Instance().SetInt("CHARGE_FULLSPEED_RANGE", c.rangeYards);
    k->actor->SetPosition(COORD3{0, 0, goalZ + out * 60});
    k->keeperGroupsOn = 0;
    k->keeperGroup = -1;
    GOALIEDATA_record(k).shotSector = 0;
    GOALIEDATA_record(k).settledTicks = 0;
    PLAYER_setTask(k, PT_KEEPER_CHARGE, false, 0, GKPOS_CHARGE, nullptr);
    Tick(k, now += 10);
    ASSERT_EQ(k->task, PT_KEEPER_CHARGE) << c.rangeYards;
    EXPECT_EQ(k->keeperGroup, c.group) << c.rangeYards;
    EXPECT_EQ(k->keeperGroupsOn, 1);
    EXPECT_EQ(GOALIEDATA_record(k).shotSector, 8);
    EXPECT_NEAR(GOALIEDATA_record(k).targetHeading, k->GetHeadingToBall(), 1e-5f);
    Tick(k, now += 1);
    EXPECT_EQ(GOALIEDATA_record(k).settledTicks, 2) << "one a charge tick";
  }
  BALL_releasePossessor(runner, false, false);
  Settings::Instance().SetInt("CHARGE_FULLSPEED_RANGE", 0);
}

// A team-mate on the ball hands a charging keeper back to his guard task,
// unless an opponent contests him body to body.
TEST_F(OffBall, ATeamMateOnTheBallEndsTheChargeUnlessHeIsInBodyContact) {
  GAME_flow().gameState = GS_IN_PLAY;
  Settings::Instance().SetInt("CHARGE_COMMIT_TIME", 10);
  Player* k = P(0, 0);
  Player* mate = P(0, 4);
  const float goalZ = k->GetOwnGoalLineZ();
  BALL_placeAt(COORD3{0, 0, goalZ > 0 ? goalZ - 700 : goalZ + 700}, false);
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  BALL_setPossessor(mate, 0);
  PLAYER_setTask(mate, 27, false, 0, 0, nullptr);
  std::int32_t now = 700;
  for (const bool contact : {false, true}) {
    DRIBBLE_players()->Info(mate)->partner = contact ? P(1, 9) : nullptr;
    ASSERT_EQ(PLAYER_isInBodyContact(mate), contact);
    PLAYER_setTask(k, PT_KEEPER_CHARGE, false, 0, GKPOS_CHARGE, nullptr);
    Tick(k, now += 10);
    EXPECT_EQ(k->task == PT_KEEPER_CHARGE, contact) << (contact ? "contested" : "free") << ": task " << k->task;
  }
  DRIBBLE_players()->Info(mate)->partner = nullptr;
  BALL_releasePossessor(mate, false, false);
}

TEST_F(OffBall, WallChargeWaitsItsDelayAndEndsAfterAHundredTicks) {
  GAME_flow().gameState = GS_FREEKICK;
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  Player* p = P(1, 5);
  BULLETMAN_enter(p);
  ASSERT_EQ(p->task, PT_WALL_CHARGE);
  WALL_setChargeTiming(p, 7, 0, 0);
  EXPECT_EQ(p->subState, 2);
  for (int i = 0; i < 7; ++i) {
    Tick(p, 300 + i);
    ASSERT_EQ(p->subState, 2) << i;
  }
  Tick(p, 307);
  EXPECT_EQ(p->subState, 4);
  // The tick that starts the charge counts as its first.
  for (int i = 1; i < 100; ++i) {
    Tick(p, 307 + i);
    ASSERT_EQ(p->task, PT_WALL_CHARGE) << i;
  }
  Tick(p, 307 + 100);
  EXPECT_EQ(p->task, PT_POSITION);
  // His own side winning the ball ends it at once.
  BULLETMAN_enter(p);
  WALL_setChargeTiming(p, 0, 0, 0);
  Tick(p, 600);
  BALL_setPossessor(P(1, 7), 0);
  Tick(p, 601);
  EXPECT_EQ(p->task, PT_POSITION);
}

class WallCharge : public OffBall {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) + R"(
seq canned SP_WALL_BULLET_MAN category=3
  key end=10 limit=10
)";
  }
};

// The charge plays its sequence and runs on in the charger's locomotion
// when it ends (without it he stood in its last frame until his task ran
// out).
TEST_F(WallCharge, TheChargeRunsOnInTheChargersLocomotion) {
  GAME_flow().gameState = GS_FREEKICK;
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  Player* p = P(1, 5);
  const MOVERT::Sequence* charge = p->actor->Bank()->FindSequence("SP_WALL_BULLET_MAN");
  ASSERT_NE(charge, nullptr);
  BULLETMAN_enter(p);
  WALL_setChargeTiming(p, 0, 0, 0);
  Tick(p, 300);
  ASSERT_EQ(p->subState, 4);
  ASSERT_TRUE(p->actor->CurrentInstance());
  EXPECT_EQ(p->actor->CurrentInstance()->GetSequence(), charge);
  for (int i = 0; i < 14; ++i) {
    p->actor->PrepareStep(1);
    p->actor->Update(p->actor->FirstStep(), true);
    p->actor->Update(p->actor->SecondStep(), false);
  }
  EXPECT_TRUE(p->actor->IsCurrentMoveGroup());
  Tick(p, 301);
  EXPECT_EQ(p->task, PT_WALL_CHARGE);
}

class WallStand : public OffBall {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) + R"(
seq canned SP_FREE_KICK_STAND_LOOP category=3
  key end=30 limit=30
)";
  }
};

// The wall's standing loop comes with the mirror flag of the charge side:
// set on the negative side only.
TEST_F(WallStand, TheStandingLoopIsMirroredOnTheNegativeChargeSide) {
  Player* p = P(1, 5);
  const float L = PITCH_constants().halfLength;
  BALL_placeAt(COORD3{0, 0, L - 600}, false);
  for (const float wallX : {-100.0f, 100.0f, 0.0f}) {
    WALL_state().centre = COORD3{wallX, 0, L - 400};
    const std::int32_t side = WALL_getChargeSide();
    const MOVERT::CannedSequence* s = nullptr;
    bool mirrored = true;
    ASSERT_TRUE(WALL_getStandSequence(p, &s, &mirrored)) << wallX;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(static_cast<const MOVERT::Sequence*>(s), bank_->Bank()->FindSequence("SP_FREE_KICK_STAND_LOOP"));
    EXPECT_EQ(mirrored, side < 0) << "wall at x " << wallX << ", side " << side;
  }
  // Both sides and the line are met above.
  WALL_state().centre = COORD3{-100, 0, L - 400};
  const std::int32_t first = WALL_getChargeSide();
  WALL_state().centre = COORD3{100, 0, L - 400};
  EXPECT_EQ(WALL_getChargeSide(), -first);
}

TEST_F(OffBall, WithoutTheLoopTheBankGivesNoStandSequence) {
  const MOVERT::CannedSequence* s = nullptr;
  bool mirrored = false;
  EXPECT_FALSE(WALL_getStandSequence(P(1, 5), &s, &mirrored));
  EXPECT_EQ(s, nullptr);
}

TEST_F(OffBall, AFallenPlayerIsNotKnockedDownAgain) {
  Player* p = P(0, 5);
  Player* t = P(1, 5);
  PLAYER_startFall(p, t, 1, 0, 0, 0);
  ASSERT_EQ(p->task, 33);
  const std::int32_t lock = TACKLE_fields(p).avoidUntilTick;
  SIM_setNow(SIM_now() + 3);
  PLAYER_startFall(p, t, 2, 1, 0, 0);
  EXPECT_EQ(TACKLE_fields(p).avoidUntilTick, lock) << "the second fall changed nothing";
  // Without a fall animation he lies 20 ticks (after the avoid delay) and
  // gets up when the ball is away.
  BALL_placeAt(COORD3{1000, 0, 1000}, false);
  std::int32_t now = SIM_now();
  int ticks = 0;
  while (p->task == 33 && ticks < 200) Tick(p, ++now), ++ticks;
  EXPECT_EQ(p->task, PT_POSITION);
  EXPECT_GE(ticks, 20);
}

TEST_F(OffBall, AScenarioInjuryDueWhenAFallenPlayerGetsUpIsThatFallsInjury) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  SCENARIO_description().present = 1;
  Situation::Create();
  Situation* s = Situation::Get();
  ASSERT_NE(s, nullptr);
  Player* p = P(0, 5);
  Player* q = P(0, 6);
  FutureInjury due{3, 1, 0, 0, 0, 0};
  s->schedule[0][p->index] = &due;
  BALL_placeAt(COORD3{1000, 0, 1000}, false);
  for (Player* who : {p, q}) {
    PLAYER_startFall(who, P(1, 5), 1, 0, 0, 0);
    ASSERT_EQ(who->task, 33);
    std::int32_t now = SIM_now();
    for (int ticks = 0; who->task == 33 && ticks < 200; ++ticks) Tick(who, ++now);
    EXPECT_EQ(who->task, PT_POSITION);
  }
  EXPECT_EQ(INJURY_typeOf(p), INJURY_INJURED) << "his scheduled injury";
  EXPECT_EQ(due.done, 1);
  EXPECT_EQ(INJURY_typeOf(q), INJURY_NONE) << "nothing was scheduled for him";
  Situation::Destroy();
  SCENARIO_description().present = 0;
}

// The set-play tables of the route tests: every outfield slot of side 0
// has a three-point route; partners are paired by list index.
RouteWaypoint g_points[3] = {{{0, 0, 1500}, 6, 0, 0}, {{100, 0, 1800}, 6, 5, 0}, {{200, 0, 2300}, 6, 0, 0}};
RouteRecord g_route{g_points, 3, -1, nullptr};
Player* g_partnerOf[22] = {};
const RouteRecord* TestRoute(std::int32_t side, std::int32_t slot) { return side == 0 && slot != 0 ? &g_route : nullptr; }
Player* TestPartner(const Player* p) { return g_partnerOf[p - PLAYERS_pool()]; }

class RouteRun : public OffBall {
 protected:
  // The marking group the defending partner shadows on, the standing jostle
  // group route partners push on, and the four contest jostle groups (which
  // a route jostle must not take).
  std::string BankText() const override {
    return std::string(kPitchTestBank) + R"(
seq move PHASE_MARKING_07
  mgmember RUN_P
seq move SLOW_MARKING_JOSTLE_FWD_MG
  mgmember WALK_P
seq move SLOW_MARKING_JOSTLE_LEFT_MG
  mgmember WALK_P
seq move SLOW_MARKING_JOSTLE_BACK_MG
  mgmember WALK_P
seq move SLOW_MARKING_JOSTLE_RIGHT_MG
  mgmember WALK_P
seq move STAND_JOSTLE_MG
  mgmember WALK_P
)";
  }
  void SetUp() override {
    OffBall::SetUp();
    for (Player*& q : g_partnerOf) q = nullptr;
    ROUTE_connectSetPlays(RouteSource{TestRoute, TestPartner});
    GAME_flow().gameState = GS_CORNER;
    GAME_flow().restartTeam = 0;
  }
  void TearDown() override {
    ROUTE_connectSetPlays(RouteSource{});
    OffBall::TearDown();
  }
  // A route runner alone on his side of the pitch: the others 1500 across
  // from him, the ball loose. His spot.
  COORD3 RunnerAlone(Player* runner) {
    const COORD3 at = runner->Position();
    for (int team = 0; team < 2; ++team)
      for (int i = 0; i < 11; ++i)
        if (P(team, i) != runner) P(team, i)->actor->SetPosition(COORD3{at.x + 1500, 0, at.z - 1500.0f + 120 * i});
    if (BALL_state().possessor) BALL_releasePossessor(BALL_state().possessor, false, false);
    return at;
  }
};

TEST_F(RouteRun, AMissingRouteLeavesThePlayerPositioning) {
  Player* p = P(1, 6);
  EXPECT_FALSE(ROUTE_enter(p, false, true));
  EXPECT_EQ(p->task, PT_POSITION);
  ROUTE_connectSetPlays(RouteSource{});
  EXPECT_FALSE(ROUTE_enter(P(0, 6), false, true));
}

TEST_F(RouteRun, PartnersShareTheStartDelay) {
  Player* a = P(0, 6);
  Player* b = P(0, 7);
  g_partnerOf[6] = b;
  g_partnerOf[7] = a;
  ASSERT_TRUE(ROUTE_enter(b, false, true));
  ASSERT_TRUE(ROUTE_enter(a, false, true));
  EXPECT_EQ(ROUTE_startDelay(a), ROUTE_startDelay(b));
  EXPECT_GE(ROUTE_startDelay(a), 0);
  EXPECT_LT(ROUTE_startDelay(a), 200);
}

TEST_F(RouteRun, TheFirstCallRunsTheWaypointsWhateverThePads) {
  Player* p = P(0, 8);
  p->controller = &CONTROL_slot(2);
  ASSERT_TRUE(ROUTE_enter(p, false, true));
  EXPECT_EQ(p->subState, 0);
  EXPECT_EQ(p->actor->RootPosition().z, 1500) << "placed at the route's first point";
  ++p->taskTicks;  // the task pass counts the call ROUTE_enter made
  Tick(p, 10);
  EXPECT_EQ(p->subState, 1) << "from the next tick the pad counts";
  p->controller = nullptr;
}

// The lay-off man walking to his route's first point goes onto his own
// standing group on the walk's first tick only.
TEST_F(RouteRun, TheLayoffWalkStartsHisStandingGroupOnItsFirstTick) {
  GAME_flow().gameState = GS_FREEKICK;
  Player* p = P(0, 6);
  ASSERT_TRUE(ROUTE_enter(p, true, false));
  const MOVERT::MoveGroup* standing = p->baseMoveGroup;
  const MOVERT::MoveGroup* marking = PLAYERS_group(PG_MARKING_07);
  ASSERT_NE(standing, nullptr);
  ASSERT_NE(marking, nullptr);
  p->previousTask = PT_LAYOFF;
  for (const std::int32_t ticks : {0, 1}) {
    p->actor->SetPosition(COORD3{0, 0, 1200});
    p->actor->StartMoveGroup(marking, 0);
    p->taskTicks = ticks;
    Tick(p, 20 + ticks);
    ASSERT_EQ(p->previousTask, PT_LAYOFF) << "still walking";
    EXPECT_FLOAT_EQ(p->actor->speedLimit, 7.25f);
    EXPECT_EQ(p->actor->CurrentMoveGroup(), ticks == 0 ? standing : marking) << ticks;
  }
}

TEST_F(RouteRun, PartnersWhoMeetStandingJostleAndTheDefenderShadowsOnTheMarkingGroup) {
  Player* a = P(0, 6);
  Player* d = P(1, 6);
  g_partnerOf[6] = d;
  g_partnerOf[11 + 6] = a;
  ASSERT_TRUE(ROUTE_enter(a, false, true));
  ++a->taskTicks;
  EXPECT_FALSE(ROUTE_isOnRunInstance(a)) << "an attacker keeps his own locomotion";
  // Both stand 30 apart at the attacker's first point.
  d->actor->SetPosition(COORD3{0, 0, 1530});
  Tick(a, 10);
  ASSERT_EQ(a->subState, 3) << "they met standing";
  const MOVERT::SeqInstPtr cur = a->actor->GetCurrentInstance();
  ASSERT_TRUE(cur);
  EXPECT_EQ(cur->GetTypeHash(), MOVERT::JostleInstance::TypeHash());
  EXPECT_EQ(cur->GetSequence(), a->actor->Bank()->FindSequence("STAND_JOSTLE_MG"))
      << "route partners push on the standing jostle group, whatever their sides";
  // 35.2 apart they part: back on his own locomotion, sub-state 0.
  d->actor->SetPosition(COORD3{0, 0, 1536});
  Tick(a, 11);
  EXPECT_EQ(a->subState, 0);
  EXPECT_EQ(ROUTE_startDelay(a), 0) << "the contact clears the start delay";
  EXPECT_NE(a->actor->GetCurrentInstance()->GetTypeHash(), MOVERT::JostleInstance::TypeHash());
  // A runner of the defending side with a partner shadows on the marking
  // group from the start.
  GAME_flow().restartTeam = 1;
  Player* m = P(0, 8);
  g_partnerOf[8] = P(1, 9);
  ASSERT_TRUE(ROUTE_enter(m, false, true));
  EXPECT_TRUE(ROUTE_isOnRunInstance(m));
  EXPECT_EQ(m->actor->CurrentMoveGroup(), PLAYERS_group(PG_MARKING_07));
  // Leaving the route he goes back on his own locomotion.
  PLAYER_setTask(m, PT_POSITION, false, 0, 0, nullptr);
  EXPECT_FALSE(ROUTE_isOnRunInstance(m));
  EXPECT_NE(m->actor->CurrentMoveGroup(), nullptr);
}

TEST_F(RouteRun, AGoalThreatNearNeedsTheForecastGoalWithin48Across) {
  Player* p = P(0, 9);
  // A goal threat: in the attacked half, well inside the goal cover.
  const float L = PITCH_constants().halfLength;
  const float attacked = p->team->end == 0 ? L : -L;
  p->actor->SetPosition(COORD3{30, 0, attacked * 0.9f});
  p->team->opponent->ownGoalCover = 10000;
  ASSERT_TRUE(PLAYER_isGoalThreat(p));
  BALL_STATE_DEF& b = BALL_state();
  b.ticksSinceLaunch = 0;
  b.forecast.length = 60;
  b.forecast.eventTicks[FCTICK_GOAL] = -1;
  EXPECT_FALSE(ROUTE_goalThreatNear(p)) << "no goal in the forecast";
  b.forecast.eventTicks[FCTICK_GOAL] = 20;
  const struct {
    float x;
    bool near;
  } cases[] = {{30, true}, {78, true}, {-18, true}, {78.5f, false}, {-20, false}};
  for (const auto& c : cases) {
    b.forecast.entries[20].x = c.x;
    EXPECT_EQ(ROUTE_goalThreatNear(p), c.near) << c.x;
  }
  p->team->opponent->ownGoalCover = 0;
  EXPECT_FALSE(ROUTE_goalThreatNear(p)) << "no longer a goal threat";
}

TEST_F(RouteRun, AFreeKickWithARouteRunnerAndAChargingKeeperPlaysToItsEnd) {
  Player* runner = P(0, 9);
  Player* kicker = P(0, 5);
  Player* keeper = P(1, 0);
  // The route of the other tests, turned toward the goal side 0 attacks.
  const float z = runner->team->end == 0 ? 1.0f : -1.0f;
  static RouteWaypoint points[3];
  static RouteRecord route;
  for (int i = 0; i < 3; ++i) {
    points[i] = g_points[i];
    points[i].point.z *= z;
  }
  route = RouteRecord{points, 3, -1, nullptr};
  // The route of his formation slot.
  static std::int32_t runnerSlot;
  runnerSlot = runner->slot;
  ROUTE_connectSetPlays(RouteSource{[](std::int32_t side, std::int32_t slot) -> const RouteRecord* {
                                      return side == 0 && slot == runnerSlot ? &route : nullptr;
                                    },
                                    TestPartner});
  Step(2);
  GAME_flow().gameState = GS_IN_PLAY;
  ASSERT_TRUE(ROUTE_enter(runner, false, true));
  // He walks his waypoints while the kick is set up.
  for (int i = 0; i < 200; ++i) {
    Step(1);
    ASSERT_EQ(runner->task, 38) << i;
    ASSERT_EQ(runner->subState, 0) << i;
  }
  const COORD3 spot{0, 0, 1000 * z};
  if (BALL_state().possessor) BALL_releasePossessor(BALL_state().possessor, false, false);
  kicker->actor->SetPosition(COORD3{0, 0, 960 * z});
  BALL_placeAt(spot, false);
  BALL_state().previousPosition = spot;
  ROUTE_trigger(20, spot);
  bool ranFinal = false;
  for (int i = 0; i < 20; ++i) {
    Step(1);
    ASSERT_EQ(runner->task, 38) << i;
    ranFinal = ranFinal || runner->subState == 4;
  }
  // The kick: a lofted ball toward the runner's spot; the keeper charges.
  const COORD3 last = points[2].point;
  const float flight = 45;
  BALL_launch(kicker, COORD3{(last.x - spot.x) / flight, 0.5f * 0.45f * flight, (last.z - spot.z) / flight}, 0, 0, 0,
              0);
  ROUTE_setKickSerial(runner, BALL_state().motionSerial);
  PLAYER_setTask(keeper, 19, false, 0, 0, nullptr);
  const COORD3 runnerAtKick = runner->Position();
  int charged = 0, ticks = 0;
  for (; ticks < 400 && (runner->task == 38 || keeper->task == 19); ++ticks) {
    if (keeper->task == 19) ++charged;
    ranFinal = ranFinal || runner->subState == 4;
    Step(1);
  }
  EXPECT_TRUE(ranFinal) << "the runner made his timed final run";
  EXPECT_NE(runner->task, 38) << "the play over, he left his route";
  EXPECT_NE(keeper->task, 19) << "the charge handed back";
  EXPECT_GE(charged, 1);
  EXPECT_LT(ticks, 400) << "the play ended";
  EXPECT_GT(MATH_distanceXZ(runnerAtKick, runner->Position()), 48) << "he ran";
}

// A set piece's ball that no route runner meets: after 25 quiet ticks the
// side's first outfield player at it goes for it, never the keeper who may
// pick it up in his box (sent out, he roamed the pitch after the ball in his
// guard-goal task).
TEST_F(RouteRun, TheSetPiecesBallRunnerIsAnOutfieldPlayerAfterQuietTicks) {
  GAME_flow().gameState = GS_IN_PLAY;
  Player* keeper = P(1, 0);
  const std::int32_t keeperTask = keeper->task;
  const float goalZ = TEAM_attackedGoalLineZ(0);
  const float in = goalZ > 0 ? -1.0f : 1.0f;
  const COORD3 spot{0, 0, goalZ + 250 * in};
  for (int team = 0; team < 2; ++team)
    for (int i = 0; i < 11; ++i) P(team, i)->actor->SetPosition(COORD3{-1500.0f + 140 * i, 0, -goalZ * 0.2f});
  keeper->actor->SetPosition(COORD3{spot.x, 0, spot.z + 30 * in});
  P(1, 4)->actor->SetPosition(COORD3{spot.x + 300, 0, spot.z});
  if (BALL_state().possessor) BALL_releasePossessor(BALL_state().possessor, false, false);
  BALL_placeAt(spot, false);
  BALL_state().motionSerial = 91;
  FREEKICK_setKickNumber(91);
  ASSERT_TRUE(FREEKICK_isCurrentKick());
  BALL_state().ticksSinceLaunch = 25;
  ROUTE_chooseBallRunner();
  EXPECT_EQ(TEAM_findBallPlayer(1), nullptr) << "within the quiet ticks";
  BALL_state().ticksSinceLaunch = 26;
  ROUTE_chooseBallRunner();
  EXPECT_EQ(TEAM_findBallPlayer(1), P(1, 4));
  EXPECT_EQ(keeper->task, keeperTask);
  FREEKICK_clearKickNumber();
}

// The side's first player goes for a set piece's ball no runner meets only
// when the team AI's search finds him at it within 150 ticks. That search
// scans the ball's path at ticks ..., 124, 149, 174, ... with a reach of
// 8.75 a tick and 48 more: 40 inside the reach at tick 149 (the last
// scanned before 150) he goes, 40 beyond it nobody does; a bound of 149 or
// less never scans tick 149 and leaves him.
TEST_F(RouteRun, TheSetPiecesBallRunnerIsAtTheBallWithin150Ticks) {
  GAME_flow().gameState = GS_IN_PLAY;
  const float goalZ = TEAM_attackedGoalLineZ(0);
  const float in = goalZ > 0 ? -1.0f : 1.0f;
  const COORD3 spot{0, 0, goalZ + 250 * in};
  Player* runner = P(1, 4);
  if (BALL_state().possessor) BALL_releasePossessor(BALL_state().possessor, false, false);
  BALL_placeAt(spot, false);
  BALL_state().motionSerial = 91;
  FREEKICK_setKickNumber(91);
  const float reach149 = 149 * LBE::kScanSpeed + LBE::kScanReach;
  struct Case {
    float across;
    bool goes;
  };
  for (const Case& c : {Case{reach149 - 40, true}, Case{reach149 + 40, false}}) {
    PLAYER_setTask(runner, PT_IDLE, false, 0, 0, nullptr);
    // Everybody else far up the pitch, the keeper too.
    for (int team = 0; team < 2; ++team)
      for (int i = 0; i < 11; ++i) P(team, i)->actor->SetPosition(COORD3{-1500.0f + 140 * i, 0, -goalZ * 0.9f});
    runner->actor->SetPosition(COORD3{spot.x + c.across, 0, spot.z});
    BALL_state().ticksSinceLaunch = 26;
    ROUTE_chooseBallRunner();
    EXPECT_EQ(TEAM_findBallPlayer(1), c.goes ? runner : nullptr) << c.across;
  }
  FREEKICK_clearKickNumber();
}

// A runner whose route ends in a scripted final run goes for the set piece's
// ball only where he meets it within 144 of him.
TEST_F(RouteRun, ARunnerWithAFixedEndMeetsTheBallOnlyNearHim) {
  // A slow ground ball across, from 300 to his left: `ahead` in front of
  // him he meets it about 120 away, 170 in front about 171 away, either
  // side of the 144 a runner with a fixed end may go.
  struct Case { float ahead; bool near; };
  for (const Case c : {Case{100, true}, Case{170, false}})
  for (const bool fixedEnd : {false, true}) {
    SCOPED_TRACE(testing::Message() << "ahead " << c.ahead << (fixedEnd ? ", fixed end" : ""));
    StartMatch();
    OFFBALL_connect();
    ROUTE_connectSetPlays(RouteSource{TestRoute, TestPartner});
    GAME_flow().gameState = GS_IN_PLAY;
    Player* runner = P(0, 9);
    const MOVERT::Sequence* jog = PLAYERS_bank()->FindSequence("JOG_C");
    g_route.finalRun = fixedEnd ? static_cast<const MOVERT::CannedSequence*>(jog) : nullptr;
    ASSERT_TRUE(!fixedEnd || g_route.finalRun);
    ASSERT_TRUE(ROUTE_enter(runner, false, true));
    g_route.finalRun = nullptr;
    const COORD3 at = RunnerAlone(runner);
    Player* kicker = P(1, 5);
    const COORD3 from{at.x - 300, 0, at.z + c.ahead};
    kicker->actor->SetPosition(COORD3{from.x - 40, 0, from.z});
    BALL_placeAt(from, false);
    BALL_launch(kicker, COORD3{9, 0, 0}, 0, 0, 0, 0);
    FREEKICK_setKickNumber(BALL_state().motionSerial);
    int across = -1;
    for (int n = 1; n < 200 && across < 0; ++n) {
      COORD3 b;
      ASSERT_TRUE(BALL_forecastGetPosition(n, true, &b, nullptr));
      if (b.x >= at.x) across = n;
    }
    ASSERT_GT(across, 23) << "he could not get there";
    // Received where it crosses his line (the descent of a lofted ball).
    BALL_state().descentTick = BALL_state().ticksSinceLaunch + across;
    REACH_RESULT r;
    REACH_interceptBall(REACH_QUERY::Init(runner, 6, 96, 0, true, 0), &r);
    const float meet = MATH_distanceXZ(at, r.point);
    ASSERT_TRUE(c.near ? meet > 110 && meet < 130 : meet > 160 && meet < 180) << meet;
    ROUTE_chooseBallRunner();
    EXPECT_EQ(TEAM_findBallPlayer(0), fixedEnd && !c.near ? nullptr : runner);
    FREEKICK_clearKickNumber();
  }
}

// A set piece's lofted ball is first receivable where it comes down
// through height 120: a route runner standing there goes for it as it is
// struck, though the ball is more than 400 from him.
TEST_F(RouteRun, ARunnerAtTheLoftedBallsDescentGoesForIt) {
  StartMatch();
  OFFBALL_connect();
  ROUTE_connectSetPlays(RouteSource{TestRoute, TestPartner});
  GAME_flow().gameState = GS_IN_PLAY;
  Player* runner = P(0, 9);
  ASSERT_TRUE(ROUTE_enter(runner, false, true));
  const COORD3 at = RunnerAlone(runner);
  Player* kicker = P(1, 5);
  const COORD3 from{at.x, 0, at.z - 600};
  kicker->actor->SetPosition(COORD3{from.x, 0, from.z - 40});
  BALL_placeAt(from, false);
  BALL_launch(kicker, COORD3{0, 12, 9}, 0, 0, 0, 0);
  FREEKICK_setKickNumber(BALL_state().motionSerial);
  ASSERT_GT(BALL_firstReceptionTick(), 25);
  const COORD3 descent = *BALL_forecastGetPoint(0);
  runner->actor->SetPosition(COORD3{descent.x, 0, descent.z});
  ASSERT_GT(MATH_distanceXZ(runner->Position(), BALL_state().position), 400.0f);
  ROUTE_chooseBallRunner();
  EXPECT_EQ(TEAM_findBallPlayer(0), runner);
  FREEKICK_clearKickNumber();
}

TEST_F(RouteRun, TheFinalRunJogsAndDrawsUntilTheKick) {
  Player* p = P(0, 9);
  ASSERT_TRUE(ROUTE_enter(p, false, true));
  ++p->taskTicks;
  SIM_setNow(1000);
  ROUTE_trigger(0, COORD3{0, 0, 0});
  for (int i = 0; i < 5; ++i) {
    const std::int32_t before = SSRand::DrawCount();
    Tick(p, SIM_now() + 1);
    ASSERT_EQ(p->subState, 4) << i;
    EXPECT_EQ(SSRand::DrawCount(), before + 1) << "one draw a tick while the kick is not taken";
    EXPECT_FLOAT_EQ(p->actor->speedLimit, 2);
  }
  ROUTE_setKickSerial(p, BALL_state().motionSerial);
  const std::int32_t before = SSRand::DrawCount();
  Tick(p, SIM_now() + 1);
  EXPECT_EQ(SSRand::DrawCount(), before);
}

TEST_F(RouteRun, TheHoldEndsAfterAHundredAndTwentyTicks) {
  Player* p = P(0, 5);
  ASSERT_TRUE(ROUTE_enter(p, false, true));
  ROUTE_setKickSerial(p, BALL_state().motionSerial);
  p->actor->SetPosition(g_points[2].point);
  ++p->taskTicks;
  SIM_setNow(1000);
  ROUTE_trigger(0, COORD3{0, 0, 0});
  std::int32_t now = SIM_now();
  Tick(p, ++now);
  ASSERT_EQ(p->subState, 6) << "arrived: holding";
  const COORD3 at = p->Position();
  Tick(p, ++now);
  // The hold point lies 96 to 191 from him toward the attacked goal.
  const float d = MATH_distanceXZ(at, p->actor->targetPoint);
  EXPECT_GE(d, 96);
  EXPECT_LE(d, 192);
  int ticks = 2;
  while (p->task == 38 && ticks < 400) Tick(p, ++now), ++ticks;
  EXPECT_EQ(p->task, PT_POSITION);
  EXPECT_GT(ticks, 120);
  EXPECT_LE(ticks, 124);
}

class ArmUp : public OffBall {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) + "seq move PLAYER_ARM_UP_MG\n  mgmember RUN_P\n";
  }
};

TEST_F(ArmUp, TheCallGoesUpAtOnceOrAfterItsDelayAndComesDownOnTime) {
  Player* p = P(0, 6);
  const MOVERT::MoveGroup* arm = PLAYERS_group(PG_ARM_UP);
  ASSERT_NE(arm, nullptr);
  ASSERT_TRUE(p->actor->IsCurrentMoveGroup());
  const MOVERT::MoveGroup* own = p->actor->CurrentMoveGroup();
  ASSERT_NE(own, arm);
  SIM_setNow(100);
  ATTACK_armUp(p, 12);
  EXPECT_EQ(p->actor->CurrentMoveGroup(), arm);
  EXPECT_EQ(p->timedCallbackTick, 112);
  ASSERT_NE(p->timedCallback, nullptr);
  p->timedCallback(p);
  EXPECT_NE(p->actor->CurrentMoveGroup(), arm) << "the end lowers the arm";
  // The delayed call raises it when it falls due and holds it 30 ticks.
  ATTACK_scheduleArmUp(p, 7);
  EXPECT_EQ(p->timedCallbackTick, 107);
  EXPECT_NE(p->actor->CurrentMoveGroup(), arm) << "not before its time";
  SIM_setNow(107);
  p->timedCallback(p);
  EXPECT_EQ(p->actor->CurrentMoveGroup(), arm);
  EXPECT_EQ(p->timedCallbackTick, 137);
  // Off a move group (a canned animation) the delayed call does nothing.
  p->timedCallback(p);
  p->actor->PlayCannedSequence(
      static_cast<const MOVERT::CannedSequence*>(p->actor->Bank()->FindSequence("IDLE_A")), 0, 0, 1, 0, false,
      nullptr, nullptr, 0, 0, 0);
  ATTACK_scheduleArmUp(p, 1);
  p->timedCallback(p);
  EXPECT_EQ(p->actor->CurrentMoveGroup(), nullptr);
}

TEST_F(OffBall, AKindSixRunEndsWhenTheTouchIsUnderFiveTicksAway) {
  struct Case {
    std::int32_t ticksAhead;
    bool ends;
  } cases[] = {{3, true}, {4, true}, {5, false}, {12, false}};
  for (const Case& c : cases) {
    Player* p = P(0, 8);
    Player* toucher = P(0, 9);
    BALL_state().lastPossessionSide = 0;
    const std::int32_t now = 2000;
    SIM_setNow(now);
    NEXTTOUCH_reset();
    NEXTTOUCH_claim(toucher, now + c.ticksAhead, toucher->Position(), 0);
    PLAYER_setTask(p, 4, false, 0, 0, nullptr);
    AttackRunFields& f = ATTACK_fields(p);
    f.runKind = 6;
    f.runTarget = Along(p->Position(), 500, 0);
    Tick(p, now);
    EXPECT_EQ(p->task, c.ends ? PT_POSITION : 4) << c.ticksAhead;
    if (c.ends) EXPECT_EQ(f.runKind, 3);
  }
}

// A runner whom his side sends for the loose ball leaves his run for it;
// while another team-mate is sent, he runs on.
TEST_F(OffBall, ARunnerSentForTheLooseBallLeavesHisRunForIt) {
  Step(3);
  Player* p = P(0, 8);
  const float sign = p->GetAttackSign();
  for (bool sent : {true, false}) {
    SCOPED_TRACE(sent ? "sent for it" : "a team-mate sent");
    // Everyone else far off; the ball loose and still, 60 in front of him
    // (or of the team-mate, when he is the one sent).
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < TEAM_getRecord(t).playerCount; ++i) {
        Player* q = P(t, i);
        if (q == p) continue;
        q->actor->SetPosition(COORD3{t ? 1500.0f : -1500.0f, 0, float(i) * 200 * -sign});
      }
    Player* mate = P(0, 7);
    p->actor->SetPosition(COORD3{0, 0, 0});
    mate->actor->SetPosition(COORD3{600, 0, 0});
    PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
    BALL_placeAt(sent ? COORD3{0, 0, 60 * sign} : COORD3{600, 0, 60 * sign}, false);
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = b.controller = nullptr;
    b.passReceiver = nullptr;
    b.lastPossessionSide = p->Side();
    const std::int32_t now = 8000 + (sent ? 0 : 100);
    SIM_setNow(now);
    GAME_flow().gameState = GS_IN_PLAY;
    p->taskCountdown = 0;
    ATTACK_startRun(p, COORD3{-400, 0, 1500 * sign}, 0, 100);
    ASSERT_EQ(p->task, 4);
    // A run into space, which goes on for its first 50 ticks.
    ATTACK_fields(p).runKind = 2;
    ASSERT_EQ(LBE::DesignatedTaker(p->Side()), sent ? p : mate);
    Tick(p, now);
    if (sent) {
      EXPECT_TRUE(p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH) << p->task;
    } else {
      EXPECT_EQ(p->task, 4);
    }
  }
}

// At the contest's end the runner goes back to his own locomotion, blended
// in over 8 ticks.
TEST_F(OffBall, TheRunningContestsEndBlendsHisOwnLocomotionBackInOverEightTicks) {
  Player* p = P(0, 8);
  Step(3);
  const MOVERT::AnimBank* bank = p->actor->Bank();
  ASSERT_NE(bank, nullptr);
  const MOVERT::CannedSequence* contest = nullptr;
  for (std::int32_t i = 0; i < bank->SequenceCount() && !contest; ++i)
    if (bank->At(i)->GetKind() == MOVERT::kKindCanned) contest = static_cast<const MOVERT::CannedSequence*>(bank->At(i));
  ASSERT_NE(contest, nullptr);
  PLAYER_setTask(p, 4, false, 0, 0, nullptr);
  p->actor->PlayCannedSequence(contest, p->actor->facing, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
  ASSERT_FALSE(p->actor->IsCurrentMoveGroup());
  AttackRunFields& f = ATTACK_fields(p);
  f.contestWait = 1;
  f.contestEndTick = 7000;
  ASSERT_EQ(p->task, 4);
  Tick(p, 7000);
  EXPECT_EQ(f.contestWait, 0);
  EXPECT_TRUE(p->actor->IsCurrentMoveGroup());
  ASSERT_NE(p->actor->Channel(), nullptr);
  EXPECT_FLOAT_EQ(p->actor->Channel()->GetBlendDuration(), 8);
}

TEST_F(OffBall, ARunningContestNeedsTheDrawAndFiftyTicksApart) {
  const RunningContestPair none[1] = {{nullptr, 0, nullptr, 0}};
  const RunningContestPair* classes[1] = {none};
  const std::int32_t counts[1] = {1};
  const RunningContestTable table{1, classes, counts};
  Player* p = P(0, 8);
  Player* o = P(1, 8);
  Step(3);
  // Before the kick-off the players react (an idle may play): both run.
  for (Player* q : {p, o}) q->actor->StartMoveGroup(q->actor->runGroup, 0);
  ASSERT_TRUE(p->actor->IsCurrentMoveGroup());
  ASSERT_TRUE(o->actor->IsCurrentMoveGroup());
  const float sign = p->GetAttackSign();
  struct Case {
    const char* name;
    std::int32_t stable;
    std::int32_t sinceLast;
    float gap;
    bool opponentPositioning;
    bool table;
    bool due;
  } cases[] = {
      {"a draw of 70", 70, 1000, 40, true, true, true},
      {"a draw of 69", 69, 1000, 40, true, true, false},
      {"a draw of 199 (99 over a hundred)", 199, 1000, 40, true, true, true},
      {"49 ticks after the last", 70, 49, 40, true, true, false},
      {"50 ticks after the last", 70, 50, 40, true, true, true},
      {"the opponent 65 away", 70, 1000, 65, true, true, false},
      {"the opponent not positioning", 70, 1000, 40, false, true, false},
      {"no contest table", 70, 1000, 40, true, false, false},
  };
  for (const Case& c : cases) {
    const std::int32_t now = 5000;
    SIM_setNow(now);
    PLAYER_setTask(o, c.opponentPositioning ? PT_POSITION : PT_IDLE, false, 0, 0, nullptr);
    ATTACK_connectContestTable(c.table ? &table : nullptr);
    p->actor->SetPosition(COORD3{0, 0, 600 * sign});
    o->actor->SetPosition(COORD3{c.gap, 0, 600 * sign});
    for (Player* q : {p, o}) q->actor->direction = q->actor->facing = sign > 0 ? 0 : 0.5f;
    ATTACK_fields(p).lastContestTick = now - c.sinceLast;
    ATTACK_fields(o).lastContestTick = now - 1000;
    SSRand::Stable(3).value = c.stable;
    EXPECT_EQ(ATTACK_contestDue(p, o), c.due) << c.name;
  }
  ATTACK_connectContestTable(nullptr);
}

TEST(AttackRun, CollisionCourseNeedsACarrier) {
  EXPECT_FALSE(ATTACK_isOnCollisionCourse(nullptr));
}

// The collision course is judged on the two players' velocities of this
// tick; before, it read whatever velocity some other code had last asked
// the actors for (none: a runner closing on the carrier was never on a
// course with him).
TEST_F(OffBall, ARunnerClosingOnTheCarrierIsOnACollisionCourse) {
  Player* runner = P(0, 9);
  Player* carrier = P(0, 5);
  BALL_setPossessor(carrier, 0);
  carrier->actor->SetPosition(COORD3{0, 0, 0});
  carrier->actor->speed = 0;
  const struct {
    float distance, speed;
    bool course;
  } cases[] = {{300, 6, true}, {400, 6, false}, {300, 0, false}};
  for (const auto& c : cases) {
    runner->actor->SetPosition(COORD3{0, 0, -c.distance});
    runner->actor->speed = c.speed;
    runner->actor->direction = 0;
    EXPECT_EQ(ATTACK_isOnCollisionCourse(runner), c.course) << c.distance << " at " << c.speed;
  }
}

}  // namespace
