// Loose-ball evaluation in the AI scene: the difficulty margins, the
// reaction ticks with a team-mate's kick of kind 256, the contest within a
// side, a tired player's later trap and the candidate order.
#include "engine/sim/ai/lbe.h"

#include <gtest/gtest.h>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/difficulty.h"

namespace {

class teamai_services_Lbe : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.LineUp();
    LBE::Init();
    scene.PlaceBall({0, 0, 0});
  }
  void SetFlight(std::int32_t ticks) { BALL_state().ticksSinceLaunch = ticks; }
  AiScene scene;
};

TEST_F(teamai_services_Lbe, MarginsFollowTheDifficultyTable) {
  EXPECT_EQ(LBE::ReactionMargin(), 7);
  EXPECT_EQ(LBE::ContestMargin(), 5);
  const struct {
    std::int32_t level;
    float reaction, contest;
  } table[] = {{0, 4, 0}, {1, 7, 5}, {2, 12, 10}, {3, 15, 15}};
  for (const auto& row : table) {
    LBE::SetReactionMargin(row.level);
    LBE::SetContestMargin(row.level);
    EXPECT_EQ(LBE::ReactionMargin(), row.reaction) << row.level;
    EXPECT_EQ(LBE::ContestMargin(), row.contest) << row.level;
  }
  LBE::ResetReactionMargin();
  LBE::ResetContestMargin();
  EXPECT_EQ(LBE::ReactionMargin(), 7);
  EXPECT_EQ(LBE::ContestMargin(), 5);
}

// The difficulty code's after-shot adjustment: each level it hands over
// sets both margins from that row; -1 (cleared) puts the defaults back.
TEST_F(teamai_services_Lbe, TheAfterShotAdjustmentSetsBothMargins) {
  const struct {
    std::int32_t level;
    float reaction, contest;
  } table[] = {{3, 15, 15}, {-1, 7, 5}, {0, 4, 0}, {2, 12, 10}, {-1, 7, 5}};
  for (const auto& row : table) {
    AI_applyDifficultyAdjustment(row.level);
    EXPECT_EQ(LBE::ReactionMargin(), row.reaction) << row.level;
    EXPECT_EQ(LBE::ContestMargin(), row.contest) << row.level;
  }
}

TEST_F(teamai_services_Lbe, ReactionTicksGrowWithTurnAndDistance) {
  Player& p = scene.P(0, 5);
  p.attributes[32] = 100;
  // Facing the ball from 96 away: only the base of 5.
  p.position = {0, 0, -96};
  p.facing = 0;
  EXPECT_EQ(LBE::GetReactionTicks(&p), 5);
  // No reactions at all add 10.
  p.attributes[32] = 0;
  EXPECT_EQ(LBE::GetReactionTicks(&p), 15);
  // Half a turn away adds the full 20 of the turn; the sum is capped at 25.
  p.facing = 0.5f;
  EXPECT_EQ(LBE::GetReactionTicks(&p), 25);
  // 96 + 672 away at full reactions: half the run's 20.
  p.attributes[32] = 100;
  p.facing = 0;
  p.position = {0, 0, -768};
  EXPECT_EQ(LBE::GetReactionTicks(&p), 15);
}

// A kick from a dribble (task 32) leaves a player outside his own box at
// least 15 ticks when he is more than 288 from the ball. His own box is the
// one of the goal his side defends, which changes ends with the periods.
TEST_F(teamai_services_Lbe, AfterAKickFromADribbleOnlyHisOwnBoxKeepsHisQuickReaction) {
  Player& p = scene.P(0, 5);
  Player& kicker = scene.P(1, 6);
  kicker.task = 32;
  BALL_STATE_DEF& b = BALL_state();
  b.lastKicker = &kicker;
  const float L = PITCH_constants().halfLength;
  for (int ownEnd = 0; ownEnd < 2; ++ownEnd) {
    TEAM_getRecord(0).end = ownEnd;
    TEAM_getRecord(1).end = 1 - ownEnd;
    for (int atOwn = 0; atOwn < 2; ++atOwn) {
      // The ball 200 inside the box at either end, the player 400 nearer
      // the halfway line, facing it: 9 ticks of his own.
      const float sign = (ownEnd == 1) == (atOwn == 1) ? 1.0f : -1.0f;
      const COORD3 ball{0, 0, sign * (L - 200)};
      scene.PlaceBall(ball);
      b.lastKicker = &kicker;
      p.position = {0, 0, sign * (L - 600)};
      p.facing = sign > 0 ? 0.0f : 0.5f;
      p.attributes[32] = 100;
      EXPECT_EQ(LBE::GetReactionTicks(&p), atOwn ? 9 : 15) << "own end " << ownEnd << (atOwn ? ", own box" : ", other box");
    }
  }
  TEAM_getRecord(0).end = 0;
  TEAM_getRecord(1).end = 1;
  kicker.task = 0;
  b.lastKicker = nullptr;
}

TEST_F(teamai_services_Lbe, ATeamMatesKickOfKind256IsSeenAtOnce) {
  Player& p = scene.P(0, 5);
  p.attributes[32] = 0;
  p.position = {0, 0, -96};
  BALL_STATE_DEF& b = BALL_state();
  b.lastTouchKind = 256;
  b.lastKicker = &scene.P(0, 6);
  EXPECT_EQ(LBE::GetReactionTicks(&p), 0);
  // The other side's kick of that kind, or a team-mate's of another kind,
  // is reacted to as usual.
  b.lastKicker = &scene.P(1, 6);
  EXPECT_EQ(LBE::GetReactionTicks(&p), 15);
  b.lastKicker = &scene.P(0, 6);
  b.lastTouchKind = 30;
  EXPECT_EQ(LBE::GetReactionTicks(&p), 15);
  b.lastKicker = nullptr;
}

// With nobody having had the ball, a pass of the current kick to a
// team-mate, or a pass of kind 3 to anyone, caps the reaction at 8; the
// record of an earlier kick caps nothing.
TEST_F(teamai_services_Lbe, OnlyTheCurrentKicksPassCapsTheReaction) {
  Player& p = scene.P(0, 5);
  p.attributes[32] = 0;
  p.position = {0, 0, -96};
  BALL_STATE_DEF& b = BALL_state();
  b.lastPossessor = nullptr;
  const struct {
    std::int32_t kind;
    const Player* receiver;
    bool current;
    std::int32_t ticks;
  } rows[] = {
      {2, &scene.P(0, 6), true, 8}, {3, &scene.P(1, 6), true, 8}, {2, &scene.P(1, 6), true, 15},
      {3, &scene.P(1, 6), false, 15}, {2, &scene.P(0, 6), false, 15},
  };
  for (const auto& row : rows) {
    b.passKind = row.kind;
    b.passReceiver = row.receiver;
    b.passSerial = row.current ? b.motionSerial : b.motionSerial - 1;
    EXPECT_EQ(LBE::GetReactionTicks(&p), row.ticks) << row.kind << ' ' << row.current;
  }
  b.passReceiver = nullptr;
  b.passSerial = b.motionSerial - 1;
}

TEST_F(teamai_services_Lbe, ATiredPlayerWaitsLongerBeforeHeTraps) {
  // The rival far slower: the trap is on once the ball has flown past the
  // reaction margin, plus 3 or 6 ticks for a tired player.
  Player& p = scene.P(0, 5);
  Player& rival = scene.P(1, 5);
  p.position = {0, 0, -200};
  rival.position = {0, 0, 2000};
  const COORD3 point{0, 0, 0};
  const struct {
    float condition;
    std::int32_t firstFlight;
  } cases[] = {{1, 8}, {0.49f, 11}, {0.24f, 14}};
  for (const auto& c : cases) {
    p.condition = c.condition;
    SetFlight(c.firstFlight - 1);
    EXPECT_FALSE(LBE::shouldClosestPlayerAttemptTrap(&p, 10, 12, &rival, 200, point)) << c.condition;
    SetFlight(c.firstFlight);
    EXPECT_TRUE(LBE::shouldClosestPlayerAttemptTrap(&p, 10, 12, &rival, 200, point)) << c.condition;
  }
}

// An excellent player (attribute 24 rated 3 by the rating thresholds)
// facing the ball now and then (a draw of at most 10 in 0..100) reacts
// after a single tick of flight; a good one never before the margin.
TEST_F(teamai_services_Lbe, AnExcellentPlayerSometimesTrapsAtOnce) {
  Player& p = scene.P(0, 5);
  Player& rival = scene.P(1, 5);
  p.position = {0, 0, -200};
  rival.position = {0, 0, 2000};
  const COORD3 point{0, 0, 0};
  SetFlight(2);
  Settings& s = Settings::Instance();
  s.SetInt("ATTRIBUTE_EX", 95);
  s.SetInt("ATTRIBUTE_GOOD", 90);
  auto early = [&](float attribute) {
    p.attributes[24] = attribute;
    int n = 0;
    for (int i = 0; i < 400; ++i) n += LBE::shouldClosestPlayerAttemptTrap(&p, 10, 12, &rival, 200, point) ? 1 : 0;
    return n;
  };
  const int excellent = early(95);
  EXPECT_GT(excellent, 20) << "about one call in nine";
  EXPECT_LT(excellent, 80);
  EXPECT_EQ(early(94), 0) << "good, not excellent";
  s.SetInt("ATTRIBUTE_EX", 96);
  EXPECT_EQ(early(95), 0) << "the threshold is the setting's";
  s.SetInt("ATTRIBUTE_EX", 95);
}

TEST_F(teamai_services_Lbe, ATeamMateContestsOnlyWhenClearlyQuicker) {
  Player& p = scene.P(0, 5);
  SetFlight(20);
  // h = 20: a player needing 31 ticks goes only when the mate needs fewer
  // than 11.
  EXPECT_TRUE(LBE::ShouldTeammateContest(&p, 31, 10.5f));
  EXPECT_FALSE(LBE::ShouldTeammateContest(&p, 31, 11));
  // 30 ticks or fewer never.
  EXPECT_FALSE(LBE::ShouldTeammateContest(&p, 30, 0));
  // Before the reaction margin has passed since the kick nobody contests;
  // level 0 lets him react three ticks earlier than the default.
  SetFlight(5);
  EXPECT_FALSE(LBE::ShouldTeammateContest(&p, 60, 0));
  LBE::SetReactionMargin(0);
  EXPECT_TRUE(LBE::ShouldTeammateContest(&p, 60, 0));
  // A dribbler carrying the ball never.
  p.task = 26;
  p.carriesBall = true;
  EXPECT_FALSE(LBE::ShouldTeammateContest(&p, 60, 0));
}

TEST_F(teamai_services_Lbe, CandidatesSortByTicksThenDistance) {
  const LBE::Candidate a{nullptr, 0, 0, 10, 400}, b{nullptr, 0, 0, 10, 900}, c{nullptr, 0, 0, 4, 9000};
  EXPECT_EQ(LBE::CompareCandidates(a, b), -1);
  EXPECT_EQ(LBE::CompareCandidates(b, a), 1);
  EXPECT_EQ(LBE::CompareCandidates(c, a), -1);
  EXPECT_EQ(LBE::CompareCandidates(a, a), 0);
}

TEST_F(teamai_services_Lbe, TheNearestIsTheFallbackWhenNobodyIsPlaced) {
  // Without the interception solver's players bound nobody is refined; the
  // fallback answers the player nearest to the ball's resting point.
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {float(1000 + 100 * i), 0, 0};
  scene.P(1, 7).position = {30, 0, 40};
  float ticks = 0;
  EXPECT_EQ(LBE::FindFirstToBall(1, 150, 5, &ticks, nullptr, nullptr, true), &scene.P(1, 7));
  EXPECT_EQ(LBE::FindFirstToBall(1, 150, 5, &ticks, nullptr, nullptr, false), nullptr);
  EXPECT_FALSE(LBE::SideSearched(1));
  LBE::FindFirstToBallMarked(150, &ticks, 1);
  EXPECT_TRUE(LBE::SideSearched(1));
  EXPECT_FALSE(LBE::SideSearched(0));
}

TEST_F(teamai_services_Lbe, TheSetPieceTakerIsNoCandidate) {
  // He may not play the ball twice: the man nearest the ball is passed over
  // while he takes the set piece, and the next nearest answers.
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {float(1000 + 100 * i), 0, 0};
  scene.P(1, 7).position = {30, 0, 40};
  scene.P(1, 8).position = {60, 0, 80};
  EXPECT_EQ(LBE::FindFirstToBall(1, 150, 5, nullptr, nullptr, nullptr, true), &scene.P(1, 7));
  scene.P(1, 7).setPieceTaker = true;
  EXPECT_EQ(LBE::FindFirstToBall(1, 150, 5, nullptr, nullptr, nullptr, true), &scene.P(1, 8));
  // The other side's taker does not matter to this side.
  scene.P(1, 7).setPieceTaker = false;
  scene.P(0, 7).setPieceTaker = true;
  EXPECT_EQ(LBE::FindFirstToBall(1, 150, 5, nullptr, nullptr, nullptr, true), &scene.P(1, 7));
}

TEST_F(teamai_services_Lbe, ABallPlayersPairIsHisCarryRunOrHisTouchTiming) {
  // A dribbler with the ball at his feet 300 ahead of him (his claimed next
  // touch 12 ticks on, or the ball itself without a claim) and a first-touch
  // receiver whose earliest touch is 4 ticks on and his claim 9.
  Player& carrier = scene.P(0, 5);
  carrier.task = 26;
  carrier.position = {0, 0, -300};
  carrier.speed = 3;
  carrier.carriesBall = true;
  Player& receiver = scene.P(0, 6);
  receiver.task = 27;
  const std::int32_t now = scene.Now();
  const float run = GROUNDPASS_arrivalTicks(&carrier, {0, 0, 0});
  ASSERT_GT(run, 0);
  const float runFar = GROUNDPASS_arrivalTicks(&carrier, {0, 0, 300});
  struct Case {
    const char* name;
    Player* p;
    bool claim;
    COORD3 touchPoint;
    std::int32_t earliest;
    bool ok;
    float first, second;
  } cases[] = {
      {"carrier, no claim", &carrier, false, {}, 0, true, run, run},
      {"carrier, claim ahead", &carrier, true, {0, 0, 300}, 0, true, runFar, runFar},
      {"receiver", &receiver, true, {0, 0, 0}, now + 4, true, 4, 9},
      {"receiver, claim alone", &receiver, true, {0, 0, 0}, 0, true, 9, 9},
      {"receiver without a claim", &receiver, false, {0, 0, 0}, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    c.p->hasTouch = c.claim;
    c.p->touchTick = now + (c.p == &carrier ? 12 : 9);
    c.p->touchPoint = c.touchPoint;
    c.p->touchEarliest = c.earliest;
    float first = -1, second = -1;
    EXPECT_EQ(LBE::GetTicksToBallPair(c.p, &first, &second), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_FLOAT_EQ(first, c.first) << c.name;
    EXPECT_FLOAT_EQ(second, c.second) << c.name;
  }
  // The carrier's run is not the claim's 12 ticks.
  EXPECT_NE(runFar, 12.0f);
}

TEST_F(teamai_services_Lbe, TheFallbackLooksWhereTheBallCrossesTheGoalLine) {
  // The ball rolls 10 a tick up the pitch. One man waits where it crosses
  // the goal line 60 ticks on, one where it is 200 ticks on.
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {float(3000 + 100 * i), 0, 0};
  scene.P(1, 7).position = {0, 0, 600};
  scene.P(1, 8).position = {0, 0, 2010};
  struct Case {
    std::int16_t crossing;
    int expected;
  } cases[] = {{59, 7}, {-1, 8}, {0, 8}, {230, 8}};
  for (const Case& c : cases) {
    scene.PlaceBall({0, 0, 0});
    scene.Kick({0, 0, 10}, nullptr);
    BALL_state().forecast.eventTicks[FCTICK_GOAL_LINE] = c.crossing;
    COORD3 point{};
    EXPECT_EQ(LBE::FindFirstToBall(1, 150, 5, nullptr, nullptr, &point, true), &scene.P(1, c.expected)) << c.crossing;
  }
}

}  // namespace
