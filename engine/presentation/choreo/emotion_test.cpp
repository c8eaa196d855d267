// Team emotion against a scripted match and a fixture "teams" table.
#include "engine/presentation/choreo/emotion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/data/db/testdb.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/rules.h"

namespace {

// The tests set the fields directly and the engine sees them at its next read. SituationGoals is
// not overridden, so ResetFromScore always starts from 0-0 here, whatever goals holds.
struct ScriptedEmotionMatch final : EmotionMatchView {
    std::int32_t MatchMinute() const override { return minute; }
    std::int32_t Goals(int side) const override { return goals[side]; }
    std::int32_t ShootoutGoals(int side) const override { return shootoutGoals[side]; }
    bool InShootout() const override { return shootout; }
    bool PenaltyUnderway() const override { return penalty; }
    // Sides are told apart by address alone; the contents of players do not matter, and null
    // belongs to neither side.
    int SideOf(const void* p) const override { return p == &players[0] ? 0 : p == &players[1] ? 1 : -1; }
    std::int32_t TeamId(int side) const override { return teams[side]; }
    Tabrin::Database::Database* GameDatabase() const override { return db; }
    std::int32_t minute = 30;
    std::int32_t goals[2] = {0, 0}, shootoutGoals[2] = {0, 0};
    bool shootout = false, penalty = false;
    int players[2] = {};
    std::int32_t teams[2] = {1, 2};
    Tabrin::Database::Database* db = nullptr;
};

std::vector<EmotionStateChange> g_emotionChanges;
// Copies the payload, because the sender's record is a local variable of PublishStates.
void RecordEmotionChange(std::int32_t, const void* payload) {
    g_emotionChanges.push_back(*static_cast<const EmotionStateChange*>(payload));
}

// The records the listener reads, in its word layout.
struct GoalRecord {
    const void* player;
    const void* other;
    // After two players these are words 2 to 6. The listener takes the side from word 4 for a
    // corner and from word 5 for a goal, so Goal fills both.
    std::int32_t kind, reserved, team, scoringTeam, value;
};
struct SaveRecord {
    const void* keeper;
    // The difficulty must stay at word 3, counting the keeper as word 0.
    std::int32_t w1, w2, difficulty;
    std::int32_t rest[7];
};

// Holds the scripted match and the recorder of event 199. No engine exists until a test calls
// Begin, which leaves room to set the score, database or settings first.
class Emotion : public ::testing::Test {
protected:
    TestSettingsStore settings_;
    void SetUp() override {
        // The bus is cleared first so that no listener of an earlier test remains; the recorder is
        // then registered before any engine can publish.
        EVENTBUS_clear();
        EmotionalEngine::StoreBuiltInValues();
        EmotionalEngine::SetMatchView(&match);
        EVENTBUS_register(199, 12, RecordEmotionChange);
        g_emotionChanges.clear();
    }
    void TearDown() override {
        EmotionalEngine::Destroy();
        // The match is a member of this fixture, so the engine's pointer to it must go before the
        // fixture does.
        EmotionalEngine::SetMatchView(nullptr);
        EVENTBUS_clear();
    }
    void Begin() {
        EmotionalEngine::Create();
        EmotionalEngine::Start();
    }
    // Sends first and raises the score afterwards, because OnGoal adds the goal itself. The other
    // way round a first goal would count as a lead of two.
    void Goal(int side) {
        GoalRecord r{&match.players[side], nullptr, 0, 0, side, side, 0};
        EVENTBUS_send(51, &r, sizeof r);
        match.goals[side] += 1;
    }
    EmotionalEngine& E() { return *EmotionalEngine::Instance(); }
    ScriptedEmotionMatch match;
};

TEST_F(Emotion, LevelStartOfARegularMatch) {
    Begin();
    EXPECT_EQ(E().Relation(), kRelationRegular);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), 0.2f);
    EXPECT_EQ(EmotionalEngine::GetState(0), 4);  // hope: 0.16 <= 0.2 < 0.44
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), -0.1f);
    EXPECT_EQ(EmotionalEngine::GetState(1), 3);  // -0.1 is not below the fear end
    for (int side = 0; side < 2; ++side) {
        // MIN and MAX of the REGULAR phase at difference 0.
        EXPECT_FLOAT_EQ(E().LowerBound(side), -0.4f);
        EXPECT_FLOAT_EQ(E().UpperBound(side), 0.44f);
    }
    // The opening states are set without an event, even where they differ from the neutral state
    // of a new engine.
    EXPECT_TRUE(g_emotionChanges.empty());
}

TEST_F(Emotion, AValueAtAThresholdBelongsToTheNextState) {
    Begin();
    EXPECT_EQ(E().Classify(0, 0.44f), 5);
    EXPECT_EQ(E().Classify(0, 0.4399f), 4);
    EXPECT_EQ(E().Classify(0, 0.72f), 6);
    // Just below the shame end of -0.68, hence the lowest state.
    EXPECT_EQ(E().Classify(0, -0.69f), 0);
}

TEST_F(Emotion, CornersCannotLiftASideAboveItsBound) {
    Begin();
    GoalRecord corner{nullptr, nullptr, 0, 0, 0, 0, 0};
    // The home side would reach 0.2 + 5 * 0.05 = 0.45 and is held at 0.44; the away side goes to
    // -0.1 - 0.25 = -0.35, still above its minimum of -0.4.
    for (int i = 0; i < 5; ++i) EVENTBUS_send(49, &corner, sizeof corner);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), 0.44f);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), -0.35f);
    // 0.44 is the achievement end of a regular side: one state change each way.
    ASSERT_EQ(g_emotionChanges.size(), 2u);
    EXPECT_EQ(g_emotionChanges[0].side, 1);  // -0.15 after the first corner: fear
    EXPECT_EQ(g_emotionChanges[0].newState, 2);
    // Comes only with the fifth corner; until then the home side stays below 0.44 and remains in
    // hope.
    EXPECT_EQ(g_emotionChanges[1].side, 0);
    EXPECT_EQ(g_emotionChanges[1].oldState, 4);
    EXPECT_EQ(g_emotionChanges[1].newState, 5);
}

// The minutes lie on the edges: 5 is still the start, 85 still the regular phase, 86 the end. Each
// goal makes it 1-0, so the scorer reads the row of +1 and the conceder that of -1.
TEST_F(Emotion, TheGoalsPhaseFollowsTheMinute) {
    struct Case {
        std::int32_t minute;
        float scorer, conceder, scorerMax;
    } const cases[] = {{5, 0.6f, -0.4f, 0.6f}, {85, 0.44f, -0.3f, 0.6f}, {86, 0.72f, -0.3f, 0.8f}};
    for (const Case& c : cases) {
        // Goal raised the score in the previous round; without this the next goal would make it
        // 2-0.
        match.goals[0] = match.goals[1] = 0;
        match.minute = c.minute;
        Begin();
        Goal(0);
        EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), c.scorer) << c.minute;
        EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), c.conceder) << c.minute;
        EXPECT_FLOAT_EQ(E().UpperBound(0), c.scorerMax) << c.minute;
        EmotionalEngine::Destroy();
    }
}

// Prestige 3 against 9 is a gap of 6, one more than the tolerance.
TEST_F(Emotion, WeakerHomeSideEqualises) {
    dbtest::TestDb db(
        "table teams\ncolumn int teamid\ncolumn int opponent\ncolumn int internationalprestige\n"
        "row 1 0 3\nrow 2 0 9\nend\n");
    match.db = db.Get();
    // Only the later goal sees this score; the opening values still come from 0-0.
    match.goals[1] = 1;
    Begin();
    EXPECT_EQ(E().Relation(), kRelationHomeWeaker);
    EXPECT_EQ(E().Profile(0), kProfileWeaker);
    EXPECT_EQ(E().Profile(1), kProfileStronger);
    Goal(0);  // 1-1 in the regular phase
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), 0.44f);   // the MAX of difference 0
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), -0.4f);   // the MIN of difference 0
}

// Prestige is equal in both tables, so the opponent column alone decides the relation.
TEST_F(Emotion, DerbyOnlyWhenTheHomeRowNamesTheAwayTeam) {
    dbtest::TestDb home(
        "table teams\ncolumn int teamid\ncolumn int opponent\ncolumn int internationalprestige\n"
        "row 1 2 5\nrow 2 7 5\nend\n");
    match.db = home.Get();
    Begin();
    EXPECT_EQ(E().Relation(), kRelationDerby);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), 0.06f);
    EmotionalEngine::Destroy();
    // Here the away row names the home team while the home row names team 7, so the query for the
    // home row finds nothing.
    dbtest::TestDb away(
        "table teams\ncolumn int teamid\ncolumn int opponent\ncolumn int internationalprestige\n"
        "row 1 7 5\nrow 2 1 5\nend\n");
    match.db = away.Get();
    Begin();
    EXPECT_EQ(E().Relation(), kRelationRegular);
}

// Gaps of exactly 5 and of 6 in both directions, which pins down the strict comparison on each
// side.
TEST_F(Emotion, PrestigeDifferenceAtTheToleranceIsRegular) {
    struct Case {
        std::int32_t home, away, relation;
    } const cases[] = {{10, 5, kRelationRegular}, {11, 5, kRelationHomeStronger}, {5, 10, kRelationRegular},
                       {5, 11, kRelationHomeWeaker}};
    for (const Case& c : cases) {
        dbtest::TestDb db("table teams\ncolumn int teamid\ncolumn int opponent\ncolumn int internationalprestige\n"
                          "row 1 0 " + std::to_string(c.home) + "\nrow 2 0 " + std::to_string(c.away) + "\nend\n");
        match.db = db.Get();
        Begin();
        EXPECT_EQ(E().Relation(), c.relation) << c.home << " " << c.away;
        EmotionalEngine::Destroy();
    }
}

TEST_F(Emotion, ThePrestigeIsReadFromTheCareerPrestigeTable) {
    // A game database keeps the teams' prestige in its own table, one row a
    // team, beside the "teams" rows.
    dbtest::TestDb db(
        "table teams\ncolumn int teamid\ncolumn int opponent\nrow 1 0\nrow 2 0\nend\n"
        "table career_team_prestige\ncolumn int teamid\ncolumn packed internationalprestige 0 20\nrow 1 3\nrow 2 9\nend\n");
    match.db = db.Get();
    Begin();
    EXPECT_EQ(E().Relation(), kRelationHomeWeaker);
    // The start values of a weaker home side, -0.22 and 0.22, show that the relation reached
    // ResetFromScore.
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), -0.22f);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), 0.22f);
}

TEST_F(Emotion, ASavedPenaltyMovesBothSidesByThePenaltyDeltas) {
    match.minute = 40;
    Begin();
    // A wide band so that the deltas show whole.
    Settings::Instance().SetFloat("EMOTIONAL/EMOTION_GEM_0_REGULAR_MIN", -1.0f);
    // The first engine has already copied the table, so it has to be destroyed and created again
    // for the wider bounds to count.
    Settings::Instance().SetFloat("EMOTIONAL/EMOTION_GEM_0_REGULAR_MAX", 1.0f);
    EmotionalEngine::Destroy();
    Begin();
    match.penalty = true;
    // The keeper is the away player, so the home side is the one that missed. The difficulty of 3
    // is ignored while the penalty lasts and counts only in the last part.
    SaveRecord save{&match.players[1], 0, 0, 3, {}};
    EVENTBUS_send(85, &save, sizeof save);
    EXPECT_NEAR(EmotionalEngine::GetEmotion(1), -0.1f + 0.35f, 1e-6);
    EXPECT_NEAR(EmotionalEngine::GetEmotion(0), 0.2f - 0.35f, 1e-6);
    // In a shoot-out a saved kick leaves both sides as they were.
    match.shootout = true;
    EVENTBUS_send(85, &save, sizeof save);
    EXPECT_NEAR(EmotionalEngine::GetEmotion(1), 0.25f, 1e-6);  // no change in a shoot-out
    match.shootout = match.penalty = false;
    EVENTBUS_send(85, &save, sizeof save);  // a hard save in open play
    // Back in open play the same record counts as a hard save: 0.08 for the keeper's side and 0.04
    // for the attackers.
    EXPECT_NEAR(EmotionalEngine::GetEmotion(1), 0.25f + 0.08f, 1e-6);
    EXPECT_NEAR(EmotionalEngine::GetEmotion(0), -0.15f + 0.04f, 1e-6);
}

// The booking step's record: the fouling side, the decision code and the
// foul record's penalty flag.
TEST_F(Emotion, FoulDecisionsMoveTheSidesByCardAndPenalty) {
    Begin();
    // With the built-in bounds of -0.4 and 0.44 the red card would be cut off by the clamp and the
    // difference would not show whole.
    Settings::Instance().SetFloat("EMOTIONAL/EMOTION_GEM_0_REGULAR_MIN", -1.0f);
    Settings::Instance().SetFloat("EMOTIONAL/EMOTION_GEM_0_REGULAR_MAX", 1.0f);
    EmotionalEngine::Destroy();
    Begin();
    struct Case {
        std::int32_t decision, offenderSide, penalty;
        float home, away;  // the change of each side
    } const cases[] = {
        {1, 0, 0, 0.0f, 0.0f},             // no card
        {2, 0, 0, 0.0f, 0.05f},            // yellow: the fouled side
        {3, 1, 0, 0.25f, -0.25f},          // second yellow
        {4, 0, 0, -0.25f, 0.25f},          // red
        {1, 1, 1, 0.2f, 0.0f - 0.2f},      // a penalty, no card
    };
    // The cases run on one engine and add up, so each is measured against the values just before
    // it. The running totals stay well inside -1 to 1.
    for (const Case& c : cases) {
        RulesFoulRecord foul{};
        foul.inPenaltyArea = c.penalty;
        FoulDecisionRecord d{};
        // Only an address to fill the field: the listener works from offenderSide and does not
        // read the player.
        d.offender = reinterpret_cast<const Player*>(&match.players[c.offenderSide]);
        d.foul = &foul;
        d.decision = c.decision;
        d.offenderSide = c.offenderSide;
        const float home = EmotionalEngine::GetEmotion(0), away = EmotionalEngine::GetEmotion(1);
        EVENTBUS_send<116>(d);
        EXPECT_NEAR(EmotionalEngine::GetEmotion(0) - home, c.home, 1e-6) << c.decision << " " << c.penalty;
        EXPECT_NEAR(EmotionalEngine::GetEmotion(1) - away, c.away, 1e-6) << c.decision << " " << c.penalty;
    }
}

TEST_F(Emotion, PeriodStartWithoutTheShootoutByteOnlyClampsAndPublishes) {
    Begin();
    // The first byte is zero, so nothing is set; the emotions already lie within their bounds and
    // the states stay the same, so nothing is published either.
    const std::uint8_t payload[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    EVENTBUS_send(24, payload, sizeof payload);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), 0.2f);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), -0.1f);
    EXPECT_TRUE(g_emotionChanges.empty());
    const std::uint8_t shootout[8] = {1, 0, 0, 0, 4, 0, 0, 0};
    EVENTBUS_send(24, shootout, sizeof shootout);
    // Both sides get 0.44, which is the end of hope and therefore already state 5. Home moves from
    // 4 and away from 3, giving one change each, home first.
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), 0.44f);  // the hope end, as a new state
    EXPECT_FLOAT_EQ(E().LowerBound(0), -1.0f);
    ASSERT_EQ(g_emotionChanges.size(), 2u);
    EXPECT_EQ(g_emotionChanges[1].side, 1);
    EXPECT_EQ(g_emotionChanges[1].newState, 5);
}

TEST_F(Emotion, FirstShootoutKickScoredByTheAwaySide) {
    Begin();
    const std::uint8_t shootout[8] = {1, 0, 0, 0, 4, 0, 0, 0};
    // Needed before the goal: it opens the bounds. With the upper bound still at 0.44 the leader's
    // 0.72 would be clamped.
    EVENTBUS_send(24, shootout, sizeof shootout);
    match.shootout = true;
    // The shoot-out score is still 0-0, so the away kick gives 0 - 1 = -1: the away side leads by
    // one.
    Goal(1);
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), 0.72f);  // achievement end
    EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), -0.4f);  // frustration end
    EXPECT_EQ(EmotionalEngine::GetState(1), 6);
    // -0.4 equals the end of frustration, and a value at an end belongs to the next state, here
    // fear.
    EXPECT_EQ(EmotionalEngine::GetState(0), 2);
}

TEST_F(Emotion, PhaseChangesScaleByTheMultiplier) {
    Begin();
    // Side, old phase, new phase: (0 - 1) * 0.1 takes the home side from 0.2 to 0.1.
    const std::int32_t change[3] = {0, 1, 0};  // side 0 drops one momentum phase
    EVENTBUS_send(198, change, sizeof change);
    EXPECT_NEAR(EmotionalEngine::GetEmotion(0), 0.1f, 1e-6);
}

// Begin is not called, so every call here meets the null engine pointer. Start and ResetFromScore
// must return without creating an engine.
TEST_F(Emotion, WithoutAnEngineTheAccessorsAnswerNeutral) {
    EXPECT_EQ(EmotionalEngine::GetState(0), 3);
    EXPECT_EQ(EmotionalEngine::GetEmotion(1), 0.0f);
    EmotionalEngine::ResetFromScore();
    EmotionalEngine::Start();
    EXPECT_EQ(EmotionalEngine::Instance(), nullptr);
}

}  // namespace
