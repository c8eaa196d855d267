// Players against the goal nets, box lines and invisible walls: the line
// tables, the push-out, who is stunned and how, and event 65 at a net.
#include <gtest/gtest.h>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/tackle/boundaries.h"
#include "engine/sim/players/tackle/markinginst.h"
#include "engine/sim/players/tackle/tackle.h"
#include "tools/collisionwriter/collisionwriter.h"

namespace {

class BoundaryMatch : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    p = P(0, 5);
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    L = PITCH_constants().halfLength;
  }
  std::string BankText() const override {
    return std::string(kPitchTestBank) +
           "seq canned 7SP_0SP_TRANSITION\n  key clip=SPRINT_C end=19 limit=19\n"
           "seq canned 3SP_0SP_TRANSITION\n  key clip=JOG_C end=25 limit=25\n"
           "seq canned 0SP_STAND_90L\n  key clip=STAND_C end=30 limit=30\n"
           "seq canned 0SP_STAND_90R\n  key clip=STAND_C end=30 limit=30\n"
           "seq canned 0SP_STAND_180\n  key clip=STAND_C end=30 limit=30\n";
  }
  std::vector<std::int32_t> RecordedEvents() const override { return {65}; }
  // The actor plays the run group at the speed (the motion value the stun
  // reads), facing and travelling along the heading.
  static void Place(Player* q, const COORD3& at, float facing, float speed) {
    MOVERT::SeqInstPtr mg = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
        PLAYERS_group(speed < 2 ? PG_WALK : PG_PHASE_07), 0.0f, speed, 0.0f);
    q->actor->PlaySequence(mg, facing, 0, nullptr, nullptr, 0, 0, 0);
    q->actor->SetPosition(at);
    q->actor->facing = q->actor->direction = facing;
    q->actor->speed = speed;
  }
  static std::int32_t Count65() {
    std::int32_t n = 0;
    for (std::int32_t e : events()) n += e == 65;
    return n;
  }
  Player* p = nullptr;
  float L = 0;
};

TEST_F(BoundaryMatch, teamai_positioning_BoundaryLineTables) {
  std::int32_t n = 0;
  const ColLine* g0 = COLLIDE_pitchLines(0, &n);
  ASSERT_EQ(n, 3);
  EXPECT_FLOAT_EQ(g0[0].from.x, 201.408f);
  EXPECT_FLOAT_EQ(g0[0].to.z, -L - 120);
  EXPECT_EQ(g0[0].tag, 4);
  EXPECT_EQ(g0[1].tag, 2);
  EXPECT_EQ(g0[2].tag, 3);
  const ColLine* g1 = COLLIDE_pitchLines(1, &n);
  EXPECT_EQ(g1[1].tag, 3);
  EXPECT_EQ(g1[2].tag, 2);
  EXPECT_FLOAT_EQ(g1[2].from.z, L + 120);
  const ColLine* b1 = COLLIDE_pitchLines(2, &n);
  ASSERT_EQ(n, 4);
  EXPECT_FLOAT_EQ(b1[2].from.z, L - 864);
  EXPECT_FLOAT_EQ(b1[1].from.x, 1056);
  const ColLine* b0 = COLLIDE_pitchLines(3, &n);
  EXPECT_FLOAT_EQ(b0[2].from.z, -(L - 864));
  // Walls only with the setting.
  COLLIDE_pitchLines(4, &n);
  EXPECT_EQ(n, 0);
  Settings::Instance().SetInt("INVISIBLE_WALLS", 1);
  COLLIDE_buildPitchLines();
  const ColLine* w = COLLIDE_pitchLines(4, &n);
  EXPECT_EQ(n, 4);
  EXPECT_FLOAT_EQ(w[0].from.x, PITCH_constants().halfWidth);
  Settings::Instance().SetInt("INVISIBLE_WALLS", 0);
  COLLIDE_buildPitchLines();
  EXPECT_EQ(COLLIDE_pitchLines(7, &n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST_F(BoundaryMatch, teamai_positioning_ClosestPointAndZones) {
  const ColLine line{{0, 0, 0}, {100, 0, 0}, 0};
  EXPECT_FLOAT_EQ(COLLINE_closestPoint(line, {50, 0, 30}).x, 50);
  EXPECT_FLOAT_EQ(COLLINE_closestPoint(line, {-20, 0, 30}).x, 0);
  EXPECT_FLOAT_EQ(COLLINE_closestPoint(line, {180, 0, 30}).x, 100);
  const COORD3 inNet{0, 0, L + 60};
  EXPECT_TRUE(COLLIDE_isInGoalZoneEnd1(&inNet, p));
  EXPECT_FALSE(COLLIDE_isInGoalZoneEnd0(&inNet, p));
  const COORD3 centre{0, 0, 0}, edge{0, 0, L - 40};
  EXPECT_TRUE(COLLIDE_isWellInsidePitch(&centre, p));
  EXPECT_FALSE(COLLIDE_isWellInsidePitch(&edge, p)) << "48 margin for outfield players";
}

TEST_F(BoundaryMatch, teamai_positioning_RunnerIntoTheBackOfTheNetStumbles) {
  // Running at +z into the back of the net at end 1, away from the posts.
  Place(p, {0, 0, L + 120 - 30}, 0, 8);
  const std::int32_t now = SIM_now();
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_NEAR(p->Position().z, L + 120 - 48, 1e-3) << "pushed out to a body's width";
  EXPECT_EQ(p->task, 6) << "stunned";
  EXPECT_EQ(COLLIDE_stunImmunityTick(p), now + 19) << "the sprint stumble's length";
  EXPECT_EQ(Count65(), 1) << "a stumble at the net is reported";
  // Immune until then: no second stun, no second report.
  SIM_setNow(now + 1);
  PLAYER_setTask(p, 5, false, 0, 0, nullptr);
  Place(p, {0, 0, L + 120 - 30}, 0, 8);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_EQ(p->task, 5);
  EXPECT_EQ(Count65(), 1);
}

// Behind the goal, running at the pitch through the back of the net: each
// push back off the net takes him as far along it towards its nearer end,
// until he is round it; held square to it, he ran into it for good.
TEST_F(BoundaryMatch, teamai_positioning_RunnerBehindTheGoalGetsRoundTheNet) {
  COLLIDE_stunImmunityTick(p) = SIM_now() + 100000;
  COORD3 at{30, 0, L + 120 + 48};
  int ticks = 0;
  for (; ticks < 200 && SIM_abs(at.x) < 201.408f + 48; ++ticks) {
    // A step of 8 towards the pitch (facing 0.5: -z), then the net.
    Place(p, {at.x, 0, at.z - 8}, 0.5f, 8);
    COLLIDE_playerWithPitchBoundaries(p);
    const COORD3 now = p->Position();
    ASSERT_GT(now.z, L + 120) << "never through the net";
    ASSERT_GE(now.x, at.x) << "along the net towards its nearer end";
    at = now;
  }
  EXPECT_GE(at.x, 201.408f + 48) << "round the net's end";
  EXPECT_LT(ticks, 40) << "at the speed he ran into it";
  // Inside the goal the back line pushes him back onto the pitch side and
  // nothing more.
  Place(p, {30, 0, L + 120 - 30}, 0, 8);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_NEAR(p->Position().x, 30, 1e-3);
}

TEST_F(BoundaryMatch, teamai_positioning_WhoIsNeverStunned) {
  // A goalkeeper.
  Player* k = P(1, 0);
  ASSERT_EQ(k->slot, 0);
  Place(k, {0, 0, L + 120 - 30}, 0, 8);
  const std::int32_t before = k->task;
  COLLIDE_playerWithPitchBoundaries(k);
  EXPECT_EQ(k->task, before);
  // A runner turned away from the net by more than 0.180556 turn.
  Place(p, {0, 0, L + 120 - 30}, 0.25f, 8);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_EQ(p->task, 5);
  EXPECT_NEAR(p->Position().z, L + 120 - 48, 1e-3) << "still pushed out";
  // A walker on the pitch side of a post line: on the pitch, no stun.
  Place(p, {201.408f + 30, 0, L - 10}, 0.25f, 0);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_EQ(p->task, 5);
  EXPECT_EQ(Count65(), 0);
}

TEST_F(BoundaryMatch, teamai_positioning_WalkerOffThePitchTurnsOnTheSpot) {
  // Walking into the side net from outside the pitch, facing it and within
  // 48 of the contact: a turn of side type.
  Place(p, {201.408f + 30, 0, L + 60}, 0.75f, 0);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_EQ(p->task, 6);
  EXPECT_EQ(Count65(), 0) << "turns are not reported";
  const float x = MATH_wrapTurns(0.75f - p->GetHeadingToCentre());
  const int type = x > -1.0f / 3 && x < 0 ? 1 : (x > 0 && x < 1.0f / 3 ? 3 : 2);
  EXPECT_EQ(STUN_getSideType(p), type);
  // Walking the same way on the pitch: no stun.
  PLAYER_setTask(p, 5, false, 0, 0, nullptr);
  Place(p, {201.408f + 30, 0, L - 30}, 0.75f, 0);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_EQ(p->task, 5);
}

// Pushed out of a goal line with his hands at the ball, a player is put on
// the standard locomotion only when his top instance is of another kind
// than the move group: an instance of that kind that is no plain move group
// (a marker's, a dribbler's, a receiver's run) steers him on itself.
TEST_F(BoundaryMatch, teamai_positioning_PushOutLeavesAnInstanceOfTheMoveGroupKind) {
  struct Case {
    const char* name;
    bool marking;  // the top instance: a marking instance, else a canned one
    bool replaced;
  } cases[] = {{"marking instance", true, false}, {"canned sequence", false, true}};
  const auto* canned =
      p->actor->Bank() ? static_cast<const MOVERT::CannedSequence*>(p->actor->Bank()->FindSequence("0SP_STAND_90L")) : nullptr;
  ASSERT_NE(canned, nullptr);
  for (const Case& c : cases) {
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    // Beside the post, facing away from it: pushed out, not stunned.
    Place(p, {201.408f + 30, 0, L - 20}, 0.5f, 0);
    if (c.marking) {
      MOVERT::SeqInstPtr mark = MARKINST_build(p, 0, 0, 0);
      ASSERT_TRUE(mark) << c.name;
      p->actor->PlaySequence(mark, 0.5f, 0, nullptr, nullptr, 0, 0, 0);
    } else {
      p->actor->PlayCannedSequence(canned, 0.5f, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    }
    // The ball lies where his hands are.
    float left[3] = {0, 0, 0}, right[3] = {0, 0, 0};
    const float zero[3] = {0, 0, 0};
    p->actor->QueryBones(12, zero, left, nullptr);
    p->actor->QueryBones(16, zero, right, nullptr);
    BALL_placeAt({(left[0] + right[0]) / 2, 0, (left[2] + right[2]) / 2}, false);
    ASSERT_TRUE(GOALIEDATA_AreHandsAtBall(p)) << c.name;
    MOVERT::SequenceInstance* before = p->actor->CurrentInstance().get();
    COLLIDE_playerWithPitchBoundaries(p);
    EXPECT_EQ(p->actor->CurrentInstance().get() != before, c.replaced) << c.name;
    EXPECT_EQ(p->actor->IsCurrentMoveGroup(), c.replaced) << c.name;
  }
}

TEST_F(BoundaryMatch, teamai_positioning_InvisibleWallsPushBack) {
  Settings::Instance().SetInt("INVISIBLE_WALLS", 1);
  COLLIDE_buildPitchLines();
  const float W = PITCH_constants().halfWidth;
  Place(p, {W + 20, 0, 0}, 0.25f, 3);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_NEAR(p->Position().x, W + 48, 1e-3);
  Settings::Instance().SetInt("INVISIBLE_WALLS", 0);
  COLLIDE_buildPitchLines();
  Place(p, {W + 20, 0, 0}, 0.25f, 3);
  COLLIDE_playerWithPitchBoundaries(p);
  EXPECT_NEAR(p->Position().x, W + 20, 1e-3) << "walls off";
}

// A low stadium obstacle 20 ahead of a player pushes him out to 48 from its
// edge, unless he stands more than 13000 out in x or z: there the pass knows
// nothing and leaves him alone.
TEST_F(BoundaryMatch, teamai_positioning_NoStadiumLinesBeyond13000) {
  struct Case {
    float at;  // along x or z
    bool alongZ;
    bool tested;
  } cases[] = {{12900, false, true},  {12990, false, true},  {13010, false, false}, {-12990, false, true},
               {-13010, false, false}, {12990, true, true},  {13010, true, false},  {-12990, true, true},
               {-13010, true, false},  {-20000, true, false}};
  for (const Case& c : cases) {
    const float s = c.at > 0 ? 1.0f : -1.0f;
    const float n0 = c.at + s * 20, n1 = c.at + s * 40;
    CollisionBox box{"board", {}, {}};
    const float lo = n0 < n1 ? n0 : n1, hi = n0 < n1 ? n1 : n0;
    if (c.alongZ) {
      box.min[0] = -200, box.min[1] = 0, box.min[2] = lo;
      box.max[0] = 200, box.max[1] = 20, box.max[2] = hi;
    } else {
      box.min[0] = lo, box.min[1] = 0, box.min[2] = -200;
      box.max[0] = hi, box.max[1] = 20, box.max[2] = 200;
    }
    const std::vector<std::uint8_t> bytes = COLLISION_write({box});
    ASSERT_TRUE(PITCH_parseCollision(bytes.data(), bytes.size()));
    COLLIDE_buildStadiumLines();
    ASSERT_GT(COLLIDE_stadiumLineCount(), 0);
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    COLLIDE_stunImmunityTick(p) = 0;
    const COORD3 from = c.alongZ ? COORD3{0, 0, c.at} : COORD3{c.at, 0, 0};
    Place(p, from, c.alongZ ? (s > 0 ? 0.0f : 0.5f) : (s > 0 ? 0.25f : 0.75f), 3);
    COLLIDE_playerWithPitchBoundaries(p);
    const COORD3 to = p->Position();
    const float moved = c.alongZ ? to.z : to.x;
    EXPECT_NEAR(moved, c.tested ? c.at - s * 28 : c.at, 1e-2) << c.at << (c.alongZ ? " z" : " x");
  }
  PITCH_freeCollision();
  COLLIDE_freeStadiumLines();
}

// A triangle gives its first-to-second and second-to-third edges; one
// with a corner past the object's vertex array gives none.
TEST(StadiumLines, teamai_positioning_TrianglesPastTheVertexArrayAreSkipped) {
  struct Case {
    std::vector<std::uint16_t> quad;
    std::int32_t lines;
  } cases[] = {
      {{0, 1, 2, 2}, 2},  // one triangle
      {{0, 1, 2, 3}, 4},  // two
      {{0, 1, 4, 4}, 0},  // its third corner past the four vertices
      {{0, 1, 2, 4}, 2},  // the second triangle skipped
      {{4, 1, 2, 3}, 0},  // both share the bad corner
  };
  for (const Case& c : cases) {
    CollisionMesh m{"board", {0, 0, 0, 100, 0, 0, 100, 0, 100, 0, 0, 100}, c.quad, {}};
    const std::vector<std::uint8_t> bytes = COLLISION_writeMeshes({m});
    ASSERT_TRUE(PITCH_parseCollision(bytes.data(), bytes.size()));
    COLLIDE_buildStadiumLines();
    EXPECT_EQ(COLLIDE_stadiumLineCount(), c.lines) << c.quad[0] << c.quad[1] << c.quad[2] << c.quad[3];
  }
  PITCH_freeCollision();
  COLLIDE_freeStadiumLines();
}

bool g_scriptOn = false;
bool ScriptOn() { return g_scriptOn; }

// While a presentation script plays, neither the walls nor the net touch
// anyone; the query gone, both do again.
TEST_F(BoundaryMatch, teamai_positioning_NothingCollidesWhileAScriptPlays) {
  Settings::Instance().SetInt("INVISIBLE_WALLS", 1);
  COLLIDE_buildPitchLines();
  const float W = PITCH_constants().halfWidth;
  COLLIDE_setScriptPlayingQuery(&ScriptOn);
  for (const bool on : {true, false}) {
    g_scriptOn = on;
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    COLLIDE_stunImmunityTick(p) = 0;
    Place(p, {W + 20, 0, 0}, 0.25f, 3);
    COLLIDE_playerWithPitchBoundaries(p);
    EXPECT_NEAR(p->Position().x, on ? W + 20 : W + 48, 1e-3) << (on ? "script" : "no script");
    Place(p, {0, 0, L + 120 - 30}, 0, 8);
    COLLIDE_playerWithPitchBoundaries(p);
    EXPECT_NEAR(p->Position().z, on ? L + 120 - 30 : L + 120 - 48, 1e-3) << (on ? "script" : "no script");
    EXPECT_EQ(p->task, on ? 5 : 6) << (on ? "script" : "no script");
  }
  COLLIDE_setScriptPlayingQuery(nullptr);
  Settings::Instance().SetInt("INVISIBLE_WALLS", 0);
  COLLIDE_buildPitchLines();
}

}  // namespace
