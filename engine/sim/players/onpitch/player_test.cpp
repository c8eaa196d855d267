// The players on the pitch: the per-tick passes, attributes and stamina, the
// actor's steering and idles, the searches and decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "platform/testing/sourcedir.h"

// The steering request of the animation pass, counted per player (the
// locomotion module's own request plans the instance).
namespace {
int g_requests[22];
}  // namespace
void PLAYER_requestLocomotion(Player* p, float, float, bool, std::int32_t, std::int32_t) {
  ++g_requests[PLAYER_team(p) * 11 + PLAYER_index(p)];
}

namespace {

using pitchtest::PitchTest;

int g_fired = 0;
void CountFire(Player*) { ++g_fired; }

class PlayerTest : public PitchTest {};

TEST_F(PlayerTest, TwentyTwoPlayersFromTheTeamDataWithTheirKeeperAndTask) {
  StartMatch();
  Step(1);  // the kick-off set-up gives every player task 5
  for (int t = 0; t < 2; ++t) {
    const TEAM_DEF_T& r = TEAM_getRecord(t);
    ASSERT_EQ(r.playerCount, 11);
    for (int i = 0; i < 11; ++i) {
      Player* p = r.players[i];
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->index, i);
      EXPECT_EQ(p->id, TEAM_getData(t).players[p->dataIndex].key);
      EXPECT_NE(p->actor, nullptr);
      EXPECT_EQ(p->actor->Bank(), PLAYERS_bank());
      EXPECT_TRUE(p->actor->CurrentInstance()) << "the actor plays from the bank";
    }
    ASSERT_NE(r.goalkeeper, nullptr);
    EXPECT_EQ(r.goalkeeper->slot, 0);
    EXPECT_EQ(r.goalkeeper->task, PT_KEEPER) << "the goalkeeper's task 5 is task 13";
  }
}

// Every player's formation slot is the position code the team sheet gave
// his entry, so the restart positions find the lines by it: the kick-off is
// taken by a forward (a line-3 code). Before, the slot was the list index,
// which put no one in the attack.
TEST_F(PlayerTest, FormationSlotsAreThePositionCodesAndAForwardKicksOff) {
  StartMatch();
  Step(1);
  auto forward = [](std::int32_t code) { return code >= 26 && code <= 31; };
  const Player* taker = nullptr;
  for (int t = 0; t < 2; ++t) {
    const TEAM_DEF_T& r = TEAM_getRecord(t);
    int forwards = 0;
    for (int i = 0; i < r.playerCount; ++i) {
      const Player* p = r.players[i];
      EXPECT_EQ(p->slot, TEAM_getData(t).players[p->dataIndex].slot) << t << " " << i;
      if (forward(p->slot)) ++forwards;
      if (p->task == PT_KICKOFF_TAKER) taker = p;
    }
    EXPECT_GT(forwards, 0) << "the sample side " << t << " plays forwards";
  }
  ASSERT_NE(taker, nullptr);
  EXPECT_TRUE(forward(taker->slot)) << taker->slot;
}

// A period's start puts every player at his spawn point in his own half:
// the keeper on his goal line, the rest where the team's formation draws
// their position codes, the defence deepest and the attack nearest the
// centre. Recoding a midfielder as a forward moves him to the front line.
// Before, every side spawned on one fixed 4-4-2 by list index.
TEST_F(PlayerTest, SpawnPointsFollowTheTeamsPositionCodes) {
  StartMatch();
  Step(1);
  const float half = PITCH_constants().halfLength;
  auto line = [](std::int32_t code) { return code == 0 ? 0 : code <= 8 ? 1 : code <= 25 ? 2 : 3; };
  for (int t = 0; t < 2; ++t) {
    TEAM_DEF_T& r = TEAM_getRecord(t);
    const float own = r.end == 1 ? 1.0f : -1.0f;
    float deepest[4] = {0, 0, 0, 0}, shallowest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    Player* mid = nullptr;
    for (int i = 0; i < r.playerCount; ++i) {
      Player* p = r.players[i];
      p->Reset(nullptr, 8, 1);
      const COORD3 at = p->Position();
      EXPECT_FLOAT_EQ(at.x, FORMATION_spawnPosition(p, 8).x);
      ASSERT_GT(at.z * own, 0) << "side " << t << " player " << i << " spawns in his own half";
      const int l = line(p->slot);
      const float depth = at.z * own;
      deepest[l] = std::max(deepest[l], depth);
      shallowest[l] = std::min(shallowest[l], depth);
      if (l == 0) EXPECT_FLOAT_EQ(depth, half);
      if (l == 2 && !mid) mid = p;
    }
    EXPECT_GT(shallowest[1], deepest[2]) << "the defence stands behind the midfield";
    EXPECT_GT(shallowest[2], deepest[3]) << "the midfield stands behind the attack";
    EXPECT_NEAR(deepest[1], 0.76f * half, 1.0f) << "the back row's depth";
    EXPECT_NEAR(shallowest[3], 0.12f * half, 1.0f) << "the front row's depth";
    ASSERT_NE(mid, nullptr);
    const float before = mid->Position().z * own;
    mid->slot = 30;
    mid->Reset(nullptr, 8, 1);
    EXPECT_LT(mid->Position().z * own, before);
    EXPECT_NEAR(mid->Position().z * own, 0.12f * half, 1.0f) << "a forward now";
  }
}

TEST_F(PlayerTest, TimedCallbackFiresAtItsTickAndNotBefore) {
  StartMatch();
  Step(1);
  Player* p = P(0, 4);
  struct Case {
    int delay, stepsBefore;
    bool fired;
  } const cases[] = {{0, 0, true}, {3, 2, false}, {3, 3, true}};
  for (const Case& c : cases) {
    g_fired = 0;
    p->SetTimedCallback(&CountFire, c.delay);
    for (int i = 0; i < c.stepsBefore; ++i) {
      SIM_setNow(SIM_now() + 1);
    }
    p->UpdateTask();
    EXPECT_EQ(g_fired, c.fired ? 1 : 0) << c.delay << " " << c.stepsBefore;
    if (c.fired) {
      EXPECT_EQ(p->timedCallbackTick, -1);
    }
    p->timedCallback = nullptr;
    p->timedCallbackTick = -1;
  }
}

TEST_F(PlayerTest, OneOnOneAndDebugTaskParkTheOthersBehindTheirGoal) {
  StartMatch();
  Settings& s = Settings::Instance();
  GAME_flow().gameState = GS_IN_PLAY;
  s.SetInt("ONE_ON_ONE", 1);
  for (int t = 0; t < 2; ++t)
    for (int i = 1; i < 11; ++i) P(t, i)->Update();
  for (int t = 0; t < 2; ++t) {
    const float parked = 2 * (TEAM_getRecord(t).end == 1 ? 1.0f : -1.0f) * PITCH_constants().halfLength;
    for (int i = 1; i < 11; ++i) {
      const COORD3 at = P(t, i)->Position();
      if (i == 6) EXPECT_NE(at.z, parked);
      else EXPECT_EQ(at.z, parked) << t << " " << i;
    }
  }
  s.SetInt("ONE_ON_ONE", 0);
  s.SetInt("DEBUG_TASK", 1);
  StartMatch();
  for (int t = 0; t < 2; ++t)
    for (int i = 1; i < 11; ++i) P(t, i)->Update();
  const float parked1 = 2 * (TEAM_getRecord(1).end == 1 ? 1.0f : -1.0f) * PITCH_constants().halfLength;
  const float parked0 = 2 * (TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f) * PITCH_constants().halfLength;
  EXPECT_NE(P(0, 6)->Position().z, parked0) << "only team 0's index 6 stays";
  EXPECT_EQ(P(0, 5)->Position().z, parked0);
  EXPECT_EQ(P(1, 6)->Position().z, parked1);
  EXPECT_EQ(P(0, 0)->Position().z, parked0) << "and his goalkeeper is parked too";
  s.SetInt("DEBUG_TASK", 0);
}

TEST_F(PlayerTest, SteeringRunsForAPlayerOnOneTickInFour) {
  StartMatch();
  for (int& r : g_requests) r = 0;
  for (int i = 0; i < 11; ++i) P(0, i)->actor->SetTargetPosition(COORD3{2000, 0, 2000}, 1);
  const std::int32_t start = SIM_now();
  for (int k = 0; k < 16; ++k) {
    SIM_setNow(start + k);
    for (int i = 1; i < 11; ++i) {
      P(0, i)->actor->SetTargetPosition(COORD3{2000, 0, 2000}, 1);
      PLAYER_updateAnimation(P(0, i));
    }
  }
  for (int i = 1; i < 11; ++i) EXPECT_EQ(g_requests[i], 4) << i;
}

TEST_F(PlayerTest, AttributesScaleWithConditionAndHamperedLosesFifty) {
  StartMatch();
  Player* p = P(0, 3);
  PLAYER_DATA_T* e = p->Data();
  struct Case {
    int index;
    std::int8_t value;
    float factor;
    bool hampered, raw;
    std::int32_t expected;
  } const cases[] = {
      {2, 40, 1.0f, true, false, 0},     // condition-dependent, hampered: 40 - 50 floors at 0
      {2, 40, 1.0f, true, true, 40},     // raw reads the stored value
      {2, 80, 0.5f, false, false, 40},   // scaled by the condition
      {2, 81, 0.5f, false, false, 40},   // truncated toward zero
      {1, 80, 0.5f, true, false, 80},    // not condition-dependent
      {35, 90, 0.9f, true, false, 31},   // 81 - 50
  };
  for (const Case& c : cases) {
    e->attributes[c.index] = c.value;
    p->conditionFactor = c.factor;
    p->hampered = c.hampered;
    EXPECT_EQ(p->GetAttribute(c.index, c.raw), c.expected) << c.index << " " << int(c.value);
  }
  p->hampered = 0;
  p->conditionFactor = 1;
}

TEST_F(PlayerTest, GradesByTheThreeThresholds) {
  Settings& s = Settings::Instance();
  s.SetInt("ATTRIBUTE_EX", 85);
  s.SetInt("ATTRIBUTE_GOOD", 70);
  s.SetInt("ATTRIBUTE_AVG", 50);
  StartMatch();
  Player* p = P(0, 3);
  p->conditionFactor = 1;
  struct Case {
    std::int8_t value;
    std::int32_t grade;
  } const cases[] = {{49, 0}, {50, 1}, {69, 1}, {70, 2}, {84, 2}, {85, 3}, {99, 3}};
  for (const Case& c : cases) {
    p->Data()->attributes[1] = c.value;
    EXPECT_EQ(p->GetAttributeGrade(1), c.grade) << int(c.value);
  }
  s.SetFloat("KICK_GOOD", 0.75f);
  EXPECT_FLOAT_EQ(PLAYER_getGradedSetting("KICK", 2), 0.75f);
}

TEST_F(PlayerTest, SprintingDrainsAboveSpeedSixAndShrinksTheCap) {
  StartMatch();
  Player* p = P(0, 3);
  struct Case {
    float speed;
    float drain;  // share of the stamina per tick
  } const cases[] = {{6.0f, 0}, {6.625f, 0.0007f}, {7.25f, 0.0014f}, {9.0f, 0.0014f}};
  for (const Case& c : cases) {
    p->stamina = 0.8f;
    p->staminaCap = 1;
    p->actor->speed = c.speed;
    p->UpdateStamina(1);
    EXPECT_NEAR(p->stamina, 0.8f - 0.8f * c.drain, 1e-6f) << c.speed;
    if (c.drain > 0) EXPECT_LT(p->staminaCap, 1.0f) << "the cap shrinks while stamina is below 1";
    else EXPECT_EQ(p->staminaCap, 1.0f);
  }
  // The cap never falls below 0.1 and the stamina never exceeds it.
  p->staminaCap = 0.1f;
  p->stamina = 0.5f;
  p->UpdateStamina(7);
  EXPECT_FLOAT_EQ(p->staminaCap, 0.1f);
  EXPECT_LE(p->stamina, 0.1f);
  EXPECT_EQ(p->Data()->condition, 90) << "the fatigue written back";
}

TEST_F(PlayerTest, AFirstPeriodOfNoLengthDrainsNothingThatDependsOnIt) {
  StartMatch();
  Player* p = P(0, 3);
  GAME_periodTable()[0].seconds = 0;
  p->stamina = 0.5f;
  p->staminaCap = 1;
  p->UpdateStamina(9);
  p->UpdateStamina(4);
  EXPECT_FLOAT_EQ(p->staminaCap, 1.0f);
  EXPECT_NEAR(p->stamina, 0.5f - 0.5f * 0.00175f, 1e-6f) << "the activity's own drain still applies";
}

TEST_F(PlayerTest, PartyFatigueHandicapsTheCap) {
  Settings& s = Settings::Instance();
  struct Case {
    int first, second;
    float factor;
  } const cases[] = {{0, 0, 1.0f}, {1, 0, 0.87f}, {1, 1, 0.44f}, {0, 1, 0.57f}};
  for (const Case& c : cases) {
    s.SetInt("PARTY_TRICKS/FATIGUE1_HOME", c.first);
    s.SetInt("PARTY_TRICKS/FATIGUE2_HOME", c.second);
    StartMatch();
    Player* p = P(0, 3);
    p->Data()->condition = 20;
    p->InitFatigue();
    EXPECT_NEAR(p->staminaCap, 0.8f * c.factor, 1e-6f) << c.first << c.second;
    Player* away = P(1, 3);
    away->Data()->condition = 20;
    away->InitFatigue();
    EXPECT_NEAR(away->staminaCap, 0.8f, 1e-6f) << "the away side keeps its cap";
  }
}

TEST_F(PlayerTest, ArrivalBrakesWithinTheLastHundredAndSixtyUnits) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  a->maxSpeed = 8;
  struct Case {
    float distance, expected;
  } const cases[] = {{6, 0}, {5, 0}, {22, 0.8f}, {86, 4}, {166, 8}, {400, 8}};
  for (const Case& c : cases) {
    a->SetPosition(COORD3{0, 0, 0});
    a->SetTargetPosition(COORD3{0, 0, c.distance}, 1);
    a->SetSpeedLimit(100);
    EXPECT_EQ(a->speedLimit, 8.0f) << "the limit stops at the top speed";
    a->Update(0, false);
    EXPECT_NEAR(a->targetSpeed, c.expected, 1e-5f) << c.distance;
  }
}

TEST_F(PlayerTest, TurnsAreLimitedToTwoHundredthsAboveSpeedOne) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  a->facingFilter.SetGains(0.1f, 0.05f, -0.05f);
  a->directionFilter.SetGains(0.1f, 0.05f, -0.05f);
  struct Case {
    float speed;
    bool limited;
  } const cases[] = {{3.0f, true}, {1.5f, true}, {1.0f, false}, {0.5f, false}};
  for (const Case& c : cases) {
    // The walk group reaches down to standing, the run group starts at 2.
    const MOVERT::MoveGroup* g = PLAYERS_group(c.speed < 2 ? PG_WALK : PG_PHASE_07);
    a->ResetLocomotion(true, PLAYERS_group(PG_PHASE_07));
    a->StartMoveGroup(g, 0);
    auto* m = static_cast<MOVERT::MoveGroupInstance*>(a->CurrentInstance().get());
    m->SetMoveDirection(0);
    m->SetSpeed(c.speed);
    a->directionFilter.Reset();
    a->facingFilter.Reset();
    a->SetPosition(COORD3{0, 0, 0});
    a->quantiseHeadings = 0;
    // A target 0.45 turn round: past the limit at any speed above 1.
    a->SetTargetPosition(COORD3{1000 * MATH_sinTurns(0.45f), 0, 1000 * MATH_cosTurns(0.45f)}, 0);
    a->SetSpeedLimit(c.speed);
    a->accelUp = 0;
    a->accelDown = 0;
    a->Update(1, false);
    const float turned = a->direction;
    if (c.limited) EXPECT_NEAR(turned, 0.02f, 1e-6f) << c.speed;
    // Below speed 1 the step is the controller's own: 0.1 e + 0.05 avg - 0.05 e.
    else EXPECT_GT(turned, 0.02f) << c.speed;
  }
}

TEST_F(PlayerTest, SpeedChangesStayWithinTheAccelerationLimits) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  a->StartMoveGroup(PLAYERS_group(PG_PHASE_07), 0);
  auto* m = static_cast<MOVERT::MoveGroupInstance*>(a->CurrentInstance().get());
  m->SetSpeed(4);
  a->SetPosition(COORD3{0, 0, 0});
  a->SetTargetPosition(COORD3{0, 0, 5000}, 0);
  a->accelUp = 0.2f;
  a->accelDown = -0.33333334f;
  a->SetSpeedLimit(9);
  a->Update(1, false);
  EXPECT_NEAR(a->speed, 4.2f, 1e-5f);
  a->SetSpeedLimit(2);
  a->Update(1, false);
  EXPECT_NEAR(a->speed, 4.2f - 0.33333334f, 1e-5f);
}

// The team AI reads a player's acceleration and turn ticks as his own
// locomotion runs them.
TEST_F(PlayerTest, TheTeamAiReadsTheLocomotionsAccelerationAndTurnRate) {
  Player* p = PLAYERS_pool();
  ASSERT_NE(p->actor, nullptr);
  for (float v : {0.0f, 3.0f, 6.0f, 7.5f}) {
    EXPECT_FLOAT_EQ(AI_players()->Acceleration(p, v), LOCO_getAcceleration(v, p)) << v;
    p->actor->speed = v;
    EXPECT_FLOAT_EQ(AI_players()->TurnTicks(p, -0.25f), LOCO_getTurnTicks(v, -0.25f)) << v;
  }
}

// A trap's root alignment slides the actor, over the ticks to the contact,
// to where the ball's forecast lies at the given offset from his root; not
// for the player due to touch the ball next, nor for a ball off the pitch,
// nor onto a spot another player stands on (within his collision circle).
TEST_F(PlayerTest, ATrapSlideBringsTheRootToWhereTheBallLiesAtTheOffset) {
  StartMatch();
  Player* p = P(0, 3);
  Player* other = P(0, 4);
  Player* opponent = P(1, 5);
  const float wide = PITCH_constants().halfWidth + 200;
  for (int team = 0; team < 2; ++team)
    for (int i = 1; i < 11; ++i) P(team, i)->actor->SetPosition(COORD3{-1500.0f + 120 * i, 0, 1500.0f * (team ? 1 : -1)});
  struct Case {
    const char* name;
    Player* next;
    float ballX;
    float opponentOff;  // his distance from the ball's spot
    bool slides;
  } cases[] = {
      {"another player due next", other, 100, 1000, true},
      {"himself due next", p, 100, 1000, false},
      {"the ball off the pitch", other, wide, 1000, false},
      {"an opponent on the spot", other, 100, 19, false},
      {"an opponent just off it", other, 100, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opponent->actor->SetPosition(COORD3{c.ballX + c.opponentOff, 0, 260});
    p->actor->SetPosition(COORD3{c.ballX, 0, 200});
    p->actor->StartSlide(0, 0, 1, false);
    p->actor->Update(1, false);
    BALL_placeAt(COORD3{c.ballX, 0, 260}, false);
    NEXTTOUCH_claim(c.next, SIM_now() + 5, BALL_state().position, 0);
    const COORD3 at = p->actor->RootPosition();
    COORD3 out{0, 0, 0};
    float dx = 6, dz = 20;
    p->ComputeTrapSlide(&out, &dx, &dz, 5, false);
    EXPECT_FLOAT_EQ(out.x, c.ballX);
    EXPECT_FLOAT_EQ(out.z, 260);
    if (!c.slides) {
      EXPECT_FLOAT_EQ(dx, 0);
      EXPECT_FLOAT_EQ(dz, 0);
      continue;
    }
    // The root to reach: 6 and 20 short of the ball.
    EXPECT_NEAR(dx, c.ballX - 6 - at.x, 1e-3f);
    EXPECT_NEAR(dz, 260 - 20 - at.z, 1e-3f);
    EXPECT_EQ(p->actor->slideTicks, 5);
    EXPECT_NEAR(p->actor->slidePerTickX * 5, dx, 1e-3f);
    EXPECT_NEAR(p->actor->slidePerTickZ * 5, dz, 1e-3f);
  }
}

TEST_F(PlayerTest, SlideOfNoTicksActsAsOne) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  a->StartSlide(30, -12, 0, false);
  EXPECT_EQ(a->slideTicks, 1);
  EXPECT_FLOAT_EQ(a->slidePerTickX, 30);
  const COORD3 before = a->RootPosition();
  a->FaceTowards(before);
  a->facingRequest = 0.125f;
  a->FaceTowards(before);
  EXPECT_EQ(a->facingRequest, 0.125f) << "facing its own position keeps the request";
}

TEST_F(PlayerTest, TheChosenIdleKeepsThreeQuartersOfItsWeight) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  IDLES_resetWeights();
  ASSERT_EQ(IDLES_count(), 4);
  a->idleFlags = 0x2 | 0x4;
  const IdleEntry* chosen = nullptr;
  MOVERT::SeqInstPtr first = a->PickRandomIdle(nullptr, false);
  ASSERT_TRUE(first);
  for (int i = 0; i < IDLES_count(); ++i)
    if (IDLES_entry(i)->sequence == first->GetSequence()) chosen = IDLES_entry(i);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->weight, chosen->baseWeight * 3 / 4);
  // Chosen again from itself: its weight is put back first, then cut again.
  for (int k = 0; k < 50; ++k) {
    MOVERT::SeqInstPtr again = a->PickRandomIdle(first->GetSequence(), false);
    if (again && again->GetSequence() == first->GetSequence()) {
      EXPECT_EQ(chosen->weight, chosen->baseWeight * 3 / 4);
      break;
    }
  }
  IDLES_resetWeights();
  IdleEntry* e = IDLES_entry(0);
  e->weight = e->baseWeight = 10;
  a->idleFlags = 0x2;
  for (int i = 1; i < IDLES_count(); ++i) IDLES_entry(i)->weight = 0;
  MOVERT::SeqInstPtr ten = a->PickRandomIdle(nullptr, false);
  ASSERT_TRUE(ten);
  EXPECT_EQ(IDLES_entry(0)->weight, 7) << "10 becomes 7";
  MOVERT::SeqInstPtr still = a->PickRandomIdle(ten->GetSequence(), false);
  EXPECT_EQ(IDLES_entry(0)->weight, 7) << "chosen again it stays at 7";
  IDLES_resetWeights();
}

TEST_F(PlayerTest, NoWeightedIdleGivesTheDefaultIdle) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  IDLES_resetWeights();
  a->idleFlags = 0x10;  // a kind no idle of the bank has
  MOVERT::SeqInstPtr d = a->PickRandomIdle(nullptr, true);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetSequence(), a->Bank()->FindSequence("DEFAULT_IDLE"));
  a->idleFlags = 0x200;  // set-piece idles only with their bit
  MOVERT::SeqInstPtr s = a->PickRandomIdle(nullptr, false);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetSequence(), a->Bank()->FindSequence("IDLE_D"));
}

TEST_F(PlayerTest, AStandingPlayerStartsAnIdleAfterHisDelay) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  a->ResetLocomotion(true, PLAYERS_group(PG_PHASE_07));
  a->idleFlags = 0x6;
  a->idlesAllowed = 1;
  a->SetTargetPosition(a->RootPosition(), 1);
  a->SetSpeedLimit(0);
  int ticks = 0;
  while (ticks < 10 && !(a->GetCurrentSequence() && a->GetCurrentSequence()->category == kIdleCategory)) {
    a->Update(1, false);
    ++ticks;
  }
  EXPECT_EQ(ticks, 1) << "the first idle after a reset starts after idleDelay (0) + 1 ticks of standing";
  EXPECT_GE(a->idleDelay, 0);
  for (int k = 0; k < 200; ++k) {
    // Each pick from the walk group lowers the weights; chained idles give
    // them back, here the reset does.
    IDLES_resetWeights();
    a->idleDelay = 0;
    a->standingTicks = 1;
    a->ResetLocomotion(true, PLAYERS_group(PG_PHASE_07));
    a->idleRandomStart = 0;
    a->Update(1, false);
    const MOVERT::Sequence* s = a->GetCurrentSequence();
    ASSERT_TRUE(s && s->category == kIdleCategory);
    const auto* c = static_cast<const MOVERT::CannedSequence*>(s);
    EXPECT_GE(a->idleDelay, 1) << k;
    EXPECT_LE(a->idleDelay, 559) << k;
    EXPECT_LE(float(a->idleDelay), c->GetDuration()) << "never longer than the idle just started";
    if (float(a->idleDelay) < c->GetDuration()) {
      EXPECT_GE(a->idleDelay, 60) << k;
    }
  }
}

// The flush empties the clip-node caches of every actor of the match: the
// 22 players' and the referee's and both linesmen's.
TEST_F(PlayerTest, FlushingTheActorCachesEmptiesThePlayersAndTheOfficials) {
  StartMatch();
  std::vector<ORBAActor*> actors{REFEREE_actor(), LINESMEN_actor(0), LINESMEN_actor(1), P(0, 3)->actor,
                                 P(1, 10)->actor};
  const AnimClip clip;
  for (ORBAActor* a : actors) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(ClipNodeCache::Get(ClipNodeCache::ForLayer(a->Caches(), 2), ClipKey{&clip, nullptr}, 0), nullptr);
  }
  PLAYERS_flushActorCaches();
  for (std::size_t i = 0; i < actors.size(); ++i)
    for (int layer = 0; layer < 4; ++layer)
      for (const ClipNodeCache::Entry& e : actors[i]->Caches()[layer].entries) EXPECT_EQ(e.node, nullptr) << i;
}

TEST_F(PlayerTest, NearestSearchesBreakTiesByListOrderAndSkipAsTheyShould) {
  StartMatch();
  TEAM_DEF_T* t = &TEAM_getRecord(0);
  for (int i = 0; i < 11; ++i) P(0, i)->actor->SetPosition(COORD3{3000.0f + 100 * i, 0, 3000});
  P(0, 7)->actor->SetPosition(COORD3{100, 0, 0});
  P(0, 4)->actor->SetPosition(COORD3{-100, 0, 0});
  const COORD3 origin{0, 0, 0};
  float d = 0;
  EXPECT_EQ(TEAM_findNearestPlayer(t, origin, -1, &d), P(0, 4)) << "a tie goes to the earlier player";
  EXPECT_FLOAT_EQ(d, 100);
  P(0, 4)->hampered = 1;
  EXPECT_EQ(TEAM_findNearestPlayer(t, origin, -1, nullptr), P(0, 7));
  EXPECT_EQ(TEAM_findNearestPlayerAny(t, origin, -1, nullptr), P(0, 4)) << "the Any search keeps hampered players";
  P(0, 4)->hampered = 0;
  P(0, 4)->unavailable = 1;
  EXPECT_EQ(TEAM_findNearestFitPlayer(t, origin, -1, nullptr), P(0, 4)) << "the fit search keeps unavailable players";
  EXPECT_EQ(TEAM_findNearestPlayerAny(t, origin, -1, nullptr), P(0, 7));
  P(0, 4)->unavailable = 0;
  EXPECT_EQ(TEAM_findNearestWithin(t, COORD3{-1000, 0, -1000}, 320), nullptr) << "nobody within the limit";
  EXPECT_EQ(TEAM_findNearestWithin(t, COORD3{-100, 0, 200}, 320), P(0, 4));
}

// The team's players parked far beyond the ball (z = -s * 3000, s the sign
// of its own goal), where no goal-side search keeps them, and the ball on
// the centre spot on the ground; the next team update is the team's own
// tick.
static float ParkBeyondTheBall(TEAM_DEF_T* t) {
  GAME_flow().tickParity = t->index;
  const float s = t->end == 1 ? 1.0f : -1.0f;
  for (int i = 0; i < t->playerCount; ++i) {
    t->players[i]->actor->SetPosition(COORD3{60.0f * i, 0, -s * 3000});
    t->players[i]->unavailable = t->players[i]->hampered = 0;
  }
  BALL_STATE_DEF& ball = BALL_state();
  ball.possessor = nullptr;
  ball.position = COORD3{0, 0, 0};
  ball.nextApexHeight = -1;
  ball.forecast.length = ball.forecast.available = 0;
  return s;
}

TEST_F(PlayerTest, TheGoalSideSearchKeepsThoseNearTheBallOrComingFromTheirGoal) {
  StartMatch();
  TEAM_DEF_T* t = &TEAM_getRecord(0);
  const float s = ParkBeyondTheBall(t);
  ASSERT_EQ(TEAM_findNearestGoalSide(t, -1), nullptr) << "everybody beyond the ball";
  // One player at a distance from the ball, in a direction turned by the
  // given fraction of a turn from the line out of his own goal.
  struct Case {
    float distance, turn;
    bool kept;
  } cases[] = {
      {95, 0.5f, true},     // beyond the ball but close to it
      {97, 0.5f, false},    // beyond it and no longer close
      {400, 0.0f, true},    // straight from his goal
      {400, 0.16f, true},   // just inside a sixth of a turn
      {400, -0.16f, true},  // on the other side
      {400, 0.175f, false}, // just outside it
  };
  Player* p = P(0, 6);
  for (const Case& c : cases) {
    const float a = c.turn * 2 * 3.14159265f;
    // Standing on the goal's side means the ball lies towards -s z of him.
    p->actor->SetPosition(COORD3{c.distance * std::sin(a), 0, s * c.distance * std::cos(a)});
    EXPECT_EQ(TEAM_findNearestGoalSide(t, -1), c.kept ? p : nullptr) << c.distance << " " << c.turn;
  }
  p->actor->SetPosition(COORD3{0, 0, s * 200});
  EXPECT_EQ(TEAM_findNearestGoalSide(t, p->slot == 0 ? 1 : 0), p) << "another slot excluded";
  EXPECT_EQ(TEAM_findNearestGoalSide(t, p->slot), nullptr) << "the excluded slot";
  p->hampered = 1;
  EXPECT_EQ(TEAM_findNearestGoalSide(t, -1), nullptr) << "a hampered player does not press";
  p->hampered = 0;
  p->unavailable = 1;
  EXPECT_EQ(TEAM_findNearestGoalSide(t, -1), nullptr);
  p->unavailable = 0;
}

TEST_F(PlayerTest, TheTeamsPresserComesAtTheBallFromItsOwnGoal) {
  StartMatch();
  TEAM_DEF_T* t = &TEAM_getRecord(0);
  const float s = ParkBeyondTheBall(t);
  // The nearest defender stands beyond the ball, facing away from his goal;
  // a team-mate a little farther stands between the ball and that goal.
  Player* beyond = P(0, 4);
  beyond->actor->SetPosition(COORD3{0, 0, -s * 150});
  Player* goalSide = P(0, 5);
  goalSide->actor->SetPosition(COORD3{20, 0, s * 190});
  TEAM_update(0);
  EXPECT_EQ(t->firstToBall, beyond);
  EXPECT_EQ(t->ballPresser, goalSide);
  // Nobody on the goal's side: the nearest player of all presses.
  goalSide->actor->SetPosition(COORD3{20, 0, -s * 190});
  TEAM_update(0);
  EXPECT_EQ(t->ballPresser, beyond);
  // Nobody available at all: the presser stays who he was.
  for (int i = 0; i < t->playerCount; ++i) t->players[i]->unavailable = 1;
  t->ballPresser = goalSide;
  TEAM_update(0);
  EXPECT_EQ(t->ballPresser, goalSide);
  for (int i = 0; i < t->playerCount; ++i) t->players[i]->unavailable = 0;
}

// The side with the ball for the team's bookkeeping: in open play the
// possessor's, else the side of the player in control, else, while a kick
// its carrier asked for travels, the kicker's, else nobody's; at a restart
// the restart's team. A side with the ball has no loose-ball presser.
TEST_F(PlayerTest, ThePossessionSideIsTheHolderTheControllerOrARequestedKicksKicker) {
  StartMatch();
  TEAM_DEF_T* t = &TEAM_getRecord(0);
  GameFlow& g = GAME_flow();
  BALL_STATE_DEF& b = BALL_state();
  Player* own = P(0, 4);
  Player* other = P(1, 9);
  struct Case {
    const char* name;
    std::int32_t state;
    Player *possessor, *controller, *kicker;
    bool kickInFlight;
    std::int32_t restartTeam, side;
  } const cases[] = {
      {"held by the other side", GS_IN_PLAY, other, own, own, true, 0, 2},
      {"own man in control", GS_IN_PLAY, nullptr, own, other, true, 1, 1},
      {"own requested kick in flight", GS_IN_PLAY, nullptr, nullptr, own, true, 1, 1},
      {"the other side's requested kick", GS_IN_PLAY, nullptr, nullptr, other, true, 0, 2},
      {"a plain kick in flight is loose", GS_IN_PLAY, nullptr, nullptr, own, false, 0, 0},
      {"no kicker", GS_IN_PLAY, nullptr, nullptr, nullptr, true, 0, 0},
      {"restart", GS_THROWIN, nullptr, nullptr, nullptr, false, 1, 2},
  };
  const std::uint32_t status = b.status;
  for (const Case& c : cases) {
    g.gameState = c.state;
    g.restartTeam = c.restartTeam;
    b.possessor = c.possessor;
    b.controller = c.controller;
    b.lastKicker = c.kicker;
    b.status = c.kickInFlight ? (status | BALLSTATUS_KICK_IN_FLIGHT) : (status & ~std::uint32_t(BALLSTATUS_KICK_IN_FLIGHT));
    t->pressTarget = own;
    TEAM_updatePossessionSide(0);
    EXPECT_EQ(t->possessionSide, c.side) << c.name;
    if (c.side != 0) EXPECT_EQ(t->pressTarget, nullptr) << c.name;
  }
  b.status = status;
  b.possessor = nullptr;
  b.controller = nullptr;
  b.lastKicker = nullptr;
  g.gameState = GS_IN_PLAY;
}

// A loose ball's presser is chosen on the team's own parity ticks: at once
// without one, when the man first to the ball is near it, and every eighth
// tick while the man first to the ball is another or the team's own touch
// is more than 30 ticks off; only a man within 150 of the ball presses.
TEST_F(PlayerTest, TheLooseBallsPresserIsChosenOnTheTeamsCheckTicks) {
  StartMatch();
  TEAM_DEF_T* t = &TEAM_getRecord(0);
  const float s = ParkBeyondTheBall(t);
  GameFlow& g = GAME_flow();
  g.gameState = GS_IN_PLAY;
  BALL_state().lastKicker = nullptr;
  BALL_state().controller = nullptr;
  Player* a = P(0, 4);
  Player* b = P(0, 5);
  a->actor->SetPosition(COORD3{0, 0, s * 100});
  t->pressTarget = nullptr;
  t->firstToBall = a;
  g.tick = 801;
  TEAM_updatePossessionSide(0);
  EXPECT_EQ(t->pressTarget, nullptr) << "not the team's tick";
  g.tick = 802;
  TEAM_updatePossessionSide(0);
  EXPECT_EQ(t->pressTarget, a);
  // The same man first to the ball and no touch of the team's planned.
  t->nextTouchTick = -1;
  g.tick = 808;
  EXPECT_FALSE(TEAM_isPressCheckDue(0));
  t->nextTouchTick = float(g.tick + 31);
  EXPECT_TRUE(TEAM_isPressCheckDue(0));
  t->nextTouchTick = float(g.tick + 30);
  EXPECT_FALSE(TEAM_isPressCheckDue(0));
  // Another man first to the ball, far from it: every eighth tick.
  t->nextTouchTick = -1;
  b->actor->SetPosition(COORD3{0, 0, s * 400});
  t->firstToBall = b;
  g.tick = 810;
  EXPECT_FALSE(TEAM_isPressCheckDue(0));
  g.tick = 816;
  EXPECT_TRUE(TEAM_isPressCheckDue(0));
  EXPECT_FALSE(TEAM_isPressCheckDue(1)) << "the other team's parity";
  // Near the ball he is checked on every tick of the team's; out of the
  // presser's reach nobody new is taken.
  g.tick = 810;
  TEAM_updatePossessionSide(0);
  EXPECT_EQ(t->pressTarget, a) << "b is 400 away";
  b->actor->SetPosition(COORD3{0, 0, s * 120});
  a->actor->SetPosition(COORD3{0, 0, s * 140});
  TEAM_updatePossessionSide(0);
  EXPECT_EQ(t->pressTarget, b);
  // With the ball held, the team's claim does not call for a new check.
  t->firstToBall = b;
  t->nextTouchTick = float(g.tick + 100);
  BALL_state().possessor = P(1, 9);
  g.tick = 808;
  EXPECT_FALSE(TEAM_isPressCheckDue(0));
  BALL_state().possessor = nullptr;
}

// First to the ball is nobody who has left the pitch or is held up while
// a team-mate can go; the chaser is never the keeper; the team's next touch
// is ball control's claim when one of its players holds it.
TEST_F(PlayerTest, TheTeamsFirstToTheBallIsAvailableAndItsNextTouchIsItsClaim) {
  StartMatch();
  TEAM_DEF_T* t = &TEAM_getRecord(0);
  const float s = ParkBeyondTheBall(t);
  Player* keeper = TEAM_getGoalkeeper(t);
  ASSERT_NE(keeper, nullptr);
  Player* near = P(0, 4);
  Player* next = P(0, 6);
  keeper->actor->SetPosition(COORD3{0, 0, s * 40});
  near->actor->SetPosition(COORD3{0, 0, s * 100});
  next->actor->SetPosition(COORD3{0, 0, s * 300});
  t->ballChaser = nullptr;
  TEAM_update(0);
  EXPECT_EQ(t->firstToBall, keeper);
  EXPECT_EQ(t->ballChaser, near) << "the chaser is an outfield player";
  near->hampered = 1;
  t->ballChaser = nullptr;
  keeper->unavailable = 1;
  TEAM_update(0);
  EXPECT_EQ(t->firstToBall, next);
  EXPECT_EQ(t->ballChaser, next);
  near->hampered = 0;
  near->unavailable = 1;
  TEAM_update(0);
  EXPECT_EQ(t->firstToBall, next);
  near->unavailable = keeper->unavailable = 0;
  EXPECT_EQ(t->nextTouchTick, -1.0f) << "nobody claims the ball";
  const std::int32_t now = GAME_flow().tick;
  NEXTTOUCH_claim(next, SIM_now() + 20, COORD3{0, 0, 0}, 0);
  TEAM_update(0);
  TEAM_update(1);
  EXPECT_EQ(t->nextTouchTick, float(now + 20));
  EXPECT_EQ(TEAM_getRecord(1).nextTouchTick, -1.0f) << "the claim is the other side's";
  NEXTTOUCH_release(next);
}

// Every recorded kick joins the possession chain (the assists come from
// it), and a set piece's taker who plays the ball again before anyone else
// is reported to the rules as a hand ball.
TEST_F(PlayerTest, AKickJoinsThePossessionChainAndATakersSecondTouchIsReported) {
  StartMatch();
  GAME_flow().gameState = GS_IN_PLAY;
  BALL_STATE_DEF& b = BALL_state();
  Player* taker = P(0, 3);
  Player* mate = P(0, 6);
  StatsLists& lists = STATS_lists();
  lists.chainCount = 0;
  mate->actor->SetPosition(COORD3{300, 0, 300});
  b.lastKicker = mate;
  b.kickFlags = 0x2;
  BALL_registerKick(mate, 0x2);
  ASSERT_EQ(lists.chainCount, 1);
  EXPECT_EQ(lists.chain[0].player, mate);
  EXPECT_EQ(lists.chain[0].flags, 0x2u);
  // The taker's free kick, then his own second touch.
  taker->actor->SetPosition(COORD3{100, 0, 0});
  BALL_registerKick(taker, 0x10000 | 0x4);
  EXPECT_NE(RULES_state().foul.fouler, taker) << "his first touch is no foul";
  taker->actor->SetPosition(COORD3{140, 0, 0});
  BALL_registerKick(taker, 0x2);
  EXPECT_EQ(RULES_state().foul.fouler, taker);
  EXPECT_EQ(RULES_state().foul.foulType, 2);
  EXPECT_EQ(lists.chainCount, 3);
}

// A period's reset of a team record clears the controllers' countdowns and
// gives the record its new end with nobody picked yet.
TEST_F(PlayerTest, APeriodResetClearsTheControllerCountdowns) {
  StartMatch();
  for (int i = 0; i < kControllerSlots; ++i)
    for (std::int32_t& t : CONTROL_slot(i).timers) t = 17;
  TEAM_DEF_T& t = TEAM_getRecord(1);
  t.subOffPlayer = 4;
  t.attackingTicks = 30;
  TEAM_resetForPeriod(1, 0);
  EXPECT_EQ(t.end, 0);
  EXPECT_EQ(t.subOffPlayer, -1);
  EXPECT_EQ(t.attackingTicks, -1);
  EXPECT_EQ(t.possessionSide, 2);
  for (int i = 0; i < kControllerSlots; ++i)
    for (std::int32_t v : CONTROL_slot(i).timers) EXPECT_EQ(v, 0) << "slot " << i;
}

TEST_F(PlayerTest, TheTeamMeasuresAHighBallFromWhereItComesDown) {
  StartMatch();
  TEAM_DEF_T* t = &TEAM_getRecord(0);
  const float s = ParkBeyondTheBall(t);
  Player* underBall = P(0, 4);
  underBall->actor->SetPosition(COORD3{0, 0, -s * 100});
  Player* atLanding = P(0, 5);
  atLanding->actor->SetPosition(COORD3{1000, 0, -s * 1000});
  BALL_STATE_DEF& ball = BALL_state();
  ball.landingPoint = COORD3{1000, 0, -s * 1050};
  struct Case {
    float height, apex;
    std::int32_t length, available;
    bool landing;
  } cases[] = {
      {121, -1, 40, 40, true},   // high itself, nothing played yet
      {10, 121, 40, 21, true},   // its apex ahead is high; 19 of 40 played
      {10, 121, 40, 20, false},  // half of the flight played
      {120, 120, 40, 40, false}, // not above the height
      {200, -1, 0, 0, false},    // no forecast
  };
  for (const Case& c : cases) {
    ball.position = COORD3{0, c.height, 0};
    ball.nextApexHeight = c.apex;
    ball.forecast.length = c.length;
    ball.forecast.available = c.available;
    TEAM_update(0);
    EXPECT_EQ(t->firstToBall, c.landing ? atLanding : underBall) << c.height << " " << c.apex << " " << c.available;
  }
  ball.position = COORD3{0, 0, 0};
  ball.nextApexHeight = -1;
  ball.forecast.length = ball.forecast.available = 0;
}

TEST_F(PlayerTest, PressureOnTheBallAndFromACloseTackler) {
  StartMatch();
  Player* p = P(0, 9);
  Player* o = P(1, 9);
  p->actor->SetPosition(COORD3{0, 0, 0});
  for (int i = 0; i < 11; ++i) P(1, i)->actor->SetPosition(COORD3{2000, 0, 2000.0f + i});
  o->actor->SetPosition(COORD3{0, 0, 150});
  PLAYER_setTask(o, PT_STRIP_TACKLE, false, 0, 0, nullptr);
  EXPECT_FLOAT_EQ(PLAYER_getPressure(p, 0, nullptr, nullptr), 0.9f);
  // On the ball is in body contact over it: a dribbler with the ball and
  // nobody at his body is not (the contested cases are the live players').
  PLAYER_setTask(p, PT_DRIBBLE, false, 0, 0, nullptr);
  BALL_state().possessor = p;
  EXPECT_FALSE(PLAYER_isPlayingBall(p));
  EXPECT_FLOAT_EQ(PLAYER_getPressure(p, 0, nullptr, nullptr), 0.9f);
  BALL_state().possessor = nullptr;
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  PLAYER_setTask(o, PT_POSITION, false, 0, 0, nullptr);
  std::int32_t sector = -1;
  Player* who = nullptr;
  p->actor->SetFacing(0);
  const float front = PLAYER_getPressure(p, 0, &sector, &who);
  EXPECT_EQ(sector, 2);
  EXPECT_EQ(who, o);
  EXPECT_NEAR(front, (320 - 150) / 320.0f * 100 * 0.01f, 1e-5f);
}

TEST_F(PlayerTest, AggressiveTackleWaitsForThirtyPercentAndNinetyTicks) {
  StartMatch();
  Step(2);
  BALL_STATE_DEF& ball = BALL_state();
  ball.possessor = P(0, 9);
  ball.position = COORD3{0, 0, 0};
  GAME_flow().gameState = GS_IN_PLAY;
  // Every draw would allow it: a chance of 100.
  Settings::Instance().SetInt("PARVEL/AGGRESSIVE_TACKLE_CHANCE", 100);
  TACTIC_lastAggressiveTackleTick() = 0;
  SIM_setNow(1000);
  GAME_flow().periodSecond = 0;
  EXPECT_FALSE(TACTIC_considerAggressiveTackle()) << "not before 30% of the match";
  TACTIC_lastAggressiveTackleTick() = 950;
  EXPECT_FALSE(TACTIC_considerAggressiveTackle()) << "never within 90 ticks of the last";
  TEAM_getRecord(1).humanControllers = 1;
  TACTIC_lastAggressiveTackleTick() = 0;
  EXPECT_FALSE(TACTIC_considerAggressiveTackle()) << "never by a team with users";
  TEAM_getRecord(1).humanControllers = 0;
  ball.possessor = nullptr;
}

// Past the time and discipline checks the decision draws its chance; a
// defending side with nine or fewer players taking part never gets there,
// however many the team record lists.
TEST_F(PlayerTest, AggressiveTackleNeedsTenDefendersTakingPart) {
  StartMatch();
  Step(2);
  BALL_STATE_DEF& ball = BALL_state();
  ball.possessor = P(0, 9);
  ball.position = COORD3{0, 0, 0};
  GAME_flow().gameState = GS_IN_PLAY;
  // Half the match played (the second half's start): no foul or card is
  // too many yet.
  GAME_flow().period = 1;
  GAME_flow().periodSecond = 0;
  GAME_flow().periodTicks = 0;
  const struct {
    int sentOff;
    bool draws;
  } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const auto& c : cases) {
    for (int i = 0; i < 11; ++i) P(1, i)->unavailable = i >= 11 - c.sentOff ? 1 : 0;
    TACTIC_lastAggressiveTackleTick() = 0;
    SIM_setNow(1000);
    const std::int32_t before = SSRand::DrawCount();
    TACTIC_considerAggressiveTackle();
    EXPECT_EQ(SSRand::DrawCount() > before, c.draws) << c.sentOff << " sent off";
  }
  for (int i = 0; i < 11; ++i) P(1, i)->unavailable = 0;
  ball.possessor = nullptr;
}

// A defender may lunge from his own half and from the sixth of the pitch
// beyond it: the line is his own side's (a sixth of the length on the far
// side of halfway), so a defender of either end just inside his half
// tackles. Taking the line of end 1 for both put end 0's at a sixth inside
// its own half, and its defenders near halfway never went in.
TEST_F(PlayerTest, AggressiveTackleFromOwnHalfForEitherEnd) {
  StartMatch();
  Step(2);
  BALL_STATE_DEF& ball = BALL_state();
  GAME_flow().gameState = GS_IN_PLAY;
  GAME_flow().period = 1;
  GAME_flow().periodSecond = 0;
  GAME_flow().periodTicks = 0;
  Settings::Instance().SetInt("PARVEL/AGGRESSIVE_TACKLE_CHANCE", 100);
  const float half = PITCH_constants().halfLength;
  Player* holder = P(0, 9);
  Player* o = P(1, 5);
  const struct {
    std::int32_t end;
    float depth;  // o's distance from halfway toward his own goal
    bool tackles;
  } cases[] = {{0, half / 6, true},      {1, half / 6, true},      {0, half / 2, true},
               {1, half / 2, true},      {0, -half / 2, false},    {1, -half / 2, false}};
  for (const auto& c : cases) {
    TEAM_getRecord(1).end = c.end;
    TEAM_getRecord(0).end = 1 - c.end;
    const float own = c.end == 1 ? 1.0f : -1.0f;  // the sign of team 1's half
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) P(t, i)->actor->SetPosition(COORD3{1500.0f + 60 * i + 20 * t, 0, -own * half * 0.8f});
    P(1, 0)->actor->SetPosition(COORD3{0, 0, own * half});
    TEAM_getRecord(1).ownGoalCover = 0;
    const float zo = own * c.depth;
    o->actor->SetPosition(COORD3{0, 0, zo});
    // The carrier comes at him with the ball beyond, 120 from him: the
    // ball is farther from him than the carrier.
    holder->actor->SetPosition(COORD3{0, 0, zo - own * 90});
    ball.position = COORD3{0, 0, zo - own * 120};
    ball.forecast.length = ball.forecast.available = 0;
    ball.possessor = holder;
    PLAYER_setTask(o, PT_POSITION, false, 0, 0, nullptr);
    o->actor->SetFacing(o->GetHeadingToBall());
    TACTIC_lastAggressiveTackleTick() = 0;
    SIM_setNow(1000);
    TACTIC_considerAggressiveTackle();
    EXPECT_EQ(o->task == PT_STRIP_TACKLE, c.tackles) << "end " << c.end << " depth " << c.depth;
  }
  ball.possessor = nullptr;
  PLAYER_setTask(o, PT_POSITION, false, 0, 0, nullptr);
}

TEST_F(PlayerTest, TaskSwitchRefusesUnknownTasksAndGivesTheKeeperHisOwn) {
  StartMatch();
  Player* p = P(0, 3);
  const std::int32_t before = p->task;
  EXPECT_EQ(PLAYER_setTask(p, 41, false, 0, 0, nullptr), -1);
  EXPECT_EQ(PLAYER_setTask(p, -1, false, 0, 0, nullptr), -1);
  EXPECT_EQ(p->task, before);
  PLAYER_setTask(P(0, 0), PT_POSITION, false, 0, 0, nullptr);
  EXPECT_EQ(P(0, 0)->task, PT_KEEPER);
  PLAYER_setTask(p, PT_KEEPER, false, 0, 7, nullptr);
  EXPECT_EQ(p->task, PT_KEEPER);
  EXPECT_EQ(p->taskArg, 7);
  EXPECT_EQ(p->previousTask, before);
}

TEST_F(PlayerTest, ControlMovesOnlyToAFreeTeamMate) {
  StartMatch();
  ControllerSlot* c = &CONTROL_slot(0);
  P(0, 3)->controller = c;
  P(1, 3)->controller = nullptr;
  EXPECT_LT(PLAYER_switchUserControl(P(0, 3), P(1, 3), 1, 0, -1), 0) << "another team's player is refused";
  P(0, 5)->controller = &CONTROL_slot(1);
  EXPECT_LT(PLAYER_switchUserControl(P(0, 3), P(0, 5), 1, 0, -1), 0) << "a player with a controller is refused";
  EXPECT_EQ(P(0, 3)->controller, c);
  EXPECT_GE(PLAYER_switchUserControl(P(0, 3), P(0, 6), 1, 2, 30), 0);
  EXPECT_EQ(P(0, 6)->controller, c);
  EXPECT_EQ(P(0, 3)->controller, nullptr);
  EXPECT_EQ(c->player, P(0, 6));
  EXPECT_EQ(c->switchTimer, 30);
  EXPECT_EQ(c->switchTick, SIM_now()) << "a switch with a timer notes its tick";
  EXPECT_EQ(P(0, 6)->switchReason, 2);
  // Without a timer the controller's switch tick and timer stay.
  c->switchTick = -5;
  EXPECT_GE(PLAYER_switchUserControl(P(0, 6), P(0, 7), 1, 0, -1), 0);
  EXPECT_EQ(c->switchTick, -5);
  EXPECT_EQ(c->switchTimer, 30);
  EXPECT_GE(PLAYER_switchUserControl(P(0, 7), P(0, 6), 1, 2, 30), 0);
  P(0, 5)->controller = nullptr;
  P(0, 6)->controller = nullptr;
}

// A computer side's indicators while an opponent is due to touch the ball
// next: nobody of the side is, so only its player nearest the ball keeps
// his marker. Before, every player of the side refreshed one.
TEST_F(PlayerTest, WithAnOpponentDueToTouchOnlyTheNearestShowsHisIndicator) {
  StartMatch();
  Step(1);
  GAME_flow().gameState = GS_IN_PLAY;
  TEAM_DEF_T& t = TEAM_getRecord(0);
  ASSERT_EQ(t.humanControllers, 0);
  for (int i = 0; i < 11; ++i) P(0, i)->actor->SetPosition(COORD3{-1500.0f + 300.0f * i, 0, -600});
  BALL_placeAt(COORD3{-1500, 0, -500}, false);
  ASSERT_NE(NEXTTOUCH_claim(P(1, 9), SIM_now() + 20, COORD3{-1500, 0, -500}, 0), nullptr);
  Player* next = nullptr;
  float ahead = 0;
  ASSERT_TRUE(BALLPLAY_nextTouch(&next, &ahead));
  ASSERT_EQ(next, P(1, 9));
  Player* nearest = TEAM_findNearestToBall(&t, -1, false);
  ASSERT_NE(nearest, nullptr);
  IndicatorTable& table = INDICATOR_table();
  table = IndicatorTable{};
  for (int i = 0; i < 11; ++i) P(0, i)->UpdateIndicators();
  int shown = 0;
  for (int i = 0; i < table.count; ++i)
    if (table.entries[i].remaining > 0 && table.entries[i].slot >= 0 && table.entries[i].slot < 11) {
      ++shown;
      EXPECT_EQ(table.entries[i].slot, INDICATOR_getPlayerSlot(nearest));
    }
  EXPECT_EQ(shown, 1);
}

// A penalty against a side: its keeper is put on the centre of his goal
// line, his move target there, facing up the pitch, in the penalty stance
// task; the kicking side's keeper is left in his own task.
TEST_F(PlayerTest, APenaltyPutsTheOtherKeeperOnHisLineFacingThePitch) {
  StartMatch();
  Step(1);
  GameFlow& g = GAME_flow();
  g.restartTeam = 0;
  const float half = PITCH_constants().halfLength;
  TEAM_DEF_T& defending = TEAM_getRecord(1);
  Player* k = TEAM_getGoalkeeper(&defending);
  ASSERT_NE(k, nullptr);
  k->actor->SetPosition(COORD3{300, 0, 0});
  k->actor->idleFlags = 0x206;
  const float line = defending.end == 1 ? half : -half;
  // The kick is taken from the spot in front of his goal.
  BALL_state().restartSpot = COORD3{0, 0, line > 0 ? half - 576 : -(half - 576)};
  TEAM_settask(1, GS_PENALTY, nullptr);
  EXPECT_FLOAT_EQ(k->Position().x, 0);
  EXPECT_FLOAT_EQ(k->Position().z, line);
  EXPECT_FLOAT_EQ(k->actor->targetPoint.z, line);
  EXPECT_FLOAT_EQ(k->actor->facing, line > 0 ? 0.5f : 0.0f);
  EXPECT_EQ(k->task, PT_PENALTY_KEEPER_WAIT);
  EXPECT_EQ(k->actor->idleFlags, 0x800) << "only the penalty keeper's idles";
  EXPECT_EQ(k->subState, 2) << "the stance task ran at once: his first idle is playing";
  Player* own = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  TEAM_settask(0, GS_PENALTY, nullptr);
  EXPECT_NE(own->task, PT_PENALTY_KEEPER_WAIT);
  SETPIECE_setCurrentTaker(nullptr);
}

TEST_F(PlayerTest, PassTargetPrefersTheGoalkeeperOnlyInModeZeroAtHalfAgain) {
  StartMatch();
  Player* p = P(0, 5);
  for (int i = 0; i < 11; ++i) P(0, i)->actor->SetPosition(COORD3{5000, 0, 5000.0f + i});
  p->actor->SetPosition(COORD3{0, 0, 0});
  P(0, 0)->actor->SetPosition(COORD3{0, 0, 512});
  P(0, 8)->actor->SetPosition(COORD3{0, 0, 600});
  // Both straight ahead: the keeper scores 0 x 1.5, the other (88 >> 4) = 5.
  EXPECT_EQ(p->FindPassTarget(p->Position(), 0, 0, 0, false), P(0, 0));
  EXPECT_EQ(p->FindPassTarget(p->Position(), 0, 3, 0, false), P(0, 8)) << "other modes never pick the keeper";
}

}  // namespace

namespace {

TEST_F(PlayerTest, HeightScaleIsClampedAndAHeightOfZeroGivesTheSmallest) {
  StartMatch();
  Player* p = P(0, 3);
  struct Case {
    std::int32_t height;
    float scale;
  } const cases[] = {{0, 0.9f}, {183, 1.0f}, {192, 1.0f + 9 * 0.005468f}, {250, 1.1f}};
  for (const Case& c : cases) {
    p->Data()->height = c.height;
    p->Reset(nullptr, 8, 0);
    EXPECT_NEAR(p->heightScale, c.scale, 1e-6f) << c.height;
  }
}

// A walker sent off at running pace changes to the running group while he
// is still within the walking range: the sample bank's walk tops out
// there (a walk reaching 4 left him jogging at 4 for good, whatever his
// speed limit).
TEST_F(PlayerTest, AWalkerSentToRunReachesRunningPaceOnTheSampleBank) {
  std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
  std::stringstream text;
  text << in.rdbuf();
  PitchBankInstall sample(text.str());
  ASSERT_NE(sample.Bank(), nullptr) << sample.error;
  ORBAActor actor(sample.Bank());
  ASSERT_NE(actor.walkGroup, nullptr);
  for (float direction : {0.0f, 0.25f, 0.5f, -0.25f})
    EXPECT_LE(actor.walkGroup->GetMaxSpeed(direction), 2.5f) << direction;
  actor.SetTargetPosition(COORD3{0, 0, 20000}, 1);
  actor.SetSpeedLimit(7.25f);
  float fastest = 0;
  for (int i = 0; i < 200; ++i) {
    actor.Step(1);
    if (actor.speed > fastest) fastest = actor.speed;
  }
  EXPECT_NE(actor.CurrentMoveGroup(), actor.walkGroup);
  EXPECT_GT(fastest, 7.0f);
}

TEST_F(PlayerTest, ABankWithoutTheWalkGroupGivesAnActorThatStands) {
  const std::string noWalk = "categories 1\nseq canned STAND_C\n  key end=40 limit=40\n";
  PitchBankInstall other(noWalk);
  ASSERT_NE(other.Bank(), nullptr) << other.error;
  ORBAActor actor(other.Bank());
  EXPECT_EQ(actor.walkGroup, nullptr);
  EXPECT_FALSE(actor.locomotion);
  actor.SetTargetPosition(COORD3{500, 0, 500}, 1);
  actor.SetSpeedLimit(6);
  for (int i = 0; i < 20; ++i) actor.Step(1);
  EXPECT_EQ(actor.RootPosition().x, 0);
  EXPECT_EQ(actor.RootPosition().z, 0);
  ORBAActor none(nullptr);
  none.Step(1);
  EXPECT_FALSE(none.locomotion);
}

// A canned instance that reports the dribble's instance kind.
class DribbleLike : public MOVERT::CannedSequenceInstance {
 public:
  using CannedSequenceInstance::CannedSequenceInstance;
  std::uint32_t GetTypeHash() override { return MOVERT::TypeHashOf("DribbleInstance"); }
};

TEST_F(PlayerTest, TheActorKnowsADribbleInstanceAndTheChannelsSpeed) {
  StartMatch();
  Step(2);
  Player* p = P(0, 7);
  ORBAActor* a = p->actor;
  EXPECT_FALSE(a->IsDribbling()) << "a walking actor";
  EXPECT_FALSE(a->GetDribbleInstance());
  const auto* seq = static_cast<const MOVERT::CannedSequence*>(PLAYERS_bank()->FindSequence("JOG_C"));
  ASSERT_NE(seq, nullptr);
  MOVERT::SeqInstPtr d = MOVERT::MakeInstance<DribbleLike>(seq, 1.0f, 0.0f, false);
  ASSERT_TRUE(d);
  a->PlaySequence(d, a->facing, 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_TRUE(a->IsDribbling());
  EXPECT_EQ(a->GetDribbleInstance().get(), d.get());
  a->PlayCannedSequence(seq, a->facing, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
  EXPECT_FALSE(a->IsDribbling()) << "a plain canned instance";
  EXPECT_FALSE(a->GetDribbleInstance());
  ASSERT_NE(a->Channel(), nullptr);
  EXPECT_EQ(PLAYER_getAnimMotion(p), a->Channel()->GetSpeed());
  EXPECT_EQ(PLAYER_getAnimMotion(nullptr), 0.0f);
}

TEST_F(PlayerTest, AFallPoleIsToldFromAStumble) {
  const std::string text = std::string(kPitchTestBank) + R"(
seq canned FALL_A category=6 flags=0x20
  tag 42 0 80.0
  tag 21 0 0.0 0.5 0.5
  key end=30 limit=30
seq canned STUMBLE_A category=6
  tag 42 0 80.0
  tag 21 0 0.0 0.5 0.5
  key end=30 limit=30
seq composite FALL_CO
  member FALL_A
seq composite STUMBLE_CO
  member STUMBLE_A
seq list 07_IN_AIR_FALL_CP
  member FALL_CO
seq list 07_IN_AIR_STUMBLE_CP
  member STUMBLE_CO
)";
  PitchBankInstall falls(text);
  ASSERT_NE(falls.Bank(), nullptr) << falls.error;
  ORBAActor actor(falls.Bank());
  Player p{};
  p.actor = &actor;
  EXPECT_FALSE(p.IsInFallPole()) << "walking";
  struct Case {
    const char* pole;
    bool fall;
  } const cases[] = {{"07_IN_AIR_FALL_CP", true}, {"07_IN_AIR_STUMBLE_CP", false}};
  for (const Case& c : cases) {
    const auto* pole = static_cast<const MOVERT::SequenceList*>(falls.Bank()->FindSequence(c.pole));
    ASSERT_NE(pole, nullptr) << c.pole;
    MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::ContactPoleInstance>(pole, 80.0f, 0.0f, 1.0f, 0.0f, false);
    ASSERT_TRUE(inst);
    actor.PlaySequence(inst, 0, 0, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(p.IsInFallPole(), c.fall) << c.pole;
  }
  p.actor = nullptr;
}

// A player on a contact pole is predicted to travel what the pole's chosen
// member still carries him, not his speed times the ticks.
TEST_F(PlayerTest, TravelOnAContactPoleIsItsMembersRootTravel) {
  const std::string text = std::string(kPitchTestBank) + R"(
seq canned RUN_TOUCH_A category=6
  tag 42 0 80.0
  tag 21 0 0.0 0.5 0.5
  key end=30 limit=30
  ramp start=0 end=30 curve=3 x=0 z=60
seq composite RUN_TOUCH_CO
  member RUN_TOUCH_A
seq list RUN_TOUCH_CP
  member RUN_TOUCH_CO
)";
  PitchBankInstall touches(text);
  ASSERT_NE(touches.Bank(), nullptr) << touches.error;
  ORBAActor actor(touches.Bank());
  const auto* pole = static_cast<const MOVERT::SequenceList*>(touches.Bank()->FindSequence("RUN_TOUCH_CP"));
  ASSERT_NE(pole, nullptr);
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::ContactPoleInstance>(pole, 80.0f, 0.0f, 1.0f, 0.0f, false);
  ASSERT_TRUE(inst);
  actor.PlaySequence(inst, 0.25f, 0, nullptr, nullptr, 0, 0, 0);
  float distance = 0, heading = 0;
  COORD3 at{};
  actor.PredictTravel(5, &at, &distance, &heading, 0.33f, false);
  EXPECT_NEAR(distance, 60, 0.01f);
  EXPECT_NEAR(heading, 0.25f, 1e-4f);
  EXPECT_NEAR(at.x - actor.RootPosition().x, 60, 0.01f);
}

TEST_F(PlayerTest, OpponentsKeepTenYardsFromAFreeKick) {
  StartMatch();
  Step(3);
  GameFlow& g = GAME_flow();
  g.gameState = GS_FREEKICK;
  g.restartKind = RK_FREEKICK;
  g.restartTeam = 0;
  g.matchFlags |= 0x01;
  BALL_state().restartSpot = COORD3{0, 0, 0};
  BALL_state().position = COORD3{0, 0, 0};
  Player* p = P(1, 5);
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  struct Case {
    float x, z;
    float ex, ez;
  } const cases[] = {
      {480, 0, 480, 0},     // on the circle: the circle point in his direction, his own spot
      {100, 0, 480, 0},     // inside: pushed out along his direction
      {0, 0, 0, 1},         // on the spot itself: moved toward the centre line by 1
  };
  for (const Case& c : cases) {
    p->actor->SetPosition(COORD3{c.x, 0, c.z});
    p->actor->SetTargetPosition(COORD3{c.x, 0, c.z}, 1);
    p->KeepRestartDistance();
    EXPECT_NEAR(p->actor->targetPoint.x, c.ex, 1e-3f) << c.x << " " << c.z;
    EXPECT_NEAR(SIM_abs(p->actor->targetPoint.z), c.ez, 1e-3f) << c.x << " " << c.z;
    EXPECT_LE(p->actor->speedLimit, 3.0f);
  }
  // Outside the circle, a path through it stops where it meets it.
  p->actor->SetPosition(COORD3{-1000, 0, 0});
  p->actor->SetTargetPosition(COORD3{1000, 0, 0}, 1);
  p->actor->SetSpeedLimit(6);
  p->KeepRestartDistance();
  EXPECT_NEAR(p->actor->targetPoint.x, -480, 1e-2f);
}

TEST_F(PlayerTest, OnsideClampNeverMovesATargetBySixteenOrLess) {
  StartMatch();
  Step(3);
  Player* p = P(0, 9);
  TEAM_DEF_T* opp = TEAM_getRecord(0).opponent;
  const float s = TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f;  // toward team 0's own half
  Player* defender = P(1, 3);
  // The defender farther from his goal than the ball: the ball's line holds.
  defender->actor->SetPosition(COORD3{0, 0, -s * 500});
  opp->lastLinePlayer = defender;
  BALL_state().position = COORD3{0, 0, -s * 1000};
  GAME_flow().gameState = GS_IN_PLAY;
  struct Case {
    float own, expected;
  } const cases[] = {{-300, -984}, {-990, -990}, {-975, -975}, {-960, -984}};
  for (const Case& c : cases) {
    p->actor->SetPosition(COORD3{0, 0, s * c.own});
    COORD3 out{};
    p->KeepOnside(COORD3{300, 0, -s * 2000}, &out);
    EXPECT_FLOAT_EQ(out.z, s * c.expected) << c.own;
  }
  // A target in his own half is left as it is.
  COORD3 out{};
  p->KeepOnside(COORD3{300, 0, s * 500}, &out);
  EXPECT_FLOAT_EQ(out.z, s * 500);
}

}  // namespace

namespace {

TEST_F(PlayerTest, ALocomotionInstanceIsPredictedAlongItsDirection) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  a->StartMoveGroup(PLAYERS_group(PG_PHASE_07), 0);
  auto* m = static_cast<MOVERT::MoveGroupInstance*>(a->CurrentInstance().get());
  m->SetSpeed(5);
  m->SetMoveDirection(0.25f);
  a->SetPosition(COORD3{100, 0, 200});
  COORD3 at{};
  float speed = 0, facing = 0, dir = 0;
  a->PredictInstanceMotion(10, &at, &speed, &facing, &dir, {});
  EXPECT_NEAR(at.x, 150, 1e-3f);
  EXPECT_NEAR(at.z, 200, 1e-3f);
  EXPECT_FLOAT_EQ(speed, 5);
  EXPECT_FLOAT_EQ(dir, 0.25f);
}

}  // namespace

namespace {

TEST_F(PlayerTest, WalkAndRunGroupsSwitchAfterTheirCounts) {
  StartMatch();
  ORBAActor* a = P(0, 3)->actor;
  a->ResetLocomotion(true, PLAYERS_group(PG_PHASE_07));
  a->SetPosition(COORD3{0, 0, 0});
  a->SetTargetPosition(COORD3{0, 0, 4000}, 0);
  a->SetSpeedLimit(4);
  a->idlesAllowed = 1;
  int ticks = 0;
  // Walking while a run is wanted: the run group after more than 10 ticks.
  while (a->CurrentMoveGroup() == PLAYERS_group(PG_WALK) && ticks < 40) {
    a->Update(1, false);
    ++ticks;
  }
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(a->CurrentMoveGroup(), PLAYERS_group(PG_PHASE_07));
  // Running while a walk is wanted: back after more than 30 ticks.
  a->SetSpeedLimit(1);
  a->SetTargetPosition(COORD3{0, 0, 4000}, 0);
  ticks = 0;
  while (a->CurrentMoveGroup() == PLAYERS_group(PG_PHASE_07) && ticks < 80) {
    a->Update(1, false);
    ++ticks;
  }
  EXPECT_EQ(ticks, 31);
  EXPECT_EQ(a->CurrentMoveGroup(), PLAYERS_group(PG_WALK));
}

}  // namespace

namespace {

TEST_F(PlayerTest, ALowCollisionClearsThePendingFall) {
  StartMatch();
  Player* p = P(0, 3);
  p->fallState = 1;
  p->fallKind = 2;
  p->fallOther = P(1, 3);
  p->touchTick = SIM_now();
  p->actor->SetPosition(COORD3{0, 0, 0});
  p->HandleInAirCollisions();
  EXPECT_EQ(p->fallState, 0);
  EXPECT_EQ(p->fallKind, 0);
  // Not yet due: nothing happens before the touch tick less two.
  p->fallState = 1;
  p->touchTick = SIM_now() + 10;
  p->HandleInAirCollisions();
  EXPECT_EQ(p->fallState, 1);
}

TEST_F(PlayerTest, AutoSwitchStaysWithoutACandidateAndNeverPicksTheKeeper) {
  StartMatch();
  Step(3);
  GameFlow& g = GAME_flow();
  Player* p = P(0, 5);
  p->controller = &CONTROL_slot(0);
  CONTROL_slot(0).player = p;
  g.gameState = GS_DEAD_BALL;
  for (int i = 0; i < 11; ++i) P(0, i)->actor->SetPosition(COORD3{1000.0f + 10 * i, 0, 0});
  P(0, 0)->actor->SetPosition(COORD3{1, 0, 1});    // the keeper nearest the centre spot
  P(0, 8)->actor->SetPosition(COORD3{50, 0, 0});   // the nearest field player
  EXPECT_EQ(p->AutoSwitchControl(false), 1);
  EXPECT_EQ(p->controller, &CONTROL_slot(0)) << "without apply nothing moves";
  EXPECT_EQ(p->AutoSwitchControl(true), 1);
  EXPECT_EQ(P(0, 8)->controller, &CONTROL_slot(0)) << "the field player nearest the centre spot, not the keeper";
  P(0, 8)->controller = nullptr;
  p->controller = &CONTROL_slot(0);
  g.gameState = GS_FREEKICK;
  EXPECT_EQ(p->AutoSwitchControl(true), 2) << "no fall-back candidates in a free kick";
  BALL_state().possessor = p;
  EXPECT_EQ(p->AutoSwitchControl(true), 0) << "the ball holder keeps control";
  BALL_state().possessor = nullptr;
  p->controller = nullptr;
  CONTROL_slot(0).player = nullptr;
}

TEST_F(PlayerTest, TheSubstitutionHintComesOnlyAfterSixtyPercent) {
  StartMatch();
  Step(3);
  TEAM_DEF_T& t = TEAM_getRecord(0);
  for (int i = 0; i < 11; ++i) P(0, i)->stamina = 0.9f;
  // The lowest substitution score of the manager's: his stamina cap is the
  // lowest (the score counts 8 a whole cap), and he is tired.
  P(0, 7)->staminaCap = 0.3f;
  P(0, 7)->stamina = 0.3f;
  GameFlow& g = GAME_flow();
  g.period = 0;
  g.periodLength = 1000;
  g.periodSecond = 100;
  g.periodTicks = 0;
  t.subRequested = 1;
  t.subOffPlayer = -1;
  EXPECT_FALSE(P(0, 7)->IsSubOffSuggested());
  EXPECT_EQ(t.subOffPlayer, -1) << "not before 60% of the match";
  g.period = 1;
  g.periodSecond = 300;
  t.subRequested = 1;
  EXPECT_TRUE(P(0, 7)->IsSubOffSuggested()) << "tired below 0.5";
  EXPECT_EQ(t.subOffPlayer, 7);
  EXPECT_FALSE(P(0, 3)->IsSubOffSuggested());
  P(0, 7)->stamina = 0.6f;
  EXPECT_FALSE(P(0, 7)->IsSubOffSuggested()) << "neither booked nor tired";
  P(0, 7)->Data()->booked = 1;
  EXPECT_TRUE(P(0, 7)->IsSubOffSuggested());
}

TEST_F(PlayerTest, IdleKindsByTheGameStateAndThePlayersPlace) {
  StartMatch();
  Step(2);
  Player* p = P(0, 6);
  GameFlow& g = GAME_flow();
  g.practiceMode = 0;
  BALL_state().restartSpot = COORD3{0, 0, 0};
  struct Case {
    std::int32_t state, task;
    float distance, stamina;
    std::int32_t otherGoals, flags;
  } const cases[] = {
      {GS_CORNER, PT_POSITION, 2000, 1, 0, 6},
      {GS_FREEKICK, PT_POSITION, 100, 1, 0, 6},
      {GS_IN_PLAY, PT_POSITION, 700, 1, 0, 0x7},
      {GS_IN_PLAY, PT_POSITION, 730, 1, 0, 0x13},
      {GS_GOALKICK, PT_POSITION, 2000, 0.2f, 0, 0x1B},
      {GS_THROWIN, PT_POSITION, 1100, 1, 0, 0x5},
      {GS_THROWIN, PT_FACE_BALL, 1100, 1, 0, 0x13},
      {GS_THROWIN, PT_FACE_BALL, 600, 1, 0, 0x7},
      {GS_KICKOFF, PT_POSITION, 500, 1, 0, 0x20},
      {GS_KICKOFF, PT_KICKOFF_TAKER, 0, 1, 0, 0x40},
      {GS_KICKOFF, PT_KICKOFF_PARTNER, 100, 1, 2, 0x280},
      {GS_KICKOFF, PT_POSITION, 500, 1, 1, 0x20},
      {GS_PENALTY, PT_POSITION, 500, 1, 0, 0x204},
      {GS_SHOOTOUT, PT_SHOOTOUT_TAKER, 500, 1, 0, 0x400},
  };
  for (const Case& c : cases) {
    g.gameState = c.state;
    p->task = c.task;
    p->stamina = c.stamina;
    TEAM_getData(0).stats[TS_GOALS] = 0;
    TEAM_getData(1).stats[TS_GOALS] = c.otherGoals;
    p->actor->SetPosition(COORD3{c.distance, 0, 0});
    p->actor->idleFlags = 0x7FFF;
    p->SetIdleFlags();
    EXPECT_EQ(p->actor->idleFlags, c.flags) << "state " << c.state << " task " << c.task << " at " << c.distance;
  }
  // The shoot-out's waiting task keeps what it had.
  g.gameState = GS_SHOOTOUT;
  p->task = PT_PENALTY_KEEPER_WAIT;
  p->actor->idleFlags = 0x1234;
  p->SetIdleFlags();
  EXPECT_EQ(p->actor->idleFlags, 0x1234);
  TEAM_getData(1).stats[TS_GOALS] = 0;
}

TEST_F(PlayerTest, AccelerationEstimateToAndPastTheTargetSpeed) {
  StartMatch();
  Step(2);
  Player* p = P(0, 4);
  ASSERT_EQ(PLAYER_getAnimMotion(p), 0.0f) << "a standing player";
  struct Case {
    float ticks, target, distance, speed;
    bool short_;
  } const cases[] = {
      {10, 4, 10, 2, true},    // 0.2 per tick for 10 ticks
      {30, 4, 80, 4, false},   // 20 ticks to reach 4 (40 units), then 10 at 4
      {20, 4, 40, 4, false},   // reached exactly at the end
      {5, 0, 0, 0, false},     // already there
  };
  for (const Case& c : cases) {
    float d = -1, v = -1;
    EXPECT_EQ(PLAYER_accelerateTo(p, c.ticks, c.target, &d, &v), c.short_) << c.ticks << " " << c.target;
    EXPECT_NEAR(d, c.distance, 1e-3f) << c.ticks << " " << c.target;
    EXPECT_NEAR(v, c.speed, 1e-5f) << c.ticks << " " << c.target;
  }
}

TEST_F(PlayerTest, MarkersFillTheFirstFreeEntryAndForeignOnesAreSeen) {
  StartMatch();
  Step(2);
  Player* p = P(1, 9);
  p->ClearMarkers();
  Player other{};
  for (int i = 0; i < 11; ++i) {
    Player* m = P(0, i);
    m->marking = p;
    m->secondMark = nullptr;
    EXPECT_EQ(p->AddMarker(m), i);
  }
  EXPECT_EQ(p->AddMarker(&other), 11) << "a full list";
  EXPECT_FALSE(p->HasForeignMarker());
  p->RemoveMarker(P(0, 5));
  p->RemoveMarker(&other);  // not in the list: nothing
  EXPECT_EQ(p->AddMarker(&other), 5) << "the freed entry";
  other.marking = P(1, 3);
  EXPECT_TRUE(p->HasForeignMarker()) << "a marker who marks someone else";
  p->RemoveMarker(&other);
  P(0, 2)->secondMark = P(1, 1);
  EXPECT_TRUE(p->HasForeignMarker()) << "a marker with his marking flag set";
  P(0, 2)->secondMark = nullptr;
  p->ClearMarkers();
  for (Player* m : p->markers) EXPECT_EQ(m, nullptr);
}

TEST_F(PlayerTest, PositioningSpeedIsTheTopSpeedAwayFromTheOffsideLineAndSixForAUser) {
  StartMatch();
  Step(3);
  Player* p = P(0, 8);
  ASSERT_NE(p->GetDepthBeyondOffsideLine(), 0.0f);
  EXPECT_EQ(p->GetPositioningSpeed(3.0f), p->actor->maxSpeed);
  p->controller = &CONTROL_slot(0);
  EXPECT_EQ(p->GetPositioningSpeed(3.0f), 6.0f);
  p->controller = nullptr;
}

TEST_F(PlayerTest, ParkedAndThrowAimPointsByTheSideAndTheEnd) {
  StartMatch();
  Step(2);
  const float half = PITCH_constants().halfLength;
  P(0, 3)->ParkOffPitch();
  P(1, 3)->ParkOffPitch();
  EXPECT_EQ(P(0, 3)->Position().x, 14000);
  EXPECT_EQ(P(0, 3)->Position().z, -(half - 864));
  EXPECT_EQ(P(1, 3)->Position().z, half - 864);
  P(0, 4)->actor->SetPosition(COORD3{100, 0, -10});
  EXPECT_EQ(P(0, 4)->GetThrowAimPoint().z, -(half - 480));
  EXPECT_EQ(P(0, 4)->GetThrowAimPoint().x, 0);
  P(0, 4)->actor->SetPosition(COORD3{100, 0, 10});
  EXPECT_EQ(P(0, 4)->GetThrowAimPoint().z, half - 480);
}

// The goalkeeper's groups in the bank: the three stances and the ball group.
class KeeperGroupTest : public PitchTest {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) + R"(
seq move PHASE_MARKING_07
  mgmember WALK_P
seq move KEEPER_NO_BALL_ANTICIPATION01_05
  mgmember WALK_P
seq move KEEPER_NO_BALL_INTENSE_ANTICIPATION01_05
  mgmember WALK_P
seq move KEEPER_WITH_BALL2_01_05
  mgmember WALK_P
)";
  }
};

TEST_F(KeeperGroupTest, StancesAndTheBallGroupComeAndGo) {
  StartMatch();
  Step(2);
  Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  ASSERT_NE(k, nullptr);
  ASSERT_NE(PLAYERS_group(PG_KEEPER_WITH_BALL), nullptr);
  k->actor->StartMoveGroup(k->baseMoveGroup, 0);
  EXPECT_FALSE(k->IsInKeeperStance());
  EXPECT_EQ(k->GetKeeperStance(), -1);
  struct Case {
    std::int32_t kind, stance;
  } const cases[] = {{3, 3}, {4, 4}, {0, 0}};
  for (const Case& c : cases) {
    k->keeperGroup = c.kind;
    k->SetKeeperStance(true);
    EXPECT_EQ(k->actor->CurrentMoveGroup(), k->GetKeeperGroupFor(c.kind)) << c.kind;
    EXPECT_EQ(k->GetKeeperStance(), c.stance) << c.kind;
  }
  // Kinds 0 to 2 share one group: asking for 1 while in it starts nothing.
  const MOVERT::SequenceInstance* before = k->actor->CurrentInstance().get();
  k->keeperGroup = 1;
  k->SetKeeperStance(true);
  EXPECT_EQ(k->actor->CurrentInstance().get(), before);
  k->SetKeeperStance(false);
  EXPECT_EQ(k->actor->CurrentMoveGroup(), k->baseMoveGroup);
  k->SetKeeperBallGroup(true);
  EXPECT_TRUE(k->IsInKeeperBallGroup());
  EXPECT_FALSE(k->IsInKeeperStance());
  k->SetKeeperBallGroup(false);
  EXPECT_EQ(k->actor->CurrentMoveGroup(), k->baseMoveGroup);
  EXPECT_EQ(k->GetKeeperGroupFor(5), nullptr);
}

TEST_F(PlayerTest, TheGoalkeepersNextCheckComesSoonerTheNearerTheBall) {
  StartMatch();
  Step(3);
  Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  ASSERT_NE(k, nullptr);
  GameFlow& g = GAME_flow();
  g.practiceMode = 0;  // a normal match: the limited refresh
  g.gameState = GS_IN_PLAY;
  const float half = PITCH_constants().halfLength;
  struct Case {
    float distance;
    std::int32_t wait;
  } const cases[] = {{0, 0}, {half, 150}, {2 * half, 300}, {100, std::int32_t(300.0f * 100 / (2 * half))}};
  for (const Case& c : cases) {
    k->actor->SetPosition(COORD3{0, 0, 0});
    BALL_state().position = COORD3{c.distance, 0, 0};
    k->nextCheckTick = SIM_now();
    PLAYER_keeperTickFront(k);
    EXPECT_EQ(k->nextCheckTick, SIM_now() + c.wait) << c.distance;
    if (c.wait > 0) {
      const std::int32_t due = k->nextCheckTick;
      PLAYER_keeperTickFront(k);
      EXPECT_EQ(k->nextCheckTick, due) << "not yet due: kept";
    }
  }
  // A dead ball is always a refresh and leaves the next check alone.
  g.gameState = GS_DEAD_BALL;
  k->nextCheckTick = SIM_now() - 5;
  PLAYER_keeperTickFront(k);
  EXPECT_EQ(k->nextCheckTick, SIM_now() - 5);
}

TEST_F(PlayerTest, AttackZonesByTheDistanceAndTheAngleToTheGoal) {
  StartMatch();
  Step(3);
  Player* p = P(0, 9);
  const float gz = -p->GetOwnGoalLineZ();  // the goal line he attacks
  const float in = gz > 0 ? -1.0f : 1.0f;  // toward the pitch from it
  struct Case {
    float x, depth;  // across, and out from the goal line
    std::uint32_t zoneBit;
  } const cases[] = {
      {0, 2100, 0x8},     // far: zone 2
      {1500, 400, 0x8},   // wide: more than three times as wide as deep
      {300, 700, 0x2},    // near and in front: zone 1
      {-500, 600, 0x2},
  };
  for (const Case& c : cases) {
    p->actor->SetPosition(COORD3{c.x, 0, gz + in * c.depth});
    EXPECT_EQ(PLAYER_getAttackZoneFlags(p, 0x1), 0x1u | c.zoneBit) << c.x << " " << c.depth;
  }
}

}  // namespace

namespace {

// A keeper's time to a low point within his dive's reach, beyond H + 48
// from him on the ground, has no run in it: the same point asked with any
// such distance takes him as long as at H + 80, where the run is of no
// length. A run of negative length was run as its length, and a ball
// passing 150 away took him longer than one passing 177 away.
TEST_F(PlayerTest, AKeeperRunsNoDistanceForAPointWithinHisDiveReach) {
  StartMatch();
  Player* keeper = P(0, 0);
  ASSERT_NE(keeper, nullptr);
  const float H = keeper->heightScale * 96;
  const COORD3 at = keeper->Position();
  // Off to his side, low: his reaction, turn, the reach of H + 48 and the
  // height he drops to are all in it.
  const COORD3 point{at.x + 160, 20, at.z};
  auto timeFor = [&](float distance) {
    SSRand::Seed(5);
    return GK_timeToReach(keeper, point, 50, 20, distance);
  };
  const float none = timeFor(H + 80);
  struct Case {
    const char* name;
    float distance;
  } const cases[] = {{"just past H + 48", H + 49}, {"midway", H + 64}, {"just short of H + 80", H + 79.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(timeFor(c.distance), none) << c.name;
  // Past H + 80 the run begins and only adds.
  EXPECT_GT(timeFor(H + 200), none);
}

}  // namespace
