// The set-play coordinator on a corner template with ten slots a side: the
// corner from each quadrant and for either restart team places the taker's
// slot on the spot and pairs ten players a side; the designated corner
// taker takes the taker slot however far he stands; a free-kick taker goes
// to a second taker slot only when the alternatives cost 2000 more.
#include "engine/sim/match/setpieces/coordinator.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/ssrand.h"

namespace {

using pitchtest::PitchTest;

void AddSlot(SetPlayGroup& g, std::int32_t side, std::int32_t key, float x, float z, float tx, float tz) {
  SetPlaySlotDef& d = g.slots[g.slotCount++];
  d = SetPlaySlotDef{};
  d.side = side;
  d.orderKey = key;
  d.pointCount = 2;
  d.points[0][0] = x;
  d.points[0][2] = z;
  d.points[1][0] = tx;
  d.points[1][2] = tz;
}

class Coordinator : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    const PitchConstants& k = PITCH_constants();
    tmpl = SetPlayTemplate{};
    tmpl.kind = 0;
    tmpl.groupCount = 2;
    SetPlayGroup& taker = tmpl.groups[0];
    taker.type = SPG_TAKER;
    AddSlot(taker, 0, 0, k.halfWidth, k.halfLength, k.halfWidth, k.halfLength);
    SetPlayGroup& box = tmpl.groups[1];
    box.type = 3;
    // Nine attackers and ten defenders in the box, keys in reverse order.
    for (int i = 0; i < 10; ++i) {
      const float x = float(i - 5) * 150, z = k.halfLength - 300 - float(i % 3) * 200;
      if (i < 9) AddSlot(box, 0, 20 - i, x, z, x, z);
      AddSlot(box, 1, 20 - i, x + 40, z + 40, x + 40, z + 40);
    }
  }
  SetPlayTemplate tmpl;
};

TEST_F(Coordinator, CornerFromEachQuadrantPairsTenAndTen) {
  const PitchConstants& k = PITCH_constants();
  SetPlayCoordinator& c = SETPLAY_coordinator();
  for (int restartTeam = 0; restartTeam < 2; ++restartTeam)
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << restartTeam << " " << sx << " " << sz);
        GAME_flow().restartTeam = restartTeam;
        // The corner is at the end the restart team attacks.
        TEAM_getRecord(restartTeam).end = sz > 0 ? 0 : 1;
        TEAM_getRecord(restartTeam ^ 1).end = sz > 0 ? 1 : 0;
        const COORD3 S{sx * k.halfWidth, 0, sz * k.halfLength};
        FORMATION_setRestartPositions(FORMATION_getRestartPositions(), RK_CORNER);
        c.Reset();
        c.LoadTemplate(&tmpl, S);
        ASSERT_EQ(c.slotCount[0], 10);
        ASSERT_EQ(c.slotCount[1], 10);
        // Sorted by order key: the taker's key 0 first.
        EXPECT_EQ(c.slots[0][0].group->type, SPG_TAKER);
        EXPECT_NEAR(c.slots[0][0].position.x, S.x, 0.01f);
        EXPECT_NEAR(c.slots[0][0].position.z, S.z, 0.01f);
        c.AssignSlots(restartTeam, nullptr);
        for (int t = 0; t < 2; ++t) {
          ASSERT_EQ(c.pairCount[t], 10);
          std::set<const SetPlaySlot*> used;
          for (int i = 0; i < 10; ++i) {
            const SetPlayPair& p = c.pairs[t][i];
            EXPECT_EQ(p.player, P(t, i + 1));  // by list index
            ASSERT_NE(p.slot, nullptr);
            used.insert(p.slot);
            EXPECT_EQ(c.GetPlayerSlot(p.player), &p);
          }
          EXPECT_EQ(used.size(), 10u);
        }
      }
}

TEST_F(Coordinator, DesignatedCornerTakerTakesTheTakerSlot) {
  const PitchConstants& k = PITCH_constants();
  SetPlayCoordinator& c = SETPLAY_coordinator();
  GAME_flow().restartTeam = 0;
  TEAM_getRecord(0).end = 0;
  TEAM_getRecord(1).end = 1;
  // Player 2 is the right-hand corner taker (role 0 for an unmirrored
  // corner) and stands at the far end.
  TEAM_getData(0).setPieceTakers[0] = P(0, 2)->id;
  P(0, 2)->actor->SetPosition(COORD3{-k.halfWidth + 50, 0, -k.halfLength + 50});
  FORMATION_setRestartPositions(FORMATION_getRestartPositions(), RK_CORNER);
  c.Reset();
  c.LoadTemplate(&tmpl, COORD3{k.halfWidth, 0, k.halfLength});
  c.AssignSlots(0, nullptr);
  EXPECT_EQ(c.GetPlayerSlot(P(0, 2))->slot->group->type, SPG_TAKER);
  // A preferred taker overrides the designation.
  c.AssignSlots(0, P(0, 5));
  EXPECT_EQ(c.GetPlayerSlot(P(0, 5))->slot->group->type, SPG_TAKER);
  EXPECT_NE(c.GetPlayerSlot(P(0, 2))->slot->group->type, SPG_TAKER);
  // Each attacker's opponent: a defender of the same group.
  const Player* o = c.GetSlotOpponent(P(0, 3));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->team, &TEAM_getRecord(1));
  EXPECT_EQ(c.GetSlotOpponent(P(0, 0)), nullptr);
}

TEST_F(Coordinator, ATemplateShortOfSlotsLeavesPlayersWithout) {
  const PitchConstants& k = PITCH_constants();
  SetPlayCoordinator& c = SETPLAY_coordinator();
  GAME_flow().restartTeam = 0;
  tmpl.groups[1].slotCount = 4;  // two attackers' and two defenders' slots
  c.Reset();
  c.LoadTemplate(&tmpl, COORD3{k.halfWidth, 0, k.halfLength});
  EXPECT_EQ(c.slotCount[0], 3);
  EXPECT_EQ(c.slotCount[1], 2);
  c.AssignSlots(0, nullptr);
  int with = 0;
  for (int i = 0; i < c.pairCount[1]; ++i) with += c.pairs[1][i].slot != nullptr;
  EXPECT_EQ(c.pairCount[1], 10);
  EXPECT_EQ(with, 2);
}

}  // namespace

namespace {

class SetPlayWallTest : public pitchtest::PitchTest {};

TEST_F(SetPlayWallTest, AWallCoveringTheNearPostIsNotShiftedAndSmallShiftsAreDropped) {
  const PitchConstants& k = PITCH_constants();
  const COORD3 spot{600, 0, k.halfLength - 1400};
  // The post at (+201.4, +HL): a wall across its line covers it.
  const COORD3 post{201.408f, 0, k.halfLength};
  COORD3 mid{0, 0, 0};
  AIMATH_offsetByHeading(&spot, 480, AIMATH_headingBetween(&spot, &post), &mid);
  const COORD3 a{mid.x - 80, 0, mid.z}, b{mid.x + 80, 0, mid.z};
  EXPECT_EQ(SETPLAY_wallShift(spot, a, b), 0.0f);
  // A wall just short of it: the extension of 8 covers a gap under 8.
  const COORD3 c{mid.x + 5, 0, mid.z}, d{mid.x + 160, 0, mid.z};
  EXPECT_EQ(SETPLAY_wallShift(spot, c, d), 0.0f) << "covered once extended";
  // About 6 short of the post's line once extended: dropped; about 29
  // short: shifted by the chord less up to 8.
  const COORD3 e{mid.x + 14, 0, mid.z}, f{mid.x + 180, 0, mid.z};
  EXPECT_EQ(SETPLAY_wallShift(spot, e, f), 0.0f);
  const COORD3 e2{mid.x + 38, 0, mid.z}, f2{mid.x + 200, 0, mid.z};
  const float s = SETPLAY_wallShift(spot, e2, f2);
  EXPECT_GT(s, 19.0f);
  EXPECT_LT(s, 30.0f);
  // Far off the post: a real shift, within 8 of the chord.
  const COORD3 g{mid.x + 200, 0, mid.z}, h{mid.x + 360, 0, mid.z};
  SSRand::Seed(1);
  const float big = SETPLAY_wallShift(spot, g, h);
  EXPECT_GT(big, 150.0f);
  EXPECT_LT(big, 200.0f);
}

TEST_F(SetPlayWallTest, WallSlotsKeep480FromTheBall) {
  const COORD3 spot{0, 0, 0};
  const COORD3 near{0, 0, 300};
  const COORD3 moved = SETPLAY_wallSlotClear(spot, near);
  EXPECT_NEAR(moved.z, 480, 1e-3f);
  EXPECT_NEAR(moved.x, 0, 1e-3f);
  const COORD3 far{0, 0, 600};
  EXPECT_EQ(SETPLAY_wallSlotClear(spot, far).z, 600);
}

TEST_F(SetPlayWallTest, KeeperTakesDeepOwnHalfKicksAndStepsOut) {
  const float L = PITCH_constants().halfLength;
  EXPECT_TRUE(SETPLAY_keeperTakesOwnHalfKick(18, L - 900));
  EXPECT_TRUE(SETPLAY_keeperTakesOwnHalfKick(19, -(L - 900)));
  EXPECT_FALSE(SETPLAY_keeperTakesOwnHalfKick(18, L - 1000)) << "more than 96 outside the area line";
  EXPECT_FALSE(SETPLAY_keeperTakesOwnHalfKick(17, L - 900));
  COORD3 t{0, 0, 0};
  const COORD3 spot{300, 0, L - 600};
  EXPECT_TRUE(SETPLAY_keeperStepsOut(spot, COORD3{100, 0, L - 300}, 1, &t));
  EXPECT_FLOAT_EQ(t.x, -528);
  EXPECT_FLOAT_EQ(t.z, L - 288);
  EXPECT_FALSE(SETPLAY_keeperStepsOut(spot, COORD3{100, 0, L - 300}, 0, &t)) << "not his own third";
  EXPECT_FALSE(SETPLAY_keeperStepsOut(spot, COORD3{0, 0, L - 1200}, 1, &t)) << "too far from the spot";
}

}  // namespace

TEST_F(Coordinator, EachMatchAndPeriodStartsWithNoSetPlay) {
  SetPlayCoordinator& c = SETPLAY_coordinator();
  c.LoadTemplate(&tmpl, COORD3{PITCH_constants().halfWidth, 0, PITCH_constants().halfLength});
  c.chosenTick = 700;
  c.team = 1;
  c.templateId = 9;
  ASSERT_GT(c.slotCount[0], 0);
  SETPLAY_resetManager();
  EXPECT_EQ(c.tmpl, nullptr);
  EXPECT_EQ(c.chosenTick, -1);
  EXPECT_EQ(c.team, 0);
  EXPECT_EQ(c.templateId, 0);
  EXPECT_EQ(c.slotCount[0], 0);
  EXPECT_EQ(c.pairCount[0], 0);
  // A new match resets it too.
  c.chosenTick = 700;
  c.tmpl = &tmpl;
  StartMatch();
  EXPECT_EQ(c.chosenTick, -1);
  EXPECT_EQ(c.tmpl, nullptr);
}

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/ai/aiposition.h"

namespace {

class TakerHandOver : public Coordinator {
 protected:
  void TearDown() override {
    SETPIECE_setDesignatedTaker(nullptr);
    SETPIECE_setCurrentTaker(nullptr);
    Coordinator::TearDown();
  }
  void Spot(const COORD3& s) {
    BALL_state().restartSpot = s;
    RULES_state().restartSpot = s;
  }
  std::int32_t InTask(std::int32_t team, std::int32_t task) {
    std::int32_t n = 0;
    for (int i = 0; i < 11; ++i) n += P(team, i)->task == task;
    return n;
  }
};

// A set play laid out for a corner is laid out again around the chosen
// man; only the restart team is re-tasked.
TEST_F(TakerHandOver, TheChosenManTakesTheSetPlayAndTheDefendersKeepTheirTasks) {
  const PitchConstants& k = PITCH_constants();
  SetPlayCoordinator& c = SETPLAY_coordinator();
  GameFlow& g = GAME_flow();
  g.restartTeam = 0;
  g.restartKind = RK_CORNER;
  g.gameState = GS_CORNER;
  TEAM_getRecord(0).end = 0;
  TEAM_getRecord(1).end = 1;
  const COORD3 S{k.halfWidth, 0, k.halfLength};
  Spot(S);
  FORMATION_setRestartPositions(FORMATION_getRestartPositions(), RK_CORNER);
  c.Reset();
  c.LoadTemplate(&tmpl, S);
  c.AssignSlots(0, nullptr);
  ASSERT_TRUE(c.SetPlayerTasks(false));
  Player* old = c.taker;
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->task, PT_FREEKICK_TAKER);
  Player* chosen = old == P(0, 5) ? P(0, 6) : P(0, 5);
  // A defender stood down by hand: a re-task of his side would move him.
  Player* defender = P(1, 4);
  defender->task = PT_IDLE;
  SETPIECE_setCurrentTaker(old);
  old->taskArg = 4321;
  SETPIECE_setDesignatedTaker(chosen);
  SETPIECE_applyDesignatedTaker();
  EXPECT_EQ(SETPIECE_getCurrentTaker(), chosen);
  EXPECT_EQ(chosen->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(c.GetPlayerSlot(chosen)->slot->group->type, SPG_TAKER);
  EXPECT_NE(old->task, PT_FREEKICK_TAKER) << "the old taker goes to his new slot";
  EXPECT_EQ(InTask(0, PT_FREEKICK_TAKER), 1);
  EXPECT_EQ(chosen->taskArg, 4321) << "the old deadline";
  EXPECT_EQ(defender->task, PT_IDLE) << "the defending side is not re-tasked";
}

// The corner's spot goes by the taker's foot: handed to a left-footed man
// at the +x, +z corner the ball moves from (half width - 35, half length -
// 13) to (half width - 34, half length - 15), and he is the rules' taker.
TEST_F(TakerHandOver, ACornersSpotFollowsTheChosenMansFoot) {
  const PitchConstants& k = PITCH_constants();
  SetPlayCoordinator& c = SETPLAY_coordinator();
  GameFlow& g = GAME_flow();
  c.Reset();
  g.restartTeam = 0;
  g.restartKind = RK_CORNER;
  g.gameState = GS_CORNER;
  Player* old = P(0, 7);
  Player* chosen = P(0, 8);
  old->Data()->footFlag = 0;
  chosen->Data()->footFlag = 1;
  RulesState& r = RULES_state();
  r.restartReference = COORD3{k.halfWidth + 40, 0, k.halfLength + 20};
  r.restartTaker = old;
  RULES_setRestartKind(RK_CORNER);
  Spot(r.restartSpot);
  EXPECT_FLOAT_EQ(r.restartSpot.x, k.halfWidth - 35);
  EXPECT_FLOAT_EQ(r.restartSpot.z, k.halfLength - 13);
  SETPIECE_setCurrentTaker(old);
  SETPIECE_setDesignatedTaker(chosen);
  SETPIECE_applyDesignatedTaker();
  EXPECT_EQ(r.restartTaker, chosen);
  EXPECT_EQ(SETPIECE_getCurrentTaker(), chosen);
  EXPECT_FLOAT_EQ(BALL_state().position.x, k.halfWidth - 34);
  EXPECT_FLOAT_EQ(BALL_state().position.z, k.halfLength - 15);
  EXPECT_FLOAT_EQ(BALL_state().restartSpot.x, k.halfWidth - 34);
  r.restartTaker = nullptr;
}

// At a penalty the restart is requested again for the chosen man: he takes
// the penalty taker's task, the old taker goes back to his place outside
// the area, and the rules name the new taker.
TEST_F(TakerHandOver, APenaltyIsRequestedAgainForTheChosenMan) {
  const PitchConstants& k = PITCH_constants();
  GameFlow& g = GAME_flow();
  g.restartTeam = 0;
  g.restartKind = RK_PENALTY;
  TEAM_getRecord(0).end = 0;
  TEAM_getRecord(1).end = 1;
  RulesState& r = RULES_state();
  r.penaltySpotIndex = 0;
  r.restartReference = k.penaltySpots[1];
  RULES_setRestartKind(RK_PENALTY);
  Spot(r.restartSpot);
  BALL_placeAt(r.restartSpot, false);
  FORMATION_computeRestartPositions(RK_PENALTY);
  Player* old = P(0, 9);
  Player* chosen = P(0, 6);
  r.restartTaker = old;
  GAME_setState(GS_PENALTY, 0, old);
  ASSERT_EQ(old->task, PT_PENALTY_TAKER);
  SETPIECE_setCurrentTaker(old);
  SETPIECE_setDesignatedTaker(chosen);
  SETPIECE_applyDesignatedTaker();
  EXPECT_EQ(chosen->task, PT_PENALTY_TAKER);
  EXPECT_NE(old->task, PT_PENALTY_TAKER);
  EXPECT_EQ(r.restartTaker, chosen);
  EXPECT_EQ(g.gameState, GS_PENALTY);
  EXPECT_EQ(InTask(0, PT_PENALTY_TAKER), 1);
  const COORD3 at = old->Position();
  const float dx = at.x - r.restartSpot.x, dz = at.z - r.restartSpot.z;
  EXPECT_GE(dx * dx + dz * dz, 480.0f * 480.0f) << "the old taker stands back";
  r.restartTaker = nullptr;
}

// Without a lay-off man the free kick's ball is struck on its spot.
TEST_F(TakerHandOver, TheLayOffTargetIsTheBallsSpotWithoutALayOffMan) {
  GAME_flow().restartTeam = 0;
  Spot(COORD3{120, 0, -300});
  COORD3 out{1, 2, 3};
  SETPIECE_getLayOffTarget(&out);
  EXPECT_FLOAT_EQ(out.x, 120);
  EXPECT_FLOAT_EQ(out.z, -300);
}

// A player stopped at a point stands there on the ground, his speed limit
// 0, facing the ball.
TEST_F(TakerHandOver, APlayerStoppedAtAPointStandsThereFacingTheBall) {
  BALL_placeAt(COORD3{0, 0, 0}, false);
  Player* p = P(0, 4);
  PLAYER_stopAt(p, COORD3{300, 25, 0});
  const COORD3 at = p->actor->RootPosition();
  EXPECT_FLOAT_EQ(at.x, 300);
  EXPECT_FLOAT_EQ(at.y, 0);
  EXPECT_FLOAT_EQ(p->actor->speedLimit, 0);
  EXPECT_FLOAT_EQ(p->actor->facing, p->GetHeadingToBall());
  PLAYER_stopAt(nullptr, COORD3{});
}

// The pass mate is the team mate the passing system picks ahead of the
// passer (the rest of his side far behind him); asking leaves the side's
// pass record as it was.
TEST_F(TakerHandOver, ThePassMateIsTheMateAheadAndThePassRecordStays) {
  Player* p = P(0, 5);
  Player* ahead = P(0, 8);
  for (int i = 1; i < 11; ++i)
    if (P(0, i) != p && P(0, i) != ahead) PLAYER_stopAt(P(0, i), COORD3{float(100 * i), 0, -3000});
  PLAYER_stopAt(ahead, COORD3{0, 0, 700});
  PLAYER_stopAt(p, COORD3{0, 0, 0});
  p->actor->SetFacing(0);
  PassingSys& pass = PassingSys::Get(0);
  pass.type = PASS_LOB;
  pass.passer = P(0, 2);
  EXPECT_EQ(SETPIECE_findPassMate(p), ahead);
  EXPECT_EQ(pass.type, PASS_LOB);
  EXPECT_EQ(pass.passer, P(0, 2));
  EXPECT_EQ(SETPIECE_findPassMate(nullptr), nullptr);
}

// A direct free kick has no set play to lay out again: the chosen man takes
// it himself, not the player nearest to the ball.
TEST_F(TakerHandOver, ADirectFreeKickGoesToTheChosenManNotTheNearest) {
  SetPlayCoordinator& c = SETPLAY_coordinator();
  GameFlow& g = GAME_flow();
  c.Reset();
  g.restartTeam = 0;
  g.restartKind = RK_FREEKICK;
  g.gameState = GS_FREEKICK;
  Player* nearest = P(0, 9);
  Player* chosen = P(0, 3);
  const COORD3 at = nearest->actor->RootPosition();
  Spot(COORD3{at.x + 10, 0, at.z});
  ASSERT_EQ(TEAM_findNearestPlayer(&TEAM_getRecord(0), BALL_state().restartSpot, -1, nullptr), nearest);
  DIRECTFK_enter(nearest, false);
  ASSERT_EQ(nearest->task, PT_FREEKICK_TAKER);
  SETPIECE_setCurrentTaker(nearest);
  SETPIECE_setDesignatedTaker(chosen);
  SETPIECE_applyDesignatedTaker();
  EXPECT_EQ(SETPIECE_getCurrentTaker(), chosen);
  EXPECT_EQ(chosen->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(nearest->task, PT_IDLE);
  EXPECT_EQ(InTask(0, PT_FREEKICK_TAKER), 1);
}


// A free kick laid out with a two-man taker group, a four-man wall and the
// rest on one-slot groups: attackers on runner routes, defenders marking.
class FreeKickTasks : public TakerHandOver {
 protected:
  void SetUp() override {
    TakerHandOver::SetUp();
    const PitchConstants& k = PITCH_constants();
    tmpl = SetPlayTemplate{};
    tmpl.kind = 1;
    tmpl.groupCount = 0;
    spot = COORD3{300, 0, k.halfLength - 1500};
    SetPlayGroup& takers = tmpl.groups[tmpl.groupCount++];
    takers.type = SPG_TAKER;
    AddSlot(takers, 0, 0, spot.x, spot.z, spot.x, spot.z);
    AddSlot(takers, 0, 1, spot.x + 120, spot.z - 60, spot.x + 120, spot.z - 60);
    SetPlayGroup& wall = tmpl.groups[tmpl.groupCount++];
    wall.type = SPG_WALL;
    for (int i = 0; i < 4; ++i) AddSlot(wall, 1, i, spot.x - 60 + 40 * i, spot.z + 480, spot.x - 60 + 40 * i, spot.z + 480);
    for (int i = 0; i < 8; ++i) {
      SetPlayGroup& g = tmpl.groups[tmpl.groupCount++];
      g.type = 3;
      const float x = float(i - 4) * 300, z = k.halfLength - 400 - float(i % 2) * 300;
      AddSlot(g, 0, 10 + i, x, z, x, z);
      if (i < 6) AddSlot(g, 1, 10 + i, x + 30, z + 30, x + 30, z + 30);
    }
    GameFlow& g = GAME_flow();
    g.restartTeam = 0;
    g.restartKind = RK_FREEKICK;
    g.gameState = GS_FREEKICK;
    TEAM_getRecord(0).end = 0;
    TEAM_getRecord(1).end = 1;
    Spot(spot);
    FORMATION_setRestartPositions(FORMATION_getRestartPositions(), RK_FREEKICK);
    SetPlayCoordinator& c = SETPLAY_coordinator();
    c.Reset();
    c.LoadTemplate(&tmpl, spot);
    c.AssignSlots(0, nullptr);
  }
  Player* Partner() {
    SetPlayCoordinator& c = SETPLAY_coordinator();
    for (int n = 0; n < c.pairCount[0]; ++n)
      if (c.pairs[0][n].slot && c.pairs[0][n].slot->group->type == SPG_TAKER && c.pairs[0][n].slot->indexInGroup == 1)
        return c.pairs[0][n].player;
    return nullptr;
  }
  SetPlayTemplate tmpl;
  COORD3 spot;
};

// Both men of the taker group enter the taker's task; the chosen taker is
// the one who holds the set piece, and his partner waits at his own slot.
TEST_F(FreeKickTasks, EveryTakerGroupManEntersTheTaskAndTheChosenOneHoldsIt) {
  SetPlayCoordinator& c = SETPLAY_coordinator();
  ASSERT_TRUE(c.SetPlayerTasks(false));
  Player* partner = Partner();
  ASSERT_NE(partner, nullptr);
  ASSERT_NE(c.taker, nullptr);
  EXPECT_EQ(c.GetPlayerSlot(c.taker)->slot->indexInGroup, 0) << "the attacking half's taker: the group's first slot";
  EXPECT_EQ(partner->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(c.taker->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(SETPIECE_getCurrentTaker(), c.taker);
  EXPECT_EQ(RULES_state().restartTaker, static_cast<const Player*>(c.taker));
  const COORD3 slot = c.GetPlayerSlot(partner)->slot->position;
  EXPECT_FLOAT_EQ(partner->actor->targetPoint.x, slot.x);
  EXPECT_FLOAT_EQ(partner->actor->targetPoint.z, slot.z);
  EXPECT_EQ(InTask(1, PT_WALL), 4);
}

// The wall's ends are where the wall players stand, and they are taken
// again on a re-task of the restart team alone, which also stands the
// defending keeper in his positioning task once more.
TEST_F(FreeKickTasks, TheWallEndsComeFromTheWallPlayersAndTheDefendingKeeperIsRetasked) {
  SetPlayCoordinator& c = SETPLAY_coordinator();
  ASSERT_TRUE(c.SetPlayerTasks(false));
  float hi = -1e9f, lo = 1e9f;
  Player* end = nullptr;
  for (int i = 0; i < 11; ++i)
    if (P(1, i)->task == PT_WALL) {
      const float x = P(1, i)->actor->RootPosition().x;
      if (x > hi) hi = x, end = P(1, i);
      lo = x < lo ? x : lo;
    }
  ASSERT_NE(end, nullptr);
  EXPECT_FLOAT_EQ(WALL_state().ends[0].x, hi);
  EXPECT_FLOAT_EQ(WALL_state().ends[1].x, lo);
  EXPECT_FLOAT_EQ(WALL_state().centre.x, (hi + lo) / 2);
  // A wall player moved: the next re-task reads where he stands now.
  const COORD3 at = end->actor->RootPosition();
  end->actor->SetPosition(COORD3{at.x + 200, 0, at.z});
  Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(1));
  ASSERT_NE(keeper, nullptr);
  keeper->task = PT_IDLE;
  c.SetPlayerTasks(true);
  EXPECT_FLOAT_EQ(WALL_state().ends[0].x, at.x + 200);
  EXPECT_EQ(keeper->task, PT_KEEPER) << "a keeper's positioning task";
}

// The set piece's kick number reaches the taker, the other taker-group man
// and every wall player.
TEST_F(FreeKickTasks, TheKickNumberReachesEveryPlayerOfTheSetPlay) {
  SetPlayCoordinator& c = SETPLAY_coordinator();
  ASSERT_TRUE(c.SetPlayerTasks(false));
  FREEKICK_setKickNumber(4711);
  EXPECT_EQ(FREEKICK_getKickNumber(), 4711);
  EXPECT_EQ(DIRECTFK_record(c.taker)->setPieceKickNumber, 4711);
  EXPECT_EQ(DIRECTFK_record(Partner())->setPieceKickNumber, 4711);
  int walls = 0;
  for (int i = 0; i < 11; ++i)
    if (WallInfo* w = WALL_info(P(1, i))) walls += w->setPieceKickNumber == 4711;
  EXPECT_EQ(walls, 4);
}

}  // namespace

namespace {

// In his own half the taker is the one of the lowest line, nearest the
// spot among them, not the nearest of all.
TEST_F(FreeKickTasks, TheOwnHalfTakerComesFromTheLowestLine) {
  const PitchConstants& k = PITCH_constants();
  SetPlayCoordinator& c = SETPLAY_coordinator();
  TEAM_getRecord(0).end = 1;  // the spot (z > 0) is now in team 0's half
  TEAM_getRecord(1).end = 0;
  spot = COORD3{300, 0, k.halfLength - 1200};
  Spot(spot);
  FORMATION_setRestartPositions(FORMATION_getRestartPositions(), RK_FREEKICK);
  AiPosition* ai = AiPosition::Get();
  ASSERT_NE(ai, nullptr);
  ai->ResetForMatch();
  c.Reset();
  c.LoadTemplate(&tmpl, spot);
  c.AssignSlots(0, nullptr);
  // The one-slot players of the sample lines: the nearest to the spot of
  // them all, and the nearest of those on the lowest line.
  RestartPositions* store = FORMATION_getRestartPositions();
  Player* nearest = nullptr;
  Player* farther = nullptr;
  float dAll = 1e9f, dLow = 1e9f;
  std::int32_t lowest = 5;
  for (int n = 0; n < c.pairCount[0]; ++n) {
    const SetPlayPair& p = c.pairs[0][n];
    const std::int32_t line = AI_getPlayerState(p.player);
    if (p.slot && p.slot->group->slotCount == 1 && line >= 0 && line < lowest) lowest = line;
  }
  for (int n = 0; n < c.pairCount[0]; ++n) {
    const SetPlayPair& p = c.pairs[0][n];
    if (!p.slot || p.slot->group->slotCount != 1) continue;
    COORD3 from;
    FORMATION_getPlayerRestartPosition(store, RK_FREEKICK, p.player, &from);
    const float d = MATH_distanceXZ(from, spot);
    if (d < dAll) dAll = d, nearest = p.player;
    if (AI_getPlayerState(p.player) == lowest && d < dLow) dLow = d, farther = p.player;
  }
  ASSERT_NE(farther, nullptr);
  ASSERT_NE(nearest, farther) << "the fixture must tell the rule from the nearest of all";
  c.SetPlayerTasks(false);
  EXPECT_EQ(c.taker, farther);
  EXPECT_EQ(c.GetPlayerSlot(farther)->slot->group->type, SPG_TAKER);
  EXPECT_EQ(SETPIECE_getCurrentTaker(), farther);
}

}  // namespace
