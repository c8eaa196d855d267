// Tests of the contests between bodies: the capsule distances against
// CGAL's exact segment distances, the impact grades and rule table, the
// overlap split and the aerial duel, the collision pass on the players of a
// match, the ball against the body with hand balls, and the tackle's reach
// tests and won ball.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/injury/injury.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/ai/jostle.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/compositeinst.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/mark.h"
#include "engine/sim/players/tackle/marking.h"
#include "engine/sim/players/tackle/markinginst.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

namespace {

using K = CGAL::Exact_predicates_exact_constructions_kernel;

K::Point_3 Pt(const COORD3& p) { return K::Point_3(p.x, p.y, p.z); }

// --- geometry against CGAL ----------------------------------------------------------

TEST(ContestCapsules, SegmentDistanceNeverBelowTheExactOneAndEqualInside) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-60, 60);
  int interior = 0;
  for (int i = 0; i < 4000; ++i) {
    const COORD3 p0{u(rng), u(rng), u(rng)}, p1{u(rng), u(rng), u(rng)};
    const COORD3 q0{u(rng), u(rng), u(rng)}, q1{u(rng), u(rng), u(rng)};
    const double exact = CGAL::to_double(CGAL::squared_distance(K::Segment_3(Pt(p0), Pt(p1)), K::Segment_3(Pt(q0), Pt(q1))));
    const double ours = IMPACT_segmentDistanceSq(p0, p1, q0, q1);
    // The two points found lie on the segments: never nearer than the
    // closest pair.
    ASSERT_GE(ours, exact - 1e-3 * (1 + exact)) << i;
    // When the closest points of the two lines lie inside both segments
    // the answer is the exact one.
    const double dx1 = p1.x - p0.x, dy1 = p1.y - p0.y, dz1 = p1.z - p0.z;
    const double dx2 = q1.x - q0.x, dy2 = q1.y - q0.y, dz2 = q1.z - q0.z;
    const double rx = p0.x - q0.x, ry = p0.y - q0.y, rz = p0.z - q0.z;
    const double a = dx1 * dx1 + dy1 * dy1 + dz1 * dz1, e = dx2 * dx2 + dy2 * dy2 + dz2 * dz2;
    const double b = dx1 * dx2 + dy1 * dy2 + dz1 * dz2, c = dx1 * rx + dy1 * ry + dz1 * rz,
                 f = dx2 * rx + dy2 * ry + dz2 * rz;
    const double den = a * e - b * b;
    if (den < 1e-3 * a * e) continue;
    const double s = (b * f - c * e) / den, t = (a * f - b * c) / den;
    if (s < 0.01 || s > 0.99 || t < 0.01 || t > 0.99) continue;
    ++interior;
    EXPECT_NEAR(ours, exact, 1e-2 * (1 + exact)) << i;
  }
  EXPECT_GT(interior, 200);
}

TEST(ContestCapsules, ParallelAndDegenerateSegments) {
  // Parallel: the second segment's start projected onto the first.
  EXPECT_FLOAT_EQ(IMPACT_segmentDistanceSq({0, 0, 0}, {10, 0, 0}, {4, 3, 0}, {14, 3, 0}), 9);
  // Zero-length segments answer their points' distance.
  EXPECT_FLOAT_EQ(IMPACT_segmentDistanceSq({1, 1, 1}, {1, 1, 1}, {1, 5, 1}, {1, 5, 1}), 16);
}

// A standing skeleton at x, facing +z, its bones on a vertical line except
// the limbs that the table joins.
Skeleton Standing(float x, float z) {
  Skeleton s{};
  for (int b = 0; b < kSkeletonBones; ++b) s.bones[b] = {x, 50, z};
  s.bones[1] = {x, 40, z};    // pelvis
  s.bones[2] = {x, 55, z};    // spine
  s.bones[4] = {x, 70, z};    // neck
  s.bones[5] = {x, 80, z};    // head
  s.bones[18] = {x - 4, 22, z};
  s.bones[19] = {x - 4, 4, z};
  s.bones[20] = {x - 4, 0, z + 6};
  s.bones[21] = {x - 4, 0, z + 10};
  s.bones[22] = {x + 4, 22, z};
  s.bones[23] = {x + 4, 4, z};
  s.bones[24] = {x + 4, 0, z + 6};
  s.bones[25] = {x + 4, 0, z + 10};
  return s;
}

TEST(ContestCapsules, TrunksTouchAtTheSumOfTheirRadii) {
  // Upper trunks (radius 10.368 each) 20.7 apart overlap; 20.8 apart not.
  std::int32_t part = -1;
  EXPECT_TRUE(IMPACT_findTackleOverlap(Standing(0, 0), Standing(20.7f, 0), &part));
  EXPECT_EQ(part, 1) << "the victim's upper trunk is tried first";
  EXPECT_FALSE(IMPACT_findTackleOverlap(Standing(0, 0), Standing(20.8f, 0), &part));
  // The body overlap names the first player's row; an outfield player's
  // arms and head are left out.
  std::int32_t row = -1;
  ASSERT_TRUE(IMPACT_findBodyOverlap(Standing(0, 0), Standing(20, 0), true, &row));
  EXPECT_EQ(row, 1);
}

// --- velocity exchange, grades and the rule table ------------------------------------

TEST(ContestImpact, GradeThresholds) {
  const struct {
    float change;
    std::int32_t grade;
  } cases[] = {{0, 0}, {2.99f, 0}, {3, 1}, {5.99f, 1}, {6, 2}, {8.74f, 2}, {8.75f, 3}, {30, 3}};
  for (const auto& c : cases) EXPECT_EQ(IMPACT_grade(c.change), c.grade) << c.change;
}

TEST(ContestImpact, ExchangeAlongTheLineBetweenTheBodies) {
  COORD3 va2, vb2;
  // Equal normal components: nothing changes.
  IMPACT_exchangeVelocities({0, 0, 0}, {0, 0, 30}, 5, 5, 0.5f, 0.5f, {3, 0, 5}, {-2, 0, 5}, &va2, &vb2);
  EXPECT_FLOAT_EQ(va2.z, 5);
  EXPECT_FLOAT_EQ(vb2.z, 5);
  EXPECT_FLOAT_EQ(va2.x, 3) << "the tangential part stays";
  // Head-on: a runs at b at 6, b stands. n = (0, 0, -1); ka = (8.75 - 0) /
  // 8.75 + 0.5 = 1.5, kb = (8.75 - 6) / 8.75 + 0.5; E = 2 (-6 - 0) / (ka + kb).
  IMPACT_exchangeVelocities({0, 0, 0}, {0, 0, 30}, 6, 0, 0.5f, 0.5f, {0, 0, 6}, {0, 0, 0}, &va2, &vb2);
  const float ka = 1.5f, kb = 2.75f / 8.75f + 0.5f, E = 2 * (-6.0f) / (ka + kb);
  EXPECT_NEAR(va2.z, 6 + ka * E, 1e-4);
  EXPECT_NEAR(vb2.z, -kb * E, 1e-4);
  EXPECT_LT(va2.z, 6) << "the runner is slowed";
  EXPECT_GT(vb2.z, 0) << "and the other pushed on";
  // Same place: left as they are.
  IMPACT_exchangeVelocities({1, 0, 1}, {1, 0, 1}, 6, 0, 0.5f, 0.5f, {0, 0, 6}, {0, 0, 0}, &va2, &vb2);
  EXPECT_FLOAT_EQ(va2.z, 6);
}

TEST(ContestImpact, RuleTable) {
  const IMPACT_FLAGS tackle{1, 1, 1, 1, 1};  // a block tackle, foul-prone
  const IMPACT_FLAGS tackleClean{0, 1, 1, 1, 1};
  const IMPACT_FLAGS bump{0, 0, 0, 1, 1};
  const struct {
    const char* name;
    std::int32_t eV, eA;
    bool torso;
    IMPACT_FLAGS flags;
    bool foul;
    std::int32_t victimCode, attackerCode;
  } cases[] = {
      {"no exchange in a tackle: the victim still reacts", 0, 0, false, tackleClean, false, 6, 0},
      {"shin at grade 2 in a block tackle is a foul", 2, 0, false, tackle, true, 6, 0},
      {"trunk at grade 2 is not", 2, 0, true, tackle, false, 6, 0},
      {"trunk at grade 3 is", 3, 0, true, tackle, true, 2, 0},
      {"grade 2 without foul-prone", 2, 0, true, tackleClean, false, 1, 0},
      {"strict attacker at grade 3 falls", 0, 3, true, tackleClean, false, 6, 6},
      {"strict attacker at grade 3 with a foul", 3, 3, false, tackle, true, 2, 1},
      {"strict attacker at grade 2 stays up", 0, 2, true, tackleClean, false, 6, 0},
      {"a bump at grade 0: nobody reacts", 0, 0, true, bump, false, 0, 0},
      {"a bump's attacker at grade 2 falls", 1, 2, true, bump, false, 0, 6},
  };
  for (const auto& c : cases) {
    const ImpactDecision d = IMPACT_decide(c.eV, c.eA, c.torso, c.flags);
    EXPECT_EQ(d.foul, c.foul) << c.name;
    EXPECT_EQ(d.victimCode, c.victimCode) << c.name;
    EXPECT_EQ(d.attackerCode, c.attackerCode) << c.name;
  }
}

// --- overlap split and aerial duel ------------------------------------------------------

TEST(ContestCollide, OverlapSplitByControlValues) {
  const struct {
    const char* name;
    float d;
    std::int32_t a, b;
    bool locked, openPlay;
    float overlap, share;
  } cases[] = {
      {"ordinary pair overlapping by 6", 34, 100, 100, false, true, 6, 0.5f},
      {"b with control 0 takes nothing", 34, 100, 0, false, true, 6, 1},
      {"b locked takes nothing", 34, 100, 100, true, true, 6, 1},
      {"a gives way by his percentage", 34, 30, 100, false, true, 6, 0.3f},
      {"open play caps the push at 9", 20, 100, 100, false, true, 9, 0.5f},
      {"outside open play the whole overlap", 20, 100, 100, false, false, 20, 0.5f},
  };
  for (const auto& c : cases) {
    const BounceSplit s = collidepp_split(40, c.d, c.a, c.b, c.locked, c.openPlay, 9);
    EXPECT_FLOAT_EQ(s.overlap, c.overlap) << c.name;
    EXPECT_FLOAT_EQ(s.aShare, c.share) << c.name;
  }
  EXPECT_FLOAT_EQ(collidepp_split(40, 20, 100, 100, false, true, 11).overlap, 11) << "around a keeper holding";
}

class ContestMatch : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    a = P(0, 5);
    b = P(1, 5);
    // Out of the kick-off's reactions, into positioning.
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    PLAYER_setTask(b, 5, false, 0, 0, nullptr);
    Place(a, {0, 0, 0}, 0.25f, 0);
    Place(b, {0, 0, 34}, 0.25f, 0);
  }
  std::vector<std::int32_t> RecordedEvents() const override { return {55, 75, 120, 121, 122, 125, 135, 136, 137}; }
  static void Place(Player* p, const COORD3& at, float direction, float speed) {
    p->actor->SetPosition(at);
    p->actor->direction = direction;
    p->actor->speed = speed;
  }
  static std::int32_t Count(std::int32_t id) {
    std::int32_t n = 0;
    for (std::int32_t e : events()) n += e == id;
    return n;
  }
  Player* a = nullptr;
  Player* b = nullptr;
};

TEST_F(ContestMatch, AerialDuelDrawsWithinTheBand) {
  for (int i = 0; i < 200; ++i) {
    const AerialOutcome pos = collidepp_aerialDuel(10, 13.1f, 0, 0);
    ASSERT_GE(pos.aControl, 20);
    ASSERT_LE(pos.aControl, 50);
    ASSERT_EQ(pos.aControl + pos.bControl, 100);
    ASSERT_EQ(pos.aReaction + pos.bReaction, 0) << "no falls in a close duel";
    const AerialOutcome neg = collidepp_aerialDuel(13.1f, 10, 0, 0);
    ASSERT_GE(neg.aControl, 50);
    ASSERT_LE(neg.aControl, 80);
  }
  // Beyond 3.2 the better score wins outright; the loser stumbles at least.
  const AerialOutcome edge = collidepp_aerialDuel(0, 3.1f, 0, 0);
  EXPECT_GE(edge.aControl, 20);
  EXPECT_LE(edge.aControl, 50);
  const AerialOutcome win = collidepp_aerialDuel(0, 3.2f, 0, 0);
  EXPECT_EQ(win.aControl, 0);
  EXPECT_EQ(win.bControl, 100);
  EXPECT_EQ(win.bReaction, 1);
  const AerialOutcome lose = collidepp_aerialDuel(3.2f, 0, 0, 0);
  EXPECT_EQ(lose.aControl, 100);
  EXPECT_EQ(lose.aReaction, 1);
}

TEST_F(ContestMatch, AnOverlapOfSixMovesEachByThree) {
  collidepp_processBounce(a, b, 34, false, false);
  EXPECT_NEAR(a->Position().z, -3, 1e-4);
  EXPECT_NEAR(b->Position().z, 37, 1e-4);
  // Settled once a tick: the second run of the pair does nothing.
  TACKLE_fields(a).collisionPassTick = SIM_now();
  collidepp_processBounce(b, a, 40 - 6, false, false);
  EXPECT_NEAR(b->Position().z, 37, 1e-4);
}

TEST_F(ContestMatch, AControlValueOfZeroIsNeverMoved) {
  b->controlValue = 0;
  collidepp_processBounce(a, b, 34, false, false);
  EXPECT_NEAR(a->Position().z, -6, 1e-4) << "the other takes the whole overlap";
  EXPECT_NEAR(b->Position().z, 34, 1e-4);
  // Nor does he run a pass of his own.
  const COORD3 before = b->Position();
  collidepp_processPlayer(b);
  EXPECT_FLOAT_EQ(b->Position().z, before.z);
  EXPECT_EQ(TACKLE_fields(b).nearestPlayerDistance, 0);
}

TEST_F(ContestMatch, AStandingPlayerStaysAndPushesByHisShareOnly) {
  PLAYER_setTask(a, 1, false, 0, 0, nullptr);
  a->controlValue = 100;
  collidepp_processBounce(a, b, 34, false, false);
  EXPECT_NEAR(a->Position().z, 0, 1e-4);
  EXPECT_NEAR(b->Position().z, 37, 1e-4);
}

TEST_F(ContestMatch, ImpactThresholdsByRelativeSpeed) {
  // Opponents bump hard at 6, team-mates at 8.75, a tackler is hit at 3.
  const struct {
    const char* name;
    bool mate;
    std::int32_t bTask;
    float speed;
    bool impact;
  } cases[] = {
      {"opponents at 5.9", false, 0, 5.9f, false},  {"opponents at 6.1", false, 0, 6.1f, true},
      {"team-mates at 8.7", true, 0, 8.7f, false},  {"team-mates at 8.8", true, 0, 8.8f, true},
      {"a tackler at 2.9", false, 32, 2.9f, false}, {"a tackler at 3.1", false, 32, 3.1f, true},
  };
  for (const auto& c : cases) {
    Player* q = c.mate ? P(0, 6) : b;
    PLAYER_setTask(q, c.bTask, false, 0, 0, nullptr);
    Place(a, {0, 0, 0}, 0, c.speed);
    Place(q, {0, 0, 30}, 0, 0);
    TACKLE_fields(a).collisionRadius = TACKLE_fields(q).collisionRadius = 20;
    EXPECT_EQ(collidepp_isImpact(a, q), c.impact) << c.name;
    PLAYER_setTask(q, 0, false, 0, 0, nullptr);
  }
}

// --- ball against the body -------------------------------------------------------------

TEST_F(ContestMatch, BallAbove144IsTestedByNobody) {
  for (float h : {144.0f, 145.0f}) {
    Place(a, {0, 0, 0}, 0, 0);
    BALL_placeAt(COORD3{0, h, 40}, false);
    BALL_state().previousPosition = BALL_state().position;
    TACKLE_fields(a).contactEvalTick = -1;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) TACKLE_fields(P(t, i)).contactEvalTick = -1;
    BALLCONTACT_update();
    // Only a player within reach of the ball gets as far as the sweep (its
    // evaluation stamp); at 145 nobody is looked at.
    bool anyEvaluated = false;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) anyEvaluated |= TACKLE_fields(P(t, i)).contactEvalTick == SIM_now();
    EXPECT_EQ(anyEvaluated, h == 144.0f) << h;
  }
}

TEST_F(ContestMatch, APresentationHoldingPlayKeepsTheBodiesOffTheBall) {
  for (bool presentation : {false, true}) {
    Place(a, {0, 0, 0}, 0, 0);
    BALL_placeAt(COORD3{0, 100, 40}, false);
    BALL_state().previousPosition = BALL_state().position;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) TACKLE_fields(P(t, i)).contactEvalTick = -1;
    if (presentation) GAME_beginPresentation();
    BALLCONTACT_update();
    GAME_endPresentation();
    EXPECT_EQ(TACKLE_fields(a).contactEvalTick == SIM_now(), !presentation) << presentation;
  }
}

TEST_F(ContestMatch, HandBallsStopAtTheMatchLimit) {
  Settings::Instance().SetInt("HAND_BALLS_MAX", 3);
  TACKLE_resetMatch();
  Place(a, {0, 0, 0}, 0, 0);
  events().clear();
  for (int i = 0; i < 4; ++i) {
    // Each hand ball stops play: put the ball back in play for the next.
    GAME_flow().gameState = GS_IN_PLAY;
    SIM_setNow(SIM_now() + 5);
    BALLCONTACT_reportHandBall(a);
  }
  EXPECT_EQ(Count(55), 3) << "the fourth is not reported";
  EXPECT_EQ(BALLCONTACT_handBallCount(), 3);
  // Within the lockout of 4 ticks nothing is reported either.
  Settings::Instance().SetInt("HAND_BALLS_MAX", -1);
  TACKLE_resetMatch();
  events().clear();
  GAME_flow().gameState = GS_IN_PLAY;
  BALLCONTACT_reportHandBall(a);
  GAME_flow().gameState = GS_IN_PLAY;
  SIM_setNow(SIM_now() + 3);
  BALLCONTACT_reportHandBall(a);
  EXPECT_EQ(Count(55), 1);
  // A goalkeeper never gives a hand ball.
  GAME_flow().gameState = GS_IN_PLAY;
  BALLCONTACT_reportHandBall(P(0, 0));
  EXPECT_EQ(Count(55), 1);
}

TEST(ContestBallBody, SweepFindsTheEarliestCapsuleOnTheBallsPath) {
  const Skeleton s = Standing(0, 0);
  BODY_CONTACT c{};
  float t = -1;
  // A ball at knee height crossing the legs from the side.
  ASSERT_TRUE(BALLCONTACT_sweep(s, s, false, {-40, 14, 0}, {40, 14, 0}, &c, &t));
  EXPECT_EQ(c.row, 8) << "the first shin is met first from -x";
  EXPECT_NEAR(c.point.x, -4 - 5.184f - kBallRadius, 0.05f);
  EXPECT_LT(c.normal.x, -0.99f);
  // The same path above the head misses.
  EXPECT_FALSE(BALLCONTACT_sweep(s, s, false, {-40, 120, 0}, {40, 120, 0}, &c, &t));
  // A moving shin meets a ball standing still.
  Skeleton before = s;
  for (int bone : {18, 19}) before.bones[bone].x -= 30;
  EXPECT_TRUE(BALLCONTACT_sweep(before, s, false, {-15, 14, 0}, {-15, 14, 0}, &c, &t));
  EXPECT_GT(t, 0);
  EXPECT_NEAR(c.bodyVelocity.x, 30, 1e-3) << "the bone's velocity at the contact";
}

// --- tackles ------------------------------------------------------------------------------

TEST(ContestTackle, WonBallSpeedStaysBetweenBaseAndFiveMore) {
  for (float v : {0.0f, 3.0f, 9.0f})
    for (float ball : {0.0f, 10.0f, 40.0f})
      for (float skill : {0.0f, 0.5f, 1.0f}) {
        const float s = TACKLE_responseSpeed(v, 7, ball, skill);
        ASSERT_GE(s, 7) << v << " " << ball << " " << skill;
        ASSERT_LE(s, 12) << v << " " << ball << " " << skill;
      }
  EXPECT_FLOAT_EQ(TACKLE_responseSpeed(1, 7, 0, 0.9f), 7.2f);
  EXPECT_FLOAT_EQ(TACKLE_responseSpeed(0, 10, 0, 0), 10) << "skill below 0.1 reads 0.1, the base floors it";
}

// A tackle is one attempt in the statistics: its start announces it, its
// result (won or missed) counts it.
TEST_F(ContestMatch, ATackleCountsOneAttemptWithItsResult) {
  Player* tackler = P(0, 4);
  Player* carrier = P(1, 9);
  for (std::int32_t result : {6, 5}) {
    SCOPED_TRACE(testing::Message() << "result " << result);
    const std::int32_t attempts = TEAM_getData(0).stats[TS_TACKLE_ATTEMPTS];
    const std::int32_t won = TEAM_getData(0).stats[TS_TACKLES];
    TACKLE_reportAttempt(tackler, carrier, 4);
    TACKLE_reportResult(tackler, carrier, result, 0);
    EXPECT_EQ(TEAM_getData(0).stats[TS_TACKLE_ATTEMPTS], attempts + 1);
    EXPECT_EQ(TEAM_getData(0).stats[TS_TACKLES], won + (result == 6 ? 1 : 0));
  }
}

// A foul of the tackle code reaches the referee as a bodily foul (type 1)
// whether a ball tackle's (contact 0), a strip's (1) or a body collision's
// (2), a jostle (6) as his type 6, weighed by the
// victim's approach angle in turns, cautionable from behind; a victim
// already carrying an injury makes the referee weigh a card (the report
// value, 2 here, is no part of that).
TEST_F(ContestMatch, AFoulContactIsTypedByItsContactAndWeighedByItsApproach) {
  static RulesFoulPayload seen;
  struct Case {
    std::int32_t contact, type;
    COORD3 offender;  // the victim stands at the centre facing +z
    float severity;
    std::uint8_t cautionable;
    std::int32_t injured;  // the victim's stored injury before the contact
  } const cases[] = {
      {0, 1, {0, 0, -40}, 0.5f, 1, 0},      // a ball tackle from behind
      {1, 1, {0, 0, -40}, 0.5f, 1, 0},      // a strip from behind
      {2, 1, {40, 0, 0}, 0.25f, 0, 3},      // a body collision from the side, on a hurt man
      {6, 6, {0, 0, 40}, 0.0f, 0, 0},       // a jostle face to face
      {1, 1, {35.05f, 0, -19.27f}, 0.33f, 0, 1},  // just short of a third of a turn
  };
  EVENTBUS_register(55, kEventPayloadBytes[55], [](std::int32_t, const void* payload) {
    std::memcpy(&seen, payload, sizeof seen);
  });
  Player* offender = P(0, 4);
  Player* victim = P(1, 9);
  for (const Case& c : cases) {
    seen = RulesFoulPayload{};
    victim->actor->SetPosition({0, 0, 0});
    victim->actor->facing = 0;
    offender->actor->SetPosition(c.offender);
    ASSERT_NE(victim->Data(), nullptr);
    victim->Data()->injuryValue = c.injured;
    MATCHREPORT_Challenge(offender, victim, c.contact, 0, 0, 0, 2);
    EXPECT_EQ(seen.fouler, offender) << c.contact;
    EXPECT_EQ(seen.victim, victim);
    EXPECT_EQ(seen.foulType, c.type) << c.contact;
    EXPECT_EQ(seen.cautionable, c.cautionable) << c.contact;
    EXPECT_EQ(seen.clearFoul, 1);
    EXPECT_EQ(seen.lightFoul, 0);
    EXPECT_EQ(seen.source, 0);
    EXPECT_EQ(seen.forceBookingCheck, c.injured) << c.contact << ": the victim's injury, not the report value";
    EXPECT_NEAR(seen.severity, c.severity, 2e-3f) << c.contact;
  }
}

// The referee judges a tackle's foul as a bodily foul: from behind it is a
// yellow card, in the fouler's own box it is called (a penalty); a jostle
// from behind is called outside the box but never booked. Typed by their
// contact codes, neither the tackle's nor the collision's foul was ever
// booked, nor called in a box.
TEST_F(ContestMatch, TheRefereeBooksATacklesFoulFromBehindAndCallsItInTheBox) {
  struct Case {
    const char* name;
    std::int32_t contact;
    bool inBox;
    std::int32_t booking;
  } const cases[] = {{"a ball tackle's foul in the box", 0, true, 1},
                     {"a body collision's foul outside it", 2, false, 1},
                     {"a jostle outside the box", 6, false, 0}};
  Settings::Instance().SetInt("OPTIONS/BOOKINGS", 1);
  // The referee's answers: played on (117, the advantage of a called foul)
  // or let go (119).
  static int calls, letGo;
  EVENTBUS_register(117, kEventPayloadBytes[117], [](std::int32_t, const void*) { ++calls; });
  EVENTBUS_register(119, kEventPayloadBytes[119], [](std::int32_t, const void*) { ++letGo; });
  Player* offender = P(0, 4);
  Player* victim = P(1, 9);
  // Another attacker holds the ball: the victim is no goal threat.
  Player* holder = P(1, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GAME_flow().gameState = GS_IN_PLAY;
    RULES_state().advantage = 0;
    CLOCK_state().refereeTension = CLOCK_state().teamTension[0] = 0;
    if (victim->Data()) victim->Data()->injuryValue = 0;
    const float own = offender->GetOwnGoalLineZ();
    const float sign = own > 0 ? 1.0f : -1.0f;
    const COORD3 at{0, 0, sign * (PITCH_constants().halfLength - (c.inBox ? 300 : 1500))};
    victim->actor->SetPosition(at);
    victim->actor->facing = victim->actor->targetFacing = own > 0 ? 0.0f : 0.5f;  // toward the goal he attacks
    offender->actor->SetPosition(COORD3{at.x, 0, at.z - sign * 40});  // behind him
    holder->actor->SetPosition(COORD3{600, 0, 0});
    BALL_placeAt(COORD3{600, 0, 30}, false);
    BALL_setPossessor(holder, 0);
    events().clear();
    calls = letGo = 0;
    MATCHREPORT_Challenge(offender, victim, c.contact, 0, 0, 0, 2);
    EXPECT_EQ(Count(55), 1);
    EXPECT_EQ(RULES_state().foul.booking, c.booking);
    EXPECT_EQ(RULES_state().foul.inPenaltyArea, c.inBox ? 1 : 0);
    EXPECT_EQ(calls, 1) << "called";
    EXPECT_EQ(letGo, 0);
    BALL_releasePossessor(holder, false, false);
  }
}

// The contact's injury is the victim's: a strip that hurts him leaves him
// injured; nothing is done to a team-mate.
TEST_F(ContestMatch, AFoulContactInjuresTheVictimWithItsSeverity) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  INJURY_reset();
  Player* offender = P(0, 4);
  Player* mate = P(0, 6);
  Player* victim = P(1, 9);
  MATCHREPORT_Challenge(offender, mate, 1, INJURY_INJURED, 2, 0, 2);
  EXPECT_EQ(INJURY_typeOf(mate), INJURY_NONE);
  MATCHREPORT_Challenge(offender, victim, 1, INJURY_INJURED, 2, 0, 2);
  EXPECT_EQ(INJURY_typeOf(victim), INJURY_INJURED);
  ASSERT_NE(victim->Data(), nullptr);
  EXPECT_EQ(victim->Data()->injuryValue, 2) << "the contact's severity";
  EXPECT_EQ(INJURY_sideCount(1), 1);
}

// Through the referee: a bodily foul on a man clear of the whole defence
// (a strip, a ball tackle or a body collision that brings him down) is a
// straight red, the chance of a goal denied; a jostle is a free kick
// without a card.
TEST_F(ContestMatch, ABodilyFoulOnAManClearOfTheDefenceIsARed) {
  Settings::Instance().SetInt("OPTIONS/BOOKINGS", 1);
  Settings::Instance().SetInt("REFEREE_STRICTNESS", 0);
  struct Case {
    std::int32_t contact;
    std::int32_t booking;
  } const cases[] = {{1, 2}, {0, 2}, {2, 2}, {6, 0}};
  for (const Case& c : cases) {
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    Player* offender = P(0, 4);
    Player* victim = P(1, 9);
    TEAM_DEF_T& defending = TEAM_getRecord(0);
    const float goalZ = defending.end == 1 ? PITCH_constants().halfLength : -PITCH_constants().halfLength;
    const float dir = goalZ > 0 ? 1.0f : -1.0f;
    // 1000 short of the goal line (outside the box), facing the goal, the
    // fouler behind him; the defence's nearest man 1200 from its goal.
    victim->actor->SetPosition({0, 0, goalZ - dir * 1000});
    victim->actor->facing = dir > 0 ? 0.0f : 0.5f;
    offender->actor->SetPosition({0, 0, goalZ - dir * 1040});
    defending.ownGoalCover = 1200;
    BALL_state().possessor = BALL_state().controller = nullptr;
    ASSERT_TRUE(PLAYER_isGoalThreat(victim));
    MATCHREPORT_Challenge(offender, victim, c.contact, 0, 0, 0, 2);
    EXPECT_EQ(RULES_state().foul.fouler, offender) << c.contact;
    EXPECT_EQ(RULES_state().foul.booking, c.booking) << c.contact;
  }
}

TEST_F(ContestMatch, TackleResponseLaunchesAndPushesAwayFromTheOpponent) {
  Place(a, {0, 0, 0}, 0, 4);
  BALL_placeAt(COORD3{0, 0, 30}, false);
  const std::int32_t serial = BALL_state().motionSerial;
  // An opponent exactly on the line from the contact: d = 0, no push.
  Place(b, {0, 0, 60}, 0, 0);
  ASSERT_TRUE(TACKLE_determineCollisionResponse(a, b, a->Position(), BALL_state().position, 7));
  EXPECT_NE(BALL_state().motionSerial, serial);
  const COORD3 v = BALL_state().forecast.launchVelocity;
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  EXPECT_GE(speed, 6.99f);
  EXPECT_LE(speed, 12.01f);
  const float heading = MATH_atan2Turns(v.x, v.z);
  // The deflection turns the ball to the negative side only (R >= 0).
  EXPECT_LE(heading, 0.0001f);
  EXPECT_GE(heading, -(20 + 10 + 20) / 360.0f - 1e-4f);
}

TEST_F(ContestMatch, ReachTestsByDistanceFacingAndBlocker) {
  balltackle_BuildAnimationTables();  // no key: limit 0
  Place(a, {0, 0, 0}, 0, 0);
  a->actor->facing = 0;
  Place(b, {300, 0, 300}, 0, 0);
  BALL_placeAt(COORD3{0, 0, 50}, false);
  EXPECT_EQ(balltackle_heightLimit(), 0);
  Settings::Instance().SetFloat("BALL_TACKLE_MAX_HEIGHT", 2);
  balltackle_BuildAnimationTables();
  EXPECT_EQ(balltackle_heightLimit(), 32);
  EXPECT_EQ(balltackle_CheckReachNow(a, b), TACKLE_CLEAR);
  EXPECT_EQ(balltackle_CheckReachNow(a, nullptr), TACKLE_OUT);
  // Out of reach at 97, and behind his back.
  BALL_placeAt(COORD3{0, 0, 97}, false);
  EXPECT_EQ(balltackle_CheckReachNow(a, b), TACKLE_OUT);
  BALL_placeAt(COORD3{0, 0, -50}, false);
  EXPECT_EQ(balltackle_CheckReachNow(a, b), TACKLE_OUT);
  // The opponent nearer and between: blocked; nearer but beyond the ball
  // he is not in the way.
  BALL_placeAt(COORD3{0, 0, 50}, false);
  Place(b, {0, 0, 30}, 0, 0);
  EXPECT_EQ(balltackle_CheckReachNow(a, b), TACKLE_BLOCKED);
  Place(b, {0, 0, 80}, 0, 0);
  EXPECT_EQ(balltackle_CheckReachNow(a, b), TACKLE_CLEAR);
  // Too high for the limit.
  BALL_placeAt(COORD3{0, 33, 50}, false);
  EXPECT_EQ(balltackle_CheckReachNow(a, b), TACKLE_OUT);
}

TEST_F(ContestMatch, AMissingTackleHeightIsNamedInTheTuningLog) {
  KICKSYS_resetMissingKeys();
  balltackle_BuildAnimationTables();
  EXPECT_EQ(KICKSYS_missingKeyCount(), 1);
  EXPECT_EQ(balltackle_heightLimit(), 0);
}

// --- marking approach and timing --------------------------------------------------------

TEST(ContestMarkTiming, SpeedChangesAndTheTrapezoid) {
  float t = 0, d = 0;
  MARK_speedChange(0, 5, kMarkAcceleration, kMarkDeceleration, &t, &d);
  EXPECT_NEAR(t, 50, 1e-3);
  EXPECT_NEAR(d, 125, 1e-2);
  MARK_speedChange(5, 2, kMarkAcceleration, kMarkDeceleration, &t, &d);
  EXPECT_NEAR(t, 9, 1e-3);
  EXPECT_NEAR(d, 31.5f, 1e-2);
  // 1000 from rest to rest under a top speed of 8: 80 ticks up (320), 24
  // down (96), and 584 at 8.
  float speed = 0;
  EXPECT_NEAR(MARK_trapezoidTicks(8, 1000, 0, 0, &speed), 80 + 24 + 584 / 8.0f, 1e-2);
  EXPECT_NEAR(speed, 0.1f, 1e-6) << "the speed one tick later";
  // Without reaching the top: up to the peak and straight down again.
  const float vp = std::sqrt(100 / (1.5f + 5));
  EXPECT_NEAR(MARK_trapezoidTicks(8, 100, 0, 0, nullptr), vp / 0.1f + vp * 3, 1e-2);
  EXPECT_NEAR(MARK_brakeTicks(0, 5, kMarkDeceleration), 0, 1e-5);
  EXPECT_NEAR(MARK_accelerateTicks(125, 0, kMarkAcceleration), 50, 1e-3);
  // A distance beyond the braking run reads as the time to stop, not NaN.
  EXPECT_NEAR(MARK_brakeTicks(1000, 3, kMarkDeceleration), 9, 1e-3);
}

TEST_F(ContestMatch, MarkerTimeToReachAndTurnDelay) {
  Place(a, {0, 0, 0}, 0, 0);
  // Standing 48 from the point: the reduced distance is 0, one tick less.
  EXPECT_NEAR(MARK_timeToReach(a, 48, 0, 5, false, false, nullptr), -1, 1e-5);
  const struct {
    float turn;
    std::int32_t ticks;
  } delays[] = {{0.06f, 0}, {0.0625f, 5}, {0.125f, 10}, {0.25f, 20}, {0.45f, 20}};
  for (const auto& c : delays) EXPECT_EQ(MARK_turnDelayTicks(a, c.turn), c.ticks) << c.turn;
  // The turn delay counts a fifth near the point; far off a turn of more
  // than a third costs 10.
  EXPECT_NEAR(MARK_timeToReach(a, 48, 0.25f, 5, false, false, nullptr), -1 + 0.2f * 20, 1e-4);
  EXPECT_NEAR(MARK_timeToReach(a, 400, 0.4f, 5, false, true, nullptr) -
                  MARK_timeToReach(a, 400, 0, 5, false, true, nullptr),
              10, 1e-3);
}

TEST_F(ContestMatch, ContainDistanceWithoutAControllerIs144) {
  BALL_setController(nullptr);
  EXPECT_FLOAT_EQ(MARK_containDistance(a, COORD3{0, 0, 300}), 144);
  BALL_setController(b);
  Place(a, {0, 0, 0}, 0, 0);
  // A point 240 toward his own goal: the near band's 384; the same distance
  // away from his goal: the far band's 240.
  const float toGoal = MARK_headingToGoal(a, a->Position());
  const COORD3 at = a->Position();
  COORD3 goalSide, upfield;
  AIMATH_offsetByHeading(&at, 240, toGoal, &goalSide);
  AIMATH_offsetByHeading(&at, 240, MATH_wrapTurns(toGoal + 0.5f), &upfield);
  EXPECT_NEAR(MARK_containDistance(a, goalSide), 384, 1e-2);
  EXPECT_NEAR(MARK_containDistance(a, upfield), 240, 1e-2);
}

// The contain approach at a loose ball nobody controls holds the nearer of
// the marker's distance and the desired one toward his goal; closing down
// (mode 3) it keeps 120 and offers no approach.
TEST_F(ContestMatch, ContainApproachKeepsTheNearerDistanceAndOffersNoneClosingDown) {
  a->team->opponent->possessionSide = 0;
  BALL_setController(nullptr);
  const float g = a->team->end == 1 ? 1.0f : -1.0f;
  const COORD3 ball{0, 0, -g * 400};
  BALL_placeAt(ball, false);
  Place(a, COORD3{0, 0, ball.z + g * 100}, 0, 0);
  a->team->offsideLine = -g * 1000;  // the ball beyond his line
  MarkContainState state;
  state.mode = 1;
  COORD3 point;
  float speed = 0, facing = 0;
  ASSERT_TRUE(MARK_containApproach(a, &state, &point, &speed, &facing));
  EXPECT_NEAR(state.containDistance, 100, 1e-3);
  EXPECT_EQ(state.mode, 1);
  const float u = MARK_headingToGoal(a, ball);
  EXPECT_NEAR(point.x, ball.x + 100 * std::sin(2 * 3.14159265f * u), 1e-2);
  EXPECT_NEAR(point.z, ball.z + 100 * std::cos(2 * 3.14159265f * u), 1e-2);
  EXPECT_FLOAT_EQ(state.lastDistance, 100);
  state.mode = 3;
  EXPECT_FALSE(MARK_containApproach(a, &state, &point, &speed, &facing));
  EXPECT_FLOAT_EQ(state.containDistance, 120);
}

// --- the tackle plan and task 32 ------------------------------------------------------

// Tackle animations of category 17: a standing one with contacts at frames
// 4 (reach 30) and 8 (reach 40), a running one, two front-on ones (the
// second also flagged 0x8000) and one without the tackle flag.
std::string TackleBank() {
  std::string text = kPitchTestBank;
  text.replace(text.find("categories 17"), 13, "categories 26");
  return text + R"(
record R_TK_STAND data=move speed=0 phase=0 offset=0
record R_TK_RUN data=move speed=6 phase=0 offset=0
record R_STRIP_NEXT target=STRIP_HOOK_FOLLOW data=canned time=4 blend=3 facing=0.0
record R_STRIP_NONE target=STRIP_EMPTY data=canned time=4 blend=3 facing=0.0
seq canned TK_STAND_M1 category=17 entry=R_TK_STAND
  tag 27 4 0.0 30 0
  key end=30 limit=30
seq canned TK_STAND_M2 category=17 entry=R_TK_STAND
  tag 27 8 0.0 40 0
  key end=30 limit=30
seq contact TK_STAND category=17 flags=0x2000
  member TK_STAND_M1
  member TK_STAND_M2
seq canned TK_RUN_M1 category=17 entry=R_TK_RUN
  tag 27 3 0.0 40 0
  key end=24 limit=24
seq contact TK_RUN category=17 flags=0x2000
  member TK_RUN_M1
seq contact TK_FRONT category=17 flags=0x12000
  member TK_RUN_M1
seq contact TK_FRONT_RUN category=17 flags=0x1a000
  member TK_RUN_M1
seq contact TK_OTHER category=17 flags=0x1000
  member TK_RUN_M1
seq canned STRIP_STAND_0 category=25 flags=0x24
  tag 27 2 0.0 30 0
  tag 27 8 0.0 30 0
  tag 45 3 9
  key end=20 limit=20 tail=4
seq canned STRIP_KEEPER category=25 flags=0x30
  tag 27 2 0.0 30 0
  tag 27 8 0.0 30 0
  tag 0 6 0.25 20 0
  tag 57 10 0
  tag 45 3 9
  key end=20 limit=20
seq canned STRIP_KEEPER_NO_HANDS category=25 flags=0x28
  tag 27 2 0.0 30 0
  tag 0 6 0.25 20 0
  key end=20 limit=20
seq canned STRIP_HOOK category=25 flags=0x44
  tag 27 2 0.1 30 0
  branches R_STRIP_NEXT
  key end=20 limit=20
seq canned STRIP_HOOK_FOLLOW category=26
  key end=12 limit=12
seq canned STRIP_HOOK_SHORT category=25 flags=0x48
  tag 27 2 0.1 30 0
  branches R_STRIP_NONE
  key end=20 limit=20
seq canned STRIP_EMPTY category=26
seq canned STRIP_90L_FAKE_SHOT category=25
  tag 27 2 0.0 30 0
  key end=24 limit=24
seq canned STRIP_FRONT category=10 flags=0x1
  tag 27 2 0.0 10 0
  tag 27 8 0.1 70 0
  key end=22 limit=22
seq canned SHOT_X category=3 flags=0x800
  key end=30 limit=30
)";
}

class ContestTackleTask : public ContestMatch {
 protected:
  std::string BankText() const override { return TackleBank(); }
  std::vector<std::int32_t> RecordedEvents() const override { return {55, 85, 118, 120, 121, 122, 125, 129}; }
  // b holds the ball 60 in front of a, who stands facing him.
  void Face() {
    Place(a, {0, 0, 0}, 0, 0);
    a->actor->SetFacing(0);
    a->actor->facing = 0;
    a->actor->phase = 0;
    Place(b, {0, 0, 60}, 0.5f, 0);
    b->actor->facing = 0.5f;
    BALL_placeAt(COORD3{0, 0, 30}, false);
    // Placed, not moved: no sweep from where it was before.
    BALL_state().previousPosition = BALL_state().position;
    BALL_setPossessor(b, 0);
    balltackle_BuildAnimationTables();
  }
};

TEST_F(ContestTackleTask, TablesByFlagsAndSpeed) {
  balltackle_BuildAnimationTables();
  ASSERT_EQ(balltackle_tableCount(0), 1);
  ASSERT_EQ(balltackle_tableCount(1), 2) << "the running one and the front-on one flagged 0x8000";
  ASSERT_EQ(balltackle_tableCount(2), 2);
  EXPECT_FLOAT_EQ(balltackle_tableEntry(0, 0)->speed, 0);
  EXPECT_FLOAT_EQ(balltackle_tableEntry(1, 0)->speed, 6);
  EXPECT_TRUE(balltackle_tableEntry(1, 1)->flagged);
}

TEST_F(ContestTackleTask, PlanMeetsTheBallAtTheFirstContactFrameOncePerTick) {
  Face();
  ASSERT_TRUE(balltackle_ChooseTackleAnimation(a, true));
  const TacklePlan& plan = TACKLE_fields(a).plan;
  EXPECT_EQ(plan.contactTick - SIM_now(), 4) << "reach 30 at frame 4 meets the ball 30 ahead";
  EXPECT_NEAR(plan.facing, 0, 1e-5);
  EXPECT_NEAR(plan.startPoint.z, 0, 1e-3);
  ASSERT_NE(plan.member, nullptr);
  // The same tick answers the same, whatever changed.
  BALL_placeAt(COORD3{0, 0, 900}, false);
  EXPECT_TRUE(balltackle_ChooseTackleAnimation(a, false));
  // The next tick looks again: nothing reaches a ball 900 away.
  SIM_setNow(SIM_now() + 1);
  EXPECT_FALSE(balltackle_ChooseTackleAnimation(a, true));
}

TEST_F(ContestTackleTask, ATurnedRunnerStopsFirst) {
  Face();
  a->actor->speed = 5;
  a->actor->direction = 0.25f;  // body turned a quarter from his run
  EXPECT_TRUE(balltackle_Start(a, true));
  EXPECT_NE(a->task, 32) << "no tackle while running turned";
}

TEST_F(ContestTackleTask, AWonTackleReleasesTheCarrierAndReportsTheOutcome) {
  Face();
  events().clear();
  ASSERT_TRUE(balltackle_Start(a, true));
  ASSERT_EQ(a->task, 32);
  // The plan's blended contact plays, chosen at the contact frame still to
  // come: frame 4 of the members at 4 and 8 is the first member itself.
  const MOVERT::SeqInstPtr cur = a->actor->GetCurrentInstance();
  ASSERT_TRUE(cur);
  ASSERT_EQ(cur->GetTypeHash(), MOVERT::BlendedContactInstance::TypeHash());
  auto* bc = static_cast<MOVERT::BlendedContactInstance*>(cur.get());
  EXPECT_EQ(bc->GetSequence(), a->actor->Bank()->FindSequence("TK_STAND"));
  EXPECT_FLOAT_EQ(bc->Parameter(), 4);
  EXPECT_EQ(bc->Chosen(), TACKLE_fields(a).plan.member);
  EXPECT_EQ(TACKLE_fields(a).opponent, b);
  EXPECT_EQ(Count(120), 1) << "the attempt";
  EXPECT_EQ(Count(121), 1);
  const std::int32_t serial = BALL_state().motionSerial;
  for (int i = 0; i < 6 && BALL_state().motionSerial == serial; ++i) {
    SIM_setNow(SIM_now() + 1);
    PLAYERTASK_balltackle(a);
  }
  ASSERT_NE(BALL_state().motionSerial, serial) << "the ball was won at the contact frame";
  EXPECT_EQ(BALL_state().possessor, nullptr);
  EXPECT_EQ(BALL_state().controller, a);
  EXPECT_GE(TACKLE_fields(b).postTackleCount, 20);
  EXPECT_EQ(Count(122), 1) << "the result";
  EXPECT_EQ(Count(118), 1);
  const COORD3 v = BALL_state().forecast.launchVelocity;
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  EXPECT_GE(speed, 6.99f);
  EXPECT_LE(speed, 12.01f);
}

// Every challenge is one tackle tried: one won or missed counts with its
// result, one cut short before it (the tackler knocked over in his wind-up)
// counts once its task is left, and neither counts again afterwards.
TEST_F(ContestTackleTask, EveryChallengeCountsOneTackleTried) {
  struct Case {
    const char* name;
    bool cutShort;
  } const cases[] = {{"won at the contact frame", false}, {"knocked over before the contact", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face();
    const std::int32_t tried = TEAM_getData(0).stats[TS_TACKLE_ATTEMPTS];
    const std::int32_t won = TEAM_getData(0).stats[TS_TACKLES];
    ASSERT_TRUE(balltackle_Start(a, true));
    ASSERT_EQ(a->task, 32);
    if (c.cutShort) {
      PLAYER_startFall(a, b, 1, 0, 0, 0);
      ASSERT_NE(a->task, 32);
    } else {
      for (int i = 0; i < 6 && a->task == 32 && TEAM_getData(0).stats[TS_TACKLES] == won; ++i) {
        SIM_setNow(SIM_now() + 1);
        PLAYERTASK_balltackle(a);
      }
      ASSERT_EQ(TEAM_getData(0).stats[TS_TACKLES], won + 1) << "the ball was won";
      PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    }
    for (int i = 0; i < 3; ++i) {
      SIM_setNow(SIM_now() + 1);
      PLAYER_collideWithPlayers(a);
    }
    EXPECT_EQ(TEAM_getData(0).stats[TS_TACKLE_ATTEMPTS], tried + 1);
    EXPECT_EQ(TEAM_getData(0).stats[TS_TACKLES], won + (c.cutShort ? 0 : 1));
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    PLAYER_setTask(b, 5, false, 0, 0, nullptr);
    TACKLE_fields(a).recoveryTick = TACKLE_fields(b).recoveryTick = -1000;
  }
}

// The match's own tackles, from the sample bank.
class SampleBankTackle : public ContestTackleTask {
 protected:
  std::string BankText() const override { return pitchtest::SampleBankText(); }
};

// A tackler meets the ball, and the carrier's body, at the speed he came in
// with: the tackle's root carries it to the contact frame, and the body
// contact's velocity exchange reads the actor's speed and velocity. A tackle
// whose root stood still read 0 at every contact, whatever the run-up.
TEST_F(SampleBankTackle, TheTacklerMeetsTheBallAtTheSpeedHeCameInWith) {
  struct Case {
    const char* name;
    float speed;  // the run-up
    float ahead;  // the ball in front of him: a member's reach at its contact frame
    float least;  // the actor's speed at the contact tick at least
  };
  const Case cases[] = {
      {"jogging", 4, 36, 3},
      {"running", 6.5f, 40, 5.5f},
      {"sprinting", 8.5f, 48, 7.5f},
  };
  for (const Case& c : cases) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    PLAYER_setTask(b, 5, false, 0, 0, nullptr);
    Place(a, {0, 0, 0}, 0, c.speed);
    a->actor->SetFacing(0);
    a->actor->facing = 0;
    a->actor->phase = 0;
    // The carrier stands across the tackler's run: not facing him, so the
    // running table is never swapped for the front-on one.
    Place(b, {24, 0, c.ahead}, 0.25f, 0);
    b->actor->SetFacing(0.25f);
    BALL_placeAt(COORD3{0, 0, c.ahead}, false);
    BALL_state().previousPosition = BALL_state().position;
    BALL_setPossessor(b, 0);
    balltackle_BuildAnimationTables();
    ASSERT_TRUE(balltackle_Start(a, true)) << c.name;
    ASSERT_EQ(a->task, 32) << c.name;
    const TacklePlan plan = TACKLE_fields(a).plan;
    float atContact = -1, velocityAtContact = -1;
    for (int i = 0; i < 20 && a->task == 32 && SIM_now() < plan.contactTick; ++i) {
      Step(1);
      if (SIM_now() == plan.contactTick) {
        atContact = a->actor->speed;
        const COORD3 v = a->actor->ComputeVelocity();
        velocityAtContact = std::sqrt(v.x * v.x + v.z * v.z);
      }
    }
    EXPECT_GE(atContact, c.least) << c.name;
    EXPECT_LE(atContact, c.speed + 0.5f) << c.name;
    EXPECT_GE(velocityAtContact, c.least) << c.name;
    // The root ends the contact frame where the plan put it.
    EXPECT_LE(MATH_distanceXZ(a->Position(), plan.contactRoot), 8) << c.name;
  }
}

// --- the position task ---------------------------------------------------------------

TEST_F(ContestMatch, KickOffCircleIsClearedTo528) {
  GAME_flow().gameState = GS_KICKOFF;
  Place(a, {100, 0, 100}, 0, 0);
  PLAYERTASK_position(a);
  const COORD3 at = a->Position();
  EXPECT_NEAR(std::sqrt(at.x * at.x + at.z * at.z), PITCH_constants().centreCircleRadius + 48, 1e-2);
  EXPECT_NEAR(at.x, at.z, 1e-3) << "along his heading from the spot";
}

TEST_F(ContestMatch, APlayerInsideAGoalRunsBackOntoThePitch) {
  Step(3);
  GAME_flow().gameState = GS_IN_PLAY;
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  Step(1);
  ASSERT_EQ(a->task, 5);
  ASSERT_NE(AIPOS_getOrder(a), nullptr) << "the team AI gives him an order";
  const float L = PITCH_constants().halfLength;
  Place(a, {50, 0, L + 30}, 0, 0);
  PLAYERTASK_position(a);
  EXPECT_FLOAT_EQ(a->actor->speedLimit, a->actor->maxSpeed < 7.25f ? a->actor->maxSpeed : 7.25f);
  EXPECT_NEAR(a->actor->targetPoint.z, L - 48, 1e-3);
  EXPECT_NEAR(a->actor->targetPoint.x, 50, 1e-3);
  EXPECT_EQ(a->actor->arriveMode, 0);
}

// A restart's set-up starts the team AI's positioning afresh in its first
// step, before the restart positions are worked out: a support run and a
// marking target of open play are gone at once.
TEST_F(ContestMatch, ARestartsSetUpStartsTheTeamAiAfresh) {
  Step(3);
  GAME_flow().gameState = GS_IN_PLAY;
  Step(1);
  AiPlayerBlock* blk = AiPosition::Get()->Block(a);
  ASSERT_NE(blk, nullptr);
  blk->supportRun = 1;
  blk->markTarget = b;
  STOPPAGE_setStep(0);
  GAME_setState(GS_DEAD_BALL, 1, nullptr);
  GAME_flow().restartKind = RK_THROWIN;
  GAME_flow().restartTeam = 1;
  RULES_state().restartSpot = COORD3{PITCH_constants().halfWidth, 0, 300};
  STOPPAGE_setStep(2);
  EXPECT_EQ(blk->supportRun, 0);
  EXPECT_EQ(blk->markTarget, nullptr);
}

// A restart's base arrangement takes each man's arranged spot from his
// side's line positioners (the offence for the restart team, the defence for
// the other), not the spot he happens to stand on.
TEST_F(ContestMatch, ARestartsBaseSpotIsTheSidesLineArrangement) {
  Step(3);
  GAME_flow().gameState = GS_IN_PLAY;
  Step(1);
  for (const bool offence : {true, false}) {
    const AiLinePositioning* lines = AIPOS_linePositioner(0, offence);
    ASSERT_NE(lines, nullptr) << offence;
    const COORD3* arranged = lines->GetTargetArranged(a);
    ASSERT_NE(arranged, nullptr) << offence;
    Place(a, {arranged->x + 700, 0, arranged->z - 900}, 0, 0);
    const COORD3 at = AI_arrangedPosition(a, offence);
    EXPECT_FLOAT_EQ(at.x, arranged->x) << offence;
    EXPECT_FLOAT_EQ(at.z, arranged->z) << offence;
    EXPECT_FLOAT_EQ(at.y, 0) << offence;
  }
}

// A support runner's sprint order asks for no precise arrival (its valid
// flag clear): he follows it at its speed and runs through its point.
TEST_F(ContestMatch, ARunnersOrderWithoutPreciseArrivalIsFollowedThroughItsPoint) {
  Step(3);
  GAME_flow().gameState = GS_IN_PLAY;
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  Step(1);
  ASSERT_EQ(a->task, 5);
  Place(a, {0, 0, 0}, 0, 0);
  AiPlayerBlock* b = AiPosition::Get()->Block(a);
  ASSERT_NE(b, nullptr);
  b->supportRun = 1;
  b->order.target = b->order.look = {0, 0, 200};
  b->order.speed = 7;
  b->order.valid = false;
  ASSERT_NE(AIPOS_getOrder(a), nullptr);
  PLAYERTASK_position(a);
  EXPECT_FLOAT_EQ(a->actor->speedLimit, a->actor->maxSpeed < 7 ? a->actor->maxSpeed : 7.0f);
  EXPECT_NEAR(a->actor->targetPoint.z, 200, 1e-3);
  EXPECT_EQ(a->actor->arriveMode, 0);
  // The same order with precise arrival is braked for.
  b->order.valid = true;
  PLAYERTASK_position(a);
  EXPECT_EQ(a->actor->arriveMode, 1);
  // Off a run an order without precise arrival is none.
  b->supportRun = 0;
  b->order.valid = false;
  EXPECT_EQ(AIPOS_getOrder(a), nullptr);
  b->order.valid = true;
}

// At a throw-in the side's three picked men (receivers, or the other side's
// markers) are moved by the throw-in task: positioning leaves their targets
// alone, while everyone else follows his order.
TEST_F(ContestMatch, AtAThrowInThePickedMenKeepTheirTargets) {
  Step(3);
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  PLAYER_setTask(P(0, 6), 5, false, 0, 0, nullptr);
  PLAYER_setTask(b, 5, false, 0, 0, nullptr);
  Step(1);
  GAME_flow().gameState = GS_THROWIN;
  for (TEAM_DEF_T* t : {&TEAM_getRecord(0), &TEAM_getRecord(1)})
    for (Player*& m : t->throwMates) m = nullptr;
  TEAM_getRecord(0).throwMates[1] = a;  // a receiver
  TEAM_getRecord(1).throwMates[0] = b;  // a marker
  const COORD3 kept{-300, 0, 420};
  for (Player* who : {a, P(0, 6), b}) {
    ASSERT_EQ(who->task, 5);
    AiPlayerBlock* blk = AiPosition::Get()->Block(who);
    ASSERT_NE(blk, nullptr);
    blk->order.target = blk->order.look = {500, 0, -700};
    blk->order.speed = 3;
    blk->order.valid = true;
    ASSERT_NE(AIPOS_getOrder(who), nullptr);
    who->actor->SetTargetPosition(kept, 0);
    PLAYERTASK_position(who);
  }
  for (Player* picked : {a, b}) {
    EXPECT_FLOAT_EQ(picked->actor->targetPoint.x, kept.x);
    EXPECT_FLOAT_EQ(picked->actor->targetPoint.z, kept.z);
  }
  EXPECT_FLOAT_EQ(P(0, 6)->actor->targetPoint.x, 500) << "a team-mate not picked follows his order";
  EXPECT_FLOAT_EQ(P(0, 6)->actor->targetPoint.z, -700);
  // Out of the throw-in the same man follows his order again.
  GAME_flow().gameState = GS_IN_PLAY;
  PLAYERTASK_position(a);
  EXPECT_FLOAT_EQ(a->actor->targetPoint.x, 500);
}

// A positioning player still on an idle once the ball is in play goes back
// to his own group from the start of its cycle, not at the phase his actor
// last kept.
TEST_F(ContestMatch, AnIdleInOpenPlayGivesWayToTheOwnGroupAtPhaseZero) {
  Place(a, {0, 0, -1500}, 0.0f, 0);
  const MOVERT::Sequence* idle = a->actor->Bank()->FindSequence("IDLE_A");
  ASSERT_NE(idle, nullptr);
  ASSERT_EQ(idle->GetKind(), MOVERT::kKindCanned);
  a->actor->PlayCannedSequence(static_cast<const MOVERT::CannedSequence*>(idle), 0, 0, 1, 0, false, nullptr,
                               nullptr, 0, 0, 0);
  ASSERT_EQ(a->actor->playingIdle, 1);
  a->actor->phase = 0.6f;
  SIM_setNow(SIM_now() + 2);
  a->taskTicks = 2;
  PLAYERTASK_position(a);
  ASSERT_TRUE(a->actor->IsCurrentMoveGroup());
  EXPECT_FLOAT_EQ(a->actor->CurrentInstance()->GetPhase(), 0.0f);
}

TEST_F(ContestMatch, TheFreeKickWanderChangesNoSoonerThan121Ticks) {
  GAME_flow().gameState = GS_FREEKICK;
  // He wanders about his spot in the restart positions.
  const float own = a->team->end == 1 ? 1.0f : -1.0f;
  *FORMATION_getRestartPosition(FORMATION_getRestartPositions(), a->Side(), a->index) = COORD3{250, 0, own * 600};
  // An even period for index 5: tick 300 with (1 + 5) even.
  SIM_setNow(300);
  PLAYERTASK_position(a);
  const COORD3 first = a->actor->targetPoint;
  const float speed = a->actor->speedLimit;
  EXPECT_TRUE(speed == 1 || speed == 2) << speed;
  for (int t = 301; t <= 420; ++t) {
    SIM_setNow(t);
    PLAYERTASK_position(a);
    ASSERT_FLOAT_EQ(a->actor->targetPoint.x, first.x) << t;
  }
  const COORD3 spot{250, 0, own * 600};
  const float d = std::sqrt((first.x - spot.x) * (first.x - spot.x) + (first.z - spot.z) * (first.z - spot.z));
  EXPECT_TRUE(std::fabs(d - 96) < 0.05f || std::fabs(d - 144) < 0.05f || std::fabs(d - 192) < 0.05f) << d;
}

TEST_F(ContestMatch, AScenarioInjuryThatFellDueStrikesAPlayerInPositioning) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  INJURY_reset();
  SCENARIO_description().present = 1;
  Situation::Create();
  Situation* s = Situation::Get();
  ASSERT_NE(s, nullptr);
  FutureInjury due{2, 1, 0, 0, 0, 0};
  s->schedule[0][a->index] = &due;
  const std::int32_t listed = STATS_lists().injuryCount;
  PLAYER_setTask(P(0, 6), 5, false, 0, 0, nullptr);
  for (Player* who : {a, P(0, 6)}) {
    ASSERT_EQ(who->task, 5);
    PLAYERTASK_position(who);
  }
  EXPECT_EQ(INJURY_typeOf(a), INJURY_INJURED) << "his scheduled injury";
  EXPECT_EQ(due.done, 1);
  EXPECT_EQ(INJURY_typeOf(P(0, 6)), INJURY_NONE) << "nothing was scheduled for him";
  ASSERT_EQ(STATS_lists().injuryCount, listed + 1);
  EXPECT_EQ(STATS_lists().injuries[listed].severity, 2);
  EXPECT_EQ(STATS_lists().injuries[listed].value, 1);
  Situation::Destroy();
  SCENARIO_description().present = 0;
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 0);
}

class ForeignGroups : public ContestMatch {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) + R"(
seq move FOREIGN_MG
  mgmember WALK_P
seq move PLAYER_ARM_UP_MG
  mgmember RUN_P
seq move SLOW_MARKING_JOSTLE_FWD_MG
  mgmember WALK_P
seq move PHASE_MARKING_07
  mgmember RUN_P
)";
  }
};

TEST_F(ForeignGroups, NearTheBallTheOtherSideHoldsAPlayerMovesOnTheMarkingGroup) {
  const MOVERT::MoveGroup* marking = PLAYERS_group(PG_MARKING_07);
  ASSERT_NE(marking, nullptr);
  const MOVERT::MoveGroup* own = a->actor->CurrentMoveGroup();
  ASSERT_NE(own, marking);
  AiPlayerBlock* block = AiPosition::Get()->Block(a);
  ASSERT_NE(block, nullptr);
  block->markDistance = 200;
  Place(a, {0, 0, 0}, 0, 0);
  const struct {
    const char* what;
    float ballZ;
    std::int32_t possession;
    bool marking;
  } cases[] = {
      {"inside his radius, the other side on the ball", 150, 2, true},
      {"within the margin he stays on it", 290, 2, true},
      {"beyond radius + 96", 300, 2, false},
      {"inside again", 150, 0, true},
      {"his side on the ball", 150, 1, false},
      {"his side on the ball, inside: stays on his own", 150, 1, false},
  };
  for (const auto& c : cases) {
    BALL_placeAt(COORD3{0, 0, c.ballZ}, false);
    a->team->possessionSide = c.possession;
    PLAYERTASK_position(a);
    EXPECT_EQ(a->actor->CurrentMoveGroup() == marking, c.marking) << c.what;
    // The switch blends over 8 ticks; nothing switches while it does.
    for (int i = 0; i < 10; ++i) a->actor->Update(1, false);
    ASSERT_FALSE(a->actor->IsBlending()) << c.what;
    Place(a, {0, 0, 0}, 0, 0);
  }
}

TEST_F(ForeignGroups, PositioningPutsAPlayerBackOnHisOwnLocomotion) {
  const MOVERT::AnimBank* bank = a->actor->Bank();
  const auto* foreign = static_cast<const MOVERT::MoveGroup*>(bank->FindSequence("FOREIGN_MG"));
  ASSERT_NE(foreign, nullptr);
  const MOVERT::MoveGroup* own = a->actor->CurrentMoveGroup();
  ASSERT_NE(own, nullptr);
  // A group of another task's goes; a standard one (the arm up) stays.
  a->actor->StartMoveGroup(foreign, 0);
  ASSERT_EQ(a->actor->CurrentMoveGroup(), foreign);
  PLAYERTASK_position(a);
  EXPECT_NE(a->actor->CurrentMoveGroup(), foreign);
  const MOVERT::MoveGroup* arm = PLAYERS_group(PG_ARM_UP);
  ASSERT_NE(arm, nullptr);
  a->actor->StartMoveGroup(arm, 0);
  PLAYERTASK_position(a);
  EXPECT_EQ(a->actor->CurrentMoveGroup(), arm);
  // So does a jostle left over from a contest.
  MOVERT::SeqInstPtr j =
      JOSTLE_create(bank, "SLOW_MARKING_JOSTLE_FWD_MG", nullptr, a->actor, 0, 0, 2.5f, 0);
  ASSERT_TRUE(j);
  a->actor->PlaySequence(j, 0, 0, nullptr, nullptr, 0, 0, 0);
  PLAYERTASK_position(a);
  EXPECT_NE(a->actor->GetCurrentInstance()->GetTypeHash(), MOVERT::JostleInstance::TypeHash());
  EXPECT_NE(a->actor->CurrentMoveGroup(), nullptr);
}

// A team-mate in the first touch who is still running onto the ball leaves
// a loose ball to the side's taker; one on his trap or jostling keeps it.
TEST_F(ForeignGroups, OnlyAFirstTouchOffItsTrapAndJostleLeavesTheBall) {
  const MOVERT::AnimBank* bank = a->actor->Bank();
  ASSERT_NE(bank, nullptr);
  EXPECT_FALSE(trap_isOutsideTrapInstances(a)) << "not in the first touch";
  PLAYER_setTask(a, PT_FIRST_TOUCH, false, 0, 0, nullptr);
  a->actor->StartMoveGroup(PLAYERS_group(PG_ARM_UP), 0);
  EXPECT_TRUE(trap_isOutsideTrapInstances(a)) << "running on a move group";
  MOVERT::SeqInstPtr j = JOSTLE_create(bank, "SLOW_MARKING_JOSTLE_FWD_MG", nullptr, a->actor, 0, 0, 2.5f, 0);
  ASSERT_TRUE(j);
  a->actor->PlaySequence(j, 0, 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_FALSE(trap_isOutsideTrapInstances(a)) << "jostling";
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
}

// --- the strip tackle -------------------------------------------------------------------

TEST_F(ContestTackleTask, StripPlaysTheAnimationForItsSpeedAndBearing) {
  Face();
  events().clear();
  PLAYER_setTask(a, 34, true, 0, 1, nullptr);
  ASSERT_EQ(a->task, 34);
  const MOVERT::Sequence* strip = a->actor->Bank()->FindSequence("STRIP_STAND_0");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(a->actor->GetCurrentSequence(), strip) << "standing, the ball dead ahead: flags 4 and 32";
  EXPECT_EQ(strip_getAnimationEnd(a), SIM_now() + 20) << "the end of the last key, its tail of 4 included";
  EXPECT_TRUE(strip_isJustStarted(a));
  // Just started until 5 ticks past the body window's last frame, 9.
  const std::int32_t start = SIM_now();
  SIM_setNow(start + 14);
  EXPECT_TRUE(strip_isJustStarted(a));
  SIM_setNow(start + 15);
  EXPECT_FALSE(strip_isJustStarted(a));
  SIM_setNow(start);
  EXPECT_EQ(Count(129), 1) << "a strip's attempt is reported with value 0";
  // It ends at the animation's end in the position task, a miss reported.
  for (int i = 0; i < 21 && a->task == 34; ++i) {
    SIM_setNow(SIM_now() + 1);
    a->taskTick(a);
  }
  EXPECT_EQ(a->task, 5);
  EXPECT_EQ(Count(118), 1);
}

TEST_F(ContestTackleTask, AStripsBodyContactInjuresByTheScenarioOrByTheRoll) {
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  Settings::Instance().SetInt("INJURY_CHANCE_OF_WINDING", 0);
  SCENARIO_description().present = 1;
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  Situation::Create();
  Situation* situation = Situation::Get();
  ASSERT_NE(situation, nullptr);
  FutureInjury due{3, 1, 0, 0, 0, 0};
  const struct {
    const char* name;
    bool scheduled;
    std::int32_t percentage;
    std::int32_t type, severity, fall;
  } cases[] = {
      {"nothing due and no roll hurts", false, 0, INJURY_NONE, 0, 3},
      {"the scenario's due injury", true, 0, INJURY_INJURED, 3, 4},
      {"the roll injures, through the foul", false, 100, INJURY_INJURED, -1, 4},
  };
  for (const auto& c : cases) {
    INJURY_reset();
    Settings::Instance().SetInt("INJURY_PERCENTAGE", c.percentage);
    situation->schedule[1][b->index] = c.scheduled ? &due : nullptr;
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    PLAYER_setTask(b, 5, false, 0, 0, nullptr);
    Face();
    // The ball is loose and out of his reach: only the bodies meet.
    Place(b, {0, 0, 20}, 0.5f, 0);
    BALL_state().possessor = nullptr;
    BALL_placeAt(COORD3{0, 0, 400}, false);
    BALL_state().previousPosition = BALL_state().position;
    TACKLE_fields(a).opponent = b;
    // Out of open play the referee gives no free kick for the foul, which
    // would send everyone to the restart before his fall is seen.
    GAME_flow().gameState = GS_CORNER;
    PLAYER_setTask(a, 34, true, 0, 1, nullptr);
    ASSERT_EQ(a->task, 34) << c.name;
    for (int i = 0; i < 30 && a->task == 34 && b->task != 33; ++i) {
      SIM_setNow(SIM_now() + 1);
      a->taskTick(a);
    }
    ASSERT_EQ(b->task, 33) << c.name << ": the body contact knocks him over";
    EXPECT_EQ(b->taskArg, c.fall) << c.name;
    EXPECT_EQ(INJURY_typeOf(b), c.type) << c.name;
    if (c.severity > 0) {
      EXPECT_EQ(b->Data()->injuryValue, c.severity) << c.name;
    }
  }
  EXPECT_EQ(due.done, 1);
  Situation::Destroy();
  SCENARIO_description().present = 0;
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 0);
}

TEST_F(ContestTackleTask, AFrontStripAgainstAShotPlaysTheFakeShotSave) {
  Face();
  TACKLE_fields(a).opponent = b;
  const MOVERT::AnimBank* bank = a->actor->Bank();
  // Against a carrier who is not striking the ball: the front animation.
  PLAYER_setTask(a, 34, true, 0, 4, nullptr);
  ASSERT_EQ(a->task, 34);
  EXPECT_EQ(a->actor->GetCurrentSequence(), bank->FindSequence("STRIP_FRONT"));
  // Its angle turns by 0.1 from frame 2 to 8 while the reach grows from 10
  // to 70: the reach passes the ball, 30 ahead, 3 frames in, at angle 0.05,
  // so he starts turned by -0.05 to meet it there.
  EXPECT_NEAR(MATH_wrapTurns(a->actor->facing), -0.05f, 1e-4f);
  // Against his shot in its first 18 ticks: the fake-shot save, and both
  // men lose half their breath unless the computer plays at its lowest.
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  TACKLE_fields(a).opponent = b;
  const auto* shot = static_cast<const MOVERT::CannedSequence*>(bank->FindSequence("SHOT_X"));
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(BALL_state().controller, b);
  for (const std::int32_t level : {0, 2}) {
    Settings::Instance().SetInt("OPTIONS/DIFFICULTY_LEVEL", level);
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    TACKLE_fields(a).opponent = b;
    b->actor->PlayCannedSequence(shot, 0.5f, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    a->stamina = b->stamina = 1;
    PLAYER_setTask(a, 34, true, 0, 4, nullptr);
    ASSERT_EQ(a->task, 34);
    EXPECT_EQ(a->actor->GetCurrentSequence(), bank->FindSequence("STRIP_90L_FAKE_SHOT"));
    const float breath = level > 0 ? 0.5f : 1.0f;
    EXPECT_FLOAT_EQ(a->stamina, breath) << level;
    EXPECT_FLOAT_EQ(b->stamina, breath) << level;
  }
  Settings::Instance().SetInt("OPTIONS/DIFFICULTY_LEVEL", 0);
}

// A keeper's strip whose animation carries a gather tag brings a ball he
// met in to the tag's point and ends with it in his hands at the hands'
// tag; without that tag, or once the ball is kicked anew, nothing is
// gathered.
TEST_F(ContestTackleTask, AKeepersStripGathersTheBallIntoHisHands) {
  Player* k = P(0, 0);
  const struct {
    const char* what;
    float speed;  // picks the animation: 8 the one with both tags, 4 the one without the hands' tag
    bool kickAnew, holds;
  } cases[] = {
      {"gather tag and hands' tag", 8, false, true},
      {"a new kick after the start", 8, true, false},
      {"no hands' tag", 4, false, false},
  };
  for (const auto& c : cases) {
    PLAYER_setTask(k, 13, false, 0, 0, nullptr);
    PLAYER_setTask(b, 5, false, 0, 0, nullptr);
    Place(k, {0, 0, 0}, 0, c.speed);
    k->actor->SetFacing(0);
    k->actor->facing = 0;
    Place(b, {200, 0, 200}, 0.5f, 0);
    BALL_state().possessor = nullptr;
    BALL_placeAt(COORD3{0, 0, 30}, false);
    BALL_state().previousPosition = BALL_state().position;
    TACKLE_fields(k).opponent = b;
    events().clear();
    PLAYER_setTask(k, 34, true, 0, 1, nullptr);
    ASSERT_EQ(k->task, 34) << c.what;
    const std::int32_t start = SIM_now();
    if (c.kickAnew) BALL_launch(b, COORD3{0, 0, -1}, 0, 0, 0, 0);
    std::int32_t touched = -1;
    for (int i = 0; i < 25 && k->task == 34; ++i) {
      SIM_setNow(SIM_now() + 1);
      if (touched < 0) {
        // The ball comes at his shins.
        BALL_state().previousPosition = COORD3{0, 14, 30};
        BALL_state().position = COORD3{0, 14, -10};
        BALL_state().velocity = COORD3{0, 0, -40};
      }
      k->taskTick(k);
      if (touched < 0 && k->subState == 2) {
        touched = SIM_now();
        // Brought to the gather tag's point, 20 ahead of where he started
        // (the ball dead ahead: no mirror), at its frame, 6.
        COORD3 at{0, 0, 0};
        BALL_forecastGetPosition(start + 6 - touched, true, &at, nullptr);
        EXPECT_NEAR(at.x, 0, 0.5f);
        EXPECT_NEAR(at.z, 20, 0.5f);
        EXPECT_EQ(BALL_state().possessor, k);
        EXPECT_EQ(b->task, 5) << "the target goes back to positioning";
      }
    }
    if (c.holds) {
      ASSERT_EQ(k->task, 18) << c.what;
      EXPECT_EQ(SIM_now(), start + 10) << "he holds it at the hands' tag";
      EXPECT_EQ(BALL_state().possessor, k);
      EXPECT_TRUE(BALL_state().status & BALLSTATUS_IN_HANDS);
      EXPECT_EQ(GOALIEDATA_GetBallInHands(k), 1);
      EXPECT_EQ(Count(85), 1) << "the ball-won event";
    } else {
      EXPECT_EQ(touched, -1) << c.what;
      EXPECT_NE(k->task, 18) << c.what;
      EXPECT_EQ(Count(85), 0) << c.what;
    }
    SIM_setNow(start + 100);
  }
}

// A strip animation's first branch names its follow-up: at the branch's
// time it plays to its own end; a follow-up of no length ends the strip in
// the position task there.
TEST_F(ContestTackleTask, AStripPlaysTheFollowUpItsFirstBranchNames) {
  const MOVERT::AnimBank* bank = a->actor->Bank();
  const struct {
    float speed;
    const char* follow;
    std::int32_t endTicks;  // from the start
  } cases[] = {{0, "STRIP_HOOK_FOLLOW", 4 + 12}, {4, nullptr, 4}};
  for (const auto& c : cases) {
    Face();
    a->actor->speed = c.speed;
    // The ball a tenth of a turn to his right: bearing flag 64.
    BALL_placeAt(COORD3{17.63f, 0, 24.27f}, false);
    BALL_state().previousPosition = BALL_state().position;
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    PLAYER_setTask(a, 34, true, 0, 1, nullptr);
    ASSERT_EQ(a->task, 34) << c.speed;
    const std::int32_t start = SIM_now();
    for (int i = 0; i < 4; ++i) {
      SIM_setNow(SIM_now() + 1);
      a->taskTick(a);
    }
    if (c.follow) {
      ASSERT_EQ(a->task, 34);
      EXPECT_EQ(a->actor->GetCurrentSequence(), bank->FindSequence(c.follow));
      EXPECT_EQ(strip_getAnimationEnd(a), start + c.endTicks);
    }
    while (a->task == 34 && SIM_now() < start + 40) {
      SIM_setNow(SIM_now() + 1);
      a->taskTick(a);
    }
    EXPECT_EQ(a->task, 5) << c.speed;
    EXPECT_EQ(SIM_now(), start + c.endTicks) << c.speed;
  }
}

TEST_F(ContestTackleTask, StripWithoutAnAnimationGoesBackToPositioning) {
  Face();
  // The ball a third of a turn to his side: bearing flag 128, which no strip
  // animation of the bank carries.
  BALL_placeAt(COORD3{40, 0, -20}, false);
  PLAYER_setTask(a, 34, true, 0, 1, nullptr);
  EXPECT_EQ(a->task, 5);
}

// The match's own bank holds a strip for every speed: the computer's
// aggressive tackle, going in from 100 to 150 behind the carrier, reaches
// his legs inside the body window and the contact reaches the referee as a
// strip's foul, the only kind of foul he books, cautionable from behind.
class SampleBankStrip : public ContestMatch {
 protected:
  std::string BankText() const override { return pitchtest::SampleBankText(); }
};

TEST_F(SampleBankStrip, TheAggressiveTacklesLungeTakesTheCarrierFromBehind) {
  static RulesFoulPayload seen;
  static int reports;
  EVENTBUS_register(55, kEventPayloadBytes[55], [](std::int32_t, const void* payload) {
    std::memcpy(&seen, payload, sizeof seen);
    ++reports;
  });
  const struct {
    float speed, behind;
  } cases[] = {{0, 100}, {0, 150}, {5, 100}, {5, 150}, {8, 120}, {8, 150}};
  for (const auto& c : cases) {
    seen = RulesFoulPayload{};
    reports = 0;
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    PLAYER_setTask(b, 5, false, 0, 0, nullptr);
    Place(a, {0, 0, 0}, 0, c.speed);
    a->actor->SetFacing(0);
    a->actor->facing = 0;
    Place(b, {0, 0, c.behind}, 0, 0);
    b->actor->facing = 0;
    // The ball ran on ahead of him: only the bodies can meet.
    BALL_state().possessor = nullptr;
    BALL_placeAt(COORD3{0, 0, c.behind + 400}, false);
    BALL_state().previousPosition = BALL_state().position;
    TACKLE_fields(a).opponent = b;
    // Out of open play the referee gives no free kick to end the lunge.
    GAME_flow().gameState = GS_CORNER;
    PLAYER_setTask(a, 34, true, 0, 1, nullptr);
    ASSERT_EQ(a->task, 34) << c.speed << ": a strip animation for his speed";
    const MOVERT::Sequence* strip = a->actor->GetCurrentSequence();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->category, 25);
    for (int i = 0; i < 40 && a->task == 34 && b->task != 33; ++i) {
      SIM_setNow(SIM_now() + 1);
      a->actor->Update(1, false);
      a->taskTick(a);
    }
    EXPECT_EQ(b->task, 33) << c.speed << " from " << c.behind << ": the lunge takes his legs";
    EXPECT_EQ(reports, 1) << c.speed << " from " << c.behind;
    EXPECT_EQ(seen.fouler, a);
    EXPECT_EQ(seen.foulType, 1) << "a strip's foul";
    EXPECT_EQ(seen.cautionable, 1) << "from behind";
  }
}

// --- closing down and tackling the carrier ---------------------------------------------

TEST_F(ContestTackleTask, AComputerDefenderClosesDownAndTacklesTheCarrier) {
  // The carrier stands with the ball 400 out from the defender's goal; the
  // defender comes from the goal side.
  const float goalZ = a->GetOwnGoalLineZ();
  const float out = goalZ > 0 ? -1.0f : 1.0f;
  PLAYER_setTask(b, 1, false, 0, 0, nullptr);
  Place(b, {0, 0, goalZ + out * 430}, 0, 0);
  b->actor->SetFacing(goalZ > 0 ? 0.0f : 0.5f);
  BALL_placeAt(COORD3{0, 0, goalZ + out * 400}, false);
  BALL_state().previousPosition = BALL_state().position;
  BALL_setPossessor(b, 0);
  Place(a, {60, 0, goalZ + out * 150}, 0, 0);
  a->actor->SetFacing(goalZ > 0 ? 0.5f : 0.0f);
  balltackle_BuildAnimationTables();
  events().clear();
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  const float startGap = MATH_distanceXZ(a->Position(), BALL_state().position);
  bool tackled = false;
  for (int i = 0; i < 120 && !tackled; ++i) {
    Step(1);
    tackled = a->task == 32 || BALL_state().controller == a;
  }
  ASSERT_TRUE(tackled) << "he went in; gap " << MATH_distanceXZ(a->Position(), BALL_state().position) << " from "
                       << startGap << " task " << a->task;
  EXPECT_EQ(Count(120), 1) << "the attempt reported";
  for (int i = 0; i < 40 && a->task == 32; ++i) Step(1);
  EXPECT_TRUE(Count(122) >= 1) << "and its outcome";
}

// The carrier b stands with the ball 400 out from a's goal; a 250 from it.
class CarrierMarking : public ContestMatch {
 protected:
  void SetUp() override {
    ContestMatch::SetUp();
    goalZ = a->GetOwnGoalLineZ();
    out = goalZ > 0 ? -1.0f : 1.0f;
    PLAYER_setTask(b, 1, false, 0, 0, nullptr);
    Place(b, {0, 0, goalZ + out * 430}, 0, 0);
    BALL_placeAt(COORD3{0, 0, goalZ + out * 400}, false);
    BALL_state().previousPosition = BALL_state().position;
    BALL_setPossessor(b, 0);
    a->team->attacking = 0;
    // The match's tick would count b's side on the ball.
    a->team->possessionSide = 2;
    b->team->possessionSide = 1;
  }
  float goalZ = 0, out = 1;
};

TEST_F(CarrierMarking, ANewMarkingInstanceStartsFromTheBallsNextTouch) {
  // The carrier's next touch is claimed 14 ticks on; nothing is announced.
  const COORD3 point{24, 0, goalZ + out * 380};
  NEXTTOUCH_claim(b, SIM_now() + 14, point, 0);
  Place(a, {0, 0, goalZ + out * 150}, 0, 0);
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  ASSERT_NE(MARKINST_of(a), nullptr);
  EXPECT_EQ(markball_marking(a)->ballDeadlineTick, SIM_now() + 14);
  EXPECT_FLOAT_EQ(markball_marking(a)->ballTarget.x, 24);
}

TEST_F(CarrierMarking, AComputerMarkerOfTheAttackingSideLeavesTheCarrier) {
  Place(a, {0, 0, goalZ + out * 150}, 0, 0);
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  a->team->attacking = 1;
  SIM_setNow(SIM_now() + 1);
  a->taskTick(a);
  EXPECT_EQ(a->task, 5);
}

TEST_F(CarrierMarking, AUserMarkerLeavesTheCarrierOnceHisSideHasTheBall) {
  a->controller = &CONTROL_slot(0);
  for (const std::int32_t side : {2, 1}) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    Place(a, {0, 0, goalZ + out * 150}, 0, 0);
    a->team->possessionSide = 2;
    markball_restart(a);
    ASSERT_EQ(a->task, 31);
    a->team->possessionSide = side;
    SIM_setNow(SIM_now() + 1);
    a->taskTick(a);
    EXPECT_EQ(a->task, side == 1 ? 5 : 31) << "possession side " << side;
  }
  a->controller = nullptr;
}

// A user's man in positioning goes at the carrier of the other side (the
// computer's men wait for the team AI's first defender), but not while a
// keeper has the ball in his hands, while his own side has it, or when his
// task allows no challenge.
TEST_F(CarrierMarking, AUsersManInPositioningGoesAtTheOtherSidesCarrier) {
  Player* keeper = TEAM_getGoalkeeper(b->team);
  ASSERT_NE(keeper, nullptr);
  const struct {
    const char* what;
    bool controller, keeperHolds, ownSideHasBall;
    bool marks;
  } cases[] = {
      {"a user's man", true, false, false, true},
      {"a computer's man, not the first defender", false, false, false, false},
      {"the keeper holds the ball", true, true, false, false},
      {"his side counts as on the ball", true, false, true, false},
  };
  for (const auto& c : cases) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    a->taskTicks = 3;
    Place(a, {200, 0, goalZ + out * 700}, 0, 0);
    a->controller = c.controller ? &CONTROL_slot(0) : nullptr;
    if (c.keeperHolds) {
      BALL_releasePossessor(b, false, false);
      BALL_setPossessor(keeper, 0);
      BALL_state().status |= BALLSTATUS_IN_HANDS;
    }
    a->team->possessionSide = c.ownSideHasBall ? 1 : 2;
    if (AiPosition* ai = AiPosition::Get()) ai->presser = nullptr;
    ASSERT_EQ(PLAYER_canChallengeController(a), c.controller && !c.keeperHolds) << c.what;
    PLAYERTASK_position(a);
    EXPECT_EQ(a->task == 31, c.marks) << c.what << ": task " << a->task;
    if (c.keeperHolds) {
      BALL_state().status &= ~BALLSTATUS_IN_HANDS;
      BALL_releasePossessor(keeper, false, false);
      BALL_setPossessor(b, 0);
    }
  }
  // A task that allows no challenge.
  PLAYER_setTask(a, 6, false, 0, 0, nullptr);
  a->controller = &CONTROL_slot(0);
  ASSERT_NE(PLAYER_taskFlags(6) & 0x01, 0u);
  EXPECT_FALSE(PLAYER_canChallengeController(a));
  a->controller = nullptr;
}

// The first defender in positioning goes in on the other side's holder once
// he can reach the ball cleanly; when no tackle starts he marks him.
TEST_F(CarrierMarking, TheFirstDefenderTacklesTheHolderHeReachesCleanly) {
  Settings::Instance().SetFloat("BALL_TACKLE_MAX_HEIGHT", 2);
  balltackle_BuildAnimationTables();
  AiPosition* ai = AiPosition::Get();
  ASSERT_NE(ai, nullptr);
  // A user's man with the ball loose by the side count: his chase waits.
  a->controller = &CONTROL_slot(0);
  const struct {
    const char* what;
    bool presser;
    float z;  // out from the goal line
    bool goesIn;
  } cases[] = {
      {"the first defender, 50 from the ball", true, 350, true},
      {"not the first defender", false, 350, false},
      {"the first defender out of reach", true, 200, false},
  };
  for (const auto& c : cases) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    a->taskTicks = 3;
    TACKLE_fields(a).recoveryTick = 0;
    Place(a, {0, 0, goalZ + out * c.z}, 0, 0);
    a->actor->SetFacing(goalZ > 0 ? 0.5f : 0.0f);
    a->team->possessionSide = 0;
    ai->presser = c.presser ? a : nullptr;
    PLAYERTASK_position(a);
    EXPECT_EQ(a->task == 32 || a->task == 31, c.goesIn) << c.what << ": task " << a->task;
  }
  ai->presser = nullptr;
  a->controller = nullptr;
}

// A computer marker goes in only for a ball he reaches now and still
// reaches 4 ticks on: a loose ball rolling into his reach is not tackled
// before it is there. Whether he went in shows in the tackle plan he
// evaluated this tick.
TEST_F(CarrierMarking, AMarkerTacklesABallInReachNowAndAtTheNextTouchOnly) {
  Settings::Instance().SetFloat("BALL_TACKLE_MAX_HEIGHT", 2);
  balltackle_BuildAnimationTables();
  BALL_releasePossessor(b, false, false);
  a->team->ballChaser = nullptr;
  const struct {
    const char* what;
    float ball;   // out from the goal line; a stands at 250, b at 430
    float speed;  // toward a
    bool tried;
  } cases[] = {
      {"a ball at rest 80 from him", 330, 0, true},
      {"a ball 125 from him rolling into his reach", 375, 10, false},
  };
  for (const auto& c : cases) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    Place(a, {0, 0, goalZ + out * 250}, 0, 0);
    a->actor->SetFacing(goalZ > 0 ? 0.5f : 0.0f);
    TACKLE_fields(a).recoveryTick = 0;
    TACKLE_fields(a).plan.evaluatedTick = -1000;
    BALL_placeAt(COORD3{0, 0, goalZ + out * c.ball}, false);
    BALL_state().previousPosition = BALL_state().position;
    if (c.speed > 0) BALL_launch(b, COORD3{0, 0, -out * c.speed}, 0, 0, 0, 0);
    BALL_setController(b);
    ASSERT_EQ(BALL_state().possessor, nullptr);
    markball_restart(a);
    EXPECT_EQ(TACKLE_fields(a).plan.evaluatedTick == SIM_now(), c.tried) << c.what << ": task " << a->task;
  }
}

// A marker who would go in but finds no tackle animation for the ball this
// tick goes on as his marking steers him: the instance takes his marking's
// mode, not the contain approach alone.
TEST_F(CarrierMarking, AMarkerWhoFindsNoTackleGoesOnByHisMarking) {
  Place(a, {0, 0, goalZ + out * 350}, 0, 0);
  a->actor->SetFacing(goalZ > 0 ? 0.5f : 0.0f);
  TACKLE_fields(a).recoveryTick = 0;
  ASSERT_EQ(TACKLE_CombineReach(balltackle_CheckReachNow(a, b), balltackle_CheckReachSoon(a, b)), TACKLE_CLEAR);
  // The plan of this tick is already known: none.
  TACKLE_fields(a).plan.evaluatedTick = SIM_now();
  TACKLE_fields(a).plan.found = false;
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  ASSERT_NE(MARKINST_of(a), nullptr);
  EXPECT_NE(MARKINST_of(a)->steerMode, MOVERT::MarkSteer::kNone);
}

TEST_F(CarrierMarking, AMarkerTacklesAutomaticallyOnASideWithAUserUnlessHePressesTackleOrBlock) {
  const struct {
    const char* what;
    std::int32_t users;
    bool user;
    std::int32_t control;  // pressed, -1 none
    bool automatic;
  } cases[] = {
      {"the computer's side", 0, false, -1, false},
      {"the computer's man on a user's side", 1, false, -1, true},
      {"the user's man", 1, true, -1, true},
      {"the user's man on the tackle control", 1, true, 7, false},
      {"the user's man on the block control", 1, true, 13, false},
  };
  for (const auto& c : cases) {
    a->team->humanControllers = c.users;
    PadState* pad = PAD_state(&CONTROL_slot(0));
    ASSERT_NE(pad, nullptr);
    a->controller = c.user ? &CONTROL_slot(0) : nullptr;
    if (c.control >= 0) pad->commands[c.control] = 1;
    EXPECT_EQ(markball_autoTackle(a), c.automatic) << c.what;
    if (c.control >= 0) pad->commands[c.control] = 0;
  }
  a->team->humanControllers = 0;
  a->controller = nullptr;
}

// In open play the computer side's aggressive tackle may take a positioned
// player's tick over: the defender it picks goes in at the carrier's feet.
TEST_F(ContestMatch, TheAggressiveTackleIsConsideredFromPositioning) {
  Settings::Instance().SetInt("PARVEL/AGGRESSIVE_TACKLE_CHANCE", 100);
  SIM_setNow(1000);
  TACTIC_lastAggressiveTackleTick() = 0;
  if (AiPosition* ai = AiPosition::Get()) ai->presser = nullptr;
  // The second half, the carrier b in midfield with the ball at his feet
  // and a defender of a's side just beyond it, facing it.
  GAME_flow().period = 1;
  Player* carrier = b;
  Player* defender = P(0, 7);
  Place(carrier, {0, 0, 0}, 0, 0);
  BALL_placeAt(COORD3{0, 0, 30}, false);
  BALL_state().previousPosition = BALL_state().position;
  BALL_setPossessor(carrier, 0);
  PLAYER_setTask(defender, 5, false, 0, 0, nullptr);
  Place(defender, {0, 0, 120}, 0, 0);
  defender->actor->SetFacing(0.5f);
  for (Player* q : {a, carrier, defender}) q->controller = nullptr;
  a->taskTicks = 3;
  Place(a, {600, 0, -900}, 0, 0);
  for (int i = 0; i < 20 && defender->task != PT_STRIP_TACKLE; ++i) {
    SIM_setNow(SIM_now() + 1);
    PLAYERTASK_position(a);
  }
  EXPECT_EQ(defender->task, PT_STRIP_TACKLE) << "the tactic sent the nearest defender in";
  EXPECT_EQ(TACTIC_lastAggressiveTackleTick(), SIM_now());
  GAME_flow().period = 0;
  BALL_releasePossessor(carrier, false, false);
}

// The lunge is refused outside open play and while a keeper's holding task
// forbids every tackle; otherwise it goes in, at the front for kind 5.
TEST_F(ContestMatch, TheAggressiveLungeGoesInOnlyWhereATackleIsAllowed) {
  Player* keeper = P(1, 0);
  GAME_flow().gameState = GS_IN_PLAY;
  PLAYER_setTask(keeper, 18, false, 0, 0, nullptr);
  ASSERT_EQ(keeper->task, 18);
  EXPECT_FALSE(TACKLE_startAggressive(a, 1)) << "the keeper holds the ball in task 18";
  EXPECT_EQ(a->task, 5);
  PLAYER_setTask(keeper, 5, false, 0, 0, nullptr);
  GAME_flow().gameState = 8;
  EXPECT_FALSE(TACKLE_startAggressive(a, 1)) << "not in play";
  EXPECT_EQ(a->task, 5);
  GAME_flow().gameState = GS_IN_PLAY;
  EXPECT_TRUE(TACKLE_startAggressive(a, 5));
  EXPECT_EQ(a->task, PT_STRIP_TACKLE);
  EXPECT_EQ(a->taskArg, 4);
}

// A ball an opponent struck is gone for unless his side is clearly slower
// to it: its next touch known and more than 10 ticks before the other's, or
// the other's unknown.
TEST_F(ContestMatch, APositionedPlayerGoesForAnOpponentsBallUnlessHisSideIsClearlySlower) {
  const struct {
    const char* what;
    Player* kicker;
    float own, other;
    bool goes;
  } cases[] = {
      {"an opponent's ball, no race", b, 0, 0, true},
      {"a team-mate's ball", P(0, 6), 0, 0, false},
      {"nobody's ball", nullptr, 0, 0, false},
      {"own touch 9 ticks before", b, 100, 109, true},
      {"own touch 10 ticks before", b, 100, 110, false},
      {"own touch later", b, 120, 100, true},
      {"the other's touch unknown", b, 100, 0, false},
  };
  for (const auto& c : cases) {
    BALL_state().lastKickerOfMotion = c.kicker;
    a->team->nextTouchTick = c.own;
    b->team->nextTouchTick = c.other;
    EXPECT_EQ(POSITION_mayIntercept(a), c.goes) << c.what;
  }
  BALL_state().lastKickerOfMotion = nullptr;
  a->team->nextTouchTick = b->team->nextTouchTick = 0;
}

// A keeper who won the ball by the strip holds it in his hands; anyone else
// leaves the hand holder alone.
TEST_F(ContestMatch, TheStripsHolderBecomesTheHandHolder) {
  BALL_setPossessor(a, 0);
  BALL_state().handHolder = nullptr;
  strip_setHandHolderIfPossessor(b);
  EXPECT_EQ(BALL_state().handHolder, nullptr);
  strip_setHandHolderIfPossessor(a);
  EXPECT_EQ(BALL_state().handHolder, a);
  BALL_state().handHolder = nullptr;
  BALL_releasePossessor(a, false, false);
}

TEST_F(CarrierMarking, AUserMarkerWhoSteeredLatelyPressesOnceTheCarrierIsGoalSide) {
  a->controller = &CONTROL_slot(0);
  PadState* pad = PAD_state(a->controller);
  ASSERT_NE(pad, nullptr);
  const struct {
    const char* what;
    float z;  // out from the goal line
    std::int32_t stickAge;
    bool press;
  } cases[] = {
      {"goal-side of the carrier", 150, 0, false},
      {"beaten, steering", 700, 0, true},
      {"beaten, the stick 14 ticks old", 700, 14, true},
      {"beaten, the stick 15 ticks old", 700, 15, false},
  };
  for (const auto& c : cases) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    Place(a, {200, 0, goalZ + out * c.z}, 0, 0);
    pad->ticksWithoutStick = c.stickAge;
    markball_restart(a);
    ASSERT_EQ(a->task, 31) << c.what;
    ASSERT_NE(markball_marking(a), nullptr);
    EXPECT_EQ(markball_marking(a)->urgent, c.press) << c.what;
  }
  a->controller = nullptr;
}

// --- blocks ------------------------------------------------------------------------------

TEST_F(ContestMatch, BlockAnimationByWhereThePassGoesBy) {
  Settings::Instance().SetFloat("BALL_TACKLE_MAX_HEIGHT", 2);
  balltackle_BuildAnimationTables();
  const struct {
    const char* name;
    float x;
    const char* block;
  } cases[] = {
      {"straight at him", 0, "5SP_BLOCK_FOOT_0"},
      {"40 to his right", 40, "3SP_BP_BLOCK_FOOT_MED_RIGHT"},
      {"40 to his left", -40, "3SP_BP_BLOCK_FOOT_MED_LEFT"},
      {"100 wide", 100, nullptr},
  };
  for (const auto& c : cases) {
    Place(a, {c.x, 0, 100}, 0, 0);
    a->actor->SetFacing(0);
    a->actor->facing = 0;
    BALL_placeAt(COORD3{0, 0, 200}, false);
    BALL_launch(b, COORD3{0, 0, -12}, 0, 0, 0, 0);
    BALL_state().status |= BALLSTATUS_KICK_IN_FLIGHT;
    BALL_state().lastPossessor = b;
    const char* got = balltackle_ChooseBlockAnimation(a);
    if (!c.block) EXPECT_EQ(got, nullptr) << c.name;
    else EXPECT_STREQ(got ? got : "(none)", c.block) << c.name;
  }
  // Nothing to block while somebody holds the ball.
  Place(a, {0, 0, 100}, 0, 0);
  BALL_setPossessor(b, 0);
  EXPECT_EQ(balltackle_ChooseBlockAnimation(a), nullptr);
}

// --- the shot block ------------------------------------------------------------------------

// b, on the ball in a's half, strikes toward a's goal; a stands in the
// line 150 ahead of him, facing him.
class ShotBlock : public ContestTackleTask {
 protected:
  std::string BankText() const override {
    return TackleBank() + R"(
seq canned 5SP_BLOCK_FOOT_0 category=12
  key end=20 limit=20
seq canned 5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45L category=12
  key end=20 limit=20
seq canned 5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45R category=12
  key end=20 limit=20
seq canned PASS_X category=3 flags=0x1
  key end=30 limit=30
)";
  }
  void SetUp() override {
    ContestTackleTask::SetUp();
    balltackle_BuildAnimationTables();
    kicker = COORD3{0, 0, a->GetOwnGoalLineZ() * 0.4f};
    Place(b, kicker, 0, 0);
    h = b->GetHeadingToOpponentGoal();
    b->actor->SetFacing(h);
    b->actor->facing = h;
    BALL_placeAt(tackle::Along(kicker, 30, h), false);
    BALL_state().previousPosition = BALL_state().position;
    BALL_setPossessor(b, 0);
  }
  // a at `ahead` along the kick's line from b and `across` to its side
  // (positive: a quarter turn anticlockwise of the line), facing b.
  void Stand(float ahead, float across) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    Place(a, tackle::Along(tackle::Along(kicker, ahead, h), across, MATH_wrapTurns(h + 0.25f)), 0, 0);
    a->actor->SetFacing(MATH_wrapTurns(h + 0.5f));
    a->actor->facing = MATH_wrapTurns(h + 0.5f);
  }
  void Strike(const char* name, float time) {
    const auto* s = static_cast<const MOVERT::CannedSequence*>(b->actor->Bank()->FindSequence(name));
    ASSERT_NE(s, nullptr);
    b->actor->PlayCannedSequence(s, h, time, 1, 0, false, nullptr, nullptr, 0, 0, 0);
  }
  COORD3 kicker{0, 0, 0};
  float h = 0;
};

TEST_F(ShotBlock, TheCommittedBlockByWhereTheKicksLinePassesHim) {
  const struct {
    const char* what;
    float ahead, across;
    bool commit;
    const char* block;
  } cases[] = {
      {"on the line", 150, 0, true, "5SP_BLOCK_FOOT_0"},
      {"31 off it", 150, 31, true, "5SP_BLOCK_FOOT_0"},
      {"32 off it, the line to his left", 150, 32, true, "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45L"},
      {"95 off it, the line to his right", 150, -95, true, "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45R"},
      {"96 off it", 150, 96, true, nullptr},
      {"239 ahead", 239, 0, true, "5SP_BLOCK_FOOT_0"},
      {"241 ahead", 241, 0, true, nullptr},
      {"behind the kicker", -60, 0, true, nullptr},
      {"not committed", 150, 0, false, nullptr},
  };
  for (const auto& c : cases) {
    Stand(c.ahead, c.across);
    const COORD3 at = a->Position();
    const bool blocked = balltackle_TryShotBlock(a, c.commit);
    EXPECT_EQ(blocked, c.block != nullptr) << c.what;
    if (c.block) {
      EXPECT_EQ(a->task, tackle::kTaskWait) << c.what;
      EXPECT_EQ(a->actor->GetCurrentSequence(), a->actor->Bank()->FindSequence(c.block)) << c.what;
    } else {
      // He stands his ground.
      EXPECT_EQ(a->task, 5) << c.what;
      EXPECT_FLOAT_EQ(a->actor->speedLimit, 0) << c.what;
      EXPECT_LT(MATH_distanceXZ(a->actor->targetPoint, at), 1e-3f) << c.what;
    }
  }
}

TEST_F(ShotBlock, TheKickAtTheMarkerByTheLineAndTheKicksMoment) {
  const struct {
    const char* what;
    float across;
    const char* kick;
    float time;
    bool at;
  } cases[] = {
      {"in line, 5 ticks into the shot", 0, "SHOT_X", 5, true},
      {"4 ticks in", 0, "SHOT_X", 4, false},
      {"8 ticks in", 0, "SHOT_X", 8, false},
      {"a pass animation", 0, "PASS_X", 5, false},
      {"off the line by more than a twelfth of a turn", 100, "SHOT_X", 5, false},
  };
  for (const auto& c : cases) {
    Stand(150, c.across);
    Strike(c.kick, c.time);
    EXPECT_EQ(markball_kickAtMarker(b, a), c.at) << c.what;
  }
  EXPECT_FALSE(markball_kickAtMarker(nullptr, a));
  EXPECT_FALSE(markball_carrierInSkillMove(b)) << "not dribbling";
}

// Struck at him in his own half, a computer marker blocks on half the
// stable draws (above 49) and otherwise stands his ground; out of his half
// he never commits.
TEST_F(ShotBlock, AMarkerShotAtBlocksOnTheStableDrawInHisOwnHalf) {
  const struct {
    const char* what;
    std::int32_t draw;
    bool ownHalf;
    bool blocks;
  } cases[] = {
      {"draw 50", 150, true, true},
      {"draw 49", 149, true, false},
      {"draw 99 out of his half", 99, false, false},
  };
  for (const auto& c : cases) {
    if (!c.ownHalf) {
      kicker.z = -kicker.z;
      Place(b, kicker, 0, 0);
      b->actor->facing = h;
      BALL_placeAt(tackle::Along(kicker, 30, h), false);
      BALL_state().previousPosition = BALL_state().position;
    }
    Stand(150, 0);
    Strike("SHOT_X", 5);
    SSRand::Stable(3).value = c.draw;
    markball_restart(a);
    if (a->task == 31) {
      SIM_setNow(SIM_now() + 1);
      Strike("SHOT_X", 5);
      a->taskTick(a);
    }
    EXPECT_EQ(a->task == tackle::kTaskWait, c.blocks) << c.what << " task " << a->task;
    if (c.blocks) EXPECT_EQ(a->actor->GetCurrentSequence(), a->actor->Bank()->FindSequence("5SP_BLOCK_FOOT_0")) << c.what;
    else EXPECT_EQ(a->task, 31) << c.what;
  }
}

// --- the marker's locomotion through the stop and turn steering ---------------------------

// The bank offers the forward stops and the stops by body angle.
class MarkerSteering : public CarrierMarking {
 protected:
  std::string BankText() const override {
    std::string text = kPitchTestBank;
    for (const char* name : {"5SP_BP_STOP", "5SP_SSL_STOP", "5SP_SSR_STOP", "5SP_FWD_STOP", "9SP_FWD_0_STOP",
                             "6SP_TO_STAND_0", "6SP_TO_STAND_90L", "6SP_TO_STAND_90R", "9SP_TO_STAND_90L",
                             "9SP_TO_STAND_90R"})
      text += std::string("seq canned ") + name + "\n  key end=12 limit=12\n";
    return text;
  }
  // a marks b in task 31 on his instance, running at 7 along `direction`.
  MOVERT::MarkingInstance* Marking(float direction) {
    Place(a, {0, 0, goalZ + out * 150}, direction, 7);
    a->actor->SetFacing(direction);
    a->actor->facing = direction;
    markball_restart(a);
    MOVERT::MarkingInstance* inst = MARKINST_of(a);
    if (!inst || !inst->MoveInstance()) return nullptr;
    auto* mg = static_cast<MOVERT::MoveGroupInstance*>(inst->MoveInstance().get());
    mg->SetSpeed(7);
    mg->SetMoveDirection(direction);
    mg->SetFacing(direction);
    inst->speed = 7;
    inst->moveDirection = direction;
    return inst;
  }
};

TEST_F(MarkerSteering, TheMembersOfTheStopAndTurnChoiceByModeSpeedAndClass) {
  MOVERT::MarkingInstance* inst = Marking(0);
  ASSERT_NE(inst, nullptr);
  inst->SetMarkedPlayer(b);
  const float manZ = b->Position().z;
  const struct {
    const char* what;
    MOVERT::MarkSteer mode;
    bool goalSide;
    float speed;
    std::int32_t markingClass, flags;
  } cases[] = {
      {"guarding goal-side, 4.6, class 2", MOVERT::MarkSteer::kGuard, true, 4.6f, 2, 0x1000000},
      {"guarding at 4.5", MOVERT::MarkSteer::kGuard, true, 4.5f, 2, -1},
      {"guarding, class 3", MOVERT::MarkSteer::kGuard, true, 6, 3, -1},
      {"guarding upfield of his man", MOVERT::MarkSteer::kGuard, false, 6, 0, -1},
      {"pressing", MOVERT::MarkSteer::kPress, true, 6, 0, -1},
      {"stick assist", MOVERT::MarkSteer::kStick, true, 6, 0, -1},
      {"free, class 2", MOVERT::MarkSteer::kFree, false, 0, 2, 0x1000000},
      {"free, class 3", MOVERT::MarkSteer::kFree, false, 0, 3, -1},
  };
  for (const auto& c : cases) {
    // Goal-side: nearer his own goal line than the man; nearer the middle
    // across than him, so that only the depth decides.
    inst->SetRootPosition(COORD3{0, 0, manZ + (c.goalSide ? -out : out) * 40});
    b->actor->SetPosition(COORD3{300, 0, manZ});
    inst->steerMode = c.mode;
    inst->speed = c.speed;
    inst->markingClass = c.markingClass;
    EXPECT_EQ(inst->IsGoalSideOfMan(), c.goalSide) << c.what;
    EXPECT_EQ(inst->SteerMemberFlags(), c.flags) << c.what;
  }
  // Level in depth, or upfield of him: goal-side when his man is nearer
  // the middle across.
  inst->SetRootPosition(COORD3{300, 0, manZ + out * 40});
  b->actor->SetPosition(COORD3{200, 0, manZ});
  EXPECT_TRUE(inst->IsGoalSideOfMan()) << "the man nearer the middle across";
  b->actor->SetPosition(COORD3{-400, 0, manZ});
  EXPECT_FALSE(inst->IsGoalSideOfMan()) << "the man wider";
}

// Pressing, the stop and turn steering is asked only while the marker is
// turned away from the ball or has not shielded lately.
TEST_F(MarkerSteering, APressingMarkerAsksForStopsAndTurnsOnlyTurnedAwayOrWithoutARecentShield) {
  MOVERT::MarkingInstance* inst = Marking(0);
  ASSERT_NE(inst, nullptr);
  const COORD3 root = *inst->GetRootPosition();
  const float toBall = AIMATH_headingBetween(&root, &BALL_state().position);
  SIM_setNow(1000);
  const std::int32_t now = SIM_now();
  const struct {
    const char* what;
    float away;
    std::int32_t shieldAgo;  // -1: never
    bool asks;
  } cases[] = {
      {"facing the ball, never shielded", 0, -1, true},
      {"facing the ball, shielded 60 ticks ago", 0.1f, 60, false},
      {"facing the ball, shielded 61 ticks ago", 0.1f, 61, true},
      {"a quarter turn off, shielded just now", 0.2498f, 0, false},
      {"more than a quarter turn off, shielded just now", 0.2502f, 0, true},
  };
  for (const auto& c : cases) {
    inst->Start(root, MATH_wrapTurns(toBall + c.away));
    inst->shieldTick = c.shieldAgo < 0 ? -1 : now - c.shieldAgo;
    EXPECT_EQ(inst->PressAsksForMoves(), c.asks) << c.what;
  }
}

// --- the marker's jostle -----------------------------------------------------------------

TEST_F(ContestMatch, AMarkerJostlesOnlyAbove45) {
  PLAYER_setTask(a, 31, false, 0, 0, nullptr);
  PLAYER_setTask(b, 26, false, 0, 0, nullptr);
  Place(b, {0, 0, 30}, 0, 2);
  for (float speed : {4.5f, 4.6f}) {
    Place(a, {0, 0, 0}, 0, speed);
    const std::int32_t outcome = markball_updateJostling(a, b, 4);
    if (speed == 4.5f) EXPECT_EQ(outcome, -1) << "at 4.5 exactly never";
    else EXPECT_GE(outcome, 0) << "at 4.6 with contact 4 he does";
  }
  // Outside 3 to 6 ticks of contact, and below 101, nothing.
  EXPECT_EQ(markball_updateJostling(a, b, 7), -1);
  EXPECT_EQ(markball_updateJostling(a, b, 100), -1);
}

void SetMarkingRating(Player* p, std::int32_t v);

// A marker who wants to push is reported to the referee at each bump of
// the jostle, whether or not the bump knocked the man over (outcome 5, or
// 1 without a push); one who does not push never is.
TEST_F(ContestMatch, APushingMarkersBumpIsReportedWhateverItDid) {
  const struct {
    const char* what;
    std::int32_t marking;
    float manZ, manSpeed;
    std::int32_t outcome;
    bool reported;
  } cases[] = {
      {"a pusher, the man beyond 48", 80, 60, 0, 0, true},
      {"a pusher, the man met head on", 80, 30, 7, 5, true},
      {"no pusher, the man beyond 48", 20, 60, 0, 0, false},
      {"no pusher, the man met head on", 20, 30, 7, 1, false},
  };
  for (const auto& c : cases) {
    // A called foul stops play: each bump is judged in open play.
    GAME_flow().gameState = GS_IN_PLAY;
    SetMarkingRating(a, c.marking);
    PLAYER_setTask(a, 31, false, 0, 0, nullptr);
    PLAYER_setTask(b, 26, false, 0, 0, nullptr);
    Place(a, {0, 0, 0}, 0, 7);
    Place(b, {0, 0, c.manZ}, 0.5f, c.manSpeed);
    const std::int32_t before = Count(55);
    EXPECT_EQ(markball_updateJostling(a, b, 4), c.outcome) << c.what;
    EXPECT_EQ(Count(55) - before, c.reported ? 1 : 0) << c.what;
  }
}

TEST_F(ContestMatch, AContestAfter100TicksOfContactComesByOnePercentATick) {
  PLAYER_setTask(b, 26, false, 0, 0, nullptr);
  int at101 = 0, at150 = 0;
  for (int i = 0; i < 2000; ++i) {
    // A contest knocks the marker over (outcome 2): he marks afresh each time.
    PLAYER_setTask(a, 31, false, 0, 0, nullptr);
    Place(a, {0, 0, 0}, 0, 5);
    Place(b, {0, 0, 300}, 0, 5);
    at101 += markball_updateJostling(a, b, 101) >= 0;
    PLAYER_setTask(a, 31, false, 0, 0, nullptr);
    Place(a, {0, 0, 0}, 0, 5);
    at150 += markball_updateJostling(a, b, 150) >= 0;
  }
  EXPECT_LT(at101, 60) << "about 1 in 100";
  EXPECT_GT(at150, 850) << "about half";
  EXPECT_LT(at150, 1150);
}

TEST_F(ContestMatch, JostleOutcomesByTheTable) {
  const struct {
    std::int32_t outcome;
    bool manFalls, markerFalls;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {4, true, false}, {5, true, false}};
  for (const auto& c : cases) {
    PLAYER_setTask(a, 31, false, 0, 0, nullptr);
    PLAYER_setTask(b, 26, false, 0, 0, nullptr);
    markball_resolveJostling(a, c.outcome, b);
    EXPECT_EQ(b->task == 33, c.manFalls) << c.outcome;
    EXPECT_EQ(a->task == 33, c.markerFalls) << c.outcome;
  }
  // A man who no longer dribbles does not react.
  PLAYER_setTask(b, 5, false, 0, 0, nullptr);
  markball_resolveJostling(a, 1, b);
  EXPECT_EQ(b->task, 5);
}

// --- reaction delays ------------------------------------------------------------------------

TEST_F(ContestMatch, ReactionDelaysByLevel) {
  Settings::Instance().SetFloat("MARK_BALL_DELAY_SKILL_FACTOR", 1);
  MARK_resetDelaySettings();
  // Without a man no skill term: the base of each row.
  const std::int32_t bases[5] = {40, 20, 12, 10, 8};
  for (int level = 0; level < 5; ++level) EXPECT_EQ(MARK_reactionDelay(a, nullptr, false, level), bases[level]);
  // A great dribbler against a poor marker pushes the delay to the row's
  // top; the other way round to its bottom.
  Player* dribbler = b;
  const std::int32_t gap = dribbler->GetAttribute(6, false) - a->GetAttribute(9, false);
  const struct {
    std::int32_t level, min, max;
  } rows[] = {{0, 30, 60}, {4, 7, 12}};
  for (const auto& r : rows) {
    const std::int32_t d = MARK_reactionDelay(a, dribbler, false, r.level);
    EXPECT_GE(d, r.min);
    EXPECT_LE(d, r.max);
    EXPECT_EQ(d, std::max(r.min, std::min(r.max, bases[r.level] + gap))) << r.level;
  }
  // A user's marker: 5 to 20.
  a->controller = &CONTROL_slot(0);
  EXPECT_EQ(MARK_reactionDelay(a, nullptr, false, 0), 5);
  a->controller = nullptr;
  // A factor of 0: the row's minimum.
  Settings::Instance().SetFloat("MARK_BALL_DELAY_SKILL_FACTOR", 0);
  MARK_resetDelaySettings();
  EXPECT_EQ(MARK_reactionDelay(a, dribbler, false, 0), 30);
}

TEST_F(ContestMatch, TheMarkersLevelAndRatingsComeFromTheOptionsAndTheTeamAi) {
  const struct {
    std::int32_t option, level;
  } levels[] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {9, 4}};
  for (const auto& l : levels) {
    Settings::Instance().SetInt("OPTIONS/DIFFICULTY_LEVEL", l.option);
    EXPECT_EQ(tackle::CpuLevel(), l.level) << l.option;
  }
  AiPlayerBlock* block = AiPosition::Get()->Block(b);
  ASSERT_NE(block, nullptr);
  block->threat = 0.75f;
  block->coverWeight = 0.25f;
  EXPECT_FLOAT_EQ(tackle::ThreatRating(b), 0.75f);
  EXPECT_FLOAT_EQ(tackle::CoverRating(b), 0.25f);
  EXPECT_FLOAT_EQ(tackle::ThreatRating(nullptr), 0);
}

// --- the marking record -------------------------------------------------------------------

TEST(ContestMarking, StationHysteresis) {
  const struct {
    std::int32_t current;
    float d1, d2, d3;
    std::int32_t next;
  } cases[] = {
      {0, 10, 20, 30, 1}, {0, 20, 10, 30, 2}, {0, 20, 20, 10, 3}, {0, 10, 10, 30, 3},
      // Station 1 holds while d2 is less than 16 nearer than d1.
      {1, 50, 35, 90, 1}, {1, 50, 34, 90, 1}, {1, 50, 33.9f, 90, 2},
      {1, 50, 90, 33.9f, 3}, {2, 33.9f, 50, 90, 1}, {2, 90, 50, 40, 2},
      {3, 33.9f, 90, 50, 1}, {3, 90, 33.9f, 50, 2}, {3, 40, 40, 50, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MARKING_nextStation(c.current, c.d1, c.d2, c.d3), c.next)
        << c.current << " " << c.d1 << " " << c.d2 << " " << c.d3;
}

// A user's tap of the tackle control hands his marker to the computer for
// ten ticks; holding it keeps him there; a sprinting marker is always the
// computer's, without the block control's help or a press.
TEST(ContestMarking, TheComputerKeepsAUsersMarkerTenTicksAfterATap) {
  struct Tick {
    bool sprinting, controller, tackle, block;
    bool cpu, assist;
  };
  const struct {
    const char* what;
    std::vector<Tick> ticks;
  } cases[] = {
      {"no controller", {{false, false, false, false, true, false}, {false, false, false, true, true, false}}},
      {"a tap",
       {{false, true, true, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, false, true, false},
        {false, true, false, true, true, true},
        {false, true, false, true, false, true},
        {false, true, false, false, false, false}}},
      // The hold runs from the tick the computer took him, not from the
      // release.
      {"held twelve ticks",
       {{false, true, true, false, true, false}, {false, true, true, false, true, false},
        {false, true, true, false, true, false}, {false, true, true, false, true, false},
        {false, true, true, false, true, false}, {false, true, true, false, true, false},
        {false, true, true, false, true, false}, {false, true, true, false, true, false},
        {false, true, true, false, true, false}, {false, true, true, false, true, false},
        {false, true, true, false, true, false}, {false, true, true, false, true, false},
        {false, true, false, false, false, false}}},
      {"sprinting", {{true, true, false, true, true, false}, {true, false, false, false, true, false}}},
  };
  for (const auto& c : cases) {
    MarkingState s;
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      const Tick& k = c.ticks[i];
      s.pressMarking = true;
      MARKING_updateControl(&s, k.sprinting, k.controller, k.tackle, k.block);
      EXPECT_EQ(s.cpuControl, k.cpu) << c.what << " tick " << i;
      EXPECT_EQ(s.stickAssist, k.assist) << c.what << " tick " << i;
      if (k.sprinting) {
        EXPECT_FALSE(s.pressMarking) << c.what << " tick " << i;
      }
    }
  }
}

void SetMarkingRating(Player* p, std::int32_t v) {
  p->Data()->attributes[9] = static_cast<decltype(+p->Data()->attributes[9])>(v);
  p->conditionFactor = 1;
  p->hampered = 0;
}

TEST_F(ContestMatch, ContactBeginsAt48AndHoldsToTheContactDistance) {
  MarkingState s;
  MARKING_init(&s, a);
  s.man = b;
  // A poor marker: contact distance 48.
  SetMarkingRating(a, 40);
  ASSERT_EQ(a->GetAttribute(9, false), 40);
  Place(a, {0, 0, 0}, 0, 0);
  a->actor->facing = 0;
  const struct {
    float z;
    bool contact;
  } steps[] = {{60, false}, {48, true}, {48.5f, false}, {47, true}};
  for (const auto& st : steps) {
    Place(b, {0, 0, st.z}, 0, 0);
    MARKING_updateContact(&s, a);
    EXPECT_EQ(s.inContact, st.contact) << st.z;
  }
  EXPECT_EQ(s.contactTicks, 1) << "the count starts again after a break";
  // A good marker holds on to 76.8 once in contact.
  SetMarkingRating(a, 80);
  MARKING_updateContact(&s, a);
  Place(b, {0, 0, 76.5f}, 0, 0);
  MARKING_updateContact(&s, a);
  EXPECT_TRUE(s.inContact);
  Place(b, {0, 0, 77}, 0, 0);
  MARKING_updateContact(&s, a);
  EXPECT_FALSE(s.inContact);
}

TEST_F(CarrierMarking, LeavingTheMarkingEndsTheContactTheMansDribbleKnowsOf) {
  Place(a, {0, 0, goalZ + out * 150}, 0, 0);
  auto d = MOVERT::MakeInstance<MOVERT::DribbleInstance>(0.0f, 0.0f, 0.0f, nullptr, nullptr, b,
                                                         const_cast<MOVERT::AnimBank*>(b->actor->Bank()), nullptr);
  ASSERT_TRUE(d);
  b->actor->PlaySequence(MOVERT::SeqInstPtr(d), 0, 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_TRUE(b->actor->GetDribbleInstance());
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  auto* st = const_cast<MarkingState*>(markball_marking(a));
  ASSERT_NE(st, nullptr);
  st->man = b;
  st->inContact = true;
  d->inContact = 1;
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  EXPECT_EQ(d->inContact, 0);
}

// With a dribbler on his dribble animation and a next-touch claim
// standing, the ticks to his next touch are his instance's later planned
// touch while the earlier one is still to come; the claim's own tick
// serves everyone else.
TEST_F(CarrierMarking, TheTicksToADribblersNextTouchComeFromHisInstance) {
  auto d = MOVERT::MakeInstance<MOVERT::DribbleInstance>(0.0f, 0.0f, 0.0f, nullptr, nullptr, b,
                                                         const_cast<MOVERT::AnimBank*>(b->actor->Bank()), nullptr);
  ASSERT_TRUE(d);
  NEXT_TOUCH_DEF& next = NEXTTOUCH_record();
  next.valid = 1;
  next.tick = SIM_now() + 2;
  next.player = b;
  BALL_setController(b);
  EXPECT_EQ(balltackle_GetTicksToNextTouch(), 2) << "on no dribble animation: the claim's tick";
  b->actor->PlaySequence(MOVERT::SeqInstPtr(d), 0, 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_TRUE(b->actor->IsDribbling());
  const struct {
    std::int32_t earlier, later, ticks;
  } cases[] = {{3, 7, 7}, {0, 5, 100}, {4, -1, 100}};
  for (const auto& c : cases) {
    d->contactTick[0] = c.earlier;
    d->contactTick[1] = c.later;
    EXPECT_EQ(balltackle_GetTicksToNextTouch(), c.ticks) << c.earlier << " " << c.later;
  }
  next.valid = 0;
  EXPECT_EQ(balltackle_GetTicksToNextTouch(), 100) << "no claim standing";
}

TEST_F(ContestMatch, RestartBuildsTheMarkersRecord) {
  PLAYER_setTask(b, 26, false, 0, 0, nullptr);
  BALL_setPossessor(b, 0);
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  const MarkingState* s = markball_marking(a);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->coverDistance, 220);
  EXPECT_EQ(s->man, b);
  EXPECT_EQ(markball_marking(b), nullptr);
}

TEST_F(ContestMatch, KeepOnPitchDampsAndStopsARunOutward) {
  const PitchConstants& k = PITCH_constants();
  const COORD3 beyond{k.halfWidth + 24, 0, 0};
  // Straight back in (heading of -x): untouched.
  const COORD3 o{0, 0, 0}, in{-1, 0, 0}, out{1, 0, 0};
  const float hIn = AIMATH_headingBetween(&o, &in), hOut = AIMATH_headingBetween(&o, &out);
  float speed = 6, dir = hIn;
  MARKING_keepOnPitch(beyond, &speed, &dir);
  EXPECT_FLOAT_EQ(speed, 6);
  // Straight out: damped to nothing.
  speed = 6, dir = hOut;
  MARKING_keepOnPitch(beyond, &speed, &dir);
  EXPECT_FLOAT_EQ(speed, 0);
  // Along the line and a little out: the outward part goes, the run along
  // the line is turned more than 0.1278 from straight back in: a stop.
  speed = 6, dir = MATH_wrapTurns(hOut + 0.2f);
  MARKING_keepOnPitch(beyond, &speed, &dir);
  EXPECT_FLOAT_EQ(speed, 0);
  // On the pitch nothing changes.
  speed = 6, dir = hOut;
  MARKING_keepOnPitch({0, 0, 0}, &speed, &dir);
  EXPECT_FLOAT_EQ(speed, 6);
}

TEST_F(ContestMatch, GoalLineDistanceNeverFallsBelow16) {
  MarkingState s;
  MARKING_init(&s, a);
  EXPECT_EQ(s.lineDistance, 192);
  const float goalZ = a->GetOwnGoalLineZ();
  BALL_placeAt({0, 0, goalZ * 0.5f}, false);
  // The marker on the ball-goal line, close to the ball: the last row
  // shrinks the line distance each tick.
  Place(a, {0, 0, goalZ * 0.5f + (goalZ > 0 ? 20.0f : -20.0f)}, 0, 0);
  for (int i = 0; i < 200; ++i) MARKING_goalLineMode(&s, a);
  EXPECT_FLOAT_EQ(s.lineDistance, 16);
}

TEST_F(ContestMatch, AReactionDelaysTheGuardPointByTheMarkersRow) {
  Settings::Instance().SetFloat("MARK_BALL_DELAY_SKILL_FACTOR", 0);
  MARK_resetDelaySettings();
  MarkingState s;
  MARKING_init(&s, a);
  MARKING_setMarkedPlayer(&s, a, b);
  MARKING_updateControl(&s, false, false, false, false);
  ASSERT_TRUE(MARKING_reactToBallEvent(&s, a, false, 0, 4));
  EXPECT_EQ(s.reactionDelay, 7) << "the top level's minimum";
  EXPECT_TRUE(s.passCheckPending);
  // A user's marker who does not press is refused unless forced, or while
  // the computer steers him (he holds the tackle control, or did a moment
  // ago).
  a->controller = &CONTROL_slot(0);
  MarkingState u;
  MARKING_init(&u, a);
  MARKING_updateControl(&u, false, true, false, false);
  EXPECT_FALSE(MARKING_reactToBallEvent(&u, a, false, 0, 4));
  EXPECT_TRUE(MARKING_reactToBallEvent(&u, a, true, 0, 4));
  EXPECT_EQ(u.reactionDelay, 5);
  MARKING_updateControl(&u, false, true, true, false);
  MARKING_updateControl(&u, false, true, false, false);
  EXPECT_TRUE(MARKING_reactToBallEvent(&u, a, false, 0, 4)) << "the computer's for ten ticks after a tap";
  a->controller = nullptr;
  // During the delay the man's snapshot stands in for him: moving him does
  // not move the guard point until the delay ran out.
  MARKING_refreshGuardPoint(&s, a, false);
  const COORD3 before = s.guardPoint;
  Place(b, {200, 0, 34}, 0.25f, 0);
  MARKING_refreshGuardPoint(&s, a, false);
  EXPECT_FLOAT_EQ(s.guardPoint.x, before.x);
  MARKING_refreshGuardPoint(&s, a, true);
  EXPECT_GT(s.guardPoint.x, before.x + 100);
}


TEST_F(ContestMatch, PassReactionTestAndTheDelayedReactionTick) {
  const float f = 0.1f;
  Place(a, {0, 0, 0}, f, 4);
  a->actor->facing = f;
  const COORD3 at{0, 0, 0};
  const COORD3 side = tackle::Along(at, 120, f + 0.25f);
  BALL_placeAt(side, false);
  MarkingState s;
  MARKING_init(&s, a);
  const struct {
    const char* what;
    float stationDistance;
    COORD3 target;
    float ballDirection;
    bool passes;
  } cases[] = {
      {"ball played away, turned", 48, tackle::Along(side, 400, f + 0.25f), f, true},
      {"not turned from its direction", 48, tackle::Along(side, 400, f + 0.25f), f + 0.25f, false},
      {"station 96 away", 96, tackle::Along(side, 400, f + 0.25f), f, false},
      {"ball across his path", 48, tackle::Along(at, 80, f), f + 0.5f, false},
  };
  for (const auto& c : cases) {
    s.guardPoint = tackle::Along(at, c.stationDistance, f);
    s.ballTarget = c.target;
    s.ballDirection = c.ballDirection;
    EXPECT_EQ(MARKING_passReactionTest(&s, a), c.passes) << c.what;
  }
  // A pending check that passes sets the reaction for the delay's last tick
  // (for a marker on his marking instance's move group).
  ASSERT_NE(MARKINST_play(a), nullptr);
  s.guardPoint = tackle::Along(at, 48, f);
  s.ballDirection = f;
  s.passCheckPending = true;
  s.snapshotTick = SIM_now();
  s.reactionDelay = 9;
  MARKING_setBallDeadline(&s, a, 12, tackle::Along(side, 400, f + 0.25f));
  EXPECT_TRUE(s.reactionPending);
  EXPECT_EQ(s.reactionTick, SIM_now() + 8);
  EXPECT_EQ(s.ballDeadlineTick, SIM_now() + 12);
  EXPECT_FALSE(s.passCheckPending);
}

}  // namespace


// --- the carrier's announcements and the loose-ball race ------------------------------

TEST_F(CarrierMarking, ATouchAnnouncedReachesTheMarkersAndARestartTakesItUpLate) {
  Place(a, {0, 0, goalZ + out * 150}, 0, 0);
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  const COORD3 point{40, 0, goalZ + out * 360};
  markball_announceTouch(12, point);
  EXPECT_EQ(markball_marking(a)->ballDeadlineTick, SIM_now() + 12);
  EXPECT_FLOAT_EQ(markball_marking(a)->ballTarget.x, 40);
  // A marker coming back while the touch is still due is handed its
  // deadline and reacts by his delay, without a run this tick.
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  SIM_setNow(SIM_now() + 3);
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  EXPECT_EQ(markball_marking(a)->ballDeadlineTick, SIM_now() + 9);
  EXPECT_GT(markball_marking(a)->reactionDelay, 0);
  EXPECT_EQ(markball_marking(a)->snapshotTick, SIM_now());
  // With nobody on the ball nothing is announced.
  BALL_releasePossessor(b, false, false);
  BALL_setController(nullptr);
  markball_announceTouch(30, point);
  EXPECT_EQ(markball_marking(a)->ballDeadlineTick, SIM_now() + 9);
}

TEST_F(ContestMatch, ThePostTackleLockRunsOutATickAtATime) {
  TACKLE_fields(a).postTackleCount = 3;
  for (int i = 3; i > 0; --i) {
    EXPECT_EQ(TACKLE_fields(a).postTackleCount, i);
    PLAYER_collideWithPlayers(a);
  }
  EXPECT_EQ(TACKLE_fields(a).postTackleCount, 0);
  PLAYER_collideWithPlayers(a);
  EXPECT_EQ(TACKLE_fields(a).postTackleCount, 0) << "never below 0";
}

// --- the press target and the chase ------------------------------------------------------

TEST(ContestMarking, TheCarriersTicksAccelerateThenCoast) {
  const struct {
    float x, v, useful, ticks;
  } cases[] = {
      {10, 0, 3.3f, 14.142136f},   // within the run-up: (sqrt(2 a x + v^2) - v) / a
      {100, 0, 3.3f, 46.80303f},   // 33 ticks of run-up over 54.45, then coasting
      {100, 3.3f, 3.3f, 30.30303f},
      {100, 8, 7.3f, 13.69863f},   // faster than his useful speed: he runs it
  };
  for (const auto& c : cases) EXPECT_NEAR(MARKING_carrierTicks(c.x, c.v, c.useful), c.ticks, 1e-3f) << c.x << " " << c.v;
}

TEST_F(ContestMatch, TheSearchAlongTheCourseTakesTheFirstPointTheMarkerReachesFirst) {
  // The carrier runs up +z from P at 7.8; the marker stands 600 up the
  // course, facing down it.
  const COORD3 P{0, 0, -300};
  Place(a, {0, 0, 300}, 0.5f, 0);
  a->actor->SetFacing(0.5f);
  COORD3 q;
  float speed = 0;
  ASSERT_TRUE(MARKING_interceptAlongCourse(a, P, 0, 7.8f, 7.8f, 0, 0, 0, &q, &speed));
  EXPECT_NEAR(q.x, 0, 1e-3f) << "on the course";
  const float x0 = q.z - P.z;
  // The lead is run by the carrier: with it the marker settles nearer P.
  ASSERT_TRUE(MARKING_interceptAlongCourse(a, P, 0, 7.8f, 7.8f, 144, 0, 0, &q, &speed));
  EXPECT_LT(q.z - P.z, x0);
  // The start offset moves the point on, not the search.
  ASSERT_TRUE(MARKING_interceptAlongCourse(a, P, 0, 7.8f, 7.8f, 0, 30, 0, &q, &speed));
  EXPECT_NEAR(q.z - P.z, x0 + 30, 1e-3f);
  // Steps of 48, doubling: the points tried lie 48, 96, 192, 384 ... out.
  auto onStep = [](float x) {
    for (float t = 48, step = 48; t < 50000; t += step, step *= 2)
      if (SIM_abs(x - t) < 1e-2f) return true;
    return false;
  };
  EXPECT_TRUE(onStep(x0)) << x0;
  // On P against a carrier who still has to start he is soon first;
  // against one in full flight from there he never is.
  Place(a, P, 0, 0);
  ASSERT_TRUE(MARKING_interceptAlongCourse(a, P, 0, 0, 3.3f, 0, 0, 0, &q, &speed));
  EXPECT_TRUE(onStep(q.z - P.z)) << q.z - P.z;
  EXPECT_LT(q.z - P.z, x0);
  EXPECT_FALSE(MARKING_interceptAlongCourse(a, P, 0, 7.8f, 7.8f, 0, 0, 0, &q, &speed));
}

TEST_F(ContestMatch, ThePressTargetIsTheBallWhenTheMarkerIsNearerToItAndKeptForItsRefresh) {
  // Carrier b at z 0 with the ball 60 ahead of him; the marker 20 beyond it.
  Place(b, {0, 0, 0}, 0, 0);
  BALL_placeAt(COORD3{0, 0, 60}, false);
  BALL_state().previousPosition = BALL_state().position;
  Place(a, {0, 0, 80}, 0.5f, 0);
  MarkingState s;
  MARKING_init(&s, a);
  for (const bool urgent : {false, true}) {
    s.urgent = urgent;
    s.targetMode = 0;
    MARKING_pressTarget(&s, a, b);
    EXPECT_EQ(s.targetMode, 1);
    EXPECT_NEAR(s.pressPoint.z, 60, 1e-3f) << "the ball itself";
    EXPECT_FLOAT_EQ(s.pressSpeed, 4.5f) << "20 from the ball maps onto the floor of [4.5, 8.75]";
    EXPECT_EQ(s.targetRefreshCounter, urgent ? 30 : 15);
    EXPECT_FLOAT_EQ(s.targetFacing, a->GetHeadingToBall()) << "slower than 5 he faces the ball";
  }
  // Until the refresh runs out the point stays, wherever the ball goes.
  BALL_placeAt(COORD3{200, 0, 60}, false);
  MARKING_pressTarget(&s, a, b);
  EXPECT_NEAR(s.pressPoint.x, 0, 1e-3f);
}

TEST_F(ContestMatch, ThePressTargetLiesOnTheCarriersCourseTowardTheMarkersGoal) {
  // Carrier b runs at 6 straight at a's goal with the ball at his feet; the
  // marker stands off the course, well goal-side of him.
  const float g = a->GetOwnGoalLineZ();
  const float s = g > 0 ? 1.0f : -1.0f;
  Place(b, {0, 0, 0}, s > 0 ? 0.0f : 0.5f, 6);
  b->actor->SetFacing(s > 0 ? 0.0f : 0.5f);
  BALL_placeAt(COORD3{0, 0, 20 * s}, false);
  BALL_state().previousPosition = BALL_state().position;
  Place(a, {300, 0, 600 * s}, 0, 0);
  MarkingState st;
  MARKING_init(&st, a);
  MARKING_pressTarget(&st, a, b);
  EXPECT_EQ(st.targetMode, 1);
  EXPECT_GE(s * (st.pressPoint.z - 20 * s), 48) << "ahead of the carrier, between him and the marker's goal";
  EXPECT_NEAR(st.pressPoint.x, 0, 48) << "on his run to goal";
}

TEST_F(ContestMatch, TheJockeyTurnsBackAndTheChaseWaitsByTheStableDraw) {
  // b carries a resting ball back toward his own goal, away from a, who
  // follows 100 behind at 5.5: the turn back is taken when the stable
  // draw, as a fraction, is below (5.5 - 3) / 5.
  const float s = a->GetOwnGoalLineZ() > 0 ? 1.0f : -1.0f;
  const float back = s > 0 ? 0.5f : 0.0f;
  Place(b, {0, 0, 0}, back, 3);
  b->actor->SetFacing(back);
  BALL_placeAt(COORD3{0, 0, -10 * s}, false);
  BALL_state().previousPosition = BALL_state().position;
  Place(a, {0, 0, 100 * s}, back, 5.5f);
  const struct {
    std::int32_t draw;
    float ahead;  // the jockey point beyond b toward a's goal
  } jockey[] = {{0, 32}, {30000, 32}, {36000, -16}, {65535, -16}};
  for (const auto& c : jockey) {
    SSRand::Stable(3).value = c.draw;
    MarkingState st;
    MARKING_init(&st, a);
    ASSERT_TRUE(MARKING_jockeyTarget(&st, a, b)) << c.draw;
    EXPECT_NEAR(s * st.jockeyPoint.z, c.ahead, 0.5f) << c.draw;
  }
  // The chase's wait after a launch: the draw modulo 5 - c, c falling from
  // 0 to -12 with the marker's marking.
  BALL_releasePossessor(BALL_state().possessor, false, false);
  BALL_setController(nullptr);
  const struct {
    std::int32_t marking, draw, wait;
  } chase[] = {{100, 16, 1}, {100, 4, 4}, {0, 16, 16}, {0, 17, 0}, {50, 12, 1}};
  for (const auto& c : chase) {
    SetMarkingRating(a, c.marking);
    SSRand::Stable(3).value = c.draw;
    MarkingState st;
    MARKING_init(&st, a);
    if (c.wait > 0) {
      BALL_state().ticksSinceLaunch = c.wait - 1;
      EXPECT_FALSE(MARKING_chaseTarget(&st, a)) << c.marking << " " << c.draw;
    }
    BALL_state().ticksSinceLaunch = c.wait;
    EXPECT_TRUE(MARKING_chaseTarget(&st, a)) << c.marking << " " << c.draw;
  }
}

TEST_F(ContestMatch, ABallTheMansTrapTouchSentOnIsGuardedAtNoMoreThan9) {
  MarkingState st;
  MARKING_init(&st, a);
  MARKING_setMarkedPlayer(&st, a, b);
  BALL_placeAt(COORD3{0, 0, 200}, false);
  BALL_state().previousPosition = BALL_state().position;
  BALL_state().velocity = {12, 0, 16};
  MARKING_refreshGuardPoint(&st, a, true);
  EXPECT_TRUE(st.manActive) << "a motion nobody touched";
  // The touch that sent the ball on noted its motion.
  DRIBBLE_noteTrapTouch(BALL_state().motionSerial);
  MARKING_refreshGuardPoint(&st, a, true);
  EXPECT_FALSE(st.manActive);
  EXPECT_TRUE(st.guardBall);
  EXPECT_NEAR(st.guardPoint.z, 200, 1e-3f);
  EXPECT_NEAR(st.referenceVelocity.x, 12 * 9.0f / 20, 1e-3f) << "shortened to 9";
  EXPECT_NEAR(st.referenceVelocity.z, 16 * 9.0f / 20, 1e-3f);
  // A slower touched ball keeps its velocity; a new motion frees the man.
  BALL_state().velocity = {3, 0, 4};
  MARKING_refreshGuardPoint(&st, a, true);
  EXPECT_NEAR(st.referenceVelocity.z, 4, 1e-3f);
  BALL_placeAt(COORD3{0, 0, 210}, false);
  BALL_launch(nullptr, COORD3{0, 0, 3}, 0, 0, 0, 0);
  MARKING_refreshGuardPoint(&st, a, true);
  EXPECT_TRUE(st.manActive);
}

TEST_F(ContestMatch, DuringTheReactionDelayThePressTargetSeesTheCarrierWhereHeWas) {
  // The carrier stood 60 short of the ball at the ball event; the marker is
  // 20 beside it. By now the carrier has run up to 10 from the ball.
  Place(b, {0, 0, 0}, 0, 0);
  BALL_placeAt(COORD3{0, 0, 60}, false);
  BALL_state().previousPosition = BALL_state().position;
  BALL_setPossessor(b, 0);
  Place(a, {20, 0, 55}, 0.75f, 0);
  a->actor->SetFacing(0.75f);
  MarkingState st;
  MARKING_init(&st, a);
  MARKING_takeSnapshots(&st);
  st.reactionDelay = 10;
  Place(b, {0, 0, 50}, 0, 0);
  ASSERT_NEAR(BALL_state().position.z, 60, 1e-3f);
  MARKING_pressTarget(&st, a, b);
  EXPECT_NEAR(st.pressPoint.z, 60, 1e-3f) << "nearer the ball than the carrier he saw: the ball itself";
  // Once the delay is over he sees the carrier where he is.
  SIM_setNow(SIM_now() + 11);
  MARKING_takeSnapshots(&st);
  st.targetMode = 0;
  MARKING_pressTarget(&st, a, b);
  EXPECT_GT(SIM_abs(st.pressPoint.z - 60), 1) << "not the ball: the carrier is nearer it";
}

TEST_F(ContestMatch, TheChaseRunsAtTheInterceptionAt6OrFlatOutWhenUrgent) {
  BALL_releasePossessor(BALL_state().possessor, false, false);
  BALL_setController(nullptr);
  BALL_placeAt(COORD3{0, 0, 300}, false);
  BALL_state().previousPosition = BALL_state().position;
  BALL_state().ticksSinceLaunch = 100;  // beyond any wait after the launch
  Place(a, {0, 0, 0}, 0, 0);
  MarkingState s;
  MARKING_init(&s, a);
  ASSERT_TRUE(MARKING_chaseTarget(&s, a));
  EXPECT_FLOAT_EQ(s.targetSpeed, 6);
  EXPECT_NEAR(s.targetDirection, 0, 1e-3f) << "straight at the resting ball";
  s.urgent = true;
  ASSERT_TRUE(MARKING_chaseTarget(&s, a));
  const float top = PLAYER_getMaxSpeed(a);
  EXPECT_FLOAT_EQ(s.targetSpeed, top < 8.75f ? top : 8.75f);
}

namespace {

TEST_F(ContestMatch, TheMarkingSpeedFollowsItsCurveOfTheMarkersMarking) {
  const struct {
    std::int32_t rating;
    float speed;
  } cases[] = {{0, 1.5f}, {10, 1.8f}, {50, 3.3f}, {55, 3.5f}, {90, 4.7f}, {100, 5.0f}};
  for (const auto& c : cases) {
    SetMarkingRating(a, c.rating);
    EXPECT_NEAR(MARK_markingSpeed(a), c.speed, 1e-4f) << c.rating;
  }
}

// The marker a with a record that guards, his station 200 up the pitch.
class GuardSpeed : public ContestMatch {
 protected:
  void SetUp() override {
    ContestMatch::SetUp();
    MARKING_init(&s, a);
    Place(a, {0, 0, 0}, 0, 0);
    s.approachSpeed = s.coverSpeed = 3;
    s.coverDistance = 220;
    s.urgent = true;
    s.guardPoint = {0, 0, 200};
    s.guardDistance = 200;
  }
  MarkingState s;
};

TEST_F(GuardSpeed, NearAGuardedBallTheSpeedBlendsDownToTheBalls) {
  s.guardBall = true;
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, a), 3) << "96 or more away: the pull itself";
  // 24 from a resting ball: a quarter of it.
  s.guardPoint = {0, 0, 24};
  s.guardDistance = 24;
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, a), 0.75f);
  // A ball rolling away at 2 carries him on at least at its speed.
  s.referenceVelocity = {0, 0, 2};
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, a), 0.75f * 2 + 0.25f * 5);
  s.guardPoint = {0, 0, 0};
  s.guardDistance = 0;
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, a), 2) << "on the ball he runs with it";
}

TEST_F(GuardSpeed, WithTheManActiveOnlyThePartAlongTheRunCounts) {
  s.manActive = true;
  s.man = b;
  s.inGuardCone = true;  // no pull toward the cover line
  s.targetDirection = 0;
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, a), 3);
  s.targetDirection = 0.125f;
  EXPECT_NEAR(MARKING_guardSpeed(&s, a), 3 * std::cos(2 * M_PI * 0.125), 1e-4);
  s.targetDirection = 0.3f;
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, a), 0) << "never backward";
  // 720 or more from the station the speed is taken whole.
  s.guardPoint = {0, 0, 720};
  s.guardDistance = 720;
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, a), 3);
}

TEST_F(CarrierMarking, ClosingDownAComputerMarkerSlowsOntoTheBallHeGuardsInsteadOfRunningAtIt) {
  // 20 goal-side of the ball, which the standing carrier holds 30 ahead of
  // him. The carrier's side has had the ball longer than any level allows:
  // the marker closes down (mode 3, no contain point is offered). The
  // carrier has his back to the marker's goal and to the marker: he is not
  // pressed.
  b->team->possessionSide = 1;
  b->team->sideTicks = 100000;
  b->actor->SetFacing(out > 0 ? 0.0f : 0.5f);
  Place(a, {0, 0, goalZ + out * 380}, 0, 0);
  ASSERT_FALSE(MARKING_pressRule(a));
  TACKLE_fields(a).recoveryTick = SIM_now() + 500;  // no tackle
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  int guarded = 0;
  for (int i = 0; i < 5; ++i) {
    Step(1);
    ASSERT_EQ(a->task, 31);
    const MarkingState* st = markball_marking(a);
    ASSERT_NE(st, nullptr);
    if (st->pressMarking) break;
    ++guarded;
    EXPECT_TRUE(st->guardBall) << "a standing man beside the ball: the ball is guarded";
    // The old close-down ran at the ball at 4.5 at least.
    EXPECT_LT(a->actor->speedLimit, 1.5f) << i;
    EXPECT_FLOAT_EQ(a->actor->speedLimit, st->targetSpeed) << i;
  }
  EXPECT_GE(guarded, 3);
}

TEST_F(ContestMatch, UpfieldOfHisManTheFollowerTurnsBackOntoTheCoverLine) {
  const float goalZ = a->GetOwnGoalLineZ(), out = goalZ > 0 ? -1.0f : 1.0f;
  // The man b runs up the pitch away from a's goal; a stands level with
  // him and wide, his station ahead of the man.
  Place(b, {0, 0, goalZ + out * 1200}, out > 0 ? 0.0f : 0.5f, 3);
  b->actor->facing = b->actor->direction;
  Place(a, {300, 0, goalZ + out * 1300}, 0, 2);
  MarkingState s;
  MARKING_init(&s, a);
  s.man = b;
  s.coverDistance = 220;
  s.approachSpeed = s.coverSpeed = 3;
  s.manActive = true;
  s.manPosition = b->Position();
  s.manHeading = b->actor->facing;
  s.guardPoint = {0, 0, goalZ + out * 1248};  // his station, 48 ahead of the man
  s.referenceVelocity = {0, 0, out * 3};
  s.guardDistance = MATH_distanceXZ(a->Position(), s.guardPoint);
  MARKING_updateCover(&s, a);
  ASSERT_GT(out * (s.guardPoint.z - b->Position().z), 0);
  const COORD3 point = MARKING_guardFollower(&s, a);
  // The cover point lies 220 toward his goal from the man; a's nearest
  // point of that segment is beyond its end, so the cover point itself.
  EXPECT_NEAR(point.x, s.coverPoint.x, 1e-3f);
  EXPECT_NEAR(point.z, s.coverPoint.z, 1e-3f);
  EXPECT_NEAR(s.targetDirection, a->GetHeadingTo(s.coverPoint), 1e-4f);
  EXPECT_NEAR(s.targetFacing, a->GetHeadingToBall(), 1e-4f) << "slow, he watches the ball";
}

}  // namespace

namespace {

TEST_F(CarrierMarking, AMarkerBehindHisGoalComesStraightBackOntoThePitchAt725) {
  const struct {
    float x;
    bool behind;
  } cases[] = {{0, true}, {150, true}, {-150, true}, {260, false}};
  for (const auto& c : cases) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    Place(a, {c.x, 0, goalZ - out * 60}, 0, 0);
    TACKLE_fields(a).recoveryTick = SIM_now() + 500;  // no tackle
    b->team->possessionSide = 0;                     // nobody has held the ball long
    markball_restart(a);
    ASSERT_EQ(a->task, 31) << c.x;
    b->team->possessionSide = 0;
    PLAYER_taskEntry(31)->tick(a);
    ASSERT_EQ(a->task, 31) << c.x;
    const bool back = std::fabs(a->actor->targetPoint.x - c.x) < 0.01f &&
                      std::fabs(a->actor->targetPoint.z - (goalZ - out * 12)) < 0.01f;
    EXPECT_EQ(back, c.behind) << c.x;
    if (c.behind) EXPECT_FLOAT_EQ(a->actor->speedLimit, std::min(7.25f, a->actor->maxSpeed)) << c.x;
  }
}

}  // namespace

namespace {

TEST_F(CarrierMarking, TheFirstMarkerOfACarrierIsHisChallengerUntilHeLeavesHim) {
  Place(a, {0, 0, goalZ + out * 900}, 0, 0);
  Player* second = P(0, 6);
  Place(second, {200, 0, goalZ + out * 900}, 0, 0);
  TACKLE_fields(a).recoveryTick = TACKLE_fields(second).recoveryTick = SIM_now() + 500;
  ASSERT_EQ(TACKLE_fields(b).challenger, nullptr);
  markball_restart(a);
  ASSERT_EQ(a->task, 31);
  EXPECT_EQ(TACKLE_fields(b).challenger, a);
  markball_restart(second);
  ASSERT_EQ(second->task, 31);
  EXPECT_EQ(TACKLE_fields(b).challenger, a) << "he keeps the one he has";
  PLAYER_setTask(second, 5, false, 0, 0, nullptr);
  EXPECT_EQ(TACKLE_fields(b).challenger, a) << "the second leaving takes nothing";
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  EXPECT_EQ(TACKLE_fields(b).challenger, nullptr);
}

TEST_F(ContestMatch, AMarkerNeverImpactsTheManWhoseChallengerHeIs) {
  // b, who has no ball, runs into a at 7: an impact, unless a marks him.
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  BALL_setController(nullptr);
  BALL_placeAt(COORD3{1000, 0, 1000}, false);
  Place(a, {0, 0, 0}, 0, 0);
  Place(b, {0, 0, 30}, 0.5f, 7);
  PLAYER_setTask(a, 31, false, 0, 0, nullptr);
  ASSERT_EQ(a->task, 31);
  TACKLE_fields(b).challenger = nullptr;
  EXPECT_TRUE(collidepp_isImpact(a, b));
  TACKLE_fields(b).challenger = a;
  EXPECT_FALSE(collidepp_isImpact(a, b));
  TACKLE_fields(b).challenger = nullptr;
  // Nor the man due to touch the ball next, whoever controls it now.
  PLAYER_setTask(b, TASK_FIRST_TOUCH, false, 0, 0, nullptr);
  ASSERT_EQ(b->task, TASK_FIRST_TOUCH);
  NEXTTOUCH_claim(b, SIM_now() + 20, COORD3{1000, 0, 1000}, 0);
  BALL_setController(nullptr);
  const Player* next = nullptr;
  ASSERT_TRUE(BALL_getNextTouch(&next, nullptr, nullptr, false));
  ASSERT_EQ(next, b);
  EXPECT_FALSE(collidepp_isImpact(a, b));
}

}  // namespace
