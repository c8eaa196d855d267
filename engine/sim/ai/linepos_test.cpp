// The line positioners and the positioning orders in the scripted scene:
// line building, the kick-off geometry, slots, the kick-off draws, bad
// formation data, the onside hold, order invariants over scripted play and
// a mirrored scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/possessor.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/onpitch/neighbours.h"

namespace {

constexpr const char* kDefenseKickOffTag =
    "?CalcPlayerArrangedPosInKickOff@AiDefense@@AAEXPAULinePositioning@@PAULinePositioningData@@H@Z";
constexpr const char* kOffenseKickOffTag =
    "?SetPlayerArrangedPos@AiOffense@@AAEXPAULinePositioning@@PAULinePositioningData@@PAUCOORD3@@@Z";

// A 4-4-2 by position codes: four defenders, four midfielders, two forwards.
constexpr std::int32_t k442[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 29, 31};

void Codes(AiScene& scene, const std::int32_t* codes) {
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 11; ++i) scene.P(s, i).positionCode = codes[i];
}

void InControl(int side) {
  // The possession phase counts from 0 at each change, as the team update
  // keeps it.
  TEAM_DEF_T& t = TEAM_getRecord(side);
  t.attackingTicks = t.attacking ? t.attackingTicks + 1 : 0;
  TEAM_getRecord(side ^ 1).attackingTicks = -1;
  TEAM_getRecord(side).attacking = 1;
  TEAM_getRecord(side ^ 1).attacking = 0;
  TEAM_getRecord(side).possessionSide = 1;
  TEAM_getRecord(side ^ 1).possessionSide = 2;
}

// The line holding the player in its current list, and his entry there.
bool FindCurrent(const AiLinePositioning& pos, const Player* p, const LinePositioning** line,
                 const LinePositioningMember** member) {
  for (int i = 0; i < pos.lineCount; ++i)
    for (int j = 0; j < pos.lines[i]->current.count; ++j)
      if (pos.lines[i]->current.members[j].player == p) {
        *line = pos.lines[i];
        *member = &pos.lines[i]->current.members[j];
        return true;
      }
  return false;
}

class PositioningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CURVE_init();
    Codes(scene, k442);
    InControl(0);
    AiPosition::Destroy();
  }
  void TearDown() override {
    AiPosition::Destroy();
    BALL_state().tickFlags = 0;
  }
  // One tick of play with side 0 keeping the ball.
  void Tick(AiPosition* a) {
    scene.Advance();
    InControl(0);
    a->Update();
  }
  // Open play, the side 0 carrier 300 short of side 1's ten outfielders
  // standing in a line across the pitch; the manager reset for the match.
  AiPosition* CarrierFacingTheLine() {
    scene.SetPlayState(GS_IN_PLAY);
    AiPosition* a = AiPosition::Get();
    a->ResetForMatch();
    Player& carrier = scene.P(0, 9);
    carrier.position = {0, 0, 300};
    for (int i = 1; i < 11; ++i) scene.P(1, i).position = {float(i) * 60 - 300, 0, 600};
    scene.GiveBall(&carrier);
    return a;
  }
  // Open play, the side 0 carrier 400 into side 1's half, once updated; s
  // is the sign of side 1's own goal line.
  AiPosition* CarrierInSideOnesHalf(float* s) {
    scene.SetPlayState(GS_IN_PLAY);
    AiPosition* a = AiPosition::Get();
    a->ResetForMatch();
    Player& carrier = scene.P(0, 9);
    *s = TEAM_ownGoalLineZ(1) < 0 ? -1.0f : 1.0f;
    carrier.position = {200, 0, -*s * 400};
    scene.GiveBall(&carrier);
    a->Update();
    return a;
  }
  AiScene scene{777};
};

TEST_F(PositioningTest, teamai_positioning_LinesNumberedWithoutGaps) {
  AiDefense d(0);
  d.Reset();
  ASSERT_EQ(d.lineCount, 3);
  const std::int32_t kinds[3] = {0, 2, 5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.lines[i]->lineIndex, i);
    EXPECT_EQ(d.lines[i]->kind, kinds[i]);
  }
  EXPECT_EQ(d.lines[0]->playerCount, 4);
  EXPECT_EQ(d.lines[2]->playerCount, 2);
  EXPECT_EQ(d.GetTargetLineKind(&scene.P(0, 0)), -1) << "the keeper is in no line";
  EXPECT_EQ(d.GetTargetLineKind(&scene.P(0, 9)), 5);
  EXPECT_EQ(d.GetTargetLineKind(&scene.P(1, 9)), -1) << "a player of the other side";
  EXPECT_EQ(d.GetTargetRole(nullptr), -2);
  EXPECT_EQ(d.GetTargetSlot(nullptr), nullptr);
  // Four defenders of codes 2, 4, 6, 8 sort by their order keys 0, 2, 4, 6.
  EXPECT_EQ(d.lines[0]->current.members[0].player, &scene.P(0, 1));
  EXPECT_EQ(d.lines[0]->current.members[3].player, &scene.P(0, 4));
  EXPECT_FALSE(d.reportedBadFormation);
}

TEST_F(PositioningTest, teamai_positioning_KickOffBlockAndBackLine) {
  scene.SetPlayState(GS_KICKOFF);
  for (int side = 0; side < 2; ++side) {
    AiDefense d(side);
    d.Reset();
    d.Rearrange();
    EXPECT_EQ(d.mode, LINEMODE_KICKOFF);
    EXPECT_FLOAT_EQ(d.blockLength, 1646.4f);
    // On the own half: -z for the side defending end 0.
    EXPECT_FLOAT_EQ(d.backLineZ, side == 0 ? -1742.4f : 1742.4f);
  }
}

// At a throw-in, a free kick or a goal kick every line stands at its fixed
// fraction of the block by line kind; at a goal kick the side in control
// spreads further than the other.
TEST_F(PositioningTest, teamai_positioning_RestartLineDepthsByKind) {
  // One line of every kind 0 to 5.
  constexpr std::int32_t kEveryKind[11] = {0, 2, 4, 6, 10, 12, 16, 22, 24, 27, 30};
  Codes(scene, kEveryKind);
  constexpr float kRestart[6] = {0, 0.2f, 0.3f, 0.5f, 0.7f, 0.85f};
  constexpr float kGoalKickInControl[6] = {0, 0.2f, 0.3f, 0.35f, 0.45f, 0.5f};
  constexpr float kGoalKickOther[6] = {0, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f};
  struct Case {
    std::int32_t state, restart, mode, side;
    const float* fractions;
  } cases[] = {
      {GS_THROWIN, RK_THROWIN, LINEMODE_THROWIN, 0, kRestart},
      {GS_THROWIN, RK_THROWIN, LINEMODE_THROWIN, 1, kRestart},
      {GS_FREEKICK, RK_FREEKICK, LINEMODE_FREEKICK, 1, kRestart},
      {GS_GOALKICK, RK_GOALKICK, LINEMODE_GOALKICK, 0, kGoalKickInControl},
      {GS_GOALKICK, RK_GOALKICK, LINEMODE_GOALKICK, 1, kGoalKickOther},
  };
  for (const Case& c : cases) {
    scene.SetPlayState(c.state);
    GAME_flow().restartKind = c.restart;
    AiDefense d(c.side);
    d.Reset();
    // Reset holds the free-kick arrangement back; nothing here releases it.
    d.freeKickSuppressed = false;
    d.Rearrange();
    EXPECT_EQ(d.mode, c.mode) << c.state;
    ASSERT_EQ(d.lineCount, 6);
    for (int i = 0; i < d.lineCount; ++i) {
      const LinePositioning& l = *d.lines[i];
      ASSERT_GE(l.kind, 0);
      EXPECT_FLOAT_EQ(l.depthFraction, c.fractions[l.kind]) << "state " << c.state << " side " << c.side << " kind " << l.kind;
    }
  }
}

TEST_F(PositioningTest, teamai_positioning_SlotsCentredAndMirrored) {
  // Three central defenders (codes 4, 5, 6: lateral class 0), the ball on
  // the centre line at x = 0 so the lateral shift is 0.
  const std::int32_t codes[11] = {0, 4, 5, 6, 14, 16, 18, 20, 27, 29, 31};
  Codes(scene, codes);
  scene.PlaceBall({0, 0, 0});
  scene.SetPlayState(GS_IN_PLAY);
  for (int side = 0; side < 2; ++side) {
    AiDefense d(side);
    d.Reset();
    d.Update();
    EXPECT_FLOAT_EQ(d.lateralShift, 0);
    const LinePositioning& back = *d.lines[0];
    ASSERT_EQ(back.current.count, 3);
    const float mirror = side == 0 ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(back.current.members[0].slot.x, -640 * mirror);
    EXPECT_FLOAT_EQ(back.current.members[1].slot.x, 0);
    EXPECT_FLOAT_EQ(back.current.members[2].slot.x, 640 * mirror);
    EXPECT_EQ(back.current.members[0].role, 2);
    EXPECT_EQ(back.current.members[2].role, 4);
  }
}

TEST_F(PositioningTest, teamai_positioning_KickOffTwoDrawsPerMember) {
  scene.SetPlayState(GS_KICKOFF);
  AiDefense d(1);
  d.Reset();
  const int before = scene.draws.CountTag(kDefenseKickOffTag);
  d.Rearrange();
  int entries = 0;
  for (int i = 0; i < d.lineCount; ++i) entries += d.lines[i]->current.count + d.lines[i]->target.count;
  EXPECT_EQ(entries, 20);
  EXPECT_EQ(scene.draws.CountTag(kDefenseKickOffTag) - before, 2 * entries);
  const float hl = PITCH_constants().halfLength;
  for (int i = 0; i < d.lineCount; ++i)
    for (int j = 0; j < d.lines[i]->current.count; ++j) {
      const COORD3& a = d.lines[i]->current.members[j].arranged;
      EXPECT_LE(d.DepthOf(a.z), hl - 48 + 1e-3f) << "never nearer than 48 to the centre line";
      EXPECT_GE(a.z, 0) << "side 1 stays on its own half";
    }
  // The ordinary update keeps the kick-off positions and draws nothing.
  const int after = scene.draws.CountTag(kDefenseKickOffTag);
  d.Update();
  EXPECT_EQ(scene.draws.CountTag(kDefenseKickOffTag), after);

  AiOffense o(0);
  o.Reset();
  o.Rearrange();
  EXPECT_EQ(scene.draws.CountTag(kOffenseKickOffTag), 40);
}

TEST_F(PositioningTest, teamai_positioning_OverfullLineKindIsCapped) {
  // Eight defence codes and a bench code among the players on the pitch.
  const std::int32_t codes[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 40, 29};
  Codes(scene, codes);
  AiDefense d(0);
  d.Reset();
  EXPECT_TRUE(d.reportedBadFormation);
  ASSERT_GE(d.lineCount, 1);
  EXPECT_EQ(d.lines[0]->playerCount, kLineMembers);
  EXPECT_EQ(d.GetTargetLineKind(&scene.P(0, 8)), -1) << "the eighth defender found no line";
  EXPECT_EQ(d.GetTargetLineKind(&scene.P(0, 9)), -1) << "a bench code builds no line";
  // A line of seven reads the six-member row of the role tables.
  EXPECT_EQ(d.lines[0]->current.members[6].role, 3);
  scene.SetPlayState(GS_IN_PLAY);
  d.Update();
  for (int j = 0; j < kLineMembers; ++j) EXPECT_TRUE(std::isfinite(d.lines[0]->current.members[j].arranged.x));
}

TEST(teamai_positioning_Tables, RoleRowsClampAndCurve) {
  EXPECT_EQ(LINE_roleFor(false, 3, 0), 2);
  EXPECT_EQ(LINE_roleFor(true, 3, 0), 1);
  EXPECT_EQ(LINE_roleFor(true, 5, 4), 6);
  EXPECT_EQ(LINE_roleFor(false, 7, 6), 3) << "seven members read the last row";
  EXPECT_EQ(LINE_kindOfCode(0), -1);
  EXPECT_EQ(LINE_kindOfCode(13), 1);
  EXPECT_EQ(LINE_kindOfCode(21), 3);
  EXPECT_EQ(LINE_kindOfCode(32), -1);
  const LineCurveRow rows[2] = {{0.25f, {0, 1, 0, 0, 0, 0}}, {0.75f, {0, 3, 0, 0, 0, 0}}};
  EXPECT_FLOAT_EQ(EvaluateCurve(0, rows, 1, 2, 100), 1) << "below the first key";
  EXPECT_FLOAT_EQ(EvaluateCurve(50, rows, 1, 2, 100), 2);
  EXPECT_FLOAT_EQ(EvaluateCurve(75, rows, 1, 2, 100), 3) << "at the last key";
}

TEST_F(PositioningTest, teamai_positioning_OnsideHoldThenPullBack) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  ASSERT_NE(a, nullptr);
  a->ResetForMatch();
  a->RefreshContext();
  // Side 0 attacks toward +z; the defenders' line stands at z = 1000.
  const float line = 1000;
  Player& p = scene.P(0, 9);
  p.position = {0, 0, 1100};
  AiPlayerBlock& b = *a->Block(&p);
  b.holdLimit = 5;
  b.holdCounter = 0;
  for (int t = 1; t <= 10; ++t) {
    b.lineTarget = {0, 0, 1400};
    a->KeepOnside(&p, line, a->defendingGoalZ);
    if (t < 5)
      EXPECT_FLOAT_EQ(b.lineTarget.z, 1100) << "held at his own z, tick " << t;
    else
      EXPECT_FLOAT_EQ(b.lineTarget.z, line - 48) << "pulled back 48 behind the line, tick " << t;
  }
  // A player behind the line whose target is beyond it is pulled back at once.
  p.position = {0, 0, 500};
  b.lineTarget = {0, 0, 1400};
  a->KeepOnside(&p, line, a->defendingGoalZ);
  EXPECT_EQ(b.holdCounter, 0);
  EXPECT_FLOAT_EQ(b.lineTarget.z, line - 48);
  // A target onside is left alone.
  b.lineTarget = {0, 0, 900};
  a->KeepOnside(&p, line, a->defendingGoalZ);
  EXPECT_FLOAT_EQ(b.lineTarget.z, 900);
}

// The hold comes from the player's reactions: half a second for the
// slowest reader of the game, a sixth of a second for the quickest; never
// none (a hold of 0 pulled every attacker back the tick he passed the line).
TEST_F(PositioningTest, teamai_positioning_OnsideHoldLastsByReactions) {
  scene.SetPlayState(GS_IN_PLAY);
  struct Case {
    float reactions;
    std::int32_t ticks;
  } cases[] = {{0, 30}, {50, 20}, {100, 10}};
  for (const Case& c : cases) {
    Player& p = scene.P(0, 9);
    p.attributes[32] = c.reactions;
    AiPosition::Destroy();
    AiPosition* a = AiPosition::Get();
    a->ResetForMatch();
    a->RefreshContext();
    AiPlayerBlock& b = *a->Block(&p);
    EXPECT_EQ(b.holdLimit, c.ticks) << c.reactions;
    EXPECT_EQ(b.minJobTicks, c.ticks) << c.reactions;
    const float line = 1000;
    p.position = {0, 0, 1100};
    int held = 0;
    for (int t = 0; t < 60; ++t) {
      b.lineTarget = {0, 0, 1400};
      a->KeepOnside(&p, line, a->defendingGoalZ);
      if (b.lineTarget.z == 1100) ++held;
    }
    EXPECT_EQ(held, c.ticks - 1) << "ticks held at his own z with reactions " << c.reactions;
  }
}

TEST_F(PositioningTest, teamai_positioning_OrdersStayOnPitchAndInSpeed) {
  AiPosition* a = AiPosition::Get();
  ASSERT_NE(a, nullptr);
  a->ResetForMatch();
  // Marking reach of 600 for everybody, so that second defenders may be called.
  for (auto& side : a->blocks)
    for (AiPlayerBlock& b : side) b.markDistance = 600;
  const PitchConstants& pc = PITCH_constants();
  int checked = 0, pressTicks = 0;
  std::int32_t previousJob[2][11] = {};
  for (int t = 0; t < 3000; ++t) {
    scene.PlayScript(1);
    // The script hands the ball over; the in-control flags follow it.
    if (const Player* c = BALL_state().controller) InControl(c->side);
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i) scene.P(s, i).speed = float((t + i) % 9);
    a->Update();
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i) {
        const Player& p = scene.P(s, i);
        const PositionOrder* o = AIPOS_getOrder(&p);
        ASSERT_NE(o, nullptr);
        EXPECT_LE(std::fabs(o->target.x), pc.halfWidth + 1e-3f);
        EXPECT_LE(std::fabs(o->target.z), pc.halfLength + 1e-3f);
        EXPECT_GE(o->speed, 0);
        EXPECT_LE(o->speed, p.maxSpeed);
        EXPECT_TRUE(std::isfinite(o->look.x) && std::isfinite(o->look.z));
        ++checked;
      }
    int pressing = 0, second = 0;
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i) {
        if (a->Block(&scene.P(s, i))->defensiveJob == 2) {
          ++second;
          EXPECT_EQ(s, a->defendingSide);
          EXPECT_NE(previousJob[s][i], 1) << "job 1 never turns into job 2 directly";
        }
        previousJob[s][i] = a->Block(&scene.P(s, i))->defensiveJob;
        if (a->Block(&scene.P(s, i))->defensiveJob == 1) {
          ++pressing;
          EXPECT_EQ(s, a->defendingSide) << "only defenders press";
          const Player* target = a->Block(&scene.P(s, i))->markTarget;
          ASSERT_NE(target, nullptr);
          EXPECT_NE(target->side, s) << "he presses an opponent";
        }
      }
    EXPECT_LE(pressing, 1) << "at most one first defender, tick " << t;
    EXPECT_LE(second, 1) << "at most one second defender, tick " << t;
    pressTicks += pressing;
  }
  EXPECT_EQ(checked, 3000 * 20);
  EXPECT_GT(pressTicks, 100) << "somebody pressed the ball player";
  // The script's first defenders stand goal-side of the ball and cover the
  // goal best: no second defender is called here (the call's own case is
  // APresserWideOfTheWayToGoalHasTheManGoalSideCalledSecond); when one is,
  // the checks above hold for him.
}

// Job invariants over scripted play and over scenes of random positions:
// one first defender, the second never the first, every man-marker listed
// in his man's markers and every listed marker marking him, no contain job
// without a third defender, and the assignment pass cycling its phases.
TEST_F(PositioningTest, teamai_positioning_JobInvariantsOverScriptedAndRandomScenes) {
  AiPosition* a = AiPosition::Get();
  ASSERT_NE(a, nullptr);
  a->ResetForMatch();
  for (auto& side : a->blocks)
    for (AiPlayerBlock& b : side) b.markDistance = 600;
  std::uint32_t lcg = 12345;
  auto rnd = [&](float lo, float hi) {
    lcg = lcg * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(lcg >> 8) / float(1u << 24);
  };
  int manMarkTicks = 0, commits = 0;
  for (int t = 0; t < 4000; ++t) {
    if (t < 2000) {
      scene.PlayScript(1);
    } else {
      // Random scenes: everybody moved at random every 50 ticks.
      if (t % 50 == 0)
        for (int s = 0; s < 2; ++s)
          for (int i = 1; i < 11; ++i)
            scene.P(s, i).position = {rnd(-1500, 1500), 0, rnd(-2400, 2400)};
      scene.Advance();
    }
    // Everybody off the ball is in the positioning task.
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i)
        if (&scene.P(s, i) != BALL_state().controller) scene.P(s, i).task = 5;
    if (const Player* c = BALL_state().controller) InControl(c->side);
    const int phaseBefore = a->assignmentPhase;
    a->Update();
    if (phaseBefore == 3) {
      ++commits;
      EXPECT_EQ(a->assignmentPhase, 0);
    }
    int pressing = 0;
    const Player* first = nullptr;
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i) {
        const Player* q = &scene.P(s, i);
        const AiPlayerBlock* b = a->Block(q);
        if (b->defensiveJob == 1) {
          ++pressing;
          first = q;
        }
        EXPECT_NE(b->defensiveJob, 4) << "no third defender is ever named";
        if (b->defensiveJob == 3) {
          ++manMarkTicks;
          ASSERT_NE(b->markTarget, nullptr);
          const AiPlayerBlock* m = a->Block(b->markTarget);
          bool listed = false;
          for (int k = 0; k < m->markerCount; ++k) listed = listed || m->markers[k] == q;
          EXPECT_TRUE(listed) << "tick " << t;
        }
        for (int k = 0; k < b->markerCount; ++k) {
          const AiPlayerBlock* mb = a->Block(b->markers[k]);
          EXPECT_EQ(mb->defensiveJob, 3) << "tick " << t;
          EXPECT_EQ(mb->markTarget, q) << "tick " << t;
        }
      }
    EXPECT_LE(pressing, 1) << "tick " << t;
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i)
        if (a->Block(&scene.P(s, i))->defensiveJob == 2) EXPECT_NE(&scene.P(s, i), first);
  }
  EXPECT_GT(commits, 100) << "the assignment pass commits again and again";
  EXPECT_GT(manMarkTicks, 0) << "attackers were man-marked";
}

// A change of a side's players rebuilds both of its positioners' lines and
// leaves the other side's alone.
TEST_F(PositioningTest, teamai_positioning_ARefreshRebuildsTheSidesLines) {
  AiPosition* a = AiPosition::Get();
  ASSERT_NE(a, nullptr);
  a->ResetForMatch();
  a->Update();
  for (int s = 0; s < 2; ++s)
    for (bool offense : {false, true}) {
      AiLinePositioning* l = AIPOS_linePositioner(s, offense);
      ASSERT_NE(l, nullptr);
      l->lineCount = 0;
      l->rearrangeRequested = false;
    }
  AI_refreshLinePositioning(1);
  for (bool offense : {false, true}) {
    EXPECT_EQ(AIPOS_linePositioner(0, offense)->lineCount, 0) << "the other side is untouched";
    EXPECT_EQ(AIPOS_linePositioner(1, offense)->lineCount, 3) << "a 4-4-2 in three lines";
    EXPECT_TRUE(AIPOS_linePositioner(1, offense)->rearrangeRequested);
  }
}

TEST_F(PositioningTest, teamai_positioning_RearrangeAndFreeKickEventsReachAllFourPositioners) {
  AiPosition* a = AiPosition::Get();
  ASSERT_NE(a, nullptr);
  a->ResetForMatch();
  a->Update();
  for (int s = 0; s < 2; ++s)
    for (bool offense : {false, true}) {
      AiLinePositioning* l = AIPOS_linePositioner(s, offense);
      ASSERT_NE(l, nullptr);
      l->rearrangeRequested = l->freeKickSuppressed = false;
    }
  const std::uint8_t payload[76] = {};
  EVENTBUS_send(106, payload, sizeof payload);
  for (int s = 0; s < 2; ++s)
    for (bool offense : {false, true}) {
      EXPECT_TRUE(AIPOS_linePositioner(s, offense)->rearrangeRequested);
      EXPECT_FALSE(AIPOS_linePositioner(s, offense)->freeKickSuppressed);
    }
  EVENTBUS_send(100, payload, sizeof payload);
  for (int s = 0; s < 2; ++s)
    for (bool offense : {false, true}) EXPECT_TRUE(AIPOS_linePositioner(s, offense)->freeKickSuppressed);
}

TEST_F(PositioningTest, teamai_positioning_KeeperHoldingBallHasNoPresser) {
  scene.SetPlayState(GS_IN_PLAY);
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  Player& carrier = scene.P(0, 9);
  carrier.position = {0, 0, 300};
  scene.GiveBall(&carrier);
  scene.Advance();
  a->Update();
  ASSERT_NE(a->presser, nullptr);
  EXPECT_EQ(AI_players()->Side(a->presser), 1);
  // The keeper takes the ball in his hands.
  Player& keeper = scene.P(0, 0);
  scene.GiveBall(&keeper);
  BALL_state().handHolder = &keeper;
  a->Update();
  EXPECT_EQ(a->presser, nullptr);
  BALL_state().handHolder = nullptr;
  // A side with a single outfield player has no presser either.
  scene.SetList(1, 2);
  scene.GiveBall(&carrier);
  for (int t = 0; t < 3; ++t) a->Update();
  EXPECT_EQ(a->presser, nullptr);
  EXPECT_EQ(a->pressingCount, 0);
}

// The first defender is the cheapest by his distance from the carrier and
// his turn off the carrier's way to goal (the polar map's orientation), not
// off the way the carrier faces: of two midfielders as near, the one
// goal-side of a carrier facing the touch line presses, with the global map
// and, without one, by the same geometry.
TEST_F(PositioningTest, teamai_positioning_ThePresserIsTheManGoalSideNotTheOneTheCarrierFaces) {
  for (const bool withMap : {false, true}) {
    if (withMap) AI_createGlobalMap();
    AiPosition* a = CarrierFacingTheLine();
    const float dir = TEAM_ownGoalLineZ(1) < 0 ? -1.0f : 1.0f;
    Player& carrier = scene.P(0, 9);
    carrier.position = {0, 0, 0};
    for (int i = 1; i < 11; ++i) scene.P(1, i).position = {float(i) * 60 - 300, 0, dir * 3000};
    Player& goalSide = scene.P(1, 6);
    Player& faced = scene.P(1, 7);
    goalSide.position = {0, 0, dir * 300};
    faced.position = {300, 0, 0};
    carrier.facing = AIMATH_headingBetween(&carrier.position, &faced.position);
    for (int t = 0; t < 3; ++t) Tick(a);
    if (withMap) {
      ASSERT_NE(AI_globalMap(), nullptr);
      ASSERT_NE(AI_globalMap()->GetPlayerRecord(&goalSide), nullptr);
    }
    EXPECT_EQ(a->presser, &goalSide) << (withMap ? "with the map" : "without a map");
    if (withMap) AI_destroyGlobalMap();
    AiPosition::Destroy();
  }
}

// A first defender close to the carrier but wide of his way to goal covers
// the goal less than the man goal-side of the carrier further back, who is
// called as the second defender.
TEST_F(PositioningTest, teamai_positioning_APresserWideOfTheWayToGoalHasTheManGoalSideCalledSecond) {
  AI_createGlobalMap();
  AiPosition* a = CarrierFacingTheLine();
  const float dir = TEAM_ownGoalLineZ(1) < 0 ? -1.0f : 1.0f;
  Player& carrier = scene.P(0, 9);
  carrier.position = {0, 0, 0};
  for (int i = 1; i < 11; ++i) scene.P(1, i).position = {float(i) * 60 - 300, 0, dir * 3000};
  Player& wide = scene.P(1, 6);
  Player& goalSide = scene.P(1, 7);
  // 100 from him at 0.15 turn off the way to goal; 420 from him on it.
  const float h = 0.15f * 2 * 3.14159265f;
  wide.position = {100 * std::sin(h), 0, dir * 100 * std::cos(h)};
  goalSide.position = {0, 0, dir * 420};
  for (auto& side : a->blocks)
    for (AiPlayerBlock& b : side) b.markDistance = 600;
  bool called = false;
  for (int t = 0; t < 40 && !called; ++t) {
    Tick(a);
    called = a->secondDefenderCall == 1 && a->secondDefender == &goalSide;
  }
  EXPECT_EQ(a->presser, &wide);
  EXPECT_TRUE(called) << "the man goal-side is called as second defender";
  AI_destroyGlobalMap();
}

// A new match starts without the last one's first and second defenders,
// its second-defender call or its job counts.
TEST_F(PositioningTest, teamai_positioning_AMatchStartForgetsTheLastMatchsPressersAndCall) {
  AiPosition* a = CarrierFacingTheLine();
  for (int t = 0; t < 3; ++t) Tick(a);
  ASSERT_NE(a->presser, nullptr);
  a->secondDefender = a->presser;
  a->secondDefenderCall = 1;
  a->pressingCount = a->secondCount = 1;
  a->maxCoverWeight = 0.8f;
  a->ResetForMatch();
  EXPECT_EQ(a->presser, nullptr);
  EXPECT_EQ(a->secondDefender, nullptr);
  EXPECT_EQ(a->secondDefenderCall, 0u);
  EXPECT_EQ(a->pressingCount, 0);
  EXPECT_EQ(a->secondCount, 0);
  EXPECT_EQ(a->maxCoverWeight, 0.0f);
}

// A kicked loose ball is its kicker's while it travels, and the defenders
// cover the goal against him; once it has come to rest it is nobody's:
// no cover against him and no presser.
TEST_F(PositioningTest, teamai_positioning_ALooseBallAtRestHasNoBallPlayer) {
  AiPosition* a = CarrierFacingTheLine();
  for (int t = 0; t < 3; ++t) Tick(a);
  Player& kicker = scene.P(0, 9);
  BALL_STATE_DEF& b = BALL_state();
  scene.Kick({0, 0, 4}, &kicker);
  b.controller = nullptr;
  b.lastKicker = &kicker;
  for (int t = 0; t < 3; ++t) Tick(a);
  ASSERT_EQ(a->GetBallPlayer(), &kicker) << "the kick travels";
  EXPECT_GT(a->maxCoverWeight, 0.0f);
  // Struck this very tick from where it lay: it still travels.
  b.tickFlags |= BALLFC_AT_REST;
  b.ticksSinceLaunch = 0;
  EXPECT_EQ(a->GetBallPlayer(), &kicker);
  b.ticksSinceLaunch = 40;
  EXPECT_EQ(a->GetBallPlayer(), nullptr) << "at rest";
  a->Update();
  EXPECT_EQ(a->maxCoverWeight, 0.0f);
  EXPECT_EQ(a->presser, nullptr);
}

// A defender committed to his tackle on the carrier (task 31) neither stops
// pressing because the first defender covers the goal better, nor stops
// containing a carrier who is not dangerous.
TEST_F(PositioningTest, teamai_positioning_ACommittedTacklerKeepsPressingAndContaining) {
  AiPosition* a = CarrierFacingTheLine();
  for (int t = 0; t < 3; ++t) Tick(a);
  const Player* r = a->presser;
  ASSERT_NE(r, nullptr);
  const Player* P = a->GetBallPlayer();
  ASSERT_NE(P, nullptr);
  const COORD3 pp = P->position;
  const COORD3 aim{pp.x, 0, a->defendingGoalZ};
  const float G = AIMATH_headingBetween(&pp, &aim);
  // The defender farthest off the carrier's line to goal.
  Player* q = nullptr;
  float worst = -1;
  for (int i = 1; i < 11; ++i) {
    Player& d = scene.P(1, i);
    if (&d == r) continue;
    const float off = MATH_absWrappedTurns(AIMATH_headingBetween(&pp, &d.position) - G);
    if (off > worst) {
      worst = off;
      q = &d;
    }
  }
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(a->ShouldStopPressing(q)) << "the first defender is nearer the line to goal";
  EXPECT_TRUE(a->ShouldStopContain(q)) << "a carrier who is not dangerous";
  q->committedTackle = true;
  EXPECT_FALSE(a->ShouldStopPressing(q));
  EXPECT_FALSE(a->ShouldStopContain(q));
}

// A defender who is not the first defender and stands off the carrier's
// press distance stops pressing, unless both are in his own penalty area.
TEST_F(PositioningTest, teamai_positioning_InHisOwnBoxADefenderStaysOnACarrierInIt) {
  AiPosition* a = CarrierFacingTheLine();
  for (int t = 0; t < 3; ++t) Tick(a);
  const Player* r = a->presser;
  ASSERT_NE(r, nullptr);
  Player* P = const_cast<Player*>(a->GetBallPlayer());
  ASSERT_NE(P, nullptr);
  Player* q = nullptr;
  for (int i = 1; i < 11 && !q; ++i)
    if (&scene.P(1, i) != r) q = &scene.P(1, i);
  ASSERT_NE(q, nullptr);
  const float goal = a->defendingGoalZ, dir = goal < 0 ? -1.0f : 1.0f;
  a->Block(q)->pressDistance = 100;
  // q between the carrier and the goal, 200 from him; the first defender
  // wide of them, off the carrier's line to goal.
  for (const float depth : {600.0f, 1500.0f}) {
    P->position = {0, 0, goal - dir * depth};
    q->position = {0, 0, goal - dir * (depth - 200)};
    const_cast<Player*>(r)->position = {900, 0, goal - dir * depth};
    const bool inBox = depth < 864;
    EXPECT_EQ(a->ShouldStopPressing(q), !inBox) << "carrier " << depth << " from the goal line";
  }
}

// The second defender is called only once the possession has lasted more
// ticks than the side's difficulty wait (parameter 11), with the presser
// covering the goal less than he does, within his marking distance and no
// call running.
TEST_F(PositioningTest, teamai_positioning_SecondDefenderCalledAfterTheDifficultyWait) {
  AiPosition* a = CarrierFacingTheLine();
  scene.Advance();
  a->Update();
  const Player* d = a->secondDefender;
  ASSERT_NE(d, nullptr);
  {
    // A defender under a user's control is never the nearest free one.
    Player* user = const_cast<Player*>(d);
    user->human = true;
    a->Update();
    EXPECT_NE(a->secondDefender, d);
    EXPECT_NE(a->secondDefender, nullptr);
    user->human = false;
    a->Update();
    ASSERT_EQ(a->secondDefender, d);
  }
  // The presser is another defender (chosen before the jobs, he may be the
  // nearest free one too).
  a->presser = &scene.P(1, AI_players()->Index(d) == 2 ? 3 : 2);
  AiPlayerBlock* b = a->Block(d);
  AiPlayerBlock* pb = a->Block(a->presser);
  scene.SetDifficulty(11, 180);
  struct Case {
    std::int32_t ticks;
    float presserCover, cover, markDistance;
    std::uint32_t call;
    bool called;
  } cases[] = {
      {180, 0.2f, 0.5f, 4000, 0, false}, {181, 0.2f, 0.5f, 4000, 0, true}, {400, 0.5f, 0.2f, 4000, 0, false},
      {400, 0.2f, 0.5f, 1, 0, false},    {400, 0.2f, 0.5f, 4000, 3, false},
  };
  for (const Case& c : cases) {
    TEAM_getRecord(0).attackingTicks = c.ticks;
    pb->coverWeight = c.presserCover;
    b->coverWeight = c.cover;
    b->markDistance = c.markDistance;
    b->defensiveJob = 0;
    a->secondDefenderCall = c.call;
    EXPECT_EQ(a->ShouldCallSecondDefender(d), c.called) << c.ticks << " " << c.presserCover << " " << c.markDistance;
  }
  scene.SetDifficulty(11, 0);
}

// A side with a user calls its second defender by hand: the call is on
// while a defender's controller holds the call control, and ends (3, then
// 0) when it is let go; a computer side's rule is not asked.
TEST_F(PositioningTest, teamai_positioning_AUserCallsHisSecondDefenderWithThePad) {
  AiPosition* a = CarrierFacingTheLine();
  TEAM_getRecord(1).humanControllers = 1;
  Player& user = scene.P(1, 7);
  user.human = true;
  struct Step {
    std::int32_t held;
    std::uint32_t call;
  } const steps[] = {{-1, 0}, {AiPosition::kPadCallSecondDefender, 1}, {AiPosition::kPadCallSecondDefender, 1},
                     {9, 3}, {-1, 0}, {AiPosition::kPadCallSecondDefender, 1}};
  for (const Step& st : steps) {
    user.heldControl = st.held;
    scene.Advance();
    a->Update();
    EXPECT_EQ(a->secondDefenderCall, st.call) << "control " << st.held;
  }
  user.human = false;
  user.heldControl = -1;
  TEAM_getRecord(1).humanControllers = 0;
}

// A restart starts the marking assignment afresh: no committed pairs, no
// pass under way, no step-up alert; the foul clock carries on.
// The side's data names an opponent for a defender (the marking
// assignment of the match menu): the positioning takes him as that
// defender's designated opponent at the match start and again at each
// restart; an entry without one (key 0) or naming a keeper or nobody on the
// pitch names none.
TEST_F(PositioningTest, teamai_positioning_TheTeamDataNamesADefendersDesignatedOpponent) {
  TEAM_DATA_T& data = TEAM_getData(1);
  data.playerCount = 11;
  for (int i = 0; i < 11; ++i) {
    data.players[i].key = scene.P(1, i).id;
    data.players[i].assignedOpponentKey = 0;
  }
  const Player* forward = &scene.P(0, 9);
  struct Case {
    const char* what;
    std::int32_t key;
    const Player* named;
  } const cases[] = {
      {"a forward", forward->id, forward},
      {"no assignment", 0, nullptr},
      {"the keeper", scene.P(0, 0).id, nullptr},
      {"nobody on the pitch", 999, nullptr},
  };
  for (const Case& c : cases) {
    data.players[3].assignedOpponentKey = c.key;
    AiPosition* a = AiPosition::Get();
    a->ResetForMatch();
    EXPECT_EQ(a->Block(&scene.P(1, 3))->designatedOpponent, c.named) << c.what << " at the match start";
    EXPECT_EQ(a->Block(&scene.P(1, 4))->designatedOpponent, nullptr) << c.what;
    a->Block(&scene.P(1, 3))->designatedOpponent = nullptr;
    a->ResetForRestart();
    EXPECT_EQ(a->Block(&scene.P(1, 3))->designatedOpponent, c.named) << c.what << " at a restart";
  }
  data.players[3].assignedOpponentKey = 0;
}

TEST_F(PositioningTest, teamai_positioning_ARestartClearsTheAssignment) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  Player& carrier = scene.P(0, 9);
  carrier.position = {0, 0, 900};
  for (int i = 1; i < 11; ++i) {
    scene.P(0, i).position = {float(i) * 90 - 450, 0, 1300};
    scene.P(1, i).position = {float(i) * 90 - 450, 0, 1500};
  }
  scene.P(0, 9).position = carrier.position;
  scene.GiveBall(&carrier);
  for (int t = 0; t < 40 && !(a->assignmentReady && a->markPairCount > 0); ++t) {
    Tick(a);
  }
  ASSERT_TRUE(a->assignmentReady);
  ASSERT_GT(a->markPairCount, 0);
  a->stepUpAlert = true;
  a->stepUpAlertTick = scene.Now();
  a->lastFoulTick = 77;
  a->ResetForRestart();
  EXPECT_FALSE(a->assignmentReady);
  EXPECT_EQ(a->markPairCount, 0);
  EXPECT_EQ(a->workPairCount, 0);
  EXPECT_EQ(a->assignmentPhase, 0);
  EXPECT_FALSE(a->stepUpAlert);
  EXPECT_EQ(a->stepUpAlertTick, -1);
  EXPECT_EQ(a->lastFoulTick, 77);
}

// The attackers' threats are rated when an assignment pass starts and hold
// through the pass: an attacker who runs clear of the defence in the middle
// of it keeps the threat he had.
TEST_F(PositioningTest, teamai_positioning_ThreatsAreRatedAtThePassStart) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  Player& carrier = scene.P(0, 9);
  carrier.position = {0, 0, 300};
  for (int i = 1; i < 11; ++i) scene.P(1, i).position = {float(i) * 90 - 450, 0, 1500};
  Player& runner = scene.P(0, 10);
  runner.position = {300, 0, 0};
  scene.GiveBall(&carrier);
  for (int t = 0; t < 40 && a->assignmentPhase != 1; ++t) {
    Tick(a);
  }
  ASSERT_EQ(a->assignmentPhase, 1) << "a pass under way";
  const float before = a->Block(&runner)->threat;
  runner.position = {300, 0, 2200};
  Tick(a);
  ASSERT_NE(a->assignmentPhase, 0);
  EXPECT_FLOAT_EQ(a->Block(&runner)->threat, before);
  for (int t = 0; t < 40 && a->assignmentPhase != 0; ++t) {
    Tick(a);
  }
  for (int t = 0; t < 40 && a->assignmentPhase != 1; ++t) {
    Tick(a);
  }
  EXPECT_GT(a->Block(&runner)->threat, before) << "rated again at the next pass";
}

// Goal-side marking of a man: from the ball's side within 720 of the own
// goal line; else toward the goal by his threat, with more room when the
// marker stands goal-side and the man faces the goal.
TEST_F(PositioningTest, teamai_positioning_GoalSideMarkingByThreatAndFacing) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  auto* def = static_cast<AiDefense*>(AIPOS_linePositioner(1, false));
  ASSERT_NE(def, nullptr);
  const float G = def->OwnGoalZ(), s = def->OwnGoalSign();
  Player& o = scene.P(0, 9);
  Player& d = scene.P(1, 4);
  scene.PlaceBall({0, 0, 0});
  const float toGoal = s > 0 ? 0.0f : 0.5f;
  struct Case {
    float depth;       // the man's distance from the own goal line
    float markerBack;  // the marker's depth minus the man's (> 0: goal-side)
    float facing;      // the man's facing off his heading to the goal
    float threat;
    float want;        // distance from the man to the marking point
    bool towardBall;
  } cases[] = {
      {500, 200, 0, 0.5f, 120, true},     {719, 200, 0, 0.5f, 120, true},  {721, -200, 0, 0.45f, 168, false},
      {2000, -200, 0, 0.7f, 336, false},  {2000, 200, 0, 0.475f, 252, false}, {2000, 200, 0.5f, 0.65f, 120, false},
      {2000, 200, 0.5f, 0.95f, 48, false},
  };
  for (const Case& c : cases) {
    o.position = {0, 0, G - s * c.depth};
    o.facing = toGoal + c.facing;
    o.speed = 0;
    d.position = {0, 0, G - s * (c.depth - c.markerBack)};
    const COORD3 out = def->MarkGoalSide(&d, &o, c.threat);
    const float dist = std::sqrt((out.x - o.position.x) * (out.x - o.position.x) + (out.z - o.position.z) * (out.z - o.position.z));
    EXPECT_NEAR(dist, c.want, 0.05f) << c.depth << " " << c.markerBack << " " << c.threat;
    const bool nearerBall = std::fabs(out.z) < std::fabs(o.position.z);
    if (c.want > 0) EXPECT_EQ(nearerBall, c.towardBall) << c.depth;
  }
}

// A marker's open-play position blends his zonal point toward the point
// goal-side of his man: fully for his designated opponent, else by the
// man's threat, the more the nearer the ball (1200 to 1920 from it).
TEST_F(PositioningTest, teamai_positioning_MarkingWeightBlendsZonalAndMarkingPoints) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  a->Update();
  auto* def = static_cast<AiDefense*>(AIPOS_linePositioner(1, false));
  ASSERT_NE(def, nullptr);
  Player& o = scene.P(0, 9);
  Player& d = scene.P(1, 4);
  const LinePositioning* line = nullptr;
  const LinePositioningMember* member = nullptr;
  ASSERT_TRUE(FindCurrent(*def, &d, &line, &member));
  const float s = def->OwnGoalSign();
  AiPlayerBlock* b = a->Block(&d);
  AiPlayerBlock* ob = a->Block(&o);
  struct Case {
    std::int32_t job;
    bool designated;
    float ballDistance, threat, weight;
  } cases[] = {
      {3, true, 2500, 0.1f, 1},     {3, false, 2500, 0.1f, 1.0f / 3}, {3, false, 1000, 0.4f, 0.5f},
      {3, false, 1560, 0.4f, 0.75f}, {5, false, 1000, 0.8f, 1},        {0, false, 1000, 0.8f, 0},
      {2, false, 1000, 0.8f, 0},
  };
  for (const Case& c : cases) {
    d.position = {100, 0, s * 1200};
    o.position = {150, 0, s * 900};
    o.facing = s > 0 ? 0.5f : 0.0f;
    scene.PlaceBall({100, 0, s * 1200 - s * c.ballDistance});
    b->defensiveJob = c.job;
    b->markTarget = &o;
    b->pressTarget = nullptr;
    b->nearBallCarrier = false;
    b->designatedOpponent = c.designated ? &o : nullptr;
    ob->threat = c.threat;
    COORD3 ball{};
    PredictBallPosition(&ball, 25);
    COORD3 zonal = def->ZonalPoint(*line, *member, ball);
    if (line->kind == 5) zonal.z -= s * def->GetForwardDepthOffset(def->OwnGoalZ(), &ball, &d);
    const COORD3 mark = def->MarkGoalSide(&d, &o, c.threat);
    const COORD3 out = def->MemberPosition(*line, *member, ball);
    EXPECT_NEAR(out.x, c.weight * mark.x + (1 - c.weight) * zonal.x, 0.05f) << c.job << " " << c.ballDistance;
    EXPECT_NEAR(out.z, c.weight * mark.z + (1 - c.weight) * zonal.z, 0.05f) << c.job << " " << c.ballDistance;
  }
  b->designatedOpponent = nullptr;
}

// A pressing player near the carrier (no man of his own) closes the ball
// down 240 from it toward the goal in the first 150 ticks of the
// possession while he stands in the opponents' half (always with tactic
// slot 4 at 2); otherwise he keeps his zonal point.
TEST_F(PositioningTest, teamai_positioning_PressingPlayerClosesTheBallDown) {
  float s = 0;
  AiPosition* a = CarrierInSideOnesHalf(&s);
  Player& carrier = scene.P(0, 9);
  auto* def = static_cast<AiDefense*>(AIPOS_linePositioner(1, false));
  Player& d = scene.P(1, 6);
  const LinePositioning* line = nullptr;
  const LinePositioningMember* member = nullptr;
  ASSERT_TRUE(FindCurrent(*def, &d, &line, &member));
  AiPlayerBlock* b = a->Block(&d);
  struct Case {
    std::int32_t ticks, slot4;
    float depthSign;  // -1: in the opponents' half
    bool presses;
  } cases[] = {{150, 0, -1, true}, {151, 0, -1, false}, {100, 0, 1, false}, {400, 2, 1, true}};
  for (const Case& c : cases) {
    d.position = {300, 0, c.depthSign * s * 300};
    TEAM_getRecord(0).attackingTicks = c.ticks;
    def->tacticSlot4 = c.slot4;
    b->nearBallCarrier = true;
    b->markTarget = b->pressTarget = nullptr;
    a->presser = nullptr;
    const COORD3 p = carrier.position;
    const COORD3 z = def->ZonalPoint(*line, *member, p);
    COORD3 want{};
    AIMATH_offsetByHeading(&p, 240, a->goalHeading, &want);
    const bool at = std::fabs(z.x - want.x) < 0.05f && std::fabs(z.z - want.z) < 0.05f;
    EXPECT_EQ(at, c.presses) << c.ticks << " " << c.slot4 << " " << c.depthSign;
  }
  def->tacticSlot4 = 0;
  b->nearBallCarrier = false;
}

// A defender near the ball carrier takes the near-carrier order kind (8)
// while the side's d-pad slot 4 is 2; with the slot at any other value, or
// away from the carrier, his order kind is the plain one.
TEST_F(PositioningTest, teamai_positioning_NearTheCarrierWithSlot4AtTwoIsOrderKind8) {
  float s = 0;
  AiPosition* a = CarrierInSideOnesHalf(&s);
  Player& d = scene.P(1, 6);
  AiPlayerBlock* b = a->Block(&d);
  struct Case {
    std::int32_t slot4;
    bool near;
    std::int32_t kind;
  } const cases[] = {{2, true, 8}, {1, true, -1}, {2, false, -1}};
  for (const Case& c : cases) {
    b->defensiveJob = 0;
    b->markTarget = b->pressTarget = nullptr;
    b->holdCounter = 0;
    b->jobTicks = b->minJobTicks + 1;
    TEAM_getRecord(0).attackingTicks = b->minJobTicks + 1;
    a->defendSlot4 = c.slot4;
    b->nearBallCarrier = c.near;
    const std::int32_t kind = a->OrderKind(&d, false);
    if (c.kind == 8) EXPECT_EQ(kind, 8);
    else EXPECT_NE(kind, 8) << c.slot4 << " " << c.near;
  }
  a->defendSlot4 = 0;
  b->nearBallCarrier = false;
}

// The time to reach a point is the run plus the turn to face it: a
// standing player facing away takes half a turn's ticks longer than one
// facing the point.
TEST_F(PositioningTest, teamai_positioning_TimeToReachAddsTheTurnToFaceThePoint) {
  AiPosition* a = CarrierFacingTheLine();
  Player& d = scene.P(1, 6);
  d.position = {0, 0, 0};
  d.speed = 0;
  const COORD3 x{0, 0, 600};
  d.facing = 0;
  const float facing = a->TimeToReach(&d, x);
  d.facing = 0.5f;
  const float away = a->TimeToReach(&d, x);
  EXPECT_NEAR(away - facing, AI_players()->TurnTicks(&d, 0.5f), 1e-3f);
  EXPECT_GT(away - facing, 1.0f);
}

// A defending side of 0 or 1 outfield players (the rest sent off) has no
// presser, no second or third defender and gives nobody a job, through
// every phase of the job assignment; with two, the presser is back.
TEST_F(PositioningTest, teamai_positioning_ShortSidesHaveNoPresserAndNoJobs) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  Player& carrier = scene.P(0, 9);
  carrier.position = {0, 0, 300};
  struct Case {
    int listed;  // list length, the keeper first
    bool presser;
  } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {11, true}};
  for (const Case& c : cases) {
    scene.SetList(1, c.listed);
    for (int i = 1; i < 11; ++i) scene.P(1, i).position = {float(i) * 60 - 300, 0, 600};
    scene.GiveBall(&carrier);
    for (int t = 0; t < 12; ++t) {
      scene.Advance();
      a->Update();
    }
    EXPECT_EQ(a->presser != nullptr, c.presser) << c.listed;
    if (c.presser) continue;
    EXPECT_EQ(a->secondDefender, nullptr) << c.listed;
    EXPECT_EQ(a->thirdDefender, nullptr) << c.listed;
    EXPECT_EQ(a->pressingCount, 0) << c.listed;
    for (int i = 1; i < c.listed; ++i) {
      const AiPlayerBlock* b = a->Block(&scene.P(1, i));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->defensiveJob, 0) << c.listed << " player " << i;
      EXPECT_EQ(b->markTarget, nullptr) << c.listed << " player " << i;
    }
  }
  scene.SetList(1, 11);
}

// Without the positioning manager (no memory for it) every query answers
// "nothing known" and every entry does nothing, instead of failing.
TEST_F(PositioningTest, teamai_positioning_NoManagerAnswersNothingKnown) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition::Destroy();
  AiPosition::RefuseCreationForTesting(true);
  ASSERT_EQ(AiPosition::Get(), nullptr);
  Player& carrier = scene.P(0, 9);
  carrier.position = {0, 0, 300};
  carrier.task = PTASK_DRIBBLE;
  carrier.hasTouch = true;
  scene.GiveBall(&carrier);
  AIPadEmulater pad;
  BallPossessorAI possessor{0, nullptr, &pad};
  for (int t = 0; t < 30; ++t) {
    AI_updateDefensivePositioning();
    AI_updateSupportPositions();
    possessor.Update(&carrier, nullptr);
    const std::uint8_t payload[64] = {};
    EVENTBUS_send(84, payload, sizeof payload);
    scene.Advance();
  }
  struct Case {
    const Player* p;
  } cases[] = {{&scene.P(0, 0)}, {&scene.P(0, 7)}, {&scene.P(1, 4)}, {&carrier}};
  for (const Case& c : cases) {
    EXPECT_EQ(AIPOS_getOrder(c.p), nullptr);
    EXPECT_EQ(AIPOS_getLineKind(c.p), -1);
    EXPECT_EQ(AIPOS_getLineRole(c.p), -2);
    EXPECT_EQ(AI_getPlayerState(c.p), -1);
    COORD3 to{1, 2, 3};
    ASSERT_TRUE(AIATK_getRunDestination(c.p, &to));
    EXPECT_EQ(to.x, c.p->position.x);
    EXPECT_EQ(to.z, c.p->position.z);
  }
  for (int s = 0; s < 2; ++s)
    for (bool offense : {false, true}) EXPECT_EQ(AIPOS_linePositioner(s, offense), nullptr);
  EXPECT_EQ(AIATK_get(), nullptr);
  AiPosition::RefuseCreationForTesting(false);
  EXPECT_NE(AiPosition::Get(), nullptr) << "made again once memory is back";
}

// A marker's look point (order kinds 4 and 11): the ball, moved toward his
// man by the man's threat (0.15 to 0.5) when the man is nearer the ball, then
// toward the marker's target by his speed (3 to 7.25).
TEST_F(PositioningTest, teamai_positioning_MarkersLookBetweenBallManAndTarget) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  Player& q = scene.P(1, 3);
  Player& man = scene.P(0, 9);
  Player& other = scene.P(0, 8);
  other.position = {0, 0, 2000};
  q.position = {0, 0, 1000};
  BALL_state().position = {0, 0, 0};
  struct Case {
    std::int32_t kind;
    bool press;  // the man is the press target, not the mark target
    bool far;    // the man is farther from the ball than the marker
    float threat, speed;
    COORD3 look;
  } cases[] = {
      {4, false, false, 0.5f, 3, {300, 0, 0}},     {4, false, false, 0.15f, 3, {0, 0, 0}},
      {4, false, false, 0.05f, 2, {0, 0, 0}},      {4, false, false, 0.325f, 3, {150, 0, 0}},
      {4, false, false, 0.9f, 7.25f, {400, 0, 1000}}, {4, false, false, 0.5f, 5.125f, {350, 0, 500}},
      {4, false, true, 0.5f, 3, {0, 0, 0}},        {11, true, false, 0.5f, 3, {300, 0, 0}},
      {11, true, false, 0.5f, 9, {400, 0, 1000}},
  };
  for (const Case& c : cases) {
    Player& t = c.far ? other : man;
    if (!c.far) man.position = {300, 0, 0};
    AiPlayerBlock* b = a->Block(&q);
    ASSERT_NE(b, nullptr);
    b->orderKind = c.kind;
    b->markTarget = c.press ? nullptr : &t;
    b->pressTarget = c.press ? &t : nullptr;
    b->lineTarget = {400, 0, 1000};
    a->Block(&t)->threat = c.threat;
    const COORD3 look = a->LookPoint(&q, c.speed);
    EXPECT_NEAR(look.x, c.look.x, 1e-3f) << c.kind << ' ' << c.threat << ' ' << c.speed;
    EXPECT_NEAR(look.z, c.look.z, 1e-3f) << c.kind << ' ' << c.threat << ' ' << c.speed;
    EXPECT_EQ(look.y, 0);
  }
}

// The run offset of a slot's run setting: the in-control curve of the
// attacking setting, or the negated out-of-control curve of the defending
// one, at the ball's depth from the own goal line, times 5760.
TEST_F(PositioningTest, teamai_positioning_RunOffsetsByCurveAndSetting) {
  scene.SetPlayState(GS_IN_PLAY);
  const float length = PITCH_constants().length;
  struct Case {
    int side;  // 0 in control, 1 not
    float depth;  // of the ball, as a share of the pitch length
    std::int32_t kind, attackRun, defendRun;
    float offset;
  } cases[] = {
      {0, 0, 1, 2, 0, 0.35f * 5760},       {0, 0, 2, 1, -2, 0.137f * 5760},  {0, 0, 5, -1, 2, -0.01f * 5760},
      {0, 0, 3, -2, 0, -0.1f * 5760},      {0, 0, 1, 0, 2, 0},               {0, 0, 1, 3, 0, 0},
      {0, 0.5f, 0, 2, 0, 0.45f * 5760},    {0, 0.125f, 0, 2, 0, 0.05f * 5760}, {0, 0.625f, 1, 1, 0, 0.15f * 5760},
      {0, 1, 0, 2, 0, 0.6f * 5760},        {0, 0, -1, 2, 0, 0},              {0, 0, 6, 2, 0, 0},
      {1, 0, 1, 2, 2, 0.05f * 5760},       {1, 0, 5, 0, -2, -0.025f * 5760}, {1, 0, 2, 2, 0, 0},
      {1, 0.25f, 3, 0, 1, 0.14f * 5760},   {1, 0.75f, 5, 0, -1, -0.12f * 5760},
  };
  for (const Case& c : cases) {
    AiDefense d(c.side);
    d.Reset();
    const float own = TEAM_ownGoalLineZ(c.side);
    BALL_state().position = {0, 0, own - (own < 0 ? -1 : 1) * c.depth * length};
    EXPECT_NEAR(d.GetRunOffset(c.kind, c.attackRun, c.defendRun), c.offset, 1e-2f)
        << c.side << ' ' << c.depth << ' ' << c.kind << ' ' << c.attackRun << ' ' << c.defendRun;
  }
}

LineFormationSlot g_formationSlots[2][10];
bool g_formationOn[2] = {false, false};
bool TestFormation(std::int32_t side, std::int32_t slot, LineFormationSlot* out) {
  if (!g_formationOn[side & 1] || slot < 0 || slot >= 10) return false;
  *out = g_formationSlots[side & 1][slot];
  return true;
}

// A side with an active formation set moves each slot across by its lateral
// offset x 384 (mirrored by the own goal's end) and, in open play, forward
// by its depth offset x 576 and its run offset; without a set nothing moves.
TEST_F(PositioningTest, teamai_positioning_FormationSetMovesSlots) {
  scene.SetPlayState(GS_IN_PLAY);
  BALL_state().position = {0, 0, 0};
  for (int side = 0; side < 2; ++side) {
    AiDefense plain(side);
    plain.Reset();
    plain.Update();
    for (auto& f : g_formationSlots[side]) f = LineFormationSlot{0, 0, 0, 0};
    // The defender with code 4 ranks second among the outfield codes.
    g_formationSlots[side][1] = LineFormationSlot{0.5f, 0.25f, 1, -1};
    g_formationOn[side] = true;
    LINEPOS_setFormationSource(&TestFormation);
    AiDefense moved(side);
    moved.Reset();
    moved.Update();
    const Player* q = &scene.P(side, 2);
    ASSERT_NE(plain.GetTargetSlot(q), nullptr);
    ASSERT_NE(moved.GetTargetSlot(q), nullptr);
    const float sign = TEAM_ownGoalLineZ(side) < 0 ? -1.0f : 1.0f;
    // In control a back-line run of setting +1 at the halfway line: 0.15 x
    // 5760; out of control the back line's defending runs are 0.
    const float run = moved.GetRunOffset(0, 1, -1);
    EXPECT_FLOAT_EQ(run, side == 0 ? 0.15f * 5760 : 0.0f);
    EXPECT_NEAR(moved.GetTargetSlot(q)->x - plain.GetTargetSlot(q)->x, 0.5f * 384 * sign, 1e-2f) << side;
    EXPECT_NEAR(moved.GetTargetSlot(q)->z - plain.GetTargetSlot(q)->z, -sign * (0.25f * 576 + run), 1e-2f) << side;
    // A slot of zero offsets and no run stays put.
    const Player* other = &scene.P(side, 3);
    EXPECT_NEAR(moved.GetTargetSlot(other)->x, plain.GetTargetSlot(other)->x, 1e-3f) << side;
    EXPECT_NEAR(moved.GetTargetSlot(other)->z, plain.GetTargetSlot(other)->z, 1e-3f) << side;
    g_formationOn[side] = false;
    LINEPOS_setFormationSource(nullptr);
  }
}

TEST_F(PositioningTest, teamai_positioning_LineTargetsFollowTheBall) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  scene.GiveBall(&scene.P(0, 9));
  // Ball on the right of the pitch: the defending side's lines shift right.
  scene.P(0, 9).position = {1200, 0, 600};
  scene.GiveBall(&scene.P(0, 9));
  scene.Advance();
  const AiLinePositioning* def = a->Positioner(1, false);
  // Straight after a kick-off the back line holds still.
  a->Update();
  const float held = def->backLineZ;
  for (int t = 0; t < 20; ++t) a->Update();
  EXPECT_EQ(def->backLineZ, held);
  scene.SetPlayState(GS_IN_PLAY);
  for (int t = 0; t < 1500; ++t) a->Update();
  EXPECT_GT(def->lateralShift, 0);
  float sum = 0;
  for (int i = 1; i < 11; ++i) sum += def->LineTarget(&scene.P(1, i))->x;
  EXPECT_GT(sum / 10, 0) << "the defence leans to the ball's side";
  // The back line settles goal-side of the ball, 20 yards (960) behind it
  // in its own half (it stood level with the ball while the distance was a
  // placeholder, 8 yards behind it while the distance was too short).
  EXPECT_GE(def->backLineZ, 599);
  EXPECT_NEAR(def->backLineZ, 600 + 960, 48);
  EXPECT_LT(def->backLineZ, PITCH_constants().halfLength - 576 + 1e-3f);
}

// Line targets of a scene and of its mirror (x and z negated, sides
// swapped) agree mirrored.
TEST(teamai_positioning_Mirror, MirroredSceneGivesMirroredTargets) {
  COORD3 targets[2][2][11];
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    AiPosition::Destroy();
    AiScene scene(99);
    Codes(scene, k442);
    const float m = mirrored ? -1.0f : 1.0f;
    // Put each side's players in a drifted shape; the mirror gives side s
    // the mirrored positions of side 1 - s.
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) {
        const int src = mirrored ? 1 - s : s;
        const float dir = src == 0 ? 1.0f : -1.0f;
        const COORD3 at{(float(i) * 170 - 900) * dir + 130, 0, (float(i) * 190 - 2000) * dir + 210};
        scene.P(s, i).position = {at.x * m, 0, at.z * m};
      }
    const int carrierSide = mirrored ? 1 : 0;
    scene.GiveBall(&scene.P(carrierSide, 10));
    InControl(carrierSide);
    scene.SetPlayState(GS_IN_PLAY);
    scene.Advance();
    AiPosition* a = AiPosition::Get();
    a->ResetForMatch();
    for (int t = 0; t < 5; ++t) a->Update();
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < 11; ++i) {
        const int dst = mirrored ? 1 - s : s;
        const COORD3* lt = a->ActivePositioner(s)->LineTarget(&scene.P(s, i));
        ASSERT_NE(lt, nullptr);
        targets[mirrored][dst][i] = {lt->x * m, 0, lt->z * m};
      }
  }
  AiPosition::Destroy();
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i < 11; ++i) {
      EXPECT_NEAR(targets[0][s][i].x, targets[1][s][i].x, 0.05f) << s << " " << i;
      EXPECT_NEAR(targets[0][s][i].z, targets[1][s][i].z, 0.05f) << s << " " << i;
    }
}

}  // namespace

// A man told to stop is sent to where he comes to rest braking now: 15
// reaction ticks at his speed and v^2 / (2 x -1/3) along his direction of
// travel, both for a runner whose run is over and for a presser who has no
// ball player to press.
TEST_F(PositioningTest, teamai_positioning_StopOrdersBrakeAlongTheRun) {
  scene.SetPlayState(GS_IN_PLAY);
  struct Case {
    float speed, direction;
    COORD3 stop;  // from a start at (100, 0, 200)
  } cases[] = {
      {0, 0, {100, 0, 200}},
      {4, 0, {100, 0, 236}},           // 60 - 24
      {7.25f, 0, {100, 0, 229.90625f}},  // 108.75 - 78.84375
      {4, 0.25f, {136, 0, 200}},
      {4, -0.5f, {100, 0, 164}},
  };
  for (const Case& c : cases) {
    AiPosition::Destroy();
    AiPosition* a = AiPosition::Get();
    ASSERT_NE(a, nullptr);
    a->ResetForMatch();
    a->RefreshContext();
    ASSERT_EQ(a->GetBallPlayer(), nullptr);
    Player& runner = scene.P(0, 7);
    Player& presser = scene.P(1, 7);
    for (Player* p : {&runner, &presser}) {
      p->position = {100, 0, 200};
      p->speed = c.speed;
      p->moveDirection = c.direction;
    }
    // A run with nothing left to drive it is over.
    a->Block(&runner)->supportRun = 1;
    a->OrdersForAttackingSide();
    const PositionOrder& r = a->Block(&runner)->order;
    EXPECT_EQ(a->Block(&runner)->supportRun, 0);
    a->PressOrder(&presser);
    const PositionOrder& q = a->Block(&presser)->order;
    for (const PositionOrder* o : {&r, &q}) {
      EXPECT_NEAR(o->target.x, c.stop.x, 1e-3f) << c.speed << ' ' << c.direction;
      EXPECT_NEAR(o->target.z, c.stop.z, 1e-3f) << c.speed << ' ' << c.direction;
      EXPECT_TRUE(o->valid);
    }
    EXPECT_NEAR(r.look.z, c.stop.z, 1e-3f) << "the runner looks where he stops";
    EXPECT_FLOAT_EQ(r.speed, c.speed) << "at his current speed";
  }
}

// In the first 350 ticks of a possession a defender runs at his transition
// share of the pace (attribute 9 over his line kind's range); a computer
// side's share is scaled by its difficulty's transition speed ratio, a
// user's side is not.
std::int32_t g_transitionRatio = 100;
std::int32_t TransitionRatio(std::int32_t param, std::int32_t) {
  return param == AIDIFF_DEFENDER_SPEED_RATIO_DURING_TRANSITION ? g_transitionRatio : 0;
}

TEST_F(PositioningTest, teamai_positioning_TransitionPaceFollowsTheDifficulty) {
  scene.SetPlayState(GS_IN_PLAY);
  AiPosition* a = AiPosition::Get();
  ASSERT_NE(a, nullptr);
  a->ResetForMatch();
  a->RefreshContext();
  ASSERT_EQ(a->defendingSide, 1);
  // A back-line defender (kind 0: 0.9 to 1) half way up attribute 9's range.
  Player& q = scene.P(1, 1);
  q.attributes[9] = 42.5f;
  ASSERT_EQ(a->ActivePositioner(1)->GetTargetLineKind(&q), 0);
  struct Case {
    std::int32_t ratio, humans, ticks;
    float scale;
  } cases[] = {
      {70, 0, 10, 0.95f * 0.7f}, {100, 0, 10, 0.95f}, {90, 0, 349, 0.95f * 0.9f},
      {70, 1, 10, 0.95f},        {70, 0, 350, 1},
  };
  AI_connectDifficulty(TransitionRatio);
  for (const Case& c : cases) {
    g_transitionRatio = c.ratio;
    TEAM_getRecord(1).humanControllers = c.humans;
    TEAM_getRecord(0).attackingTicks = c.ticks;
    EXPECT_NEAR(a->DefenderScale(&q), c.scale, 1e-5f) << c.ratio << ' ' << c.humans << ' ' << c.ticks;
  }
  AI_connectDifficulty(nullptr);
  TEAM_getRecord(1).humanControllers = 0;
  TEAM_getRecord(0).attackingTicks = 10;
  EXPECT_NEAR(a->DefenderScale(&q), 0.95f, 1e-5f) << "without a difficulty, the full transition pace";
}
