// Match management in a headless match of the sample squads: momentum,
// ratings, difficulty, the computer managers and the in-match items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/match/manage/items.h"
#include "engine/sim/match/manage/manager.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/match/manage/teamsheet.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/injury/injury.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/ssrand.h"

namespace {

namespace MS = MomentumSystem;

// Each test begins inside a started match, so teams, tables and clocks exist, and then overwrites
// the state it depends on. Level events are logged through a listener on id 198.
class Manage : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // These values are global and one test sets an off flag in them, so they return to their
    // defaults before the match starts.
    MATCH_setupValues() = MatchSetupValues{};
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 77);
    EVENTBUS_register(198, 12, &Manage::OnLevel);
    // Cleared last, so that level events from the start of the match are not counted.
    levelEvents().clear();
  }
  // The payload is read through this layout: three 32-bit integers, the 12 bytes registered for
  // the event.
  struct Level {
    std::int32_t team, oldLevel, newLevel;
  };
  // The listener is a plain static function without an object, so its log has to be static too,
  // and SetUp has to empty it between tests.
  static std::vector<Level>& levelEvents() {
    static std::vector<Level> v;
    return v;
  }
  static void OnLevel(std::int32_t, const void* p) { levelEvents().push_back(*static_cast<const Level*>(p)); }

  // The match clock at a nominal second of the first half (45-minute rows).
  static void SetMatchSecond(std::int32_t second) {
    GameFlow& g = GAME_flow();
    // 45 nominal minutes are 2700 seconds, the period length set below, so one period second is
    // one match second and tests can name match times directly.
    GAME_periodTable()[0].minutes = 45;
    g.period = 0;
    g.periodLength = 2700;
    g.periodTicks = 0;
    g.periodSecond = second;
  }
  // The index is a place in the team record; the squad entry's index is the player's dataIndex and
  // may differ.
  static Player* P(int team, int i) { return TEAM_getRecord(team).players[i]; }

  GameMatchRun run;
};

// --- momentum ------------------------------------------------------------------

TEST_F(Manage, MomentumConversions) {
  struct Case { std::int32_t value, chemistry; };
  // Both sides of each threshold: 39 and 40, 70 and 71.
  for (Case c : {Case{0, 0}, Case{39, 0}, Case{40, 1}, Case{70, 1}, Case{71, 2}, Case{100, 2}})
    EXPECT_EQ(MS::ChemistryFromValue(c.value), c.chemistry) << c.value;
  EXPECT_EQ(MS::ImportanceFromValue(2), 2);
  EXPECT_EQ(MS::ImportanceFromValue(1), 1);
  // Values off the scale, above or below, count as importance 0.
  EXPECT_EQ(MS::ImportanceFromValue(3), 0);
  EXPECT_EQ(MS::ImportanceFromValue(-1), 0);
}

TEST_F(Manage, MomentumShiftsTheAffectedAttributesFromTheBase) {
  MS::SetEnabled(true);
  PLAYER_DATA_T* e = P(0, 3)->Data();
  e->baseAttributes[4] = 98;   // affected, clamps at 100
  e->baseAttributes[3] = 50;   // not affected
  e->baseAttributes[10] = 60;  // affected, recorded as the rating
  // Level 0 is low, 1 neutral and 2 high.
  MS::Get().level[0] = 1;
  MS::Get().chemistry[0] = 2;
  MS::Get().importance = 2;
  // Type 0 at chemistry 2, importance 2 is a sure step up.
  MS::EventTestPassed(MS::kFirstGoalEarly, 0);
  // The attribute checks below only make sense once the level has really changed, so the test
  // stops here otherwise.
  ASSERT_EQ(MS::Get().level[0], 2);
  // 98 is stopped at the cap of 100, while 60 has room and rises to 65.
  EXPECT_EQ(e->attributes[4], 100);
  EXPECT_EQ(e->attributes[3], 50);
  EXPECT_EQ(e->attributes[10], 65);
  EXPECT_EQ(MS::Get().rating[0][3], 65);
  // Reapplying does not accumulate.
  MS::ReapplyTeam(0);
  EXPECT_EQ(e->attributes[10], 65);
  // Walks every attribute so that an index added or dropped by mistake is named: 0, 3, 18 and 21
  // to 28 are among those that must stay unaffected.
  for (int i = 0; i < kAttributeCount; ++i)
    EXPECT_EQ(MS::IsAffected(i), i == 1 || i == 2 || (i >= 4 && i <= 17) || i == 19 || i == 20 || (i >= 29 && i <= 33)) << i;
}

TEST_F(Manage, MomentumDisabledStillChangesLevelsAndSendsTheEvent) {
  MS::SetEnabled(false);
  // The switch is kept in the settings store, so reading the key shows that SetEnabled reached it.
  EXPECT_EQ(SETTINGS_getInt("MOMENTUM_ENABLED"), 0);
  PLAYER_DATA_T* e = P(1, 5)->Data();
  e->baseAttributes[10] = 60;
  MS::Get().level[1] = 1;
  MS::Get().chemistry[1] = 2;
  MS::Get().importance = 2;
  MS::EventTestPassed(MS::kFirstGoalEarly, 1);
  EXPECT_EQ(MS::Get().level[1], 2);
  // One change, one event. The size is asserted because the entry is read next.
  ASSERT_EQ(levelEvents().size(), 1u);
  EXPECT_EQ(levelEvents()[0].team, 1);
  EXPECT_EQ(levelEvents()[0].oldLevel, 1);
  EXPECT_EQ(levelEvents()[0].newLevel, 2);
  EXPECT_EQ(e->attributes[10], 60) << "the effective attributes stay at the base";
}

TEST_F(Manage, MomentumTestOutOfRangeDrawsNothing) {
  MS::Get().level[0] = 2;
  // Each draw moves the shared random sequence on, so a test that cannot change the level has to
  // give up before drawing.
  const std::int32_t draws = SSRand::DrawCount();
  MS::EventTestPassed(MS::kFirstGoalEarly, 0);  // +1 from high
  MS::Get().level[0] = 0;
  MS::EventTestPassed(MS::kLongSpellHigh, 0);  // -1 from low
  MS::EventTestPassed(17, 0);                   // step 0
  EXPECT_EQ(SSRand::DrawCount(), draws);
  EXPECT_TRUE(levelEvents().empty());
}

TEST_F(Manage, MomentumNeutralBoostGrowsByOnePointTwoUntilAChange) {
  // Type 9 is never raised by the match; at chemistry 2, importance 2 its
  // chance towards neutral is 20 %, grown by 1.2 at each failed test.
  MS::State& m = MS::Get();
  m.chemistry[0] = 2;
  m.importance = 2;
  m.level[0] = 2;
  m.neutralBoost[0] = 1.0f;
  float expected = 1.0f;
  int tests = 0;
  // The limit of 200 ends the loop if the level never changes; the assertion after it then fails.
  while (m.level[0] == 2 && tests < 200) {
    MS::EventTestPassed(9, 0);
    expected *= 1.2f;
    ++tests;
    // Compared only after a failed test, since a successful one resets the boost.
    if (m.level[0] == 2) EXPECT_FLOAT_EQ(m.neutralBoost[0], expected);
  }
  ASSERT_EQ(m.level[0], 1);
  EXPECT_FLOAT_EQ(m.neutralBoost[0], 1.0f) << "a change resets the boost";
  // 20 % x 1.2^9 > 100 %: the tenth test cannot fail.
  EXPECT_LE(tests, 10);
}

TEST_F(Manage, MomentumStartingLevelsFollowTheChemistry) {
  MS::SetEnabled(true);
  bool sawHigh = false, sawLow = false;
  // 399 seeds with three importances give 1197 starts. That many are needed for the two levels
  // that must not occur, and the flags prove that low and high starts do occur.
  for (int seed = 1; seed < 400; ++seed) {
    SSRand::Seed(seed);
    for (std::int32_t imp = 0; imp < 3; ++imp) {
      MS::MatchInit(imp, 0, 2);
      EXPECT_NE(MS::Get().level[0], 2) << "chemistry 0 never starts high";
      EXPECT_NE(MS::Get().level[1], 0) << "chemistry 2 never starts low";
      sawLow |= MS::Get().level[0] == 0;
      sawHigh |= MS::Get().level[1] == 2;
    }
  }
  EXPECT_TRUE(sawLow);
  EXPECT_TRUE(sawHigh);
}

TEST_F(Manage, MomentumOffFlagsStartNeutralWithoutDraws) {
  // Only team 0's flag is set, yet both teams are expected at neutral: one flag is enough to
  // switch off the draw for both.
  MATCH_setupValues().off[0] = 1;
  const std::int32_t draws = SSRand::DrawCount();
  levelEvents().clear();
  MS::MatchInit(2, 2, 2);
  EXPECT_EQ(SSRand::DrawCount(), draws);
  EXPECT_EQ(MS::Get().level[0], 1);
  EXPECT_EQ(MS::Get().level[1], 1);
  // A neutral start is announced too, with one event for each team.
  EXPECT_EQ(levelEvents().size(), 2u);
}

TEST_F(Manage, MomentumLongSpellFiresOncePerWindowAndNotAfterAnOwnGoal) {
  MS::State& m = MS::Get();
  m.chemistry[0] = 0;
  m.importance = 0;  // type 8 at 100 %: the first test always succeeds
  // Puts team 0 back to high and dates its last change, so each phase below starts from the same
  // point.
  auto atHigh = [&](std::int32_t since) {
    m.level[0] = 2;
    m.lastChange[0] = since;
  };
  // Starts with no goals on the list, so only the time since the last change counts in the first
  // phase.
  STATS_lists().goalCount = 0;
  STATS_lists().momentumGoalBase = 0;
  GAME_flow().tick = 0;  // team 0's tick
  // The window is 900 seconds, so this is one second short of it.
  SetMatchSecond(899);
  atHigh(0);
  MS::Update();
  EXPECT_EQ(m.level[0], 2) << "14:59 after the change";
  SetMatchSecond(900);
  MS::Update();
  EXPECT_EQ(m.level[0], 1) << "15:00 after the change";
  // With an own goal of team 0 ten minutes ago nothing happens.
  atHigh(0);
  // The goal at 1500 starts the wait afresh: 2100 is only 600 seconds later, while 2400 completes
  // the 900.
  STATS_recordGoal(0, P(0, 9)->id, false, false, 1500, false);
  SetMatchSecond(2100);
  MS::Update();
  EXPECT_EQ(m.level[0], 2);
  SetMatchSecond(2400);
  MS::Update();
  EXPECT_EQ(m.level[0], 1);
}

// --- ratings ---------------------------------------------------------------------

TEST_F(Manage, RatingKeeperBonusByHalfLength) {
  // The pairs lie at the limits: 360 is the last length to give 4 and 361 gives 8; 1200 gives 15
  // and 1201 gives 30.
  struct Case { std::int32_t halfLength, bonus; };
  for (Case c : {Case{300, 4}, Case{360, 4}, Case{361, 8}, Case{600, 8}, Case{1200, 15}, Case{1201, 30}}) {
    // Points add up, so without a reset the winners' 5 would be 10 in the second case.
    RATING_reset();
    Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", c.halfLength);
    TEAM_getData(0).stats[TS_NUM_GOALS] = 1;
    TEAM_getData(1).stats[TS_NUM_GOALS] = 0;
    GAME_flow().periodKind = PK_NEXT;
    RATING_applyEndOfMatchBonus();
    const Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(RATING_record(0, keeper->dataIndex).defencePoints, c.bonus) << c.halfLength;
    EXPECT_EQ(RATING_record(0, keeper->dataIndex).attackPoints, 5);
    // Every squad entry of the winners gets 5, bench included; nobody of the
    // losers gets anything.
    for (int j = 0; j < TEAM_getData(0).playerCount; ++j)
      if (TEAM_getData(0).players[j].slot <= 32) EXPECT_EQ(RATING_record(0, j).attackPoints, 5) << j;
    const Player* other = TEAM_getGoalkeeper(&TEAM_getRecord(1));
    EXPECT_EQ(RATING_record(1, other->dataIndex).defencePoints, 0);
    EXPECT_EQ(RATING_record(1, other->dataIndex).attackPoints, 0);
  }
}

TEST_F(Manage, RatingGoallessDrawGivesNoBonusAndNoBestPlayer) {
  RATING_reset();
  TEAM_getData(0).stats[TS_NUM_GOALS] = TEAM_getData(1).stats[TS_NUM_GOALS] = 0;
  RATING_applyEndOfMatchBonus();
  // 9 is no team number, so finding it unchanged proves that nothing was written.
  std::int32_t team = 9, index = 9;
  // All totals 0: a total of 0 is taken (at least the best, which starts at 0).
  RATING_findBestPlayer(&team, &index);
  EXPECT_NE(team, 9);
  // All totals negative: nothing is written.
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < kMaxSquad; ++j) RATING_record(t, j).attackPoints = -1;
  team = index = 9;
  RATING_findBestPlayer(&team, &index);
  EXPECT_EQ(team, 9);
  EXPECT_EQ(index, 9);
  std::int32_t a, b;
  // RATING_findBest reports the same empty outcome through its return value.
  EXPECT_FALSE(RATING_findBest(&a, &b));
}

TEST_F(Manage, RatingBestPlayerTakesTheLaterOfEqualTotals) {
  RATING_reset();
  RATING_addPoints(7, 0, P(0, 4));
  // 3 and 4 points of the two kinds make 7, level with the other player's 7, so the totals are
  // compared over both kinds and the tie has to be broken.
  RATING_addPoints(3, 1, P(1, 2));
  RATING_addPoints(4, 0, P(1, 2));
  std::int32_t team = -1, index = -1;
  ASSERT_TRUE(RATING_findBest(&team, &index));
  EXPECT_EQ(team, 1);
  EXPECT_EQ(index, P(1, 2)->dataIndex);
  // The result is the record's place counted in steps of 3, with team 1's records starting at 90.
  EXPECT_EQ(RATING_addPoints(1, 0, P(1, 2)), 90 + P(1, 2)->dataIndex * 3);
  EXPECT_EQ(RATING_addPoints(1, 0, nullptr), 0);
}

TEST_F(Manage, RatingOwnGoalCostsTheScorerThirty) {
  RATING_reset();
  const Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  // Keeper and scorer belong to the same team, which makes this an own goal: the scorer pays and
  // the keeper is not charged.
  RATING_scoreGoalWith(keeper, P(0, 3), 500, RatingShotFacts{});
  EXPECT_EQ(RATING_record(0, P(0, 3)->dataIndex).attackPoints, -30);
  EXPECT_EQ(RATING_record(0, keeper->dataIndex).defencePoints, 0);
}

TEST_F(Manage, RatingGoalRulesInOrder) {
  const Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(1));
  Player* scorer = P(0, 9);
  struct Case {
    const char* name;
    std::int32_t commentary, situation;
    RatingShotFacts f;
    std::uint32_t distance;
    std::int32_t keeperChange, scorerChange;
  };
  // The goal's own measures put the top-corner case right at the frame, so the row still fits if
  // the pitch constants change.
  const float high = PITCH_constants().goalHeight;
  const float wide = PITCH_constants().goalHalfWidth;
  // The first two rows have the same shot facts and distance, so the keeper's change from -7 to -5
  // comes from the commentary state and the situation alone.
  const Case cases[] = {
      {"set piece", 2, 0, {0, 0, 10, 100}, 500, -7, 16},
      {"woodwork", 0, 1, {0, 0, 10, 100}, 500, -5, 16},
      {"top corner", 0, 0, {high, wide, 13, 100}, 500, -5, 16},
      {"slow low", 0, 0, {0, 0, 7, 40}, 500, -9, 12},
      {"rocket", 0, 0, {0, 0, 27, 100}, 500, -7, 16},
      {"long range", 0, 0, {0, 0, 20, 100}, 1680, -9, 16},
      // Rule f (outside the attacking third) and rule g give the same.
      {"close tap", 0, 0, {0, 0, 19, 100}, 959, -9, 0},
  };
  for (const Case& c : cases) {
    RATING_reset();
    RATING_setCommentaryState(c.commentary);
    RATING_commentary().situation = c.situation;
    // Zero goals and period 0 keep the hat-trick and late bonuses out of the table's figures; both
    // are checked after the loop.
    STATS_player(scorer->Data(), PS_GOALS) = 0;
    TEAM_getData(0).stats[TS_NUM_GOALS] = TEAM_getData(1).stats[TS_NUM_GOALS] = 0;
    GAME_flow().period = 0;
    RATING_scoreGoalWith(keeper, scorer, c.distance, c.f);
    EXPECT_EQ(RATING_record(1, keeper->dataIndex).defencePoints, c.keeperChange) << c.name;
    // A 0 in the row means that the scorer is not checked, not that he must get 0.
    if (c.scorerChange != 0) EXPECT_EQ(RATING_record(0, scorer->dataIndex).attackPoints, c.scorerChange) << c.name;
  }
  // Hat-trick goal and the late-and-close bonus.
  RATING_reset();
  RATING_setCommentaryState(2);
  // With two goals to his name, the one rated next is his third.
  STATS_player(scorer->Data(), PS_GOALS) = 2;
  GAME_flow().period = 2;
  RATING_scoreGoalWith(keeper, scorer, 500, RatingShotFacts{});
  // The usual 16 plus 15 for the two bonuses together, 31 in all.
  EXPECT_EQ(RATING_record(0, scorer->dataIndex).attackPoints, 16 + 5 + 10);
}

TEST_F(Manage, RatingDefensiveActions) {
  struct Case { std::int32_t type, kind, def, att; };
  // Type 2 also depends on the kind: kinds 1, 3 and 0 give 5/0, 7/3 and 6/2. Type 9 gives nobody
  // anything.
  const Case cases[] = {{0, 0, 4, 3}, {7, 0, 4, 3}, {2, 1, 5, 0}, {2, 3, 7, 3}, {2, 0, 6, 2},
                        {5, 0, 3, 2}, {8, 0, 3, 0}, {9, 0, 0, 0}};
  GAME_flow().period = 0;
  for (const Case& c : cases) {
    RATING_reset();
    // The defender of team 1 collects the defence points, his opponent of team 0 the attack
    // points.
    RATING_scoreDefensiveAction(c.type, P(1, 4), P(0, 9), c.kind);
    EXPECT_EQ(RATING_record(1, P(1, 4)->dataIndex).defencePoints, c.def) << c.type << "/" << c.kind;
    EXPECT_EQ(RATING_record(0, P(0, 9)->dataIndex).attackPoints, c.att) << c.type << "/" << c.kind;
  }
  // In extra time the late bonus applies (types with it only).
  GAME_flow().period = 2;
  RATING_reset();
  RATING_scoreDefensiveAction(0, P(1, 4), P(0, 9), 0);
  // The usual 4 plus a late bonus of 7; type 5 below has no such bonus and keeps its 3.
  EXPECT_EQ(RATING_record(1, P(1, 4)->dataIndex).defencePoints, 11);
  RATING_reset();
  RATING_scoreDefensiveAction(5, P(1, 4), P(0, 9), 0);
  EXPECT_EQ(RATING_record(1, P(1, 4)->dataIndex).defencePoints, 3);
}

TEST_F(Manage, MatchWinnerCountsThePreviousLeg) {
  GAME_flow().periodKind = PK_NEXT;
  TEAM_getData(0).stats[TS_NUM_GOALS] = 1;
  TEAM_getData(1).stats[TS_NUM_GOALS] = 0;
  // 0 and 1 name the winning team; 2 means level.
  EXPECT_EQ(MATCH_getWinner(), 0);
  // The goals of both legs are added: 1 + 0 against 0 + 2, so team 1 goes through.
  TEAM_getData(0).previousLegGoals = 0;
  TEAM_getData(1).previousLegGoals = 2;
  EXPECT_EQ(MATCH_getWinner(), 1);
  // Now 1 stands against 0 + 1, which is level.
  TEAM_getData(1).previousLegGoals = 1;
  EXPECT_EQ(MATCH_getWinner(), 2);
  // A shoot-out period compares the shoot-out goals.
  GAME_flow().periodKind = PK_SHOOTOUT;
  // Both legs together are still level, so only the shoot-out's 4 to 5 can decide.
  MATCH_data().shootoutGoals[0] = 4;
  MATCH_data().shootoutGoals[1] = 5;
  EXPECT_EQ(MATCH_getWinner(), 1);
}

TEST_F(Manage, RatingPossessionAndCommentaryState) {
  RATING_reset();
  RATING_notePossession(P(0, 3), true);
  EXPECT_EQ(RATING_commentary().holder, P(0, 3));
  // A gain by the player already holding the ball counts as a release.
  RATING_onEvent(25, &RATING_commentary().holder);
  EXPECT_EQ(RATING_commentary().holder, nullptr);
  // The release empties the holder but remembers him as the last one.
  EXPECT_EQ(RATING_commentary().lastHolder, P(0, 3));
  EXPECT_EQ(RATING_setCommentaryState(10), 0);
  // In state 10 a gain by the other team moves the commentary to 11 and keeps 10 as the previous
  // state.
  RATING_notePossession(P(1, 3), true);
  EXPECT_EQ(RATING_commentary().commentaryState, 11);
  EXPECT_EQ(RATING_commentary().previousCommentaryState, 10);
  // Marks: cleared marks are reset on first use.
  RATING_markPlayer(P(0, 1));
  EXPECT_TRUE(RATING_isMarked(P(0, 1)));
  RATING_clearMarks();
  EXPECT_FALSE(RATING_isMarked(P(0, 1)));
  // The first mark after a clear has to wipe the old ones, or the earlier player would come back
  // with it.
  RATING_markPlayer(P(0, 2));
  EXPECT_FALSE(RATING_isMarked(P(0, 1)));
  EXPECT_TRUE(RATING_isMarked(P(0, 2)));
}

TEST_F(Manage, FoulSeverityLevels) {
  // A booking of 1 decides the level wherever the foul was; without a booking, the penalty area
  // alone raises it to 2.
  struct Case { std::int32_t booking, inArea, level; };
  for (Case c : {Case{2, 0, 2}, Case{0, 1, 2}, Case{1, 1, 1}, Case{1, 0, 1}, Case{0, 0, 0}}) {
    RULES_state().foul.booking = c.booking;
    RULES_state().foul.inPenaltyArea = c.inArea;
    EXPECT_EQ(FOUL_getSeverityLevel(), c.level) << c.booking << c.inArea;
  }
}

// --- difficulty --------------------------------------------------------------------

TEST_F(Manage, DifficultySetsByLevelAndControllers) {
  Settings& s = Settings::Instance();
  // Each set gets its own value, from 10 for set 0 to 100 for set 9, so the value read back names
  // the set used.
  for (int set = 0; set < kDifficultySets; ++set) {
    char key[96];
    std::snprintf(key, sizeof key, "%s/CPU_INTERCEPT_SKILL", DIFFICULTY_setPrefix(set));
    s.SetInt(key, 10 * (set + 1));
  }
  // The parameters are copied from the settings here; a later change to these keys needs another
  // set-up to be seen.
  DIFFICULTY_setup();
  EXPECT_EQ(DIFFICULTY_state().setCount, 10);
  // The level is read at each query, so no new set-up is needed: it picks set 2 (30), and set 7
  // (80) once both teams are human.
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 2);
  TEAM_getRecord(0).humanControllers = 1;
  TEAM_getRecord(1).humanControllers = 0;
  EXPECT_EQ(DIFFICULTY_get(8), 30) << "CPUPR";
  TEAM_getRecord(1).humanControllers = 1;
  EXPECT_EQ(DIFFICULTY_get(8), 80) << "USERPR";
  // Outside 0..4 the level is clamped.
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 9);
  // 9 is held to 4, and two human teams add 5: set 9, which holds 100.
  EXPECT_EQ(DIFFICULTY_get(8), 100);
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", -3);
  // -3 is held to 0, which gives set 5 and its 60.
  EXPECT_EQ(DIFFICULTY_get(8), 60);
  TEAM_getRecord(0).humanControllers = TEAM_getRecord(1).humanControllers = 0;
}

TEST_F(Manage, DifficultyDynamicBlendsTowardsTheNextSet) {
  Settings& s = Settings::Instance();
  s.SetInt("CPUAM/CPU_GOOD_CLOSEDOWN_PERCENT", 31);
  s.SetInt("CPUPR/CPU_GOOD_CLOSEDOWN_PERCENT", 40);
  s.SetInt("CPUPF/CPU_GOOD_CLOSEDOWN_PERCENT", 90);
  DIFFICULTY_setup();
  TEAM_getRecord(0).humanControllers = TEAM_getRecord(1).humanControllers = 0;
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 1);
  // Only team 0 gets a factor; team 1 keeps the 0 written by the set-up.
  DIFFICULTY_setDynamicFactor(0, 0.5f);
  EXPECT_EQ(DIFFICULTY_getDynamic(36, 0), 35) << "the mean of 31 and 40, truncated";
  EXPECT_EQ(DIFFICULTY_getDynamic(36, 1), 31) << "team 1's factor is 0";
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 4);
  EXPECT_EQ(DIFFICULTY_getDynamic(36, 0), 90) << "the top level ignores the factor";
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 1);
  s.SetInt("TEST_PERFECT_LEVEL", 1);
  // With a computer team playing, the test setting jumps to set 4 although level 1 is chosen, and
  // the factor of 0.5 does not apply there.
  EXPECT_EQ(DIFFICULTY_getDynamic(36, 0), 90);
  s.SetInt("TEST_PERFECT_LEVEL", 0);
}

TEST_F(Manage, DifficultyRandomFlagsOnlyEvery2000Ticks) {
  Settings& s = Settings::Instance();
  s.SetInt("CPUBG/CPU_GOOD_CLOSEDOWN_PERCENT", 101);  // every draw 0..100 is below
  DIFFICULTY_setup();
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 0);
  // A factor of 0 keeps the parameter at the set's own 101; any other would blend it towards the
  // next set.
  DIFFICULTY_setDynamicFactor(0, 0);
  // None of these is a multiple of 2000, so neither the draw count nor the flag may move.
  for (std::int32_t tick : {1, 1999, 2001, 3999}) {
    GAME_flow().tick = tick;
    const std::int32_t draws = SSRand::DrawCount();
    DIFFICULTY_updateDynamicParameters();
    EXPECT_EQ(SSRand::DrawCount(), draws) << tick;
    EXPECT_EQ(DIFFICULTY_getRandomFlag(0), 0) << tick;
  }
  for (std::int32_t tick : {0, 2000, 4000}) {
    // Cleared in each round, so the 1 expected below must come from this redraw and not from the
    // one before.
    DIFFICULTY_state().randomFlag[0] = DIFFICULTY_state().randomFlag[1] = 0;
    GAME_flow().tick = tick;
    const std::int32_t draws = SSRand::DrawCount();
    DIFFICULTY_updateDynamicParameters();
    EXPECT_EQ(SSRand::DrawCount(), draws + 2) << tick;
    EXPECT_EQ(DIFFICULTY_getRandomFlag(0), 1) << tick;
  }
}

TEST_F(Manage, DifficultyAdjustmentAfterAShot) {
  Settings& s = Settings::Instance();
  s.SetInt("CPUBG/CPU_INTERCEPT_SKILL", 5);
  s.SetInt("CPUBG/HUMAN_INTERCEPT_SKILL", 3);
  DIFFICULTY_setup();
  s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 0);
  DIFFICULTY_setDynamicFactor(0, 0);
  DIFFICULTY_setDynamicFactor(1, 0);
  TEAM_getRecord(0).humanControllers = 1;  // r = 3
  TEAM_getRecord(1).humanControllers = 0;  // r = 5 (+1 in mode 4)
  // Any mode but 4 leaves the computer's 5 without the extra point.
  MANAGER_state().mode[1] = 2;
  // Outcome 0 and no excellent players keep the duel rule out, so only goals and skills decide.
  auto level = [](std::int32_t facing, std::int32_t g0, std::int32_t g1) {
    TEAM_getData(0).stats[TS_NUM_GOALS] = g0;
    TEAM_getData(1).stats[TS_NUM_GOALS] = g1;
    return DIFFICULTY_adjustmentFor(DifficultyKick{1, 0, 1 - facing, facing, false});
  };
  // Team 0 facing gives d = 3 - 5 = -2; with team 1 facing, the next three calls have d = 2.
  EXPECT_EQ(level(0, 0, 0), 0) << "d < 0";
  EXPECT_EQ(level(1, 0, 0), 2) << "d = 2, level";
  EXPECT_EQ(level(1, 0, 1), -1) << "d x s > 0";
  EXPECT_EQ(level(1, 1, 0), 3) << "d = 2, behind";
  TEAM_getRecord(0).humanControllers = TEAM_getRecord(1).humanControllers = 1;
  // The goals still stand at 1 to 0 from the last call above, so the facing team 1 is behind.
  EXPECT_EQ(DIFFICULTY_adjustmentFor(DifficultyKick{1, 2, 0, 1, true}), 3) << "two humans, facing team behind";
  // Outcome 1 is not the 2 the duel rule asks for, so two excellent players make no difference.
  EXPECT_EQ(DIFFICULTY_adjustmentFor(DifficultyKick{1, 1, 0, 1, true}), -1);
  TEAM_getRecord(0).humanControllers = TEAM_getRecord(1).humanControllers = 0;
}

// --- computer manager -----------------------------------------------------------------

TEST_F(Manage, ManagerInitialModeAndStrength) {
  struct Case { std::int32_t mentality, mode; };
  // Mentalities 1 and 2 have a starting mode of their own; 0 and 3 share mode 2.
  for (Case c : {Case{1, 3}, Case{2, 1}, Case{0, 2}, Case{3, 2}}) {
    TEAM_getData(0).teamMentality = c.mentality;
    MANAGER_init(0);
    EXPECT_EQ(MANAGER_getMode(0), c.mode) << c.mentality;
  }
  EXPECT_GT(MANAGER_state().strength[0], 0);
  MANAGER_state().strength[1] = 0;
  EXPECT_FLOAT_EQ(MANAGER_strengthRatio(0), 4.0f) << "an opponent of strength 0 counts as the cap";
}

TEST_F(Manage, ManagerDesperateChanceOfEqualTeams) {
  MANAGER_state().strength[0] = MANAGER_state().strength[1] = 1000;
  TEAM_getRecord(0).humanControllers = 0;
  EXPECT_FALSE(MANAGER_shouldDoDesperate(0, 0.99f, 0.5f)) << "only at pressure 1";
  // At 0.89 the answer is expected to be yes without luck, at 0.5 it is drawn, hence the counting
  // below.
  EXPECT_TRUE(MANAGER_shouldDoDesperate(0, 1.0f, 0.89f));
  // A fixed seed makes the count the same on every run.
  SSRand::Seed(5);
  const int n = 20000;
  int yes = 0;
  for (int i = 0; i < n; ++i) yes += MANAGER_shouldDoDesperate(0, 1.0f, 0.5f) ? 1 : 0;
  // 55 + 15: draws 0..69 of 0..100.
  const double p = 70.0 / 101.0;
  // The tolerance is five standard deviations of the share: one is about 0.0033 for 20000 draws,
  // so about 0.016 is allowed.
  EXPECT_NEAR(double(yes) / n, p, 5 * std::sqrt(p * (1 - p) / n));
  TEAM_getRecord(0).humanControllers = 1;
  // Asked where a computer team's answer would be certain, so the refusal comes from the human
  // controller.
  EXPECT_FALSE(MANAGER_shouldDoDesperate(0, 1.0f, 0.95f));
  TEAM_getRecord(0).humanControllers = 0;
}

TEST_F(Manage, ManagerTestDesperateSettingForcesModeFour) {
  Settings& s = Settings::Instance();
  s.SetInt("TEST_DESPERATE_EGT", 1);
  // Substitutions are switched off so that the updates only concern the mode.
  s.SetInt("DO_CPU_SUB", 0);
  TEAM_getRecord(1).humanControllers = 0;
  TEAM_getRecord(1).playerCount = 11;
  MANAGER_init(1);
  GameFlow& g = GAME_flow();
  g.periodLength = 100;
  g.tick = 98 * g.periodLength;  // a qualifying tick without a forecast
  g.gameSecond = 10;              // fraction 0.05
  MANAGER_update(1);
  EXPECT_NE(MANAGER_getMode(1), 4);
  // The match is two periods of 100 seconds, so 11 gives 0.055, just past the 0.05 at which the
  // mode was still free.
  g.gameSecond = 11;
  MANAGER_update(1);
  EXPECT_EQ(MANAGER_getMode(1), 4);
  // A team with a human controller keeps its mode.
  TEAM_getRecord(0).humanControllers = 1;
  MANAGER_init(0);
  const std::int32_t before = MANAGER_getMode(0);
  // The forcing setting is still on here, so only the human controller can have kept the mode.
  MANAGER_update(0);
  EXPECT_EQ(MANAGER_getMode(0), before);
  s.SetInt("TEST_DESPERATE_EGT", 0);
  TEAM_getRecord(0).humanControllers = 0;
}

// The computer manager's mode follows its team AI's pressure, read when the
// ball forecast's second goal event is one or two ticks away.
TEST_F(Manage, TheManagersModeFollowsTheTeamAIsPressure) {
  Settings::Instance().SetInt("DO_CPU_SUB", 0);
  AI_resetTeams();
  AIManager* ai = AI_manager(1);
  ASSERT_NE(ai, nullptr);
  TEAM_getRecord(1).humanControllers = 0;
  TEAM_getRecord(1).playerCount = 11;
  GameFlow& g = GAME_flow();
  g.periodLength = 100;
  g.gameSecond = 10;
  // Keeps the tick rule of the test before this one out, so that only the forecast can cause a
  // reading.
  g.tick = 1001;  // not 98 x the period length
  BALL_STATE_DEF& b = BALL_state();
  // Forecast ticks count from the launch: with 40 gone, an event at tick 41 is one tick away.
  b.ticksSinceLaunch = 40;
  struct Case {
    float pressure;
    std::int32_t lead;
    std::int32_t mode;
  } const cases[] = {{0.8f, 1, 3}, {0.5f, 2, 2}, {0.8f, 3, 2}, {0.8f, -41, 2}};
  MANAGER_init(1);
  for (const Case& c : cases) {
    ai->urgency = c.pressure;
    b.forecast.eventTicks[FCTICK_GOAL_EVENT2] = std::int16_t(b.ticksSinceLaunch + c.lead);
    MANAGER_update(1);
    EXPECT_EQ(MANAGER_getMode(1), c.mode) << c.pressure << " " << c.lead;
  }
  EXPECT_FLOAT_EQ(AI_teamPressure(1), 0.8f);
  b.forecast.eventTicks[FCTICK_GOAL_EVENT2] = -1;
  // A stored -1 means that there is no second event; the lead is then -1 and not -1 - 40 = -41.
  EXPECT_EQ(BALLPLAY_forecastSecondEventLead(), -1);
}

TEST_F(Manage, ManagerDynamicFactor) {
  MANAGER_state().strength[0] = MANAGER_state().strength[1] = 1000;
  TEAM_getRecord(0).humanControllers = TEAM_getRecord(1).humanControllers = 0;
  GameFlow& g = GAME_flow();
  g.periodLength = 100;
  g.gameSecond = 100;  // fraction 0.5
  TEAM_getData(0).stats[TS_NUM_GOALS] = 0;
  TEAM_getData(1).stats[TS_NUM_GOALS] = 3;
  MANAGER_updateDynamicFactor(0);
  // The same 0.25 is scaled up for the team three goals behind, to 0.3125, and down for the one
  // ahead, to 0.2.
  EXPECT_FLOAT_EQ(DIFFICULTY_state().dynamicFactor[0], 0.25f * 1.25f);
  MANAGER_updateDynamicFactor(1);
  EXPECT_FLOAT_EQ(DIFFICULTY_state().dynamicFactor[1], 0.25f * 0.8f);
}

TEST_F(Manage, ManagerReasonForSubIsAFlaggedRecentSlot) {
  ManagerSubRecord& r = MANAGER_state().subs[0];
  GAME_flow().tick = 1000;
  r.reasonFlag[5] = 1;
  // 100 ticks old, which still counts; slot 7's reason is 300 ticks old.
  r.reasonTick[5] = 900;
  r.reasonFlag[7] = 1;
  r.reasonTick[7] = 700;  // too old
  MANAGER_decideReasonForSub(0);
  EXPECT_EQ(MANAGER_getReason(0), 5);
  // The decision uses up all flags, also the one in slot 7 that was too old to be chosen.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(r.reasonFlag[i], 0);
}

// The substitution hint over a human team's players picks, past 60% of the
// match, the player the manager's own score would take off: here the booked
// one, whose score is 16 below his team mates'.
TEST_F(Manage, TheSubstitutionHintTakesTheManagersLowestScore) {
  SetMatchSecond(0);
  GAME_periodTable()[1].minutes = 45;
  GAME_flow().period = 1;
  // 2700 seconds of the first half and 900 of the second make 3600, above the 3240 that are 60% of
  // 5400.
  GAME_flow().periodSecond = 900;
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  ASSERT_GT(t, 3240) << "past 60% of two 45-minute halves";
  TEAM_DEF_T& team = TEAM_getRecord(0);
  ASSERT_GT(SUBS_getRemaining(0), 0);
  Player* booked = P(0, 6);
  booked->Data()->booked = 1;
  // The lowest score is worked out here, so that the hint is held against the manager's own
  // scoring; on equal scores the earlier player stays.
  std::int32_t lowest = 1;
  for (int i = 1; i < 11; ++i)
    if (MANAGER_subOffScore(0, i) < MANAGER_subOffScore(0, lowest)) lowest = i;
  ASSERT_EQ(lowest, 6) << "the booked player has the lowest score";
  // A pending request with no candidate yet. Asking a player whether he is suggested then has
  // effects: it stores the chosen index and uses up the request.
  team.subRequested = 1;
  team.subOffPlayer = -1;
  EXPECT_TRUE(booked->IsSubOffSuggested()) << "booked and suggested";
  EXPECT_EQ(team.subOffPlayer, 6);
  EXPECT_EQ(team.subRequested, 0);
}

// --- items -------------------------------------------------------------------------------

class RecordingItems : public ItemCallbacks {
 public:
  // The team times 10, plus 0 for an activation or 1 for an expiry, so one list keeps team, kind
  // and order: 11 would be an expiry of team 1.
  void ItemActivated(std::int32_t team, const ItemRecord&) override { calls.push_back(team * 10 + 0); }
  void ItemExpired(std::int32_t team, const ItemRecord&) override { calls.push_back(team * 10 + 1); }
  std::vector<int> calls;
};

// Runs on the started match of Manage, with empty item records and a client that writes down its
// calls.
class Items : public Manage {
 protected:
  void SetUp() override {
    Manage::SetUp();
    ITEM_clearAll();
    ITEM_setCallbacks(&calls);
  }
  void TearDown() override {
    // The client is a member of this fixture while the pointer to it is global, so it is taken out
    // before the fixture goes.
    ITEM_setCallbacks(nullptr);
    Manage::TearDown();
  }
  static ItemRecord& Boost(std::int32_t team, int index, std::int32_t attribute, std::int32_t amount,
                           std::int32_t trigger, std::int32_t threshold) {
    ItemRecord& it = ITEM_list(team)[index];
    it.type = ITEM_BOOST;
    it.state = ITEM_READY;
    it.trigger = trigger;
    it.counterThreshold = threshold;
    // Cleared records hold 0, which is a valid attribute number, so the unused places need -1 to
    // end the list.
    for (int j = 0; j < kItemAttributes; ++j) it.attributes[j] = -1;
    it.attributes[0] = attribute;
    it.amounts[0] = amount;
    return it;
  }
  RecordingItems calls;
};

TEST_F(Items, BoostAddsUpToOneHundredAndTakesItBackAtExpiry) {
  PLAYER_DATA_T& a = TEAM_getData(0).players[0];
  PLAYER_DATA_T& b = TEAM_getData(0).players[1];
  // An amount of 10 finds room for 5 in the first player and for none in the second, so the two
  // entries must remember different additions.
  a.baseAttributes[7] = 95;
  b.baseAttributes[7] = 100;
  ItemRecord& it = Boost(0, 2, 7, 10, 1, 2);
  ASSERT_TRUE(ITEM_activate(0, 2));
  EXPECT_EQ(a.baseAttributes[7], 100);
  EXPECT_EQ(b.baseAttributes[7], 100);
  EXPECT_EQ(it.added[0 * 30 + 0], 5);
  EXPECT_EQ(it.added[0 * 30 + 1], 0);
  EXPECT_FALSE(ITEM_activate(0, 2)) << "already active";
  // The first of the two goals needed; the second, below, ends the boost and is the one counted in
  // the result.
  EXPECT_EQ(ITEM_triggerCount(1, 0), 0);
  EXPECT_EQ(ITEM_triggerCount(2, 0), 0) << "another trigger does not count";
  EXPECT_EQ(ITEM_triggerCount(1, 0), 1);
  EXPECT_EQ(it.state, ITEM_SPENT);
  // Back at 95 and not at 90, because the 5 really added are taken off.
  EXPECT_EQ(a.baseAttributes[7], 95);
  EXPECT_EQ(b.baseAttributes[7], 100);
  // Team 0's activation, then its expiry, and nothing for the refused second activation.
  EXPECT_EQ(calls.calls, (std::vector<int>{0, 1}));
}

TEST_F(Items, RealTimeBoostIsNearlyDoneTenSecondsBefore) {
  ItemRecord& it = Boost(1, 0, 4, 3, ITEM_TRIGGER_SECOND, 30);
  ASSERT_TRUE(ITEM_activate(1, 0));
  int seconds = 0;
  // Activation counts nothing, so the calls made here equal the item's counter: the flag comes at
  // 30 - 10 and the end at 30.
  while (!it.nearlyDone) {
    ITEM_trigger(ITEM_TRIGGER_SECOND, 1);
    ++seconds;
  }
  EXPECT_EQ(seconds, 20);
  while (it.state == ITEM_ACTIVE) {
    ITEM_trigger(ITEM_TRIGGER_SECOND, 1);
    ++seconds;
  }
  EXPECT_EQ(seconds, 30);
}

TEST_F(Items, UnknownTriggerExpiresAtOnceAndTriggerZeroDoesNothing) {
  // Trigger 9 lies outside the counted 1 to 7, so the threshold of 100 plays no part.
  ItemRecord& it = Boost(0, 1, 4, 3, 9, 100);
  ASSERT_TRUE(ITEM_activate(0, 1));
  EXPECT_EQ(ITEM_triggerCount(0, 0), 0);
  EXPECT_EQ(ITEM_triggerCount(9, 0), 1);
  EXPECT_EQ(it.state, ITEM_SPENT);
}

TEST_F(Items, HealAndRefillEndAfterTwelveCallsWithoutReverting) {
  // Neither a trigger nor a threshold is given, because activation writes both for this type.
  ItemRecord& it = ITEM_list(0)[3];
  it.type = ITEM_STAMINA;
  it.state = ITEM_READY;
  Player* p = P(0, 4);
  p->staminaCap = 0.4f;
  p->Data()->condition = 60;
  ASSERT_TRUE(ITEM_activate(0, 3));
  EXPECT_EQ(it.trigger, ITEM_TRIGGER_SECOND);
  EXPECT_EQ(it.counterThreshold, 12);
  EXPECT_FLOAT_EQ(p->staminaCap, 1.0f);
  EXPECT_EQ(p->Data()->condition, 0);
  // The triggers cycle through 1 to 5 and never use the 6 stored in the record; eleven calls leave
  // the count one short of 12.
  for (int i = 0; i < 11; ++i) ITEM_trigger(1 + i % 5, 0);  // any trigger counts
  EXPECT_EQ(it.state, ITEM_ACTIVE);
  ITEM_trigger(4, 0);
  EXPECT_EQ(it.state, ITEM_SPENT);
  EXPECT_FLOAT_EQ(p->staminaCap, 1.0f) << "not reverted";
  EXPECT_EQ(calls.calls, (std::vector<int>{0})) << "no expiry call";
}

// The healing item lifts an injured player's injury through the injury
// service: he is no longer hampered and his side's count drops.
TEST_F(Items, TheHealingItemLiftsAnInjuryThroughTheInjuryService) {
  // Healing works only while injuries are switched on.
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  Player* p = P(0, 4);
  ASSERT_EQ(INJURY_apply(INJURY_INJURED, p, 0, 2, 0, true), 0) << "";
  // Makes sure that the injury took hold, or the checks after healing would pass for a player who
  // was never hurt.
  ASSERT_EQ(INJURY_typeOf(p), INJURY_INJURED);
  ASSERT_EQ(INJURY_sideCount(0), 1);
  ItemRecord& it = ITEM_list(0)[2];
  it.type = ITEM_HEAL;
  it.state = ITEM_READY;
  ASSERT_TRUE(ITEM_activate(0, 2));
  EXPECT_EQ(INJURY_typeOf(p), INJURY_NONE);
  EXPECT_EQ(p->hampered, 0);
  EXPECT_EQ(INJURY_sideCount(0), 0);
  EXPECT_EQ(p->Data()->injuryFlag, 0);
}

TEST_F(Items, ActivationChecksItsArguments) {
  // A ready boost in the first record, so that a wrong argument ending up there would succeed and
  // be noticed.
  Boost(0, 0, 4, 3, 1, 1);
  EXPECT_FALSE(ITEM_activate(-1, 0));
  EXPECT_FALSE(ITEM_activate(2, 0));
  EXPECT_FALSE(ITEM_activate(0, 4));
  EXPECT_FALSE(ITEM_activate(0, -1));
  EXPECT_EQ(ITEM_list(2), nullptr);
  // 3 is ITEM_SPENT: the arguments are in range here, and the state alone causes the refusal.
  ITEM_list(0)[1].state = 3;
  EXPECT_FALSE(ITEM_activate(0, 1));
  ITEM_list(0)[2].type = 7;
  ITEM_list(0)[2].state = ITEM_READY;
  EXPECT_TRUE(ITEM_activate(0, 2)) << "an unknown type answers true";
  EXPECT_EQ(ITEM_list(0)[2].state, ITEM_READY) << "and changes nothing";
  EXPECT_TRUE(calls.calls.empty());
}

// --- the match ----------------------------------------------------------------------------

TEST_F(Manage, AMatchRunsWithMomentumOnAndNamesABestPlayer) {
  Settings::Instance().SetInt("MOMENTUM_ENABLED", 1);
  GameMatchRun r;
  r.Start(kSampleTeamIds[0], kSampleTeamIds[1], 99);
  // Written before the start and read after it, which shows that starting a match keeps the
  // switch.
  EXPECT_EQ(SETTINGS_getInt("MOMENTUM_ENABLED"), 1);
  // The loop body is empty because Step does the work; the limit ends a match that never finishes,
  // and the next check then fails.
  for (int i = 0; i < 200000 && r.Step(); ++i) {
  }
  EXPECT_TRUE(r.Over());
  r.Finish();
  // Read after Finish; a negative team would mean that no best player was named.
  EXPECT_GE(GAME_flow().bestPlayerTeam, 0);
}

}  // namespace

// --- scenarios -------------------------------------------------------------------------------

namespace {

// Unlike Manage, this fixture starts no match, because a scenario's description has to be filled
// in before the start.
class Scenario : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SCENARIO_description() = ScenarioDescription{};
    Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  }
  void TearDown() override {
    // The scenario and its description are global, so both are dropped, or the next test would
    // begin with them.
    SCENARIO_release();
    SCENARIO_description() = ScenarioDescription{};
    GameTest::TearDown();
  }
  GameMatchRun run;
};

TEST_F(Scenario, NoScenarioWithoutADescriptionOrTheMode) {
  // First the mode without a description, then a description without the mode, then both: only the
  // last gives a scenario.
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  EXPECT_FALSE(SCENARIO_active());
  SCENARIO_description().present = 1;
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 0);
  SCENARIO_prepare();
  EXPECT_FALSE(SCENARIO_active());
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  SCENARIO_prepare();
  EXPECT_TRUE(SCENARIO_active());
}

TEST_F(Scenario, SecondPeriodWithTenMinutesLeftStartsAt210Of270Seconds) {
  // 270 seconds stand for 45 minutes, so one minute takes 6 seconds; 10 minutes left are 60
  // seconds, and 270 - 60 = 210.
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 270);
  ScenarioDescription& d = SCENARIO_description();
  d.present = 1;
  d.period = 1;
  d.minutesLeft = 10;
  d.tieRule = 4;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  ASSERT_TRUE(SCENARIO_active());
  EXPECT_EQ(GAME_flow().period, 1);
  EXPECT_EQ(GAME_flow().periodSecond, 210);
  EXPECT_EQ(GAME_periodTable()[1].seconds, 270);
  // Possession time of the two halves' thirds starts at the minutes left.
  EXPECT_EQ(TEAM_getData(0).stats[TS_DEF_POSS], 10);
}

TEST_F(Scenario, TieRulesWriteThePeriodTable) {
  ScenarioDescription& d = SCENARIO_description();
  d.present = 1;
  // Prepares the scenario without starting a match, since only the period table it writes is of
  // interest.
  SCENARIO_prepare();
  Situation* s = Situation::Get();
  ASSERT_NE(s, nullptr);
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 300);
  // A local table, so the rules can be tried one after another without touching the match's own
  // periods.
  GAMEHALF_DEF t[kPeriodRows] = {};
  s->tieRule = 3;
  s->SetGameHalf(t);
  EXPECT_EQ(t[1].kind, PK_NEXT_IF_LEVEL);
  EXPECT_EQ(t[2].kind, PK_SHOOTOUT) << "a shoot-out straight after the second half";
  EXPECT_EQ(t[2].minutes, 0);
  // A third of the 300 seconds set as the half length.
  EXPECT_EQ(t[2].seconds, 100);
  s->tieRule = 0;
  s->SetGameHalf(t);
  // Rule 0 puts two periods of extra time in between, which moves the shoot-out from row 2 to row
  // 4.
  EXPECT_EQ(t[2].kind, PK_NEXT);
  EXPECT_EQ(t[3].kind, PK_NEXT_IF_LEVEL);
  EXPECT_EQ(t[2].minutes, 15);
  EXPECT_EQ(t[4].kind, PK_SHOOTOUT);
  // The two halves are kicked off by different teams.
  EXPECT_EQ(t[0].startingTeam, 1 - t[1].startingTeam);
  s->tieRule = 4;
  s->SetGameHalf(t);
  EXPECT_EQ(t[1].kind, PK_DRAW_STANDS);
  // The table still held rule 0's rows, so a row that rule 4 failed to clear would show here.
  EXPECT_EQ(t[3].seconds, 0);
}

TEST_F(Scenario, FutureInjuriesAreCappedAtSixAndFireLateOnlyAfter5099) {
  Settings& st = Settings::Instance();
  // Eight are asked for, two more than a team's list takes.
  st.SetInt("OPTIONS/AIS_NUM_FUTURE_INJURIES", 8);
  char key[96];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_TIME", i);
    st.SetInt(key, 3000);
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_SEVERITY", i);
    st.SetInt(key, 2);
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_POSITION", i);
    st.SetInt(key, 1);
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_SKILL", i);
    st.SetInt(key, 0);
  }
  SCENARIO_description().present = 1;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  Situation* s = Situation::Get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->futureInjuries[0].count, 6);
  EXPECT_EQ(s->futureInjuries[1].count, 0);
  // The first entry went to the best midfielder.
  const std::int32_t id = st.GetInt("OPTIONS/AIS_FUTURE_INJURY0_PLAYER_ID");
  Player* p = TEAM_findPlayerById(&TEAM_getRecord(0), id);
  ASSERT_NE(p, nullptr);
  // By his position code (the entry's), not his place in the formation.
  const PLAYER_DATA_T* entry = TEAM_findPlayerDataOrNull(&TEAM_getData(0), id);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(SCENARIO_positionClass(entry->slot), 1);
  GameFlow& g = GAME_flow();
  GAME_periodTable()[0].minutes = GAME_periodTable()[1].minutes = 45;
  g.period = 1;
  g.periodLength = 2700;
  g.periodTicks = 0;
  g.periodSecond = 5099 - 2700;  // match time 5099
  // The entry's time of 3000 is long past, but 5099 is still refused; one second later the answer
  // is its severity, 2.
  EXPECT_EQ(s->TakeDueInjury(p, true), 0);
  g.periodSecond = 5100 - 2700;
  EXPECT_EQ(s->TakeDueInjury(p, true), 2);
  EXPECT_EQ(s->TakeDueInjury(p, false), 0) << "each fires once";
}

TEST_F(Scenario, PastGoalsGoToTheirClassOrTheNextClassesBest) {
  ScenarioDescription& d = SCENARIO_description();
  d.present = 1;
  d.period = 0;
  d.minutesLeft = 20;
  d.goals.count = 2;
  // The away goal comes first in the description, so the home goal found first in the statistics
  // cannot be owed to this order.
  d.goals.events[0] = ScenarioEvent{1, 0, 0, 0, 0, 12};  // an away attacker
  d.goals.events[1] = ScenarioEvent{0, 0, 0, 0, 0, 30};  // a home attacker
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 1);
  EXPECT_EQ(TEAM_getData(1).stats[TS_NUM_GOALS], 1);
  ASSERT_EQ(STATS_lists().goalCount, 2);
  EXPECT_EQ(STATS_lists().goals[0].flags & 1, 0) << "home goals first";
  // With the attack empty, the goal goes to the best of the next class.
  for (int i = 0; i < TEAM_getData(0).playerCount; ++i)
    if (SCENARIO_positionClass(TEAM_getData(0).players[i].slot) == 0) TEAM_getData(0).players[i].slot = 33;
  // Applied again by hand because the slots were changed after the start; slot 33 takes the
  // attackers out of the choice.
  SCENARIO_applyHalfSetup();
  // Home goals are written before away goals, so with one each the home goal is the last but one.
  const std::int32_t key = STATS_lists().goals[STATS_lists().goalCount - 2].scorerKey;
  const PLAYER_DATA_T* e = TEAM_findPlayerDataOrNull(&TEAM_getData(0), key);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(SCENARIO_positionClass(e->slot), 1);
  for (int i = 0; i < TEAM_getData(0).playerCount; ++i) {
    const PLAYER_DATA_T& o = TEAM_getData(0).players[i];
    // Other players of the class may equal the scorer's rating but not exceed it.
    if (SCENARIO_positionClass(o.slot) == 1) EXPECT_LE(o.attributes[ATTR_OVERALL], e->attributes[ATTR_OVERALL]);
  }
}

// The scenario's past events are applied once, at its period's start; the
// restart it starts in is set up once, when the kick-off's stoppage ends,
// on the spot of the generator's table.
TEST_F(Scenario, AThrowInStartIsSetUpOnceOnItsSpotAndThePastGoalsStayOne) {
  struct Case {
    std::int32_t kind, variant, spotIndex;
  };
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 270);
  for (const Case c : {Case{1, 1, 2}, Case{1, 0, 3}, Case{5, 0, 1}, Case{5, 1, 8}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " variant " << c.variant);
    ScenarioDescription& d = SCENARIO_description();
    // The reference is to the global description, so the values of the case before have to be
    // wiped.
    d = ScenarioDescription{};
    d.present = 1;
    d.period = 0;
    d.minutesLeft = 20;
    d.restartTeam = 1;
    d.restartKind = c.kind;
    d.restartVariant = c.variant;
    d.restartSpot = c.spotIndex;
    d.goals.count = 1;
    d.goals.events[0] = ScenarioEvent{0, 0, 0, 0, 0, 12};
    GameMatchRun r;
    r.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
    ASSERT_TRUE(SCENARIO_active());
    bool sawRestart = false;
    COORD3 ballAtRestart{};
    for (int i = 0; i < 3000 && r.Step(); ++i) {
      // Both fields have to match: the restart is the scenario's kind and the game is stopped for
      // it. The spot is taken at that first moment, before play moves the ball.
      if (!sawRestart && GAME_flow().restartKind == c.kind && GAME_flow().gameState == c.kind) {
        sawRestart = true;
        ballAtRestart = BALL_state().restartSpot;
      }
      // Play counts as resumed only after the restart was seen; being in play earlier does not end
      // the loop.
      if (sawRestart && GAME_flow().gameState == GS_IN_PLAY) break;
    }
    ASSERT_TRUE(sawRestart);
    EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY) << "the restart is taken";
    EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 1) << "the past goal is recorded once";
    const float L = PITCH_constants().halfLength, W = PITCH_constants().halfWidth;
    const bool restartTeamEndIs1 = TEAM_getRecord(1).end == 1;
    if (c.kind == 1) {
      // Taken, as every throw-in, a ball's width outside where it left.
      EXPECT_EQ(std::fabs(ballAtRestart.x), W + 32);
      // Variant 1: the restart team's attacking half; 0: its own.
      const float z = (c.spotIndex / 2 + 1) * 0.25f * L;
      // A team at end 1 attacks towards negative z, so its attacking half is negative; changing
      // either the end or the variant flips the sign.
      const bool negative = (c.variant == 1) == restartTeamEndIs1;
      EXPECT_FLOAT_EQ(ballAtRestart.z, negative ? -z : z);
    } else {
      // Near the goal the restart team attacks.
      const float depth = c.variant == 1 ? 1728 : 1200;
      EXPECT_FLOAT_EQ(std::fabs(ballAtRestart.z), L - depth);
      // Unlike at the throw-in, the variant changes the depth only and not the side.
      EXPECT_EQ(ballAtRestart.z < 0, restartTeamEndIs1);
    }
    r.Finish();
    // The next case must not start with this one's scenario.
    SCENARIO_release();
  }
}

// --- the match's team sheets ---------------------------------------------------------------

std::vector<std::int32_t> SheetSlots(int team) {
  const TEAM_DATA_T& d = TEAM_getData(team);
  std::vector<std::int32_t> v;
  for (int i = 0; i < d.playerCount; ++i) v.push_back(d.players[i].slot);
  return v;
}

// Codes below 32 are places in the team. They are sorted so that two line-ups compare as sets,
// whoever fills which place.
std::vector<std::int32_t> StarterCodes(int team) {
  std::vector<std::int32_t> v;
  for (std::int32_t c : SheetSlots(team))
    if (c < 32) v.push_back(c);
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::int32_t> FormationCodes(int team) {
  // The result is used unchecked, so the team's formation id must be among the entries that
  // MatchSheet registers.
  const FORMATION_DEF* f = FORMATION_findById(TEAM_getData(team).formationId);
  std::vector<std::int32_t> v(f->codes, f->codes + 11);
  std::sort(v.begin(), v.end());
  return v;
}

// The sample database's formations (ids 1 to 3), the match's five
// substitutes, and each team on one of them.
class MatchSheet : public Manage {
 protected:
  void SetUp() override {
    Manage::SetUp();
    const FORMATION_DEF rows[3] = {{"4_4_2", 1, 11, {0, 3, 4, 6, 7, 14, 16, 18, 20, 27, 29}},
                                   {"4_3_3", 2, 11, {0, 3, 4, 6, 7, 16, 17, 18, 26, 27, 28}},
                                   {"3_5_2", 3, 11, {0, 4, 5, 6, 12, 14, 16, 18, 20, 27, 29}}};
    FORMATION_setDatabaseEntries(rows, 3);
    Settings::Instance().SetInt("OPTIONS/NUM_SUBS", 5);
    TEAM_getData(0).formationId = 1;
    // Neither team starts on formation 2, so switching to it in the first test below is a real
    // change.
    TEAM_getData(1).formationId = 3;
  }
  void TearDown() override {
    // The settings and the formation entries are shared by all tests, so both are put back.
    Settings::Instance().SetInt("OPTIONS/NUM_SUBS", 0);
    FORMATION_setDatabaseEntries(nullptr, 0);
    Manage::TearDown();
  }
};

TEST_F(MatchSheet, TheWriteBackFitsTheStartersToTheFormationsCodes) {
  // A new formation for team 1 (the tick's formation-change step).
  TEAM_getData(1).formationId = 2;
  TEAM_writeBack(1);
  EXPECT_EQ(StarterCodes(1), FormationCodes(1));
  const auto slots = SheetSlots(1);
  // 32 marks the bench and 33 those left out, so with the starters checked above the squad splits
  // into 11, 5 and 2.
  EXPECT_EQ(std::count(slots.begin(), slots.end(), 32), 5) << "the bench keeps the match's five substitutes";
  EXPECT_EQ(std::count(slots.begin(), slots.end(), 33), 2);
}

TEST_F(MatchSheet, FromKickOffTheSheetIgnoresTheUnavailabilityFlags) {
  ASSERT_EQ(MATCH_data().matchPhase, 1);
  TEAM_DATA_T& d = TEAM_getData(0);
  // A first repair settles the sheet, so the comparison shows what the flags change and not what a
  // repair changes anyway.
  TEAMSHEET_repairMatchTeam(0, 0);
  const auto before = SheetSlots(0);
  d.players[0].sentOff = 1;
  d.players[0].unavailable = 1;
  TEAMSHEET_repairMatchTeam(0, 0);
  EXPECT_EQ(SheetSlots(0), before);
}

TEST_F(MatchSheet, BeforeKickOffASentOffKeeperLeavesTheSquadAndTheLastEntryGoesInGoal) {
  // A started match is in phase 1, so the phase before kick-off is set by hand.
  MATCH_data().matchPhase = 2;
  TEAM_DATA_T& d = TEAM_getData(0);
  // The repair sorts the entries, so players are followed by key; index 0 may be someone else
  // afterwards.
  const std::int32_t keeper = d.players[0].key;
  ASSERT_EQ(d.players[0].slot, 0);
  d.players[0].sentOff = 1;
  // Without a goalkeeper on the bench (the sample's reserve keeper taken
  // for an outfield player here) the last sheet entry goes in goal.
  for (int i = 0; i < d.playerCount; ++i)
    if (d.players[i].slot >= 32 && d.players[i].preferredPosition == 0) d.players[i].preferredPosition = 4;
  // Overwritten at each match, so it ends with the last entry that is not a starter.
  std::int32_t last = -1;
  for (int i = 0; i < d.playerCount; ++i)
    if (d.players[i].slot >= 32) last = d.players[i].key;
  TEAMSHEET_repairMatchTeam(0, 0);
  EXPECT_EQ(TEAM_findPlayerDataOrNull(&d, keeper)->slot, 33);
  EXPECT_EQ(TEAM_findPlayerDataOrNull(&d, last)->slot, 0);
  EXPECT_EQ(StarterCodes(0), FormationCodes(0));
  for (int i = 1; i < d.playerCount; ++i) EXPECT_LE(d.players[i - 1].slot, d.players[i].slot) << "sorted by position";
}

TEST_F(MatchSheet, NoSheetRepairWhileSavedHighlightsPlay) {
  // The same conditions that take the keeper out in the test before, so only the highlights
  // setting can hold the repair back.
  MATCH_data().matchPhase = 2;
  TEAM_getData(0).players[0].sentOff = 1;
  const auto before = SheetSlots(0);
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
  TEAMSHEET_repairMatchTeam(0, 0);
  // Switched off by the test itself, because the fixture does not reset this key.
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
  EXPECT_EQ(SheetSlots(0), before);
}

}  // namespace
