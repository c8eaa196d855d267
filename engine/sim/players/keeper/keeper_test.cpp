// The goalkeeper's record, save table, save decision, deflection error,
// receiver search and reports, on a match of the sample squads with a
// small synthetic bank of keeper animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/charge.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/keeper/keeperinternal.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"

namespace {
using gkint::PosOf;
using gkint::SideOf;
using gkint::FindCanned;

// Three ball contacts for the catch, hand events for the dive, a parry with
// only its deflection event, and one with more contacts than a record holds.
const char* kKeeperBank = R"(
seq canned KEEPER_SAVE_6R_9
  tag 28 6 0.0 50.0 40.0 8 0 0
  tag 28 9 0.0 50.0 40.0 10 0 0
  tag 28 13 0.0 50.0 40.0 14 0 0
  tag 25 4 0.1 40 30
  tag 25 6 0.1 40 30
  key end=100 limit=100
seq canned KEEPER_DEFLECT_10R_4_07
  tag 55 6 0.0 50 40
  key end=60 limit=60
seq canned KEEPER_SAVE_1R_5
  tag 28 2 0.0 50.0 40.0 3 0 0
  tag 28 3 0.0 50.0 40.0 4 0 0
  tag 28 4 0.0 50.0 40.0 5 0 0
  tag 28 5 0.0 50.0 40.0 6 0 0
  tag 28 6 0.0 50.0 40.0 7 0 0
  tag 28 7 0.0 50.0 40.0 8 0 0
  tag 28 8 0.0 50.0 40.0 9 0 0
  tag 28 9 0.0 50.0 40.0 10 0 0
  key end=60 limit=60
seq canned KEEPER_PUNT_A category=38 flags=0x7
  tag 12 10
  key end=30 limit=30
seq canned KEEPER_ROLL_FWD
  tag 12 8
  key end=30 limit=30
seq canned KEEPER_CARRY_TEST
  tag 0 4 0.25 40 50 0
  tag 1 10 0.0 40 60 0
  key end=30 limit=30
seq canned GETUP_ALLFOURS_CALM category=32 flags=0x2014
  key end=40 limit=40
seq canned GETUP_ALLFOURS category=32 flags=0x8014
  key end=40 limit=40
seq canned TURN_LEFTSIDE_90 category=32 flags=0x81
  key end=40 limit=40
seq canned KEEPER_ANTICIPATION_SPRINT_FWD
  key end=16 limit=16
seq canned KEEPER_STRIP_AHEAD category=12
  tag 27 6 0.0 60 0
  key end=40 limit=40
)";

class teamai_goalkeeper_Match : public pitchtest::PitchTest {
 protected:
  // A save of the given kind chosen for the keeper where he stands, with
  // its ball contact at the point and tick given (the sample save
  // animation, facing up the pitch).
  static GOALIEDATA_DEF& ChooseSave(Player* k, const COORD3& contact, std::int32_t contactTick, std::int32_t kind) {
    GOALIEDATA_DEF& r = GOALIEDATA_record(k);
    r.saveChosen = r.saveInProgress = 1;
    r.saveAnimName = "KEEPER_SAVE_6R_9";
    r.contactFrame = 6;
    r.contactTick = contactTick;
    r.contactBallPosition = contact;
    r.plannedOrigin = PosOf(k);
    r.saveKind = kind;
    r.saveHeading = 0.5f;
    r.decisionKick = BALL_state().motionSerial;
    return r;
  }
  // The fixture bank, the hand-made keeper animations above, and one
  // animation for every other save row: its ball contact at the row's
  // contact frame (a deflection row's parry event there too).
  std::string BankText() const override {
    std::string text = std::string(kPitchTestBank) + kKeeperBank;
    std::set<std::string> seen;
    for (int i = 0; i < kSaveTableRows; ++i) {
      const SAVE_TABLE_INFOdef& r = GGETSAVE_table()[i];
      const std::string name = r.animName;
      if (name.find(' ') != std::string::npos || !seen.insert(name).second) continue;
      if (text.find("seq canned " + name + "\n") != std::string::npos) continue;
      const int f = r.contactFrame;
      text += "seq canned " + name + "\n";
      text += "  tag 28 " + std::to_string(f) + " 0.0 50.0 40.0 " + std::to_string(f + 2) + " 0 0\n";
      if (r.saveType == 1) text += "  tag 55 " + std::to_string(f) + " 0.2 50 30\n";
      text += "  key end=" + std::to_string(f + 40) + " limit=" + std::to_string(f + 40) + "\n";
    }
    return text;
  }
  std::vector<std::int32_t> RecordedEvents() const override {
    return {22, 55, 84, 85, 86, 87, 118, 120, 121, 122, 123, 125, 129, 135};
  }

  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    GOALIEDATA_ClearAll();
    Settings& s = Settings::Instance();
    s.SetInt("CHARGE_STRIP_BOX_WIDTH", 40);
    s.SetInt("CHARGE_STRIP_BOX_LENGTH", 24);
    // The charge tackle's task is the tackles'; here it just holds.
    PLAYER_setTaskRoutines(PT_STRIP_TACKLE, [](Player*) { return std::int32_t{0}; }, nullptr);
    events().clear();
  }

  // The keeper defending +z, placed on his line facing the pitch.
  Player* Keeper(float x = 0, float z = -100) {
    for (int t = 0; t < 2; ++t) {
      if (TEAM_getRecord(t).end != 1) continue;
      Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(t));
      const float L = PITCH_constants().halfLength;
      k->actor->SetPosition(COORD3{x, 0, L + z});
      k->actor->facing = 0.5f;
      k->actor->direction = 0.5f;
      return k;
    }
    return nullptr;
  }
  Player* Shooter(const Player* keeper) { return keeper->team->opponent->players[9]; }

  // A shot from the point with the velocity, struck by the opponents'
  // forward.
  void Shoot(const Player* keeper, const COORD3& from, const COORD3& v) {
    BALL_placeAt(from, false);
    BALL_launch(Shooter(keeper), v, 0, 0, 0, 0);
  }
};

TEST_F(teamai_goalkeeper_Match, TheRecordsAreKeptPerSideAndTheDifficultyIsShared) {
  Player* a = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  Player* b = TEAM_getGoalkeeper(&TEAM_getRecord(1));
  ASSERT_TRUE(a && b);
  GOALIEDATA_SetContactTick(a, 77);
  GOALIEDATA_SetContactTick(b, 5);
  GOALIEDATA_SetSaveDifficulty(50);
  EXPECT_EQ(GOALIEDATA_GetContactTick(a), 77);
  EXPECT_EQ(GOALIEDATA_GetContactTick(b), 5);
  EXPECT_EQ(&GOALIEDATA_record(P(0, 3)), &GOALIEDATA_record(a)) << "any player reaches his side's record";
  EXPECT_EQ(GOALIEDATA_GetSaveDifficulty(), 50);
  GOALIEDATA_ClearAll();
  EXPECT_EQ(GOALIEDATA_GetContactTick(a), 0);
  EXPECT_EQ(GOALIEDATA_GetSaveDifficulty(), 0);
  // The save event's difficulty classes.
  const std::int32_t grades[][2] = {{0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {59, 2}, {60, 3}, {94, 3}, {95, 4}};
  for (const auto& g : grades) EXPECT_EQ(GOALIEDATA_SaveDifficultyClass(g[0]), g[1]) << g[0];
}

// Whether a keeper holds the ball is his side's record, kept by his catch
// and his release, not the ball's own marks; the foul rules read it by team.
TEST_F(teamai_goalkeeper_Match, HoldingTheBallIsTheSidesRecord) {
  Player* a = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  Player* b = TEAM_getGoalkeeper(&TEAM_getRecord(1));
  ASSERT_TRUE(a && b);
  GOALIEDATA_ClearAll();
  BALL_setPossessor(a, 0);
  BALL_state().status |= BALLSTATUS_IN_HANDS;
  EXPECT_FALSE(GK_holdsBall(a)) << "no catch noted";
  EXPECT_FALSE(GK_teamHoldsBall(0));
  GOALIEDATA_SetBallInHands(a, 1);
  EXPECT_TRUE(GK_holdsBall(a));
  EXPECT_TRUE(GK_teamHoldsBall(0));
  EXPECT_FALSE(GK_holdsBall(b));
  EXPECT_FALSE(GK_teamHoldsBall(1));
  EXPECT_FALSE(GK_holdsBall(P(0, 3))) << "only the keeper himself";
  BALL_state().status &= ~BALLSTATUS_IN_HANDS;
  BALL_releasePossessor(a, false, false);
  EXPECT_FALSE(GK_holdsBall(a)) << "his release clears the record";
  EXPECT_FALSE(GK_teamHoldsBall(0));
}

TEST_F(teamai_goalkeeper_Match, NoChanceClearsItsStartTickAndSettingKeepsIt) {
  Player* k = Keeper();
  GOALIEDATA_SetNoChanceStartTick(k, 40);
  GOALIEDATA_SetNoChanceSave(k, 1);
  EXPECT_EQ(GOALIEDATA_GetNoChanceStartTick(k), 40);
  GOALIEDATA_SetNoChanceSave(k, 0);
  EXPECT_EQ(GOALIEDATA_GetNoChanceStartTick(k), -1);
}

TEST_F(teamai_goalkeeper_Match, TimersSectorsAndStamps) {
  Player* k = Keeper();
  GOALIEDATA_StartCooldown(k);
  for (int i = 0; i < 19; ++i) GOALIEDATA_TickCooldown(k);
  EXPECT_FALSE(GOALIEDATA_IsCooldownOver(k)) << "19 ticks into a 20-tick cool-down";
  GOALIEDATA_TickCooldown(k);
  EXPECT_TRUE(GOALIEDATA_IsCooldownOver(k));

  for (int i = 0; i < 8; ++i) {
    GOALIEDATA_NoteShotSector(k, 8);
    EXPECT_EQ(GOALIEDATA_GetRepeatedShotSector(k), 1) << i;
  }
  GOALIEDATA_NoteShotSector(k, 8);
  EXPECT_EQ(GOALIEDATA_GetRepeatedShotSector(k), 8) << "the ninth in a row";
  GAME_flow().gameState = GS_PENALTY;
  EXPECT_EQ(GOALIEDATA_GetRepeatedShotSector(k), 1) << "penalties ignore the history";
  GAME_flow().gameState = GS_IN_PLAY;

  GOALIEDATA_SetBlipSpeed(k, 2);
  EXPECT_FLOAT_EQ(GOALIEDATA_GetBlipSpeed(k), 3.1f);

  SIM_setNow(500);
  GOALIEDATA_SetRetryStamp(k, 501);
  EXPECT_FALSE(GOALIEDATA_IsRetryDue(k));
  SIM_setNow(501);
  EXPECT_TRUE(GOALIEDATA_IsRetryDue(k));
  BALL_launch(P(0, 4), {0, 0, 1}, 0, 0, 0, 0);
  EXPECT_FALSE(GOALIEDATA_IsRetryDue(k)) << "another kick";

  const std::int32_t before = SSRand::DrawCount();
  GOALIEDATA_ResetCommunicateTimer(k);
  EXPECT_EQ(SSRand::DrawCount(), before + 1);
  EXPECT_GE(GOALIEDATA_GetCommunicateTimer(k), 300);
  EXPECT_LE(GOALIEDATA_GetCommunicateTimer(k), 599);
}

TEST_F(teamai_goalkeeper_Match, TheAverageShotSpeedIsSeededOnce) {
  Player* k = Keeper();
  EXPECT_FLOAT_EQ(GOALIEDATA_GetAverageShotSpeed(k), 25.0f);
  EXPECT_EQ(GOALIEDATA_record(k).shotSpeedCount, 1);
  GOALIEDATA_AddShotSpeed(k, 35);
  EXPECT_FLOAT_EQ(GOALIEDATA_GetAverageShotSpeed(k), 30.0f);
  for (float seed : {0.0f, -4.0f}) {
    GOALIEDATA_ClearAll();
    Settings::Instance().SetFloat("GK_INITIAL_ANTICIPATED_SHOT_SPEED", seed);
    EXPECT_FLOAT_EQ(GOALIEDATA_GetAverageShotSpeed(k), 25.0f) << seed;
  }
  GOALIEDATA_ClearAll();
  Settings::Instance().SetFloat("GK_INITIAL_ANTICIPATED_SHOT_SPEED", 18);
  EXPECT_FLOAT_EQ(GOALIEDATA_GetAverageShotSpeed(k), 18.0f);
}

TEST_F(teamai_goalkeeper_Match, ADelayedReactionIsDroppedByAnotherKick) {
  Player* k = Keeper();
  BALL_launch(P(0, 4), {0, 0, 1}, 0, 0, 0, 0);
  GOALIEDATA_ScheduleLaunchReaction(k, P(0, 4), 1, 8, 2, 3);
  EXPECT_TRUE(GOALIEDATA_IsLaunchReactionPending(k));
  GOALIEDATA_UpdateLaunchReaction(k);
  EXPECT_EQ(GOALIEDATA_record(k).delayedCountdown, 3);
  BALL_launch(P(0, 4), {0, 0, 1}, 0, 0, 0, 0);
  GOALIEDATA_UpdateLaunchReaction(k);
  EXPECT_FALSE(GOALIEDATA_IsLaunchReactionPending(k));
}

TEST_F(teamai_goalkeeper_Match, APendingCommandNeedsBallAndKeeperInHisHalf) {
  Player* k = Keeper();
  const ControllerSlot* pad = reinterpret_cast<const ControllerSlot*>(&k);
  BALL_placeAt(COORD3{0, 0, -500}, false);
  GOALIEDATA_SetPendingCommand(k, pad);
  EXPECT_EQ(GOALIEDATA_GetPendingCommand(k), nullptr) << "the ball in the other half";
  BALL_placeAt(COORD3{0, 0, 500}, false);
  GOALIEDATA_SetPendingCommand(k, pad);
  EXPECT_EQ(GOALIEDATA_GetPendingCommand(k), pad);
  BALL_placeAt(COORD3{0, 0, -500}, false);
  GOALIEDATA_SetPendingCommand(k, nullptr);
  EXPECT_EQ(GOALIEDATA_GetPendingCommand(k), nullptr) << "null always clears";
}

TEST_F(teamai_goalkeeper_Match, TheVisionFactorFallsForAScreenAndStaysOneOnTheBall) {
  Player* k = Keeper();
  const float L = PITCH_constants().halfLength;
  for (int t = 0; t < 2; ++t)
    for (int i = 1; i < 11; ++i) P(t, i)->actor->SetPosition(COORD3{-2000.0f + 100 * i, 0, -1000.0f * t});
  BALL_placeAt(COORD3{0, 0, L - 1000}, false);
  GOALIEDATA_UpdateVisionFactor(k);
  EXPECT_FLOAT_EQ(GOALIEDATA_GetVisionFactor(k), 1.0f) << "nobody in the line";
  // A defender a fifth of a degree off the line, halfway.
  Player* d = k->team->players[3];
  d->actor->SetPosition(COORD3{2, 0, L - 550});
  GOALIEDATA_UpdateVisionFactor(k);
  EXPECT_LT(GOALIEDATA_GetVisionFactor(k), 0.2f);
  GOALIEDATA_ResetVisionFactor(k);
  EXPECT_FLOAT_EQ(GOALIEDATA_GetVisionFactor(k), 1.0f);
  // The ball on the keeper: no line at all, and no division by zero.
  BALL_placeAt(PosOf(k), false);
  GOALIEDATA_UpdateVisionFactor(k);
  EXPECT_FLOAT_EQ(GOALIEDATA_GetVisionFactor(k), 1.0f);
}

TEST_F(teamai_goalkeeper_Match, EventTicksComeFromTheBallContactsAndAreCapped) {
  Player* k = Keeper();
  SIM_setNow(100);
  GOALIEDATA_SetAnimRate(k, 1.0f);
  GOALIEDATA_FillEventTicks(k, "KEEPER_SAVE_6R_9", 20);
  ASSERT_EQ(GOALIEDATA_GetEventTickCount(k), 3);
  EXPECT_EQ(GOALIEDATA_GetEventTick(k, 0), 120);
  EXPECT_EQ(GOALIEDATA_GetEventTick(k, 1), 123);
  EXPECT_EQ(GOALIEDATA_GetEventTick(k, 2), 127);
  EXPECT_EQ(GOALIEDATA_GetEventTick(k, 3), -1);
  GOALIEDATA_FillEventTicks(k, "KEEPER_SAVE_1R_5", 0);
  EXPECT_EQ(GOALIEDATA_GetEventTickCount(k), 6) << "eight contacts, six kept";
  GOALIEDATA_FillEventTicks(k, "KEEPER_DEFLECT_10R_4_07", 0);
  EXPECT_EQ(GOALIEDATA_GetEventTickCount(k), 0) << "no contact events";
  GOALIEDATA_FillEventTicks(k, "NOT_IN_THE_BANK", 0);
  EXPECT_EQ(GOALIEDATA_GetEventTickCount(k), 0);
  GOALIEDATA_FillEventTicks(k, nullptr, 0);
  EXPECT_EQ(GOALIEDATA_GetEventTickCount(k), 0);

  GOALIEDATA_SetSaveAnimName(k, "KEEPER_SAVE_6R_9");
  GOALIEDATA_FillHandPath(k);
  EXPECT_EQ(GOALIEDATA_record(k).handPathCount, 2);
  EXPECT_EQ(GOALIEDATA_record(k).handPath[1].tick, 106);
  GOALIEDATA_SetSaveAnimName(k, "KEEPER_DEFLECT_10R_4_07");
  GOALIEDATA_FillHandPath(k);
  EXPECT_EQ(GOALIEDATA_record(k).handPathCount, 1) << "the deflection event alone";
  GOALIEDATA_SetSaveAnimName(k, "NOT_IN_THE_BANK");
  GOALIEDATA_FillHandPath(k);
  EXPECT_EQ(GOALIEDATA_record(k).handPathCount, 0);
}

TEST_F(teamai_goalkeeper_Match, HandlingIsBarredAfterOwnFeetAndTeamDistributions) {
  Player* k = Keeper();
  BALL_STATE_DEF& b = BALL_state();
  b.lastKicker = k;
  b.lastKickerTask = 26;
  EXPECT_TRUE(GOALIEDATA_IsHandlingBarred(k)) << "his own dribble";
  b.lastKickerTask = 13;
  EXPECT_FALSE(GOALIEDATA_IsHandlingBarred(k));
  Player* mate = k->team->players[4];
  b.lastKicker = mate;
  b.lastTouchKind = 256;
  EXPECT_FALSE(GOALIEDATA_IsHandlingBarred(k)) << "no back-pass flag";
  GOALIE_setBackPassFlag(SideOf(k), true);
  EXPECT_TRUE(GOALIEDATA_IsHandlingBarred(k));
  EXPECT_TRUE(GOALIEDATA_MustPlayWithFeet(k));
  EXPECT_TRUE(GOALIEDATA_MustPlayWithFeet(mate)) << "an outfield player always";
  b.lastKicker = nullptr;
  b.lastPossessionSide = SideOf(k);
  b.lastTouchKind = 30;
  EXPECT_TRUE(GOALIEDATA_IsHandlingBarred(k)) << "his side's own distribution";
  GOALIEDATA_ClearAll();
}


// The save chosen for a shot notes whether the ball was going in: the
// count of his saves asks it.
// Only a shot going in (the kick struck as a shot, as the kick code records
// a shot attempt: flags 4, a header 12) is noted as a save's ball: a pass
// (flags 2) or a cross running on into his goal is no shot on target, and
// stopping it is no save.
TEST_F(teamai_goalkeeper_Match, TheSaveChosenNotesWhetherTheShotWasGoingIn) {
  const float L = PITCH_constants().halfLength;
  const struct {
    const char* what;
    float x;
    std::uint32_t flags;
    bool goingIn, onGoal;
  } cases[] = {{"a shot inside the post", 80, 4, true, true},
               {"a header inside the post", 80, 12, true, true},
               {"a shot wide of the post", 240, 4, false, false},
               {"a pass running on inside the post", 80, 2, true, false},
               {"a cross running on inside the post", 80, 0x20000, true, false}};
  for (const auto& c : cases) {
    Player* k = Keeper(0, -60);
    BALL_placeAt(COORD3{c.x, 6, L - 500}, false);
    BALL_launch(Shooter(k), COORD3{0, 0, 20}, 0, 0, 0, c.flags);
    // As a strike does, the forecast is run on for the new flight.
    BALL_forecastGetPosition(90, true, nullptr, nullptr);
    ASSERT_EQ(BALL_isGoalPredicted(), c.goingIn) << c.what;
    bool flag = false;
    std::int32_t value = 0;
    COORD3 point{0, 0, 0};
    SIM_setNow(300);
    ASSERT_TRUE(GGETSAVE_GetBestSave(k, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_DECIDE, 0, 0, 0, 0, flag, point, value))
        << c.what;
    EXPECT_EQ(GOALIEDATA_record(k).saveOnGoal, c.onGoal ? 1 : 0) << c.what;
    if (!c.goingIn) continue;
    // The free save of the same ball notes it the same way.
    GOALIEDATA_ClearAll();
    GOALIEDATA_record(k).saveOnGoal = c.onGoal ? 0 : 1;
    GGETSAVE_FreeSave(k, true);
    ASSERT_EQ(GOALIEDATA_GetSaveInProgress(k), 1) << c.what;
    EXPECT_EQ(GOALIEDATA_record(k).saveOnGoal, c.onGoal ? 1 : 0) << c.what;
  }
}

TEST_F(teamai_goalkeeper_Match, ALowCatchableShotGivesACatchRowInsideTheChargeBox) {
  Player* k = Keeper(0, -60);
  const float L = PITCH_constants().halfLength;
  Shoot(k, COORD3{80, 6, L - 900}, COORD3{0, 0, 12});
  float s1 = 0, s2 = 0, md = 0;
  std::int32_t t1 = 0, t2 = 0;
  ASSERT_TRUE(GGETSAVE_ComputeShotTiming(k, &s1, &t1, &s2, &t2, &md, 0));
  EXPECT_GT(t1, 20);
  // The rolling ball slows down on its way: its speed over the last five
  // ticks before the keeper's line.
  EXPECT_GT(s1, 0);
  EXPECT_LT(s1, 12);
  bool flag = false;
  std::int32_t value = 0;
  COORD3 point{0, 0, 0};
  SIM_setNow(300);
  ASSERT_TRUE(GGETSAVE_GetBestSave(k, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_DECIDE, 0, 0, 0, 0, flag, point, value));
  const GOALIEDATA_DEF& r = GOALIEDATA_record(k);
  const std::int32_t row = GGETSAVE_findRow(r.saveAnimName);
  ASSERT_GE(row, 0);
  EXPECT_LT(row, SAVEROW_DEFLECT) << r.saveAnimName;
  EXPECT_EQ(r.saveKind, GKSAVE_CATCH);
  EXPECT_EQ(r.saveEventCategory, 2);
  EXPECT_EQ(r.saveChosen, 1);
  EXPECT_EQ(r.saveInProgress, 1);
  EXPECT_GE(r.contactTick, SIM_now());
  EXPECT_EQ(r.decisionKick, BALL_state().motionSerial);
  COORD3 end;
  GGETSAVE_placeRow(*GGETSAVE_row(row), r.contactBallPosition, r.saveHeading, nullptr, &end);
  EXPECT_TRUE(GOALIE_inGoalBox(1, end, 40 * 16, 24 * 16)) << end.x << " " << end.z;
  EXPECT_FLOAT_EQ(r.animRate, 1.0f);
}

TEST_F(teamai_goalkeeper_Match, AKeeperWithoutReactionSkillDeflectsEverythingWithinTwentyTicks) {
  Player* k = Keeper();
  k->Data()->attributes[12] = 0;
  BALL_placeAt(COORD3{0, 0, 0}, false);
  EXPECT_EQ(suggestSaveStyle(k, 5, 20), SAVESTYLE_DEFLECT);
  EXPECT_EQ(suggestSaveStyle(k, 5, 1), SAVESTYLE_DEFLECT);
  EXPECT_EQ(suggestSaveStyle(k, 5, 21), SAVESTYLE_CATCH) << "a slow ball later on";
  k->Data()->attributes[12] = 100;
  EXPECT_EQ(suggestSaveStyle(k, 5, 12), SAVESTYLE_DEFLECT);
  EXPECT_EQ(suggestSaveStyle(k, 5, 13), SAVESTYLE_CATCH);
  EXPECT_EQ(suggestSaveStyle(k, 60, 30), SAVESTYLE_DEFLECT) << "too fast to hold";
}

TEST_F(teamai_goalkeeper_Match, EachForceKeyTakesEffect) {
  Player* k = Keeper();
  Settings& s = Settings::Instance();
  struct Case {
    const char* key;
    SAVE_STYLE style;
  } cases[] = {{"GK_FORCE_CATCH", SAVESTYLE_CATCH},
               {"GK_FORCE_DOUBLE_SAVE", SAVESTYLE_CATCH},
               {"GK_FORCE_DEFLECT", SAVESTYLE_DEFLECT},
               {"GK_FORCE_FUMBLE", SAVESTYLE_FUMBLE}};
  for (const Case& c : cases) {
    s.SetInt(c.key, 1);
    EXPECT_EQ(suggestSaveStyle(k, 100, 40), c.style) << c.key;
    s.SetInt(c.key, 0);
  }
  s.SetInt("GK_FORCE_MISS", 1);
  EXPECT_FALSE(GGETSAVE_CheckSave(k));
  s.SetInt("GK_FORCE_SAVE", 1);
  EXPECT_TRUE(GGETSAVE_CheckSave(k)) << "save wins over miss";
  s.SetInt("GK_FORCE_SAVE", 0);
  s.SetInt("GK_FORCE_MISS", 0);

  const float L = PITCH_constants().halfLength;
  struct Reaction {
    const char* key;
    std::int32_t kind;
    int first, end;
  } reactions[] = {{"GK_FORCE_NOHOPE", GKSAVE_NO_CHANCE, SAVEROW_NOHOPE, SAVEROW_FUMBLE},
                   {"GK_FORCE_NOCHANCE", GKSAVE_NO_CHANCE, SAVEROW_NOCHANCE, SAVEROW_NOHOPE},
                   {"GK_FORCE_MISS_SLIGHTLY", GKSAVE_SLIGHT_MISS, SAVEROW_FREE, SAVEROW_MISS}};
  for (const Reaction& c : reactions) {
    GOALIEDATA_ClearAll();
    s.SetInt(c.key, 1);
    Shoot(k, COORD3{150, 6, L - 900}, COORD3{-1, 0, 14});
    bool flag = false;
    std::int32_t value = 0;
    COORD3 point{0, 0, 0};
    ASSERT_TRUE(GGETSAVE_GetBestSave(k, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_DECIDE, 0, 0, 0, 0, flag, point, value))
        << c.key;
    const std::int32_t row = GGETSAVE_findRow(GOALIEDATA_GetSaveAnimName(k));
    EXPECT_EQ(GOALIEDATA_GetSaveKind(k), c.kind) << c.key;
    EXPECT_GE(row, c.first) << c.key;
    EXPECT_LT(row, c.end) << c.key;
    s.SetInt(c.key, 0);
  }
}

TEST_F(teamai_goalkeeper_Match, ANoHopeReactionGoesTheWrongWay) {
  Player* k = Keeper();
  const float L = PITCH_constants().halfLength;
  // The ball passes on the keeper's positive-heading side.
  Shoot(k, COORD3{-300, 6, L - 900}, COORD3{0, 0, 14});
  const float r = MATH_wrapTurns(gkint::HeadingXZ(PosOf(k), gkint::Ahead(40)) - k->actor->facing);
  const SAVE_TABLE_INFOdef* row = nullptr;
  GGETSAVE_NoChanceSave(k, MISS_NO_HOPE, 40, &row, nullptr);
  ASSERT_NE(row, nullptr);
  if (r >= 0) {
    EXPECT_LT(row->contactHeading, 0) << row->animName;
  } else {
    EXPECT_GT(row->contactHeading, 0) << row->animName;
  }
}

TEST_F(teamai_goalkeeper_Match, AShotTooFarAheadGivesTheFrontalNoChanceReaction) {
  Player* k = Keeper();
  const float L = PITCH_constants().halfLength;
  Shoot(k, COORD3{0, 200, L - 3000}, COORD3{0, 0, 3});
  for (std::int32_t n : {120, 150}) {
    const SAVE_TABLE_INFOdef* row = nullptr;
    const std::int32_t before = SSRand::DrawCount();
    const std::uint32_t wait = GGETSAVE_NoChanceSave(k, MISS_NO_CHANCE, n, &row, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(std::strcmp(row->animName, "KEEPER_NOCHANCE8_F") == 0 ||
                std::strcmp(row->animName, "KEEPER_NOCHANCE9_F") == 0)
        << row->animName;
    EXPECT_GE(SSRand::DrawCount(), before + 1);
    EXPECT_EQ(wait, 0u) << "n counts as 1";
  }
}

TEST_F(teamai_goalkeeper_Match, NoSaveOutsideOpenPlay) {
  Player* k = Keeper();
  const float L = PITCH_constants().halfLength;
  Shoot(k, COORD3{80, 6, L - 900}, COORD3{0, 0, 12});
  bool flag = false;
  std::int32_t value = 0;
  COORD3 point{0, 0, 0};
  for (std::int32_t state : {std::int32_t(GS_KICKOFF), std::int32_t(GS_FREEKICK), std::int32_t(GS_DEAD_BALL), 10}) {
    GAME_flow().gameState = state;
    EXPECT_FALSE(GGETSAVE_GetBestSave(k, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_DECIDE, 0, 0, 0, 0, flag, point, value))
        << state;
  }
  EXPECT_EQ(GOALIEDATA_GetSaveChosen(k), 0);
}

TEST_F(teamai_goalkeeper_Match, RandomShotsKeepTheirContactAheadAndTheTableInBounds) {
  Player* k = Keeper();
  const float L = PITCH_constants().halfLength;
  SSRand::Seed(4711);
  int saves = 0;
  for (int i = 0; i < 200; ++i) {
    GOALIEDATA_ClearAll();
    SIM_setNow(1000 + i);
    const float x = float(SSRand::NextInRange(-1000, 1000, "test", 0));
    const float d = float(SSRand::NextInRange(300, 2400, "test", 0));
    const COORD3 from{x, float(SSRand::NextInRange(0, 80, "test", 0)), L - d};
    const COORD3 aim{float(SSRand::NextInRange(-260, 260, "test", 0)), float(SSRand::NextInRange(0, 200, "test", 0)), L};
    const float speed = float(SSRand::NextInRange(8, 40, "test", 0));
    COORD3 v{aim.x - from.x, (aim.y - from.y) * 0.02f + 2, aim.z - from.z};
    const float len = MATH_sqrt(v.x * v.x + v.z * v.z);
    v.x *= speed / len;
    v.z *= speed / len;
    Shoot(k, from, v);
    bool flag = false;
    std::int32_t value = 0;
    COORD3 point{0, 0, 0};
    const MISS_FACTOR miss = MISS_FACTOR(i % 5);
    if (!GGETSAVE_GetBestSave(k, SAVESPEED_SHOT, miss, SAVESTYLE_DECIDE, 0, 0, 0, 0, flag, point, value)) continue;
    ++saves;
    const GOALIEDATA_DEF& r = GOALIEDATA_record(k);
    EXPECT_GE(r.contactTick, SIM_now()) << i;
    EXPECT_GE(GGETSAVE_findRow(r.saveAnimName), 0) << i;
    EXPECT_LE(r.eventTickCount, kGoalieMaxEvents);
    EXPECT_TRUE(r.saveKind >= 0 && r.saveKind <= 7) << i;
  }
  EXPECT_GT(saves, 20);
}

TEST_F(teamai_goalkeeper_Match, RandomShotsPlayedOutKeepTheKeeperInHisTasksAndReleaseOnce) {
  GOALIE_installTasks();
  Settings::Instance().SetInt("GOALIE_TIME_BEFORE_CPU_KICK", 20);
  Player* k = Keeper();
  const float L = PITCH_constants().halfLength;
  // His own tasks, the charge at a loose ball among them: a parried shot
  // that drops in front of him is one he comes out for; a ball he plays
  // with his feet he kicks away and follows through.
  const std::set<std::int32_t> allowed{5,  13, 14, 15, 16, 17, 18, PT_KEEPER_CHARGE, 20, 21, 22, 25, 26, 27,
                                       PT_AFTER_KICK, PT_STRIP_TACKLE};
  SSRand::Seed(99);
  int caught = 0;
  for (int shot = 0; shot < 30; ++shot) {
    GAME_flow().gameState = GS_IN_PLAY;
    STOPPAGE_start(-1);
    k->actor->SetPosition(COORD3{0, 0, L - 80});
    PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
    const COORD3 from{float(SSRand::NextInRange(-900, 900, "test", 0)), 8, L - float(SSRand::NextInRange(400, 1600, "test", 0))};
    const COORD3 aim{float(SSRand::NextInRange(-250, 250, "test", 0)), 0, L};
    const float speed = float(SSRand::NextInRange(8, 30, "test", 0));
    COORD3 v{aim.x - from.x, float(SSRand::NextInRange(0, 6, "test", 0)), aim.z - from.z};
    const float len = MATH_sqrt(v.x * v.x + v.z * v.z);
    v.x *= speed / len;
    v.z *= speed / len;
    Shoot(k, from, v);
    bool flag = false;
    std::int32_t value = 0;
    COORD3 point{0, 0, 0};
    if (GGETSAVE_GetBestSave(k, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_DECIDE, 0, 0, 0, 0, flag, point, value)) {
      EXPECT_GE(GOALIEDATA_GetContactTick(k), SIM_now()) << shot;
      PLAYER_setTask(k, 14, false, 0, 0, nullptr);
    }
    int gained = 0, released = 0;
    bool held = BALL_state().possessor == k;
    for (int t = 0; t < 150; ++t) {
      Step(1);
      // A ball gone out ends the shot: the restart set-up places the keeper
      // for the goal kick or corner, out of his save tasks.
      if (STOPPAGE_state().step != 0) break;
      GAME_flow().gameState = GS_IN_PLAY;
      EXPECT_TRUE(allowed.count(k->task)) << "shot " << shot << " tick " << t << " task " << k->task;
      const bool now = BALL_state().possessor == k;
      if (now && !held) ++gained;
      if (!now && held) ++released;
      held = now;
    }
    EXPECT_LE(released, gained) << "shot " << shot << ": released without holding";
    caught += gained > 0 ? 1 : 0;
    BALL_state().possessor = nullptr;
  }
  EXPECT_GT(caught, 0) << "some shots are held";
}

TEST_F(teamai_goalkeeper_Match, ATackleSendsThreeEventsWithValueZeroAndAChallengeWithinASideNone) {
  Player* a = P(0, 4);
  Player* b = P(1, 5);
  const std::int32_t tackles = TEAM_getData(0).stats[TS_TACKLES];
  MATCHREPORT_Tackle(a, b, 0);
  EXPECT_EQ(events(), (std::vector<std::int32_t>{120, 121, 129}));
  EXPECT_EQ(TEAM_getData(0).stats[TS_TACKLES], tackles + 1);
  events().clear();
  MATCHREPORT_Tackle(a, b, 3);
  EXPECT_EQ(events(), (std::vector<std::int32_t>{120, 121}));
  events().clear();
  MATCHREPORT_Challenge(a, P(0, 6), 1, 0, 0, 0, 1);
  EXPECT_TRUE(events().empty());
  const std::int32_t fouls = TEAM_getData(0).stats[TS_FOULS];
  MATCHREPORT_Challenge(a, b, 1, 0, 0, 0, 1);
  EXPECT_EQ(events(), (std::vector<std::int32_t>{22, 122, 125, 55}));
  EXPECT_EQ(TEAM_getData(0).stats[TS_FOULS], fouls) << "the referee counts the foul he calls";
  events().clear();
  MATCHREPORT_Foul(a, b, 2, 0);
  EXPECT_EQ(events(), (std::vector<std::int32_t>{122, 125, 118}));
  events().clear();
  MATCHREPORT_Foul(a, b, 2, 1);
  EXPECT_EQ(events(), (std::vector<std::int32_t>{22, 122, 125, 118}));
  events().clear();
  MATCHREPORT_KeeperSave(TEAM_getGoalkeeper(&TEAM_getRecord(0)));
  EXPECT_EQ(events(), (std::vector<std::int32_t>{85}));
  // The foul history keeps the newest 200.
  for (int i = 0; i < 230; ++i) MATCHREPORT_FoulOnly(a, 1);
  EXPECT_EQ(STATS_lists().foulCount, 200);
}

TEST_F(teamai_goalkeeper_Match, AChargeStartsOnlyInOpenPlayWithinReach) {
  Player* k = Keeper(0, -200);
  Settings::Instance().SetFloat("AGGR_TACKLE_MAX_DIST", 4);
  BALL_placeAt(COORD3{PosOf(k).x + 100, 0, PosOf(k).z - 100}, false);
  GAME_flow().gameState = GS_FREEKICK;
  EXPECT_FALSE(GOALIE_StartCharge(k, 1));
  GAME_flow().gameState = GS_IN_PLAY;
  EXPECT_TRUE(GOALIE_CanCharge(k));
  BALL_placeAt(COORD3{PosOf(k).x + 100, 60, PosOf(k).z - 100}, false);
  EXPECT_FALSE(GOALIE_CanCharge(k)) << "a ball above 56";
  BALL_placeAt(COORD3{PosOf(k).x + 300, 0, PosOf(k).z - 100}, false);
  EXPECT_FALSE(GOALIE_CanCharge(k)) << "farther than 4 x 48";
  BALL_placeAt(COORD3{PosOf(k).x + 100, 0, PosOf(k).z - 100}, false);
  EXPECT_TRUE(GOALIE_StartCharge(k, 5));
  EXPECT_EQ(k->task, PT_STRIP_TACKLE);
  EXPECT_EQ(k->taskArg, 4);
}

TEST_F(teamai_goalkeeper_Match, TheReceiverAtAPointSkipsTheOpposingKeeper) {
  Player* k = Keeper();
  const PitchConstants& pc = PITCH_constants();
  COORD3 out{pc.halfWidth + 200, 0, 0};
  EXPECT_EQ(PASS_findReceiverAt(k, &out, 0, false), nullptr);
  EXPECT_FLOAT_EQ(out.x, pc.halfWidth + 200) << "left unchanged";
  COORD3 edge{pc.halfWidth + 100, 0, 0};
  EXPECT_NE(PASS_findReceiverAt(k, &edge, 0, false), nullptr);
  EXPECT_FLOAT_EQ(edge.x, pc.halfWidth - 96);
  // Everyone far away but the opposing keeper standing on the point.
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) P(t, i)->actor->SetPosition(COORD3{-2000.0f + 150 * i, 0, t ? 3000.0f : -3000.0f});
  Player* theirs = TEAM_getGoalkeeper(k->team->opponent);
  theirs->actor->SetPosition(COORD3{0, 0, 0});
  COORD3 centre{0, 0, 0};
  Player* got = PASS_findReceiverAt(k, &centre, 0, false);
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, theirs);
}


TEST_F(teamai_goalkeeper_Match, ASaveRunsFromTheApproachThroughTheCatchAndTheKickBackToGuarding) {
  GOALIE_installTasks();
  Settings::Instance().SetInt("GOALIE_TIME_BEFORE_CPU_KICK", 10);
  // The kick's speeds are left out of the settings (they read 0): the ball
  // is still released.
  Player* k = Keeper(0, -100);
  // Everyone else far upfield, so no throw finds a free team mate nearby.
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i)
      if (P(t, i) != k) P(t, i)->actor->SetPosition(COORD3{-2000.0f + 300 * i, 0, t == SideOf(k) ? 0.0f : 100.0f});
  const COORD3 K = PosOf(k);
  const COORD3 contact{K.x + 20, 30, K.z - 50};
  BALL_placeAt(contact, false);
  GOALIEDATA_DEF& r = ChooseSave(k, contact, SIM_now() + 12, GKSAVE_CATCH);
  r.saveDeferred = 1;
  r.approachSpeed = 4.5f;
  r.blipSpeed = 5;
  PLAYER_setTask(k, 15, false, 0, 0, nullptr);
  std::vector<std::int32_t> tasks{k->task};
  for (int i = 0; i < 400 && !(tasks.size() > 1 && tasks.back() == PT_KEEPER); ++i) {
    Step(1);
    GAME_flow().gameState = GS_IN_PLAY;
    if (k->task != tasks.back()) tasks.push_back(k->task);
  }
  const std::vector<std::int32_t> want{15, 17, 18, 20, PT_KEEPER};
  EXPECT_EQ(tasks, want);
  std::vector<std::int32_t> saveEvents;
  for (std::int32_t e : events())
    if (e == 135 || e == 85 || e == 86 || e == 84 || e == 87) saveEvents.push_back(e);
  EXPECT_EQ(saveEvents, (std::vector<std::int32_t>{135, 85, 86, 84, 87}));
  EXPECT_NE(BALL_state().possessor, k) << "the ball was released once";
}

// A parry of an opponent's ball marks the keeper's touch as a save even
// when nothing forecasts the ball into his goal any more (the guided
// contacts turn it into his hands first), so that a parry that still goes
// in is the shooter's goal; so does his touch of the rebound of his own
// parry; a team mate's ball is no save.
TEST_F(teamai_goalkeeper_Match, AParryOfAnOpponentsBallIsASaveTouch) {
  GOALIE_installTasks();
  enum From { kOpponent, kTeamMate, kHimself };
  struct Case {
    const char* what;
    From from;
    bool saving;  // his save mark before the touch
    bool save;
  } const cases[] = {
      {"an opponent's ball", kOpponent, false, true},
      {"a team mate's ball", kTeamMate, false, false},
      {"the rebound of his own parry", kHimself, true, true},
      {"his own ball", kHimself, false, false},
  };
  for (const Case& c : cases) {
    Player* k = Keeper(0, -100);
    const COORD3 K = PosOf(k);
    const COORD3 contact{K.x + 20, 30, K.z - 50};
    BALL_placeAt(contact, false);
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = nullptr;
    b.lastPossessor = c.from == kOpponent ? k->team->opponent->players[9]
                      : c.from == kTeamMate ? k->team->players[9]
                                            : k;
    BALL_noteKeeperTouch(k, c.saving);
    const std::int32_t start = SIM_now();
    GOALIEDATA_DEF& r = ChooseSave(k, contact, start + 1, GKSAVE_DEFLECT);
    r.saveDeferred = 0;
    r.eventTickCount = 0;
    PLAYER_setTask(k, 16, false, 0, 0, nullptr);
    ASSERT_FALSE(BALL_isGoalPredicted());
    for (int i = 0; i < 3 && SIM_now() <= start + 1; ++i) {
      Step(1);
      GAME_flow().gameState = GS_IN_PLAY;
    }
    EXPECT_EQ(b.saveToucher, c.save ? k : nullptr) << c.what;
  }
}

// A guided contact pulls the ball into the hands only while it is in
// reach: a ball far from the hand that travels away from it (a team mate's
// clearance the keeper was alerted to) is missed, not flown back through
// the air past him; one that comes toward the hand, or lies close, is taken.
TEST_F(teamai_goalkeeper_Match, AGuidedContactMissesABallThatTravelsAwayOutOfReach) {
  GOALIE_installTasks();
  struct Case {
    const char* what;
    float distance;  // from the hand point, up the pitch
    float speed;     // along -z: positive toward the hand, negative away
    bool taken;
  } const cases[] = {
      {"far and going away", 170, -20, false},
      {"just out of reach and going away", 80, -20, false},
      {"just in reach and going away", 79, -20, true},
      {"far and coming in", 170, 20, true},
      {"far and at rest", 170, 0, false},
  };
  for (const Case& c : cases) {
    Player* k = Keeper(0, -100);
    SIM_setNow(1000);
    GOALIEDATA_DEF& r = ChooseSave(k, PosOf(k), SIM_now() + 6, GKSAVE_CATCH);
    r.saveDeferred = 0;
    r.getUpFrame = 0;
    r.animOrigin = PosOf(k);
    r.positionCorrection = COORD3{0, 0, 0};
    r.animHeading = 0.5f;
    GOALIEDATA_SetAnimRate(k, 1.0f);
    GOALIEDATA_FillEventTicks(k, r.saveAnimName, 0);
    ASSERT_GT(r.eventTickCount, 0);
    PLAYER_setTask(k, 16, false, 0, 0, nullptr);
    // The first contact's hand point: 50 along the heading, 40 up.
    COORD3 hand;
    AIMATH_offsetByHeading(&r.animOrigin, 50.0f, r.animHeading, &hand);
    hand.y = 40;
    const float up = hand.z < PosOf(k).z ? -1.0f : 1.0f;  // from the keeper toward the hand
    BALL_placeAt(COORD3{hand.x, 40, hand.z + up * c.distance}, false);
    BALL_STATE_DEF& b = BALL_state();
    b.velocity = COORD3{0, 0, -up * c.speed};
    r.decisionKick = gkint::KickCounter();
    SIM_setNow(r.eventTicks[0]);
    GOALIETASK_dive(k);
    const float vz = b.velocity.z;
    if (c.taken) {
      EXPECT_TRUE(r.saveInProgress) << c.what;
      EXPECT_LT(vz * up, 0.0f) << c.what << ": the ball goes to the hand";
    } else {
      EXPECT_FALSE(r.saveInProgress) << c.what << ": the save ends";
      EXPECT_FLOAT_EQ(vz, -up * c.speed) << c.what << ": the ball keeps its flight";
    }
  }
}

// Only a save that handles the ball pulls it to the hand at a contact
// event: a slight miss, a no-chance reaction and an anticipation dive leave
// its flight alone, however near the hand it passes.
TEST_F(teamai_goalkeeper_Match, OnlyASaveThatHandlesTheBallPullsItToTheHand) {
  GOALIE_installTasks();
  struct Case {
    std::int32_t kind;
    bool pulled;
  } const cases[] = {
      {GKSAVE_CATCH, true},
      {GKSAVE_DEFLECT, true},
      {GKSAVE_SLIGHT_MISS, false},
      {GKSAVE_NO_CHANCE, false},
      {GKSAVE_ANTICIPATION, false},
  };
  for (const Case& c : cases) {
    Player* k = Keeper(0, -100);
    SIM_setNow(1000);
    GOALIEDATA_DEF& r = ChooseSave(k, PosOf(k), SIM_now() + 20, c.kind);
    r.saveDeferred = 0;
    r.getUpFrame = 0;
    r.animOrigin = PosOf(k);
    r.positionCorrection = COORD3{0, 0, 0};
    r.animHeading = 0.5f;
    GOALIEDATA_SetAnimRate(k, 1.0f);
    GOALIEDATA_FillEventTicks(k, r.saveAnimName, 0);
    ASSERT_GT(r.eventTickCount, 0);
    PLAYER_setTask(k, 16, false, 0, 0, nullptr);
    COORD3 hand;
    AIMATH_offsetByHeading(&r.animOrigin, 50.0f, r.animHeading, &hand);
    // 40 wide of the hand, flying across the goal.
    BALL_placeAt(COORD3{hand.x - 40, 40, hand.z}, false);
    BALL_STATE_DEF& b = BALL_state();
    b.velocity = COORD3{-12, 0, 0};
    r.decisionKick = gkint::KickCounter();
    SIM_setNow(r.eventTicks[0]);
    GOALIETASK_dive(k);
    if (c.pulled)
      EXPECT_GT(b.velocity.x, 0.0f) << "kind " << c.kind << ": the ball goes to the hand";
    else
      EXPECT_FLOAT_EQ(b.velocity.x, -12.0f) << "kind " << c.kind << ": the ball keeps its flight";
  }
}

TEST_F(teamai_goalkeeper_Match, AThrowReceiverStandsBetween288AndTheHardThrowReach) {
  Player* k = Keeper(0, -200);
  Settings::Instance().SetInt("GOALIE_HARD_THROW_THRESHOLD", 60);
  Settings::Instance().SetInt("GOALIE_THROW_THRESHOLD", 40);
  const float H = 60 * 16;
  const COORD3 K = PosOf(k);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i)
      if (P(t, i) != k) P(t, i)->actor->SetPosition(COORD3{-3000.0f + 250 * i, 0, -3000.0f});
  TEAM_DEF_T* team = k->team;
  // Upfield is -z for this keeper.
  team->players[1]->actor->SetPosition(COORD3{K.x + 500, 0, K.z - 287.9f});
  team->players[2]->actor->SetPosition(COORD3{K.x - 288, 0, K.z});
  team->players[2]->actor->SetPosition(COORD3{K.x, 0, K.z - 288});
  team->players[3]->actor->SetPosition(COORD3{K.x - 900, 0, K.z - H - 336 + 1});
  team->players[4]->actor->SetPosition(COORD3{K.x, 0, K.z - H - 337});
  // 287.9 away off to one side, in a sector of his own.
  team->players[1]->actor->SetPosition(COORD3{K.x + 287.9f * 0.8f, 0, K.z - 287.9f * 0.6f});
  // The map around the ball is centred on the keeper holding it.
  BALL_setPossessor(k, 1);
  std::set<const Player*> chosen;
  for (int i = 0; i < 60; ++i) {
    PASSEVAL_DEF plan{};
    if (!gtasks_findThrowReceiver(k, &plan)) continue;
    chosen.insert(plan.receiver);
    EXPECT_GE(plan.distance, 288.0f);
    EXPECT_LE(plan.distance, H + 336);
  }
  EXPECT_TRUE(chosen.count(team->players[2])) << "exactly 288 away";
  EXPECT_FALSE(chosen.count(team->players[1])) << "287.9 away";
  EXPECT_FALSE(chosen.count(team->players[4])) << "beyond the hard throw";
  // An opponent beside a receiver marks him out.
  k->team->opponent->players[5]->actor->SetPosition(PosOf(team->players[2]));
  k->team->opponent->players[6]->actor->SetPosition(PosOf(team->players[3]));
  PASSEVAL_DEF plan{};
  EXPECT_FALSE(gtasks_findThrowReceiver(k, &plan));
}

// A short throw wants its receiver alone in his sector of the map around
// the keeper with the ball: a team mate nearer in the same direction takes
// the sector from him.
TEST_F(teamai_goalkeeper_Match, AShortThrowReceiverHoldsHisSectorAlone) {
  Player* k = Keeper(0, -200);
  Settings::Instance().SetInt("GOALIE_HARD_THROW_THRESHOLD", 60);
  Settings::Instance().SetInt("GOALIE_THROW_THRESHOLD", 40);
  const COORD3 K = PosOf(k);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i)
      if (P(t, i) != k) P(t, i)->actor->SetPosition(COORD3{-3000.0f + 250 * i, 0, -3000.0f});
  TEAM_DEF_T* team = k->team;
  team->players[2]->actor->SetPosition(COORD3{K.x, 0, K.z - 400});
  BALL_setPossessor(k, 1);
  PASSEVAL_DEF plan{};
  bool found = false;
  for (int i = 0; i < 20 && !found; ++i) found = gtasks_findThrowReceiver(k, &plan);
  ASSERT_TRUE(found) << "alone in his sector";
  EXPECT_EQ(plan.receiver, team->players[2]);
  // A team mate 200 out on the same line (too near to be thrown to).
  team->players[3]->actor->SetPosition(COORD3{K.x, 0, K.z - 200});
  SIM_setNow(SIM_now() + 1);  // the map is centred again on the next tick
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(gtasks_findThrowReceiver(k, &plan)) << "his sector is shared";
}

TEST_F(teamai_goalkeeper_Match, ABackPassStaysAtTheFeetUnlessPickingUpIsAllowed) {
  Player* k = Keeper();
  BALL_STATE_DEF& b = BALL_state();
  b.priorPossessor = k->team->players[5];
  GOALIE_setBackPassFlag(SideOf(k), true);
  Settings::Instance().SetInt("ALLOW_BACKPASS_PICKUP", 0);
  EXPECT_FALSE(gtask_mayPickUp(k));
  Settings::Instance().SetInt("ALLOW_BACKPASS_PICKUP", 1);
  EXPECT_TRUE(gtask_mayPickUp(k));
  Settings::Instance().SetInt("ALLOW_BACKPASS_PICKUP", 0);
  b.priorPossessor = k->team->opponent->players[5];
  EXPECT_TRUE(gtask_mayPickUp(k)) << "an opponent's ball";
  GOALIE_setBackPassFlag(SideOf(k), false);
}

TEST_F(teamai_goalkeeper_Match, TheGetUpFollowsPostureAndMood) {
  Player* k = Keeper();
  GAME_flow().gameState = 13;
  const MOVERT::CannedSequence* s = goalie_getGetupSequence(k, "ALLFOURS", false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, FindCanned("GETUP_ALLFOURS_CALM")) << "mood 0x2000 after the match";
  GAME_flow().gameState = GS_IN_PLAY;
  EXPECT_EQ(goalie_getGetupSequence(k, nullptr, false), FindCanned("GETUP_ALLFOURS"));
  GOALIEDATA_SetGetUpPosture(k, -1);
  EXPECT_EQ(goalie_getGetupSequence(k, nullptr, false), nullptr) << "a posture of -1";
  EXPECT_EQ(goalie_getGetupSequence(k, "KNEELING", false), nullptr);
  GOALIEDATA_SetGetUpPosture(k, 0);
  const COORD3 K = PosOf(k);
  // Facing 0.5: a point a quarter turn to the side.
  EXPECT_EQ(gtask_getTurnSequence(k, COORD3{K.x - 500, 0, K.z}), FindCanned("TURN_LEFTSIDE_90"));
  GOALIEDATA_SetGetUpPosture(k, 2);
  EXPECT_EQ(gtask_getTurnSequence(k, COORD3{K.x - 500, 0, K.z}), nullptr) << "standing needs no turn";
}

TEST_F(teamai_goalkeeper_Match, AStripAnswersWhetherTheChargeReallyStarted) {
  Player* k = Keeper(0, -300);
  Settings::Instance().SetInt("CHARGE_STRIP_ANGLE", 30);
  Settings::Instance().SetFloat("AGGR_TACKLE_MAX_DIST", 1);
  Player* attacker = k->team->opponent->players[9];
  const COORD3 K = PosOf(k);
  attacker->actor->SetPosition(COORD3{K.x, 0, K.z - 400});
  BALL_placeAt(COORD3{K.x, 0, K.z - 380}, false);
  BALL_STATE_DEF& b = BALL_state();
  b.possessor = attacker;
  b.lastPossessor = attacker;
  // The keeper faces the attacker, against the attacker's line to the ball:
  // the angle calls for the charge, but the ball is beyond the charge reach.
  k->actor->facing = 0.5f;
  float margin = 0;
  EXPECT_FALSE(gtask_tryStrip(k, &margin));
  EXPECT_NE(k->task, PT_STRIP_TACKLE);
  Settings::Instance().SetFloat("AGGR_TACKLE_MAX_DIST", 10);
  EXPECT_TRUE(gtask_tryStrip(k, &margin));
  EXPECT_EQ(k->task, PT_STRIP_TACKLE);
  b.possessor = nullptr;
}

// The strip animation's contact must point out of the goal he defends:
// that goal is his end's, which changes with the periods, not his side's.
TEST_F(teamai_goalkeeper_Match, AStripAnimationMeetsTheBallOutOfEitherGoalInEitherHalf) {
  const float L = PITCH_constants().halfLength;
  BALL_STATE_DEF& b = BALL_state();
  for (int swap = 0; swap < 2; ++swap) {
    if (swap) std::swap(TEAM_getRecord(0).end, TEAM_getRecord(1).end);
    for (int t = 0; t < 2; ++t) {
      Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(t));
      ASSERT_NE(k, nullptr);
      const bool plusZ = TEAM_getRecord(t).end == 1;
      // On his line, 400 out, facing the pitch; the loose ball lies where
      // the animation's contact meets it, 60 in front of him.
      const float z = plusZ ? L - 400 : -(L - 400);
      k->actor->SetPosition(COORD3{0, 0, z});
      k->actor->facing = k->actor->direction = plusZ ? 0.5f : 0.0f;
      PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
      b.possessor = b.lastPossessor = nullptr;
      BALL_placeAt(COORD3{0, 0, plusZ ? z - 60 : z + 60}, false);
      EXPECT_TRUE(gtask_findStripAnimation(k)) << "side " << t << ", goal at " << (plusZ ? "+z" : "-z");
      EXPECT_EQ(k->task, 20) << "side " << t << ", goal at " << (plusZ ? "+z" : "-z");
      // Facing his own goal the contact would point into it: no strip.
      PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
      b.possessor = nullptr;
      k->actor->facing = k->actor->direction = plusZ ? 0.0f : 0.5f;
      BALL_placeAt(COORD3{0, 0, plusZ ? z + 60 : z - 60}, false);
      EXPECT_FALSE(gtask_findStripAnimation(k)) << "side " << t << ", goal at " << (plusZ ? "+z" : "-z");
    }
  }
  b.possessor = nullptr;
}

TEST_F(teamai_goalkeeper_Match, TheUserKickCountdownRunsFiveToZero) {
  const std::int32_t limit = 400;
  EXPECT_EQ(GOALIE_kickCountdown(limit, 0), 5);
  EXPECT_EQ(GOALIE_kickCountdown(limit, 150), 5) << "250 left";
  EXPECT_EQ(GOALIE_kickCountdown(limit, 151), 4);
  EXPECT_EQ(GOALIE_kickCountdown(limit, 351), 0) << "the last 50";
  EXPECT_EQ(GOALIE_kickCountdown(limit, 500), 0);
}

TEST_F(teamai_goalkeeper_Match, TheDeadZoneTheAnchorWidthAndTheStupidKeeper) {
  Player* k = Keeper();
  Settings& s = Settings::Instance();
  const float L = PITCH_constants().halfLength;
  s.SetInt("DEADZONE_X", 40);
  s.SetInt("DEADZONE_Z", 1);
  EXPECT_TRUE(gtask_isInDeadZone(COORD3{1100, 0, L - 1}));
  EXPECT_FALSE(gtask_isInDeadZone(COORD3{600, 0, L - 1})) << "inside DEADZONE_X";
  EXPECT_FALSE(gtask_isInDeadZone(COORD3{1100, 0, L})) << "on the line";
  // At 90 degrees the anchor keeps its full half width at any angle.
  s.SetInt("ANCHOR_WIDTH", 20);
  s.SetFloat("ANCHOR_MAX_BALL_ANGLE", 90);
  GKBALLTARGET t{nullptr, COORD3{100, 0, L - 2000}, 0};
  COORD3 a;
  gtask_anchorPosition(&t, k, 0, &a);
  EXPECT_FLOAT_EQ(a.x, 160.0f);
  EXPECT_FLOAT_EQ(a.z, L);
  s.SetFloat("ANCHOR_MAX_BALL_ANGLE", 10);
  gtask_anchorPosition(&t, k, 0, &a);
  EXPECT_LT(a.x, 160.0f);
  // Zone 4 needs at most 23 ticks.
  EXPECT_EQ(gtask_saveZoneTicks(gtask_getSaveZone(COORD3{0, 0, 0}, COORD3{200, 10, 0})), 23);
  EXPECT_EQ(gtask_saveZoneTicks(gtask_getSaveZone(COORD3{0, 0, 0}, COORD3{10, 120, 0})), 11);
  // The stupid keeper of team 0 stands; ids beyond 31 never match.
  GOALIE_installTasks();
  s.SetInt("STUPID_GOALIE", 1 << SideOf(k));
  k->actor->SetSpeedLimit(5);
  GOALIETASK_guard(k);
  EXPECT_EQ(k->actor->speedLimit, 0.0f);
  const std::int32_t id = k->team->index;
  k->team->index = 40;
  k->actor->SetSpeedLimit(5);
  s.SetInt("STUPID_GOALIE", -1);
  GOALIETASK_guard(k);
  EXPECT_NE(k->actor->speedLimit, 0.0f);
  k->team->index = id;
  s.SetInt("STUPID_GOALIE", 0);
}

TEST_F(teamai_goalkeeper_Match, AMissingSaveAnimationSendsTheKeeperBackToGuarding) {
  GOALIE_installTasks();
  Player* k = Keeper();
  GOALIEDATA_DEF& r = GOALIEDATA_record(k);
  r.saveChosen = 1;
  // The one row the test bank leaves out (its name holds a space).
  r.saveAnimName = "KEEPER_NO_EFFORT_GOING ONE_WAY_BALL_BEATS_OTHER_WAY";
  r.contactTick = SIM_now() + 20;
  PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
  GOALIETASK_guard(k);
  EXPECT_EQ(k->task, PT_KEEPER);
  EXPECT_EQ(r.saveChosen, 0);
  EXPECT_EQ(r.saveInProgress, 0);
}

TEST_F(teamai_goalkeeper_Match, ASideWithoutAKeeperAndAThrowToHimself) {
  Player* k = Keeper();
  EXPECT_EQ(gtask_findLaneBlocker(k, k), nullptr) << "no lane to block";
  Player* other = TEAM_getGoalkeeper(k->team->opponent);
  other->slot = 5;
  BALL_placeAt(COORD3{0, 0, 0}, false);
  EXPECT_EQ(GOALIEDATA_GetBallLineClass(k), 1) << "the opponents have no keeper";
  EXPECT_TRUE(GOALIE_NoKeeperHoldsBall());
  bool flag = false;
  std::int32_t value = 0;
  COORD3 point{0, 0, 0};
  EXPECT_FALSE(GGETSAVE_GetBestSave(nullptr, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_DECIDE, 0, 0, 0, 0, flag, point, value));
  other->slot = 0;
}

// With the built-in positioning values (engine/main's defaults table) a
// keeper facing a carrier in his third, wide of the triangle in front of
// his goal, settles off his line and near the bisector of the angle the
// posts make at the ball: at 0 he stood on the middle of his line.
TEST_F(teamai_goalkeeper_Match, FacingACarrierInHisThirdTheKeeperSettlesOffHisLineOnTheBisector) {
  using gkint::HeadingXZ;
  using gkint::kPostX;
  Settings& s = Settings::Instance();
  const struct {
    const char* key;
    std::int32_t value;
  } values[] = {{"NEARTHIRD_LINEDISTANCE", 18}, {"ANCHOR_WIDTH", 10},          {"ANCHOR_MAX_BALL_ANGLE", 20},
                {"TARGET_ANTICIPATION", 50},    {"ANCHOR_ANTICIPATION", 100}, {"MAX_BALL_PREDICT_TIME", 25},
                {"BALL_PREDICT_RANGE", 36}};
  for (const auto& v : values) s.SetInt(v.key, v.value);
  Player* k = Keeper(0, -48);
  Player* attacker = Shooter(k);
  const float L = PITCH_constants().halfLength;
  BALL_STATE_DEF& b = BALL_state();
  const COORD3 carriers[] = {{500, 0, L - 500}, {-700, 0, L - 600}, {900, 0, L - 900}, {250, 0, L - 1300},
                             {-150, 0, L - 1000}};
  for (const COORD3& at : carriers) {
    attacker->actor->SetPosition(at);
    BALL_placeAt(at, false);
    b.possessor = b.lastPossessor = attacker;
    k->actor->SetPosition(COORD3{0, 0, L - 48});
    COORD3 target{0, 0, 0};
    for (int i = 0; i < 12; ++i) {
      GKBALLTARGET t;
      gtask_getBallTarget(&t, k);
      const std::int32_t mode = gtask_choosePosition(&t, k, &target);
      ASSERT_NE(mode, 5) << at.x << " " << at.z;
      ASSERT_NE(mode, 6) << at.x << " " << at.z;
      k->actor->SetPosition(target);
    }
    const COORD3 nearPost{at.x > 0 ? kPostX : -kPostX, 0, L}, farPost{at.x > 0 ? -kPostX : kPostX, 0, L};
    const float hn = HeadingXZ(at, nearPost), hf = HeadingXZ(at, farPost), hk = HeadingXZ(at, target);
    const float half = MATH_absWrappedTurns(hn - hf) / 2;
    const float offBisector = MATH_absWrappedTurns(hk - MATH_wrapTurns(hn + MATH_wrapTurns(hf - hn) / 2));
    EXPECT_GT(MATH_distanceXZ(target, COORD3{0, 0, L}), 240.0f) << at.x << " " << at.z << ": off his line";
    EXPECT_LT(offBisector, 0.25f * half) << at.x << " " << at.z << ": " << offBisector / half << " of the half angle";
  }
  b.possessor = b.lastPossessor = nullptr;
  for (const auto& v : values) s.SetInt(v.key, 0);
}

// Guarding against a carrier in his third, a keeper who runs toward his
// target keeps guarding (mode 3) and one who runs away from it stops to turn
// (mode 1), at both ends of the pitch: his direction of travel is a pitch
// heading, whichever way his end's frame is turned.
TEST_F(teamai_goalkeeper_Match, AKeeperRunningToHisTargetKeepsGuardingAtEitherEnd) {
  using gkint::HeadingXZ;
  Settings& s = Settings::Instance();
  const struct {
    const char* key;
    std::int32_t value;
  } values[] = {{"NEARTHIRD_LINEDISTANCE", 18}, {"ANCHOR_WIDTH", 10},          {"ANCHOR_MAX_BALL_ANGLE", 20},
                {"TARGET_ANTICIPATION", 50},    {"ANCHOR_ANTICIPATION", 100}, {"MAX_BALL_PREDICT_TIME", 25},
                {"BALL_PREDICT_RANGE", 36}};
  for (const auto& v : values) s.SetInt(v.key, v.value);
  const float L = PITCH_constants().halfLength;
  BALL_STATE_DEF& b = BALL_state();
  for (int t = 0; t < 2; ++t) {
    Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(t));
    const float g = TEAM_getRecord(t).end == 1 ? 1.0f : -1.0f;
    Player* attacker = k->team->opponent->players[9];
    const COORD3 at{250 * g, 0, (L - 1300) * g};
    attacker->actor->SetPosition(at);
    BALL_placeAt(at, false);
    b.possessor = b.lastPossessor = attacker;
    const struct {
      float turn;
      std::int32_t mode;
    } cases[] = {{0.0f, 3}, {0.5f, 1}};
    for (const auto& c : cases) {
      const COORD3 from{0, 0, (L - 150) * g};
      k->actor->SetPosition(from);
      k->actor->speed = 0;
      GKBALLTARGET bt;
      COORD3 target{0, 0, 0};
      gtask_getBallTarget(&bt, k);
      ASSERT_EQ(gtask_choosePosition(&bt, k, &target), 3) << "end " << g << ": standing, he guards";
      ASSERT_GT(MATH_distanceXZ(from, target), 48.0f);
      k->actor->direction = MATH_wrapTurns(HeadingXZ(from, target) + c.turn);
      k->actor->facing = k->actor->direction;
      k->actor->speed = 4;
      gtask_getBallTarget(&bt, k);
      EXPECT_EQ(gtask_choosePosition(&bt, k, &target), c.mode) << "end " << g << ", running " << c.turn
                                                               << " turn off the heading to his target";
    }
    k->actor->speed = 0;
  }
  b.possessor = b.lastPossessor = nullptr;
  for (const auto& v : values) s.SetInt(v.key, 0);
}

TEST_F(teamai_goalkeeper_Match, ThePredictionCapsTheBallsPaceFromAboveAndTheDeadZoneTakesTheNearPost) {
  Player* k = Keeper();
  Settings& s = Settings::Instance();
  const float L = PITCH_constants().halfLength;
  s.SetFloat("MAX_BALL_PREDICT_TIME", 10);
  BALL_placeAt(COORD3{0, 0, L - 1500}, false);
  GKBALLTARGET t{nullptr, COORD3{0, 0, L - 1500}, 0};
  COORD3 p;
  BALL_state().velocity = COORD3{-10, 0, 10};
  gtask_predictBallPoint(&p, &t, k, 100);
  EXPECT_FLOAT_EQ(p.x, -100.0f) << "-10 a tick kept";
  EXPECT_FLOAT_EQ(p.z, L - 1500 + 80) << "+10 a tick capped at 8";
  gtask_predictBallPoint(&p, &t, k, 0);
  EXPECT_FLOAT_EQ(p.x, 0.0f) << "no anticipation: the point itself";
  BALL_state().velocity = COORD3{0, 0, 0};
  // A ball a unit off the goal line far out wide: the near post, 48 in
  // front of the line.
  s.SetInt("DEADZONE_X", 40);
  s.SetInt("DEADZONE_Z", 1);
  BALL_placeAt(COORD3{1100, 0, L - 1}, false);
  GKBALLTARGET wide{nullptr, COORD3{1100, 0, L - 1}, 0};
  COORD3 target;
  gtask_choosePosition(&wide, k, &target);
  EXPECT_FLOAT_EQ(target.x, 249.408f);
  EXPECT_FLOAT_EQ(target.z, L - 48);
}

TEST_F(teamai_goalkeeper_Match, TheFreeSaveWaitsForOpenPlayAndDropsAWideFastCross) {
  Player* k = Keeper(0, -80);
  const float L = PITCH_constants().halfLength;
  // A loose ball dropping beside the keeper.
  Shoot(k, COORD3{60, 60, L - 200}, COORD3{0, 2, 1});
  GAME_flow().gameState = GS_CORNER;
  GGETSAVE_FreeSave(k, true);
  EXPECT_EQ(GOALIEDATA_GetSaveInProgress(k), 0) << "not outside open play";
  GAME_flow().gameState = GS_IN_PLAY;
  // The last save's note is his no longer: this ball is not going in.
  GOALIEDATA_record(k).saveOnGoal = 1;
  GGETSAVE_FreeSave(k, true);
  EXPECT_EQ(GOALIEDATA_GetSaveInProgress(k), 1);
  EXPECT_EQ(GOALIEDATA_record(k).saveOnGoal, 0) << "a ball dropping beside him is not going in";
  EXPECT_EQ(GOALIEDATA_GetSaveDeferred(k), 1);
  EXPECT_GT(GOALIEDATA_GetContactTick(k), SIM_now());
  const std::int32_t row = GGETSAVE_findRow(GOALIEDATA_GetSaveAnimName(k));
  EXPECT_GE(row, 0);
  EXPECT_LT(row, SAVEROW_FURTHER);
  EXPECT_NE(GGETSAVE_row(row)->saveType, 3) << "never a hands-free reaction row";
  // A fast ball going out far wide of the post within 60 ticks.
  GOALIEDATA_ClearAll();
  Shoot(k, COORD3{600, 20, L - 300}, COORD3{8, 1, 28});
  GGETSAVE_FreeSave(k, true);
  EXPECT_EQ(GOALIEDATA_GetSaveInProgress(k), 0);
}

TEST(teamai_goalkeeper_SaveTable, HoldsItsGroupsInOrder) {
  const SAVE_TABLE_INFOdef* t = GGETSAVE_table();
  std::set<std::string> names;
  for (int i = 0; i < kSaveTableRows; ++i) names.insert(t[i].animName);
  EXPECT_EQ(GGETSAVE_row(kSaveTableRows), nullptr);
  ASSERT_NE(GGETSAVE_row(kSaveTableRows - 1), nullptr);
  EXPECT_STREQ(t[0].animName, "KEEPER_FREESAVE1_LEFT_L");
  EXPECT_STREQ(t[82].animName, "KEEPER_FREESAVE12_RIGHT_B");
  EXPECT_STREQ(t[83].animName, "KEEPER_SAVE_6R_9");
  EXPECT_STREQ(t[166].animName, "KEEPER_SAVE_1L_8");
  EXPECT_STREQ(t[176].animName, "KEEPER_DEFLECT_10R_4_07");
  EXPECT_STREQ(t[298].animName, "KEEPER_MISS1_RIGHT_NOSCORE_SR");
  EXPECT_STREQ(t[322].animName, "KEEPER_NO_EFFORT_GOING ONE_WAY_BALL_BEATS_OTHER_WAY");
  EXPECT_STREQ(t[346].animName, "KEEPER_FUMBLE_BALL_HITS_CHEST");
  // The free saves, main saves, further catches and deflections each rise
  // in contact frame within their bounds.
  const int groups[][4] = {{0, 83, 7, 30}, {83, 166, 6, 62}, {166, 176, 13, 21}, {176, 298, 6, 39}};
  for (const auto& g : groups) {
    EXPECT_EQ(t[g[0]].contactFrame, g[2]);
    EXPECT_EQ(t[g[1] - 1].contactFrame, g[3]);
    for (int i = g[0] + 1; i < g[1]; ++i) EXPECT_GE(t[i].contactFrame, t[i - 1].contactFrame) << i;
  }
  for (int i = 176; i < 298; ++i) {
    EXPECT_EQ(t[i].saveType, 1) << i;
    EXPECT_NE(t[i].deflectHeading, -1.0f) << i;
  }
  for (int i = 83; i < 176; ++i) EXPECT_EQ(t[i].saveType, 0) << i;
  for (int i = 300; i < 322; ++i) EXPECT_EQ(t[i].saveType, 3) << i;
  EXPECT_EQ(t[298].saveType, 2);
  EXPECT_EQ(t[11].saveType, 3);
  EXPECT_EQ(t[11].flags, 0x04);
  EXPECT_EQ(t[12].flags, 0x00);
  EXPECT_EQ(t[19].flags, 0x08);
  EXPECT_EQ(t[48].flags, 0x85);
  EXPECT_EQ(t[48].saveType, 6);
  EXPECT_FLOAT_EQ(t[320].blipFactor, 24.0833f);
  EXPECT_EQ(t[333].contactDistance, 0.0f);
  EXPECT_EQ(t[333].contactHeading, 0.0f);
}

TEST(teamai_goalkeeper_SaveTable, MirroredPairsSwapTheirHeadings) {
  const std::pair<const char*, const char*> pairs[] = {{"KEEPER_FREESAVE1_LEFT_L", "KEEPER_FREESAVE1_RIGHT_R"},
                                                       {"KEEPER_DEFLECT_10R_4_07", "KEEPER_DEFLECT_10L_4_07"},
                                                       {"KEEPER_SAVE_1L_8", "KEEPER_SAVE_1R_8"},
                                                       {"KEEPER_SMOTHER_45R", "KEEPER_SMOTHER_45L"},
                                                       {"KEEPER_NOCHANCE_12_RIGHT_SR", "KEEPER_NOCHANCE_12_LEFT_SL"}};
  for (const auto& p : pairs) {
    const SAVE_TABLE_INFOdef* a = GGETSAVE_row(GGETSAVE_findRow(p.first));
    const SAVE_TABLE_INFOdef* b = GGETSAVE_row(GGETSAVE_findRow(p.second));
    ASSERT_TRUE(a && b) << p.first;
    EXPECT_FLOAT_EQ(a->contactHeading, -b->contactHeading) << p.first;
    EXPECT_FLOAT_EQ(a->endHeading, -b->endHeading) << p.first;
    EXPECT_FLOAT_EQ(a->contactDistance, b->contactDistance) << p.first;
    EXPECT_FLOAT_EQ(a->contactHeight, b->contactHeight) << p.first;
    if (a->deflectHeading != -1.0f) {
      EXPECT_FLOAT_EQ(a->deflectHeading, -b->deflectHeading) << p.first;
    }
  }
  EXPECT_FLOAT_EQ(GGETSAVE_row(1)->contactHeading, 0.008403f);
}

TEST(teamai_goalkeeper_SaveTable, PenaltyRowsAndPostures) {
  int named = 0;
  for (int i = GGETSAVE_PenaltyRowFirst(); i < GGETSAVE_PenaltyRowEnd(); ++i)
    if (GGETSAVE_PenaltyRowName(i)) ++named;
  EXPECT_EQ(named, 110);
  EXPECT_EQ(GGETSAVE_PenaltyRowName(83), nullptr) << "a catch";
  EXPECT_EQ(GGETSAVE_PenaltyRowName(297), nullptr) << "a deflection at 39 ticks";
  EXPECT_STREQ(GGETSAVE_PenaltyRowName(176), "KEEPER_DEFLECT_10R_4_07");
  EXPECT_EQ(GGETSAVE_PostureIndex("ON_LEFTSIDE"), 0);
  EXPECT_EQ(GGETSAVE_PostureIndex("on_rightside"), 1);
  EXPECT_EQ(GGETSAVE_PostureIndex("standing"), 2);
  EXPECT_EQ(GGETSAVE_PostureIndex("AllFours"), 3);
  EXPECT_EQ(GGETSAVE_PostureIndex("KNEELING"), -1);
  EXPECT_EQ(GGETSAVE_PostureIndex("STANDIN"), -1);
  EXPECT_EQ(GGETSAVE_PostureIndex(nullptr), -1);
}

TEST(teamai_goalkeeper_SaveTable, APlacedRowStartsBehindTheContact) {
  const SAVE_TABLE_INFOdef& r = *GGETSAVE_row(83);
  COORD3 a, z;
  GGETSAVE_placeRow(r, COORD3{0, 40, 1000}, 0.5f, &a, &z);
  // Moved back by the contact distance along contact heading + facing.
  const COORD3 C{0, 0, 1000};
  EXPECT_NEAR(MATH_distanceXZ(a, C), r.contactDistance, 1e-3f);
  EXPECT_NEAR(MATH_distanceXZ(a, z), r.endDistance, 1e-3f);
}

// A shot the keeper has time to reach finds a save of the style asked for,
// through the save decision's own search (its height bands, its timing,
// where each row's anchor and end fall): a ball struck straight up the
// pitch passing the keeper (on his line's centre, 60 out, with a clear view)
// at a height and a distance to his side, either side, reaching him at
// about the tick given. The ball is lifted so that it passes him at the
// height. A catch that is not found goes to the parries, a parry that is
// not found to a slight miss: either fails the case.
class teamai_goalkeeper_SaveSearch : public teamai_goalkeeper_Match {
 protected:
  struct Case {
    float height, side;
    int tick;
  };
  struct Found {
    std::int32_t row = -1, kind = -1, contactTick = 0;
    float height = 0;
  };
  // The shot and the search's save. The ball passes the keeper at the top
  // of its flight, level (its height then barely changes over the contact
  // ticks the search tries, so that each height tries the rows' height
  // bands): its lift puts the top where it passes him, found by halving,
  // and it is struck from the height that brings it there at the case's
  // height. A ball too low for that (it would be struck from under the
  // ground) is struck from the ground, lifted so that it passes him at the
  // height; a ball along the ground is struck flat.
  Found SaveOf(const Case& cs, float sign, SAVE_STYLE style) {
    const float L = PITCH_constants().halfLength;
    Player* k = Keeper(0, -60);
    GOALIEDATA_ClearAll();
    GOALIEDATA_ResetVisionFactor(k);
    const float speed = 20, keeperZ = L - 60;
    COORD3 from{sign * cs.side, 0, keeperZ - speed * float(cs.tick)};
    // The ball's height where it passes him, and the z of its highest point.
    auto flight = [&](float lift, float* topZ) {
      Shoot(k, from, COORD3{0, lift, speed});
      BALL_forecastGetPosition(90, true, nullptr, nullptr);
      COORD3 p{0, 0, 0}, top = from;
      float at = -1;
      for (int n = 1; n < 90 && BALL_forecastGetPosition(n, true, &p, nullptr); ++n) {
        if (p.y > top.y) top = p;
        if (at < 0 && p.z >= keeperZ) at = p.y;
      }
      if (topZ) *topZ = top.z;
      return at;
    };
    float lift = 0;
    if (cs.height > 0) {
      float lo = 0, hi = 30, topZ = 0;
      for (int i = 0; i < 24; ++i) {
        lift = (lo + hi) / 2;
        flight(lift, &topZ);
        (topZ < keeperZ ? lo : hi) = lift;
      }
      const float rise = flight(lift, nullptr);
      if (cs.height >= rise) {
        from.y = cs.height - rise;
      } else {
        for (hi = 30; hi > 0 && flight(hi - 0.25f, nullptr) >= cs.height;) hi -= 0.25f;
        lo = hi - 0.25f;
        for (int i = 0; i < 20; ++i) {
          lift = (lo + hi) / 2;
          (flight(lift, nullptr) < cs.height ? lo : hi) = lift;
        }
        lift = hi;
      }
    }
    Found f;
    f.height = flight(lift, nullptr);
    bool flag = false;
    std::int32_t value = 0;
    COORD3 point{0, 0, 0};
    SIM_setNow(300);
    if (!GGETSAVE_GetBestSave(k, SAVESPEED_SHOT, MISS_SAVE, style, 0, 0, 0, 0, flag, point, value)) return f;
    const GOALIEDATA_DEF& r = GOALIEDATA_record(k);
    f.row = GGETSAVE_findRow(r.saveAnimName);
    f.kind = r.saveKind;
    f.contactTick = r.contactTick - SIM_now();
    return f;
  }
};

// Parries: at the body in 10 ticks, any height up to under the bar (a
// ball centred 140 up clears the ground by 134, the bar is at 137); a dive
// in 14; a full stretch, low, in 17; the quickest parries in 6.
TEST_F(teamai_goalkeeper_SaveSearch, AShotTheKeeperCanReachInTimeFindsAParry) {
  std::vector<Case> cases;
  for (float h = 0; h <= 140; h += 2) {
    for (float x : {0.0f, 15.0f, 30.0f}) cases.push_back({h, x, 10});
    for (float x : {45.0f, 70.0f, 95.0f}) cases.push_back({h, x, 14});
    if (h <= 80)
      for (float x : {110.0f, 140.0f, 165.0f}) cases.push_back({h, x, 17});
  }
  cases.push_back({87, 10, 8});
  for (const Case& cs : cases) {
    for (float sign : {-1.0f, 1.0f}) {
      const Found f = SaveOf(cs, sign, SAVESTYLE_DEFLECT);
      EXPECT_TRUE(f.kind == GKSAVE_DEFLECT && f.row >= SAVEROW_DEFLECT && f.row < SAVEROW_MISS)
          << "height " << cs.height << " (" << f.height << "), " << sign * cs.side << " to the side, at tick "
          << cs.tick << ": row " << f.row << ", kind " << f.kind;
    }
  }
}

// Catches: a catchable ball reaches him later than a parried one (the
// save decision parries what comes within 12 to 20 ticks); in 25 ticks he
// catches a ball at the body at any height up to where the search stops
// catching (140, a ball 144 up is not caught), and one he must dive for,
// low or at his waist, out to near the post.
TEST_F(teamai_goalkeeper_SaveSearch, ACatchableShotTheKeeperCanReachInTimeFindsACatch) {
  std::vector<Case> cases;
  for (float h = 0; h <= 140; h += 2) {
    for (float x : {0.0f, 25.0f, 50.0f}) cases.push_back({h, x, 25});
    if (h <= 73)
      for (float x : {80.0f, 120.0f, 160.0f}) cases.push_back({h, x, 25});
  }
  for (const Case& cs : cases) {
    for (float sign : {-1.0f, 1.0f}) {
      const Found f = SaveOf(cs, sign, SAVESTYLE_CATCH);
      EXPECT_TRUE(f.kind == GKSAVE_CATCH && f.row >= 0 && f.row < SAVEROW_DEFLECT)
          << "height " << cs.height << " (" << f.height << "), " << sign * cs.side << " to the side, at tick "
          << cs.tick << ": row " << f.row << ", kind " << f.kind;
    }
  }
}

TEST(teamai_goalkeeper_Deflection, TheErrorMeetsItsWorkedValues) {
  EXPECT_NEAR(BALANCE_GK_deflectionErrorFor(0.8f, 25, 20, 0.5f), 0.290f, 5e-4f);
  EXPECT_NEAR(BALANCE_GK_deflectionErrorFor(0.8f, 70, 4, 0.5f), 0.9375f, 5e-4f);
  EXPECT_NEAR(BALANCE_GK_deflectionErrorFor(1.0f, 10, 0, 0.0f), 0.0f, 1e-6f);
  const std::int32_t before = SSRand::DrawCount();
  const float e = BALANCE_GK_deflectionErrorCalc(0.5f, 30, 10);
  EXPECT_EQ(SSRand::DrawCount(), before + 1);
  EXPECT_GE(e, 0.0f);
  EXPECT_LE(e, 1.0f);
}

// The parry of the fixture's deflection clip (its event: straight along the
// facing, rising 50 degrees, reference speed 40): a slow ball leaves at the
// base speed 20 halved, with no error.
TEST_F(teamai_goalkeeper_Match, TheParryLeavesAlongItsEventFromHisFacing) {
  Player* k = Keeper();
  GOALIEDATA_DEF& r = GOALIEDATA_record(k);
  r.saveAnimName = "KEEPER_DEFLECT_10R_4_07";
  r.saveKind = GKSAVE_DEFLECT;
  const COORD3 K = PosOf(k);
  Shoot(k, COORD3{K.x, 40, K.z - 50}, COORD3{0, 0, 5});
  gtask_deflectBall(k);
  const COORD3 v = BALL_state().velocity;
  const float ground = MATH_sqrt(v.x * v.x + v.z * v.z);
  EXPECT_NEAR(MATH_sqrt(ground * ground + v.y * v.y), 10.0f, 1e-3f);
  EXPECT_LT(MATH_absWrappedTurns(MATH_atan2Turns(v.x, v.z) - 0.5f), 1e-4f) << "along his facing, up the pitch";
  EXPECT_NEAR(MATH_atan2Turns(v.y, ground), 50.0f / 360, 1e-4f) << "at the event's rise";
  EXPECT_EQ(BALL_state().lastKicker, k);
  EXPECT_EQ(k->handlingUntilTick, SIM_now() + 3);
}

// Facing his own goal, the parry along his facing would go in: it is solved
// once more a sixteenth of a turn round, on the side of the ball's flight
// the event lies; when that goes in too the ball is left alone.
TEST_F(teamai_goalkeeper_Match, AParryIntoHisOwnGoalIsTurnedAsideOrNotMade) {
  Player* k = Keeper(-180, -60);
  k->actor->facing = 0.0f;
  GOALIEDATA_DEF& r = GOALIEDATA_record(k);
  r.saveAnimName = "KEEPER_DEFLECT_10R_4_07";
  r.saveKind = GKSAVE_DEFLECT;
  const COORD3 K = PosOf(k);
  // Flying towards +x: the event's heading (0) lies to its left.
  Shoot(k, COORD3{K.x, 40, K.z}, COORD3{4, 0, 1});
  gtask_deflectBall(k);
  const COORD3 v = BALL_state().velocity;
  EXPECT_NEAR(MATH_atan2Turns(v.x, v.z), -0.125f, 1e-4f) << "turned off the goal mouth, wide of the post";
  // From the middle of the goal both headings go in: nothing is launched.
  Player* mid = Keeper(0, -60);
  mid->actor->facing = 0.0f;
  GOALIEDATA_record(mid).saveAnimName = "KEEPER_DEFLECT_10R_4_07";
  GOALIEDATA_record(mid).saveKind = GKSAVE_DEFLECT;
  Shoot(mid, COORD3{0, 40, PosOf(mid).z}, COORD3{4, 0, 1});
  gtask_deflectBall(mid);
  EXPECT_FLOAT_EQ(BALL_state().velocity.x, 4.0f) << "the ball flies on as it was";
}

// With the ball on the goal line behind him, a parry that still heads for
// his goal's side of the pitch (wide of the post here) is turned ten
// degrees past sideways, away from the goal.
TEST_F(teamai_goalkeeper_Match, OnHisLineAParryTowardsTheGoalIsTurnedPastSideways) {
  Player* k = Keeper(190, -100);
  k->actor->facing = 0.2f;
  GOALIEDATA_DEF& r = GOALIEDATA_record(k);
  r.saveAnimName = "KEEPER_DEFLECT_10R_4_07";
  r.saveKind = GKSAVE_DEFLECT;
  const float L = PITCH_constants().halfLength;
  Shoot(k, COORD3{190, 10, L - 10}, COORD3{0, 0, 3});
  ASSERT_TRUE(GOALIEDATA_IsBallBehindDaZuri(k, BALL_state().position));
  gtask_deflectBall(k);
  const COORD3 v = BALL_state().velocity;
  EXPECT_NEAR(MATH_atan2Turns(v.x, v.z), 0.25f + 0.02778f, 1e-4f);
  EXPECT_EQ(k->handlingUntilTick, SIM_now() + 3);
}

// The charge's sprint start: only for a keeper not yet settled into the
// charge, free of a clip, slower than 3 and more than 384 from his target.
TEST_F(teamai_goalkeeper_Match, TheSprintStartWantsAFreshFarChargeFromAStandstill) {
  const MOVERT::Sequence* sprint = FindCanned("KEEPER_ANTICIPATION_SPRINT_FWD");
  ASSERT_NE(sprint, nullptr);
  struct Case {
    const char* name;
    std::int32_t settled;
    float distance, speed;
    bool busy, sprints;
  } cases[] = {
      {"fresh, far, standing", 0, 400, 0, false, true},
      {"settled into the charge", 1, 400, 0, false, false},
      {"at 384 exactly", 0, 384, 0, false, false},
      {"already running", 0, 400, 3, false, false},
      {"in a clip", 0, 400, 0, true, false},
  };
  for (const Case& c : cases) {
    Player* k = Keeper();
    k->actor->RestartLocomotion();
    if (c.busy) k->actor->PlayCannedSequence(FindCanned("GETUP_ALLFOURS"), 0.5f, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    const MOVERT::Sequence* before = k->actor->GetCurrentSequence();
    k->actor->speed = c.speed;
    GOALIEDATA_record(k).settledTicks = c.settled;
    const COORD3 K = PosOf(k);
    k->actor->SetTargetPosition(COORD3{K.x + c.distance * 0.6f, 0, K.z - c.distance * 0.8f}, 1);
    gtask_sprintForward(k);
    const MOVERT::Sequence* now = k->actor->GetCurrentSequence();
    EXPECT_EQ(now == sprint, c.sprints) << c.name;
    if (!c.sprints) EXPECT_EQ(now, before) << c.name;
    if (c.sprints) EXPECT_NEAR(k->actor->facing, MATH_wrapTurns(gkint::HeadingXZ(K, k->actor->targetPoint)), 1e-3f) << c.name;
  }
}

TEST(teamai_goalkeeper_Reach, OutOfReachAndTheCombinedTackleReach) {
  // 7.5 a tick after 6 ticks of reaction, 193 around him.
  Player* none = nullptr;
  const COORD3 far{0, 0, 196};
  EXPECT_TRUE(GGETSAVE_IsOutOfReach(none, far, 10));
  const COORD3 near{0, 0, 195};
  EXPECT_FALSE(GGETSAVE_IsOutOfReach(none, near, 10));
  EXPECT_TRUE(GGETSAVE_IsOutOfReach(none, COORD3{0, 0, 0}, 5)) << "inside the reaction";
  const std::int32_t table[4][4] = {{0, 1, 2, 2}, {0, 1, 2, 1}, {0, 1, 2, 2}, {3, 3, 3, 3}};
  for (int r0 = 0; r0 < 4; ++r0)
    for (int r4 = 0; r4 < 4; ++r4) EXPECT_EQ(TACKLE_CombineReach(r0, r4), table[r0][r4]) << r0 << " " << r4;
}

}  // namespace

namespace {

// The sample bank's save animations put the hands where their rows of the
// save table do: a dive reaches the ball only where the save the keeper
// chose reaches it (one stand-in dive under every name caught every ball
// that beat him, a save pulled back from beside the post into his hands).
class teamai_goalkeeper_SampleBank : public pitchtest::PitchTest {
 protected:
  std::string BankText() const override {
    std::ifstream in(OB2_SAMPLE_ANIMLIST);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // In open play, the computer's keeper defending +z holding the ball in
  // his hands in his hold task at (x, L - depth), his distribution timers
  // out of the way.
  Player* KeeperHolding(float x, float depth) {
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    GOALIEDATA_ClearAll();
    Player* k = nullptr;
    for (int t = 0; t < 2; ++t)
      if (TEAM_getRecord(t).end == 1) k = TEAM_getGoalkeeper(&TEAM_getRecord(t));
    if (!k) return nullptr;
    const COORD3 at{x, 0, PITCH_constants().halfLength - depth};
    k->actor->SetPosition(at);
    BALL_placeAt(at, false);
    BALL_setPossessor(k, 1);
    BALL_state().handHolder = k;
    GOALIEDATA_record(k).ballInHands = 1;
    Settings::Instance().SetInt("GOALIE_TIME_BEFORE_CPU_KICK", 10000);
    Settings::Instance().SetInt("GOALIE_TIME_BEFORE_USER_KICK", 10000);
    PLAYER_setTask(k, 18, false, 0, 0, nullptr);
    return k;
  }
  void StepInPlay(int n) {
    for (int i = 0; i < n; ++i) {
      Step(1);
      GAME_flow().gameState = GS_IN_PLAY;
    }
  }
};

TEST_F(teamai_goalkeeper_SampleBank, EverySaveAnimationsContactLiesWhereItsRowPutsTheHands) {
  std::set<std::string> seen;
  int checked = 0, parries = 0;
  for (int i = 0; i < kSaveTableRows; ++i) {
    const SAVE_TABLE_INFOdef& r = GGETSAVE_table()[i];
    // The first row of a name gives its animation; the penalty dives are
    // the penalty keeper's own.
    if (!r.animName || !seen.insert(r.animName).second) continue;
    const MOVERT::CannedSequence* s = FindCanned(r.animName);
    if (!s) continue;
    const MOVERT::SequenceTag* e = gkint::FindEventOfType(s, gkint::kEventBallContact, 0);
    // A parry meets the ball with its deflection at the contact frame and
    // guides none into the hands.
    if (const MOVERT::SequenceTag* parry = gkint::FindEventOfType(s, 55, 0); parry) {
      EXPECT_EQ(e, nullptr) << r.animName;
      if (!gkint::FindEventOfType(s, 25, 0)) EXPECT_EQ(parry->U16(2), r.contactFrame) << r.animName;
      // A parry pushes a higher ball up more: 10 degrees and one for every
      // 10 of its contact height (the chip saves over the bar rise 50).
      if (r.saveType == 1 && std::strstr(r.animName, "CHIPSAVE") == nullptr) {
        EXPECT_EQ(parry->U16(8), int(10 + r.contactHeight / 10 + 0.5f))
            << r.animName << " " << parry->U16(2) << " " << parry->F32(4);
      }
      ++parries;
      continue;
    }
    ASSERT_TRUE(e) << r.animName;
    if (gkint::FindEventOfType(s, 25, 0)) continue;
    EXPECT_EQ(e->U16(2), r.contactFrame) << r.animName;
    EXPECT_NEAR(e->F32(4), r.contactHeading, 1e-5f) << r.animName;
    EXPECT_NEAR(e->F32(8), r.contactDistance, 1e-3f) << r.animName;
    EXPECT_NEAR(e->F32(12), r.contactHeight, 1e-3f) << r.animName;
    ++checked;
  }
  EXPECT_GT(checked, 180);
  EXPECT_GT(parries, 120);
}

// A computer keeper holding the ball outside his hold area (still in his
// box) walks back into it facing where he goes, not upfield.
TEST_F(teamai_goalkeeper_SampleBank, AComputerKeeperOutsideHisHoldAreaFacesTheWayBackIntoIt) {
  Player* k = KeeperHolding(1020, 300);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->controller, nullptr);
  k->actor->facing = 0.5f;
  ASSERT_TRUE(gtask_isOutsideHoldArea(k));
  StepInPlay(3);
  ASSERT_EQ(k->task, 18);
  COORD3 back = PosOf(k);
  gtask_clampToHoldArea(k, &back);
  EXPECT_NEAR(k->actor->targetFacing, gkint::HeadingXZ(PosOf(k), back), 1e-4f);
  EXPECT_NEAR(k->actor->targetFacing, -0.25f, 0.02f);
}

// The computer's keeper who lets the ball go from his hands (at his throw's
// or kick's release mark) does not take it back into his hand in the same
// tick: it flies.
TEST_F(teamai_goalkeeper_SampleBank, ABallLetGoFromTheHandsLeavesThem) {
  Player* k = KeeperHolding(0, 300);
  ASSERT_NE(k, nullptr);
  k->SetKeeperBallGroup(true);
  StepInPlay(2);
  ASSERT_EQ(BALL_state().handAttachedThisTick, 1);
  Settings& st = Settings::Instance();
  st.SetInt("GOALIE_TIME_BEFORE_CPU_KICK", 3);
  // The throws' and the kicks' speeds, as the engine's start-up writes them.
  st.SetInt("GOALIE_PUNT_SPEED", 30);
  st.SetInt("GOALIE_PUNT_YV", 14);
  st.SetInt("GOALIE_ROLL_SPEED", 12);
  st.SetInt("GOALIE_THROW_SPEED", 18);
  st.SetInt("GOALIE_HARD_THROW_SPEED", 24);
  BALL_STATE_DEF& b = BALL_state();
  for (int i = 0; i < 60 && b.handHolder; ++i) StepInPlay(1);
  ASSERT_EQ(b.handHolder, nullptr) << "he let it go";
  EXPECT_EQ(b.handAttachedThisTick, 0) << "not taken back into the hand that let it go";
  const COORD3 from = b.position;
  StepInPlay(10);
  EXPECT_NE(b.possessor, k);
  EXPECT_GT(MATH_distanceXZ(b.position, from), 30.0f) << "the ball flies from his hand";
}

// The computer keeper's kick upfield plays its distribution animation: the
// ball stays in his hands until the release mark, then climbs at the punt's
// speeds over the heads of the team mates near him. A
// kick the bank lacked was let go at once and driven flat at its aim, and
// the first team mate in its way turned it back into his goal.
TEST_F(teamai_goalkeeper_SampleBank, AKickUpfieldIsPuntedOverTheTeamMatesNearHim) {
  Player* k = KeeperHolding(0, 300);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->controller, nullptr);
  Settings& st = Settings::Instance();
  st.SetInt("GOALIE_PUNT_SPEED", 30);
  st.SetInt("GOALIE_PUNT_YV", 14);
  st.SetInt("GOALIE_ROLL_SPEED", 12);
  StepInPlay(2);
  ASSERT_EQ(k->task, 18);
  ACTION_goalieKickBall(k, nullptr);
  ASSERT_EQ(k->task, 20) << "the kick's animation plays";
  EXPECT_EQ(GOALIEDATA_record(k).distributionType, 11);
  // The kick's decision is stamped with the ball's kick counter on the
  // task's first run, the tick after the task was set (an earlier save's
  // stamp would judge whether the ball was touched meanwhile).
  GOALIEDATA_record(k).decisionKick = BALL_state().motionSerial - 5;
  StepInPlay(1);
  ASSERT_EQ(k->task, 20);
  EXPECT_EQ(GOALIEDATA_record(k).decisionKick, BALL_state().motionSerial);
  BALL_STATE_DEF& b = BALL_state();
  int held = 0;
  for (; held < 60 && b.handHolder == k; ++held) StepInPlay(1);
  ASSERT_EQ(b.handHolder, nullptr) << "he let it go";
  EXPECT_GE(held, 10) << "in his hands until the release mark";
  EXPECT_GT(b.velocity.y, 10) << "the punt climbs";
  const COORD3 from = PosOf(k);
  for (int i = 0; i < 40 && MATH_distanceXZ(b.position, from) < 300; ++i) StepInPlay(1);
  ASSERT_GE(MATH_distanceXZ(b.position, from), 300);
  // A player stands under 2 yards (96) tall.
  EXPECT_GT(b.position.y, 110) << "over the heads of the players 300 out";
  EXPECT_NE(b.possessor, k);
}

// In his hands the ball goes where his ball-carrying walk puts his hand,
// every tick, as he walks; out of his area in open play he lets it drop to
// his feet and plays on with it.
TEST_F(teamai_goalkeeper_SampleBank, TheBallRidesInTheKeepersHandUntilHeLeavesHisArea) {
  Player* k = KeeperHolding(0, 300);
  ASSERT_NE(k, nullptr);
  const float L = PITCH_constants().halfLength;
  k->SetKeeperBallGroup(true);
  BALL_STATE_DEF& b = BALL_state();
  // His task takes him into the ball-carrying walk after its first tick.
  StepInPlay(2);
  ASSERT_TRUE(k->IsInKeeperBallGroup());
  float hand[3] = {0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    StepInPlay(1);
    ASSERT_EQ(b.handHolder, k) << i;
    EXPECT_EQ(b.handAttachedThisTick, 1) << i;
    const float in[3] = {7, -4, 6};
    k->actor->QueryBones(17, in, hand, nullptr);
    EXPECT_NEAR(b.position.x, PosOf(k).x + (hand[0] - PosOf(k).x) * k->heightScale, 0.01f) << i;
    EXPECT_NEAR(b.position.y, (hand[1] - b.radius + 1.6f) * k->heightScale, 0.01f) << i;
    EXPECT_NEAR(b.position.z, PosOf(k).z + (hand[2] - PosOf(k).z) * k->heightScale, 0.01f) << i;
  }
  // He carries it with him.
  k->actor->SetPosition(COORD3{200, 0, L - 400});
  StepInPlay(1);
  EXPECT_LT(MATH_distanceXZ(b.position, PosOf(k)), 48);
  // Beyond his box's line the ball drops to his feet.
  k->actor->SetPosition(COORD3{0, 0, PITCH_constants().boxLine - 60});
  Step(1);
  EXPECT_EQ(b.possessor, nullptr);
  EXPECT_EQ(b.handHolder, nullptr);
  EXPECT_EQ(b.status & BALLSTATUS_IN_HANDS, 0u);
  EXPECT_EQ(k->task, TASK_FIRST_TOUCH);
}

// A parry of the sample bank meets the ball as it comes: the dive's first
// ball contact falls on the contact tick, so a parry that carried one
// pulled the ball to his hand in that tick and weighed its error on the
// pull (here 40 in one tick) instead of the shot. A ball slower than 10,
// 40 from his hand, leaves his dive along the parry's own heading from his
// facing, up the pitch, at its base speed halved: no error.
TEST_F(teamai_goalkeeper_SampleBank, AParryMeetsTheBallAsItComesNotAPullToHisHand) {
  StartMatch();
  GOALIE_installTasks();
  GAME_flow().gameState = GS_IN_PLAY;
  GOALIEDATA_ClearAll();
  Player* k = nullptr;
  for (int t = 0; t < 2; ++t)
    if (TEAM_getRecord(t).end == 1) k = TEAM_getGoalkeeper(&TEAM_getRecord(t));
  ASSERT_NE(k, nullptr);
  const float L = PITCH_constants().halfLength;
  const COORD3 K{0, 0, L - 100};
  k->actor->SetPosition(K);
  k->actor->facing = k->actor->targetFacing = 0.5f;
  k->actor->direction = 0.5f;
  const char* const parries[] = {"KEEPER_DEFLECT_1R_1", "KEEPER_DEFLECT_9R_6", "KEEPER_DEFLECT_5R_2"};
  for (const char* name : parries) {
    SCOPED_TRACE(name);
    const MOVERT::CannedSequence* s = FindCanned(name);
    ASSERT_NE(s, nullptr);
    const MOVERT::SequenceTag* parry = gkint::FindEventOfType(s, 55, 0);
    ASSERT_NE(parry, nullptr);
    k->actor->SetPosition(K);
    k->actor->facing = 0.5f;
    // The ball 10 in front of him at chest height, rolling slowly at his
    // goal; the save's hand point (the row's contact: 44 to 53 out, a
    // seventh of a turn or more off his facing) some 40 from it.
    const COORD3 ball{0, 30, K.z - 10};
    BALL_placeAt(ball, false);
    BALL_launch(k->team->opponent->players[9], COORD3{0, 0, 8}, 0, 0, 0, 0);
    GOALIEDATA_DEF& r = GOALIEDATA_record(k);
    const std::int32_t now = SIM_now();
    r.saveChosen = r.saveInProgress = 1;
    r.saveDeferred = 0;
    r.saveAnimName = name;
    r.saveKind = GKSAVE_DEFLECT;
    r.saveOnGoal = 1;
    r.contactTick = now;
    r.contactBallPosition = ball;
    r.plannedOrigin = r.animOrigin = K;
    r.positionCorrection = COORD3{0, 0, 0};
    r.animHeading = r.saveHeading = 0.5f;
    r.getUpFrame = 0;
    r.decisionKick = gkint::KickCounter();
    GOALIEDATA_SetAnimRate(k, 1.0f);
    GOALIEDATA_ClearEventTicks(k);
    GOALIEDATA_FillEventTicks(k, name, 0);
    PLAYER_setTask(k, 16, false, 0, 0, nullptr);
    GOALIETASK_dive(k);
    const COORD3 v = BALL_state().velocity;
    EXPECT_EQ(BALL_state().lastKicker, k) << "he parried it";
    EXPECT_LT(v.z, 0.0f) << "away from his goal";
    EXPECT_LT(MATH_absWrappedTurns(MATH_atan2Turns(v.x, v.z) - MATH_wrapTurns(0.5f + parry->F32(4))), 1e-3f)
        << "along the parry's heading from his facing";
    // The reference speed 20 against a slow ball: the base speed is
    // max(20 x 0.5, 8 x 0.75) = 10, halved by the parry.
    EXPECT_NEAR(MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 5.0f, 0.05f);
  }
}

// A fumble is a save that spills: the dive meets the ball with the
// fumble's deflection and lets it loose at a spill's pace, through his legs
// behind him (wide of the goal) or off his chest in front of him; it never
// pulls the ball to his hands in a tick and lets it fly on from there.
TEST_F(teamai_goalkeeper_SampleBank, AFumbleSpillsTheBallItNeverHoldsIt) {
  StartMatch();
  GOALIE_installTasks();
  GAME_flow().gameState = GS_IN_PLAY;
  GOALIEDATA_ClearAll();
  Player* k = nullptr;
  for (int t = 0; t < 2; ++t)
    if (TEAM_getRecord(t).end == 1) k = TEAM_getGoalkeeper(&TEAM_getRecord(t));
  ASSERT_NE(k, nullptr);
  const float L = PITCH_constants().halfLength;
  const COORD3 K{0, 0, L - 100};
  const struct {
    std::int32_t row;
    bool towardsHisGoal;
  } fumbles[] = {{SAVEROW_FUMBLE, true}, {SAVEROW_FUMBLE + 1, false}};
  for (const auto& f : fumbles) {
    const SAVE_TABLE_INFOdef& row = GGETSAVE_table()[f.row];
    SCOPED_TRACE(row.animName);
    const MOVERT::CannedSequence* s = FindCanned(row.animName);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(gkint::FindEventOfType(s, gkint::kEventBallContact, 0), nullptr) << "no pull into the hands";
    k->actor->SetPosition(K);
    k->actor->facing = k->actor->targetFacing = k->actor->direction = 0.5f;
    // A slow ball 10 in front of him, low, rolling at his goal.
    const COORD3 ball{0, 4, K.z - 10};
    BALL_placeAt(ball, false);
    BALL_launch(k->team->opponent->players[9], COORD3{0, 0, 8}, 0, 0, 0, 0);
    GOALIEDATA_DEF& r = GOALIEDATA_record(k);
    const std::int32_t now = SIM_now();
    r.saveChosen = r.saveInProgress = 1;
    r.saveDeferred = 0;
    r.saveAnimName = row.animName;
    // Every fumble is a deflection.
    r.saveKind = GKSAVE_DEFLECT;
    r.saveOnGoal = 1;
    r.contactTick = now;
    r.contactBallPosition = ball;
    r.plannedOrigin = r.animOrigin = K;
    r.positionCorrection = COORD3{0, 0, 0};
    r.animHeading = r.saveHeading = 0.5f;
    r.getUpFrame = 0;
    r.decisionKick = gkint::KickCounter();
    GOALIEDATA_SetAnimRate(k, 1.0f);
    GOALIEDATA_ClearEventTicks(k);
    GOALIEDATA_FillEventTicks(k, row.animName, 0);
    PLAYER_setTask(k, 16, false, 0, 0, nullptr);
    GOALIETASK_dive(k);
    const COORD3 v = BALL_state().velocity;
    EXPECT_EQ(BALL_state().lastKicker, k) << "he touched it";
    EXPECT_EQ(v.z > 0, f.towardsHisGoal);
    // Reference speed 8 against a ball at 8: max(8 x 0.5, 8 x 0.75) = 6,
    // halved as every deflection of the dive is.
    EXPECT_NEAR(MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 3.0f, 0.05f);
    const MOVERT::SequenceTag* spill = gkint::FindEventOfType(s, 55, 0);
    ASSERT_NE(spill, nullptr);
    EXPECT_LT(MATH_absWrappedTurns(MATH_atan2Turns(v.x, v.z) - MATH_wrapTurns(0.5f + spill->F32(4))), 1e-3f)
        << "along the spill's heading from his facing";
  }
}

}  // namespace

// The save check grades a shot by the ball's nearest pass by the keeper:
// its distance over the ticks beyond the first 10 (within 10 ticks of him
// it is out of reach). Whether he reaches it is his time to get there (his
// reaction, his turn, the run and the dive at his save skill, the skill of
// the computer's difficulty setting) against the ball's.
TEST_F(teamai_goalkeeper_Match, TheSaveChanceGradesTheBallsPassByTheKeeper) {
  KICK_connectLive();
  const float L = PITCH_constants().halfLength;
  auto setSkill = [](std::int32_t skill) {
    for (int s = 0; s < kDifficultySets; ++s) DIFFICULTY_state().sets[s][0] = skill;
  };
  struct Case {
    float keeperX, fromZ, vx, vz;
    std::int32_t grade;
  } cases[] = {
      {0, 900, 0, 24, 0},      {0, 900, 1, 24, 0},      // at him, about 1 a tick
      {0, 900, 2, 24, 20},     {0, 900, 3, 24, 20},     // up to 3
      {0, 900, 5, 24, 50},     {0, 900, 7, 24, 90},     // up to 6, below 14
      {-100, 600, 6, 30, 100},                          // 14 or more
      {0, 400, 6, 30, 100},    {0, 150, 0, 30, 100},    // at him within 10 ticks
  };
  auto shoot = [&](float keeperX, float fromZ, float vx, float vz, bool screened, std::int32_t* grade) {
    Player* k = Keeper(keeperX, -60);
    for (int t = 0; t < 2; ++t)
      for (int i = 1; i < 11; ++i) P(t, i)->actor->SetPosition(COORD3{-2000.0f + 100 * i, 0, -1000.0f * t});
    if (screened) k->team->players[3]->actor->SetPosition(COORD3{0, 0, L - fromZ / 2});
    Shoot(k, COORD3{0, 6, L - fromZ}, COORD3{vx, 0, vz});
    *grade = -1;
    return GAME_evaluateSaveChance(k, grade);
  };
  // The skill's draws spread the time he needs; skills 1 and 99 lie far
  // enough apart that the worst of the one beats the best of the other.
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.vx) + " " + std::to_string(c.fromZ);
    bool reached[2];
    const std::int32_t skills[2] = {1, 99};
    for (int j = 0; j < 2; ++j) {
      setSkill(skills[j]);
      std::int32_t d = -1;
      reached[j] = shoot(c.keeperX, c.fromZ, c.vx, c.vz, false, &d);
      EXPECT_EQ(d, c.grade) << at;
    }
    EXPECT_TRUE(!reached[0] || reached[1]) << at << ": more skill reaches what less does";
    if (c.grade == 0) EXPECT_TRUE(reached[0]) << at << ": a ball at him is reached at any skill";
    if (c.grade == 100) EXPECT_FALSE(reached[1]) << at << ": out of reach at any skill";
  }
  // A ball about 105 off him after 36 ticks: the best keeper gets there,
  // the poorest does not.
  std::int32_t d = -1;
  setSkill(1);
  EXPECT_FALSE(shoot(0, 900, 3, 24, false, &d));
  setSkill(99);
  EXPECT_TRUE(shoot(0, 900, 3, 24, false, &d));
  // A defender on the line of the shot, halfway, costs the keeper up to
  // "GK_MAX_REACT_TIME_INCREASE" ticks of reaction: a ball he reaches in
  // the open is beyond him through the screen. The grade stays the ball's.
  struct Screen {
    std::int32_t skill;
    float fromZ, vx;
    std::int32_t grade;
  } screens[] = {{1, 900, 2, 20}, {99, 600, 3, 50}};
  for (const Screen& c : screens) {
    setSkill(c.skill);
    for (bool screened : {false, true}) {
      EXPECT_EQ(shoot(0, c.fromZ, c.vx, 24, screened, &d), !screened) << "skill " << c.skill << " screened " << screened;
      EXPECT_EQ(d, c.grade);
    }
  }
  // A ball going away from his goal passes him nearest at once: out of reach.
  setSkill(99);
  EXPECT_FALSE(shoot(0, 900, 0, -20, false, &d));
  EXPECT_EQ(d, 100);
}

// When the animation of an anticipated save is due, the hands that would
// meet the ball from where the keeper stands decide how far the slide must
// take them: more room towards a ball nearer him than his hands, less the
// more the ball lies off their direction. A decided save (task 15) keeps
// the plain allowance from its planned start.
TEST_F(teamai_goalkeeper_Match, TheDueSaveSlidesTheHandsTowardsTheBallsPoint) {
  GOALIE_installTasks();
  struct Case {
    std::int32_t task;
    float reach;        // the hands' distance from the keeper, along +x
    float ballTurn;     // the ball's point: its heading from his hands' one
    float ballReach;    // and its distance from him
    bool starts;
  } cases[] = {
      // The blip allowance is 2 x 1.55 a tick over 6 ticks: 18.6.
      {14, 50, 0, 26, true},         // 24 short, nearer him: 1.5 x 18.6
      {14, 50, 0, 76, false},        // 26 beyond: the plain 18.6
      {14, 12, 0.25f, 12.5f, false}, // a quarter turn off: 0.875 x 18.6 < 17.3
      {15, 12, 0.25f, 12.5f, true},  // decided: 17.3 within the plain 18.6
      {15, 50, 0, 26, false},        // decided: 24 beyond the plain 18.6
  };
  for (const Case& c : cases) {
    Player* k = Keeper(0, -100);
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i)
        if (P(t, i) != k) P(t, i)->actor->SetPosition(COORD3{-2000.0f + 300 * i, 0, t == SideOf(k) ? 0.0f : 100.0f});
    const COORD3 K = PosOf(k);
    const float hands = 0.25f;  // along +x
    COORD3 E, C;
    AIMATH_offsetByHeading(&K, c.reach, hands, &E);
    AIMATH_offsetByHeading(&K, c.ballReach, hands + c.ballTurn, &C);
    C.y = 30;
    BALL_placeAt(C, false);
    GOALIEDATA_DEF& r = ChooseSave(k, C, SIM_now() + 6, GKSAVE_CATCH);
    r.contactDistance = c.reach;
    r.contactHeading = hands;
    // The planned start is where the row's anchor lies for that contact.
    r.plannedOrigin = COORD3{K.x + C.x - E.x, 0, K.z + C.z - E.z};
    r.blipSpeed = 2;
    r.saveDeferred = c.task == 15;
    PLAYER_setTask(k, c.task, false, 0, 0, nullptr);
    GOALIETASK_approachSave(k);
    EXPECT_EQ(k->task == 16 || k->task == 17, c.starts)
        << "task " << c.task << " reach " << c.reach << " turn " << c.ballTurn << " ball " << c.ballReach
        << ": now in task " << k->task;
  }
}

// A save given up when its animation is due is searched for again on the
// ball's forecast, as a miss, from where the keeper stands now: a shot
// still coming at him finds a row on its path.
TEST_F(teamai_goalkeeper_Match, AGivenUpSaveIsSearchedAgainOnTheShotsPath) {
  GOALIE_installTasks();
  const float L = PITCH_constants().halfLength;
  Player* k = Keeper(0, -60);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i)
      if (P(t, i) != k) P(t, i)->actor->SetPosition(COORD3{-2000.0f + 300 * i, 0, t == SideOf(k) ? 0.0f : 100.0f});
  Shoot(k, COORD3{80, 6, L - 900}, COORD3{0, 0, 12});
  const COORD3 K = PosOf(k);
  // A save planned 300 to his side: far beyond any slide.
  const COORD3 far{K.x - 300, 30, K.z};
  GOALIEDATA_DEF& r = ChooseSave(k, far, SIM_now() + 6, GKSAVE_CATCH);
  r.plannedOrigin = COORD3{far.x, 0, far.z};
  r.blipSpeed = 2;
  PLAYER_setTask(k, 14, false, 0, 0, nullptr);
  GOALIETASK_approachSave(k);
  EXPECT_NE(r.saveKind, GKSAVE_SLIGHT_MISS) << "no row found again";
  EXPECT_EQ(r.saveInProgress, 1);
  EXPECT_EQ(k->task, 14);
  EXPECT_GT(r.contactTick, SIM_now() + 6) << "the ball is still far";
  EXPECT_NEAR(r.contactBallPosition.x, 80, 40) << "the contact lies on the ball's path";
  EXPECT_GT(r.contactBallPosition.z, L - 300);
}

// A save started from the ground that must wait for the ball runs the
// keeper to its start on his locomotion: from the get-up's clip (or from
// the save's own, started in the get-up) he could not move at all.
TEST_F(teamai_goalkeeper_Match, ASaveFromTheGroundThatWaitsRunsOnTheLocomotion) {
  GOALIE_installTasks();
  const float L = PITCH_constants().halfLength;
  for (std::int32_t from : {std::int32_t{21}, std::int32_t{PT_KEEPER}}) {
    Player* k = Keeper(0, -60);
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i)
        if (P(t, i) != k) P(t, i)->actor->SetPosition(COORD3{-2000.0f + 300 * i, 0, t == SideOf(k) ? 0.0f : 100.0f});
    // A slow ball rolling at him from far, to pass beside him: the save's
    // contact lies well beyond its animation's length.
    Shoot(k, COORD3{80, 6, L - 700}, COORD3{0, 0, 12});
    PLAYER_setTask(k, from, false, 0, 0, nullptr);
    k->actor->PlayCannedSequence(FindCanned("GETUP_ALLFOURS_CALM"), k->actor->facing, 0, 1, 0, false, nullptr, nullptr,
                                 0, 0, 0);
    ASSERT_FALSE(k->actor->IsCurrentMoveGroup());
    ASSERT_TRUE(gtask_startSaveFromGround(k, 0)) << "from task " << from;
    EXPECT_EQ(GOALIEDATA_record(k).saveDeferred, 1) << "from task " << from;
    EXPECT_EQ(k->task, 14) << "from task " << from;
    EXPECT_TRUE(k->actor->IsCurrentMoveGroup()) << "from task " << from;
  }
}

// --- the save approach and dive ----------------------------------------------------

class teamai_goalkeeper_Approach : public teamai_goalkeeper_Match {
 protected:
  void SetUp() override {
    teamai_goalkeeper_Match::SetUp();
    GOALIE_installTasks();
    NEXTTOUCH_reset();
    FREEKICK_clearKickNumber();
  }
  // Everyone but the keeper far upfield.
  Player* Alone(float z = -100) {
    Player* k = Keeper(0, z);
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i)
        if (P(t, i) != k) {
          P(t, i)->actor->SetPosition(COORD3{-2000.0f + 300 * i, 0, t == SideOf(k) ? 0.0f : 100.0f});
          P(t, i)->task = PT_POSITION;
        }
    return k;
  }
  // The ball's forecast computed far enough for its events and apex.
  static void Extend() {
    COORD3 p;
    BALL_forecastGetPosition(300, true, &p, nullptr);
  }
  // A ball player (first touch) claiming the next touch at the tick.
  static void Claim(Player* p, std::int32_t tick, const COORD3& at) {
    p->task = PT_FIRST_TOUCH;
    NEXTTOUCH_claim(p, tick, at, 0);
  }
  // A decided save of the keeper where he stands, due `ahead` ticks on.
  GOALIEDATA_DEF& Decided(Player* k, std::int32_t task, std::int32_t ahead) {
    GOALIEDATA_DEF& r = ChooseSave(k, PosOf(k), SIM_now() + ahead, GKSAVE_CATCH);
    r.saveDeferred = task == 15;
    r.approachSpeed = 4.5f;
    r.blipSpeed = 5;
    PLAYER_setTask(k, task, false, 0, 0, nullptr);
    return r;
  }
};

// The anticipated save runs on the intense alert set, the decided one on
// the standard set; both want the ready stance, and the hands take the
// kick being saved. A keeper who stands facing away from his start point
// turns his run towards it.
TEST_F(teamai_goalkeeper_Approach, TheApproachSetsItsLocomotionTheHandlingAndTheTurn) {
  for (std::int32_t task : {14, 15}) {
    Player* k = Alone();
    BALL_placeAt(COORD3{0, 0, 0}, false);
    GOALIEDATA_DEF& r = Decided(k, task, 40);
    r.plannedOrigin = COORD3{PosOf(k).x + 30, 0, PosOf(k).z + 300};  // nearly behind him
    k->keeperGroup = 2;
    k->keeperGroupsOn = 0;
    k->handlingKick = -7;
    k->actor->speed = 0;
    k->actor->direction = 0.5f;
    ASSERT_TRUE(k->actor->IsCurrentMoveGroup());
    GOALIETASK_approachSave(k);
    ASSERT_EQ(k->task, task) << "the approach goes on";
    EXPECT_EQ(k->keeperGroup, task == 14 ? 4 : 0) << task;
    EXPECT_EQ(k->keeperGroupsOn, 1) << task;
    EXPECT_EQ(k->handlingKick, gkint::KickCounter()) << task;
    // An eighth of the turn, above the standing turn limit.
    const float h = gkint::HeadingXZ(PosOf(k), r.plannedOrigin);
    EXPECT_NEAR(k->actor->direction, MATH_wrapTurns(0.5f + MATH_wrapTurns(h - 0.5f) / 8), 1e-4f) << task;
  }
}

// The approach turns his run: the direction of travel it gives his
// locomotion is a direction on the pitch, which his run then takes, while
// he faces the ball off to his side. He runs on to his save's start point.
TEST_F(teamai_goalkeeper_Approach, TurnedTowardsHisStartPointHeRunsOnToIt) {
  const float L = PITCH_constants().halfLength;
  Player* k = Alone();
  BALL_placeAt(COORD3{600, 0, L - 500}, false);
  GOALIEDATA_DEF& r = Decided(k, 15, 80);
  const COORD3 K = PosOf(k);
  // First he trots out up the pitch towards one start point...
  r.plannedOrigin = COORD3{K.x, 0, K.z - 300};
  auto step = [&] {
    Step(1);
    GAME_flow().gameState = GS_IN_PLAY;
  };
  for (int i = 0; i < 10; ++i) step();
  ASSERT_EQ(k->task, 15);
  ASSERT_TRUE(k->actor->IsCurrentMoveGroup());
  ASSERT_GT(k->actor->speed, 1.0f);
  // ... which moves a quarter of a turn round, off to his left.
  const COORD3 A = PosOf(k);
  r.plannedOrigin = COORD3{A.x - 200, 0, A.z};
  const float start = MATH_distanceXZ(A, r.plannedOrigin);
  float off = MATH_absWrappedTurns(k->actor->direction - gkint::HeadingXZ(A, r.plannedOrigin));
  float d = start;
  for (int i = 0; i < 30 && k->task == 15; ++i) {
    step();
    // Every tick his run turns further round to it and takes him nearer.
    const float offNow = MATH_absWrappedTurns(k->actor->direction - gkint::HeadingXZ(PosOf(k), r.plannedOrigin));
    const float dNow = MATH_distanceXZ(PosOf(k), r.plannedOrigin);
    EXPECT_LE(offNow, off + 1e-3f) << "tick " << i;
    EXPECT_LE(dNow, d + 0.25f) << "tick " << i;
    off = offNow;
    d = dNow;
  }
  EXPECT_LT(off, 1.0f / 48) << "running straight at it";
  EXPECT_LT(d, start - 60) << "he runs on to it";
}

// A decided save of a high free kick is the keeper's even when an opponent
// claims the ball right after the contact, unless it is a kick he gave up;
// an ordinary ball gives the opponent three ticks.
TEST_F(teamai_goalkeeper_Approach, AHighFreeKickIsTheKeepersUnlessHeGaveItUp) {
  const float L = PITCH_constants().halfLength;
  struct Case {
    const char* what;
    bool freeKick, givenUp;
    bool aborts;
  } const cases[] = {
      {"an ordinary ball", false, false, true},
      {"a high free kick", true, false, false},
      {"a free kick he gave up", true, true, true},
  };
  for (const Case& c : cases) {
    Player* k = Alone();
    NEXTTOUCH_reset();
    Shoot(k, COORD3{0, 20, L - 1400}, COORD3{0, 12, 20});
    if (c.freeKick) FREEKICK_setKickNumber(gkint::KickCounter());
    else FREEKICK_clearKickNumber();
    Extend();
    ASSERT_GT(BALL_getHeightMax(), 96.0f);
    GOALIEDATA_DEF& r = Decided(k, 15, 30);
    r.noSaveKick = c.givenUp ? gkint::KickCounter() : -1;
    Claim(k->team->opponent->players[9], r.contactTick + 1, COORD3{0, 40, L - 200});
    GOALIETASK_approachSave(k);
    EXPECT_EQ(k->task == PT_KEEPER, c.aborts) << c.what << ": task " << k->task;
  }
}

// An anticipated save is dropped when a goal is forecast and his hands
// would meet the ball behind his own goal line.
TEST_F(teamai_goalkeeper_Approach, AnAnticipatedSaveBehindTheLineIsDropped) {
  const float L = PITCH_constants().halfLength;
  for (float heading : {0.0f, 0.5f}) {
    Player* k = Alone(-100);
    Shoot(k, COORD3{0, 20, L - 1400}, COORD3{0, 1, 30});
    Extend();
    ASSERT_TRUE(BALL_isGoalPredicted());
    GOALIEDATA_DEF& r = Decided(k, 14, 30);
    r.contactDistance = 150;
    r.contactHeading = heading;  // 0: towards +z, into his goal
    GOALIETASK_approachSave(k);
    EXPECT_EQ(k->task == PT_KEEPER, heading == 0.0f) << "hands towards " << heading;
  }
}

// A shot changed under an anticipated save with a goal forecast is looked
// at again from its kicker (a new save is decided); a changed ball that
// goes nowhere near the goal sends him back to guarding on his locomotion,
// out of the clip he was playing.
TEST_F(teamai_goalkeeper_Approach, AnAbortLooksAtTheShotAgainOrBlendsBackToTheLocomotion) {
  const float L = PITCH_constants().halfLength;
  {
    Player* k = Alone(-60);
    Shoot(k, COORD3{40, 6, L - 900}, COORD3{0, 0, 30});
    Extend();
    ASSERT_TRUE(BALL_isGoalPredicted());
    BALL_state().lastPossessor = Shooter(k);
    GOALIEDATA_DEF& r = Decided(k, 14, 30);
    r.decisionKick = gkint::KickCounter() - 1;
    GOALIETASK_approachSave(k);
    EXPECT_EQ(r.saveInProgress, 1) << "a save is decided again";
    EXPECT_EQ(r.decisionKick, gkint::KickCounter());
  }
  {
    Player* k = Alone(-60);
    Shoot(k, COORD3{0, 0, 0}, COORD3{0, 0, -10});
    GOALIEDATA_DEF& r = Decided(k, 14, 30);
    r.decisionKick = gkint::KickCounter() - 1;
    k->actor->PlayCannedSequence(FindCanned("GETUP_ALLFOURS_CALM"), k->actor->facing, 0, 1, 0, false, nullptr, nullptr,
                                 0, 0, 0);
    ASSERT_FALSE(k->actor->IsCurrentMoveGroup());
    GOALIETASK_approachSave(k);
    EXPECT_EQ(k->task, PT_KEEPER);
    EXPECT_EQ(r.saveInProgress, 0);
    EXPECT_TRUE(k->actor->IsCurrentMoveGroup()) << "back on his locomotion";
  }
}

// A team mate whose own touch would come within three ticks of the
// keeper's contact stops, waits in task 6 and leaves the kick to the
// keeper; one whose touch comes well before the contact keeps it.
TEST_F(teamai_goalkeeper_Approach, ATeamMateAboutToTouchAtTheContactLeavesTheBall) {
  struct Case {
    std::int32_t ahead;  // the mate's touch, ticks from now
    bool stops;
  } const cases[] = {{8, true}, {6, true}, {10, true}, {5, false}, {11, false}};
  for (const Case& c : cases) {
    Player* k = Alone();
    NEXTTOUCH_reset();
    BALL_placeAt(COORD3{PosOf(k).x, 0, PosOf(k).z - 300}, false);
    GOALIE_noteGivenUpKick(SideOf(k), -1);
    GOALIEDATA_DEF& r = Decided(k, 15, 8);
    Player* mate = k->team->players[4];
    Claim(mate, SIM_now() + c.ahead, BALL_state().position);
    gtask_isTeammateTouchingFirst(k, true, r.contactTick - SIM_now());
    EXPECT_EQ(mate->task == 6, c.stops) << "touch " << c.ahead << " ahead";
    if (c.stops) {
      EXPECT_EQ(mate->taskArg, 18) << "the contact's ticks and ten";
      EXPECT_EQ(GOALIE_givenUpKick(SideOf(k)), gkint::KickCounter());
    }
  }
}

// A team mate who had the ball and will touch it before the contact
// blocks the save when its animation is due: the keeper gives up, guards,
// and the save becomes a slight miss without handling.
TEST_F(teamai_goalkeeper_Approach, ASaveBlockedByATeamMateEndsAsASlightMiss) {
  Player* k = Alone();
  // The ball in the other half: no save is found again from the ground.
  BALL_placeAt(COORD3{0, 0, -100}, false);
  GOALIEDATA_DEF& r = Decided(k, 15, 6);
  Player* mate = k->team->players[4];
  BALL_state().lastPossessor = mate;
  Claim(mate, SIM_now() + 4, BALL_state().position);
  GOALIETASK_approachSave(k);
  EXPECT_EQ(k->task, PT_KEEPER);
  EXPECT_EQ(r.saveKind, GKSAVE_SLIGHT_MISS);
  EXPECT_EQ(r.saveInProgress, 0);
  EXPECT_EQ(k->handlingUntilTick, -1);
  EXPECT_EQ(k->handlingKick, 0);
}

// A slight miss far from its start keeps the dive's own motion only in the
// anticipated save: the decided save of the same kind is given up.
TEST_F(teamai_goalkeeper_Approach, OnlyTheAnticipatedSaveKeepsTheDivesOwnMotion) {
  for (std::int32_t task : {14, 15}) {
    Player* k = Alone();
    // The ball in the other half: no save is found again from the ground.
    BALL_placeAt(COORD3{0, 0, -100}, false);
    GOALIEDATA_DEF& r = Decided(k, task, 6);
    r.saveKind = GKSAVE_SLIGHT_MISS;
    const COORD3 K = PosOf(k);
    r.plannedOrigin = COORD3{K.x + 300, 0, K.z};
    r.contactBallPosition = COORD3{K.x + 300, 40, K.z};
    GOALIETASK_approachSave(k);
    EXPECT_EQ(k->task, task == 14 ? 16 : PT_KEEPER) << "from task " << task;
  }
}

// At the contact of a catch the keeper holds the ball with the keeper mark,
// the catch from a corner is noted for the set piece, and he keeps
// choosing his place while the dive plays; a save ended without a blend
// drops the handling.
TEST_F(teamai_goalkeeper_Approach, ACatchMarksTheHoldNotesTheSetPieceAndEndsTheHandling) {
  Player* k = Alone();
  const COORD3 K = PosOf(k);
  const COORD3 contact{K.x + 20, 30, K.z - 50};
  BALL_placeAt(contact, false);
  BALL_state().lastPossessor = Shooter(k);
  SETPIECE_resetKeeperSaveNotes();
  GAME_flow().restartKind = 2;
  GOALIEDATA_DEF& r = ChooseSave(k, contact, SIM_now() + 1, GKSAVE_CATCH);
  r.saveDeferred = 0;
  r.eventTickCount = 0;
  PLAYER_setTask(k, 16, false, 0, 0, nullptr);
  k->actor->targetPoint = COORD3{9999, 0, 9999};
  SIM_setNow(SIM_now() + 1);
  GOALIETASK_dive(k);
  EXPECT_NE(k->actor->targetPoint.x, 9999.0f) << "the dive keeps choosing his place";
  EXPECT_EQ(BALL_state().possessor, k);
  EXPECT_EQ(BALL_state().handHolder, k);
  EXPECT_EQ(SETPIECE_keeperSaveNotes(0), 1);
  EXPECT_EQ(SETPIECE_keeperSaveNotes(1), 0);
  k->handlingUntilTick = SIM_now() + 5;
  k->handlingKick = 3;
  gtask_endSave(false, k);
  EXPECT_EQ(k->handlingUntilTick, -1);
  EXPECT_EQ(k->handlingKick, 0);
  EXPECT_NE(BALL_state().possessor, k);
}

// A keeper restart (kind 11) counts as one while the restart set-up has
// not passed its second phase; kind 10 always does, kind 0 never.
TEST_F(teamai_goalkeeper_Match, AKeeperRestartLastsThroughTheSetUpsFirstPhases) {
  struct Case {
    std::int32_t kind, step, phase;
    bool restart;
  } const cases[] = {
      {11, 2, 0, true}, {11, 2, 1, true}, {11, 2, 2, false}, {11, 0, 0, false},
      {11, 11, 0, false}, {10, 0, 0, true}, {0, 2, 0, false},
  };
  StoppageState& s = STOPPAGE_state();
  const StoppageState kept = s;
  for (const Case& c : cases) {
    GAME_flow().restartKind = c.kind;
    s.step = c.step;
    s.phase = c.phase;
    EXPECT_EQ(gtask_isKeeperRestart(), c.restart) << c.kind << " " << c.step << " " << c.phase;
  }
  s = kept;
}

// At a free kick taken by an opponent the keeper walks to cover the part of
// his goal that the wall leaves open, at most a third of the goal's half
// width off its centre; a wall in the middle, or none, leaves him central.
TEST_F(teamai_goalkeeper_Approach, AtAFreeKickTheKeeperCoversWhatHisWallLeavesOpen) {
  const float L = PITCH_constants().halfLength;
  const float side = gkint::kPostX / 3;
  struct Case {
    const char* what;
    float from, to;  // the wall's x, 10 yards from the ball
    std::int32_t count;
    float x;
  } const cases[] = {
      {"covering the +x post", 20, 120, 2, -side},
      {"covering the -x post", -150, -20, 2, side},
      {"in the middle", -60, 60, 2, 0},
      {"no wall", 0, 0, 0, 0},
      {"a wall of five", 20, 120, 5, 0},
  };
  for (const Case& c : cases) {
    Player* k = Alone(-40);
    GAME_flow().gameState = GS_FREEKICK;
    const COORD3 ball{0, 0, L - 1000};
    Player* taker = Shooter(k);
    taker->actor->SetPosition(COORD3{0, 0, L - 1040});
    BALL_placeAt(ball, false);
    BALL_setPossessor(taker, 0);
    for (int i = 0; i < c.count; ++i) {
      Player* m = k->team->players[1 + i];
      m->task = PT_WALL;
      const float x = c.count > 1 ? c.from + (c.to - c.from) * float(i) / float(c.count - 1) : c.from;
      m->actor->SetPosition(COORD3{x, 0, L - 520});
    }
    PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
    GOALIETASK_guard(k);
    const COORD3 goal{c.x, 0, L};
    const float d = MATH_distanceXZ(ball, goal);
    const float wantX = goal.x + (ball.x - goal.x) * 96 / d;
    EXPECT_NEAR(k->actor->targetPoint.x, wantX, 0.5f) << c.what;
    EXPECT_NEAR(k->actor->targetPoint.z, L - 96 * 1000 / d, 0.5f) << c.what;
    for (int i = 0; i < c.count; ++i) k->team->players[1 + i]->task = PT_POSITION;
  }
}

// A shot being prepared by the ball carrier is read from his dribble: the
// keeper anticipates it from its contact tick, unless anticipation is off.
TEST_F(teamai_goalkeeper_Approach, TheKeeperReadsAShotBeingPrepared) {
  for (bool disabled : {false, true}) {
    Player* k = Alone(-100);
    Settings::Instance().SetInt("GK_DISABLE_ANTICIPATE", disabled ? 1 : 0);
    Player* s = Shooter(k);
    const COORD3 K = PosOf(k);
    s->actor->SetPosition(COORD3{K.x, 0, K.z - 230});
    BALL_placeAt(COORD3{K.x, 0, K.z - 200}, false);
    s->task = PT_DRIBBLE;
    ASSERT_TRUE(DRIBBLE_requestShot(s, 0, 0.8f, 0, 0, 0, false));
    DRIBBLE_players()->Fields(s)->subState = DRIBBLE_SUB_KICK;
    DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(s);
    info->kickPending = info->kickStarted = 1;
    info->eventTick = SIM_now() + 5;
    BALL_state().lastPossessor = s;
    std::int32_t tick = 0, kind = 0;
    float aim = 1;
    ASSERT_TRUE(GOALIE_pendingKick(s, &tick, &aim, &kind));
    EXPECT_EQ(kind, 4) << "a shot";
    std::int32_t ticks = -1;
    EXPECT_EQ(gtask_shouldAnticpateShot(k, ticks), !disabled);
    if (!disabled) EXPECT_EQ(ticks, 5);
    s->task = PT_POSITION;
  }
  Settings::Instance().SetInt("GK_DISABLE_ANTICIPATE", 0);
}

// Getting up beside a loose ball that no opponent can reach first, the
// keeper turns towards the ball itself, not towards his place in the goal.
TEST_F(teamai_goalkeeper_Approach, GettingUpHeTurnsToALooseBallHeReachesFirst) {
  Settings::Instance().SetInt("GK_DISABLE_CHARGE", 1);
  Player* k = Alone(-100);
  const COORD3 K = PosOf(k);
  BALL_placeAt(COORD3{K.x - 300, 0, K.z}, false);
  BALL_state().lastPossessor = Shooter(k);
  PLAYER_setTask(k, 21, false, 0, 0, nullptr);
  EXPECT_TRUE(gtask_getUpToPosition("ON_LEFTSIDE", k)) << "the quarter turn towards the ball";
  EXPECT_EQ(k->task, 21);
  Settings::Instance().SetInt("GK_DISABLE_CHARGE", 0);
}

// When the catch's animation ends the keeper walks on with the ball in his
// hands on his ball-holding move group, not held in the clip's last pose.
TEST_F(teamai_goalkeeper_Approach, AfterTheCatchHeWalksOnWithTheBallInHisHands) {
  Settings::Instance().SetInt("GOALIE_TIME_BEFORE_CPU_KICK", 10000);
  Settings::Instance().SetInt("GOALIE_TIME_BEFORE_USER_KICK", 10000);
  Player* k = Alone();
  const COORD3 K = PosOf(k);
  const COORD3 contact{K.x + 20, 30, K.z - 50};
  BALL_placeAt(contact, false);
  BALL_state().lastPossessor = Shooter(k);
  GOALIEDATA_DEF& r = ChooseSave(k, contact, SIM_now() + 6, GKSAVE_CATCH);
  r.saveDeferred = 0;
  r.eventTickCount = 0;
  k->actor->PlayCannedSequence(FindCanned(r.saveAnimName), 0.5f, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
  PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
  r.saveInProgress = 0;
  r.saveChosen = 1;
  for (int i = 0; i < 160 && !(k->task == 18 && k->actor->IsCurrentMoveGroup()); ++i) {
    Step(1);
    GAME_flow().gameState = GS_IN_PLAY;
  }
  ASSERT_EQ(BALL_state().possessor, k);
  EXPECT_EQ(k->task, 18);
  // The fixture bank has no ball-holding group: his base group stands in.
  ASSERT_EQ(PLAYERS_group(PG_KEEPER_WITH_BALL), nullptr);
  EXPECT_TRUE(k->actor->IsCurrentMoveGroup());
  EXPECT_EQ(k->actor->CurrentMoveGroup(), k->baseMoveGroup);
}

// The ball's carry in the hands runs from the carry event's point to the
// release event's, mirrored with the animation.
TEST_F(teamai_goalkeeper_Match, TheCarryRunsBetweenTheTwoHandEvents) {
  const MOVERT::CannedSequence* s = FindCanned("KEEPER_CARRY_TEST");
  ASSERT_NE(s, nullptr);
  for (bool mirrored : {false, true}) {
    float d = 0, h = 0, y = 0;
    EXPECT_EQ(ANIM_getCarryOffset(s, mirrored, &d, &h, &y), 6);
    EXPECT_NEAR(d, 40 * 1.41421356f, 1e-3f);
    EXPECT_NEAR(h, mirrored ? 0.125f : -0.125f, 1e-5f) << mirrored;
    EXPECT_FLOAT_EQ(y, 60);
  }
  float d = 1, h = 1, y = 1;
  EXPECT_EQ(ANIM_getCarryOffset(FindCanned("KEEPER_ROLL_FWD"), false, &d, &h, &y), 0) << "no hand events";
}

// The punt leaves at the punt speed (scaled down for a short one, never
// below the roll speed) along the ground to its aim, with the punt's
// vertical speed.
TEST_F(teamai_goalkeeper_Approach, ThePuntLeavesAtItsSpeedsTowardsItsAim) {
  Settings& st = Settings::Instance();
  st.SetInt("GOALIE_PUNT_SPEED", 30);
  st.SetInt("GOALIE_PUNT_YV", 14);
  st.SetInt("GOALIE_ROLL_SPEED", 12);
  for (float ahead : {500.0f, 2000.0f}) {
    Player* k = Alone(-200);
    const COORD3 K = PosOf(k);
    BALL_placeAt(COORD3{K.x, 40, K.z}, false);
    BALL_setPossessor(k, 1);
    GOALIEDATA_DEF& r = GOALIEDATA_record(k);
    r.distributionType = 11;
    PASSEVAL_DEF plan{};
    plan.receiver = k->team->players[5];
    plan.targetX = K.x;
    plan.targetZ = K.z - ahead;
    r.distributionPlan = plan;
    k->actor->PlayCannedSequence(FindCanned("KEEPER_PUNT_A"), 0.5f, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    PLAYER_setTask(k, 20, false, 0, 512, nullptr);
    GOALIETASK_kick(k);  // its first tick stamps the kick
    k->taskTicks = 10;   // the release event
    GOALIETASK_kick(k);
    const COORD3 v = BALL_state().velocity;
    const float ground = MATH_sqrt(v.x * v.x + v.z * v.z);
    const float full = ahead < 864 ? ahead / 864 : 1.0f;
    EXPECT_LE(ground, 30 * full + 1e-3f) << ahead;
    EXPECT_GE(ground, std::max(27 * full, 12.0f) - 1e-3f) << ahead;
    EXPECT_NEAR(v.x, 0, 1e-3f);
    EXPECT_LT(v.z, 0) << "towards the aim";
    EXPECT_FLOAT_EQ(v.y, 14) << ahead;
    EXPECT_EQ(k->task, PT_KEEPER);
  }
}

// The close pressure on the keeper from his nearest opponent.
TEST_F(teamai_goalkeeper_Approach, TheClosePressureOfTheNearestOpponent) {
  struct Case {
    float dx, dz;  // the opponent from the keeper; +z is behind him, towards his line
    std::int32_t pressure;
  } const cases[] = {{100, -100, 2}, {150, -300, 1}, {150, 300, 0}, {170, -300, 0}, {0, -330, 0}};
  for (const Case& c : cases) {
    Player* k = Alone(-300);
    const COORD3 K = PosOf(k);
    Shooter(k)->actor->SetPosition(COORD3{K.x + c.dx, 0, K.z + c.dz});
    EXPECT_EQ(PLAYER_getClosePressure(k), c.pressure) << c.dx << " " << c.dz;
  }
}

// A user's keeper guarding his goal hands the controller to the team mate
// nearest the restart spot.
TEST_F(teamai_goalkeeper_Approach, AUsersKeeperHandsHisControllerOnWhenGuarding) {
  Player* k = Alone();
  ControllerSlot* c = &CONTROL_slot(0);
  for (Player* p : k->team->players)
    if (p) p->controller = nullptr;
  k->controller = c;
  c->player = k;
  Player* mate = k->team->players[7];
  BALL_state().restartSpot = PosOf(mate);
  BALL_placeAt(COORD3{0, 0, 0}, false);
  PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
  GOALIETASK_guard(k);
  EXPECT_EQ(k->controller, nullptr);
  EXPECT_EQ(mate->controller, c);
  mate->controller = nullptr;
  c->player = nullptr;
}

int g_userKicksFired = 0;
void CountUserKick(Player*, void*) { ++g_userKicksFired; }
void BindUserCharge(ButtonEntry* e, Player* p, void*) { USER_bindEntry(e, CHARGE_power, p, CountUserKick); }

// The keeper of a user side takes the ball into his hands in his guard
// task: a shot his team mate is charging is dropped (its gauge emptied and
// its button cancelled, so letting go fires nothing), and with no button
// held the last released charge is forgotten instead.
TEST_F(teamai_goalkeeper_Approach, AUserSideChargingAKickLosesTheChargeWhenItsKeeperTakesTheBall) {
  Player* k = Alone();
  const std::int32_t team = SideOf(k);
  Player* mate = k->team->players[9];
  ControllerSlot* c = &CONTROL_slot(0);
  mate->controller = c;
  c->player = mate;
  for (const bool charging : {true, false}) {
    g_userKicksFired = 0;
    USER_registerButtonHandlers(0);
    ButtonEntry* list = USER_buttonEntries(0);
    std::int32_t previous[kButtonEntries] = {}, current[kButtonEntries] = {};
    if (charging) {
      current[1] = 255;  // the shoot button, held four ticks: short of full power
      for (int t = 0; t < 4; ++t) {
        USER_dispatchEntries(list, kButtonEntries, previous, current, 1, BindUserCharge, mate, nullptr);
        previous[1] = 255;
      }
      ASSERT_NE(list[1].update, nullptr);
      ASSERT_GT(GAUGE_get(team), 0.0f);
    } else {
      PowerGauge* g = GAUGE_record(team);
      g->kicker = mate;
      g->releaseTick = 55;
      g->valueAtRelease = 0.7f;
      GAUGE_set(team, 0.7f);
    }
    BALL_placeAt(PosOf(k), false);
    BALL_setPossessor(k, 1);
    PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
    GOALIETASK_guard(k);
    EXPECT_NE(k->task, PT_KEEPER) << charging;
    EXPECT_EQ(GAUGE_get(team), 0.0f) << charging;
    const PowerGauge* g = GAUGE_record(team);
    if (charging) {
      EXPECT_EQ(list[1].update, nullptr);
      current[1] = 0;  // let go
      for (int t = 0; t < 3; ++t) {
        USER_dispatchEntries(list, kButtonEntries, previous, current, 1, BindUserCharge, mate, nullptr);
        previous[1] = 0;
      }
      EXPECT_EQ(g_userKicksFired, 0);
    } else {
      EXPECT_EQ(g->kicker, nullptr);
      EXPECT_EQ(g->releaseTick, 0);
      EXPECT_EQ(g->valueAtRelease, 0.0f);
    }
    BALL_releasePossessor(k, false, false);
  }
  mate->controller = nullptr;
  c->player = nullptr;
}

// A user's keeper throws to his plan's receiver (a roll to the point it was
// aimed at), else upfield as far as his kick gauge says: 240 at none, the
// throw threshold (40 x 16) at full.
TEST_F(teamai_goalkeeper_Approach, AUsersKeeperAimsAtHisReceiverElseByHisGauge) {
  Player* k = Alone();
  ControllerSlot* c = &CONTROL_slot(0);
  k->controller = c;
  Settings::Instance().SetInt("GOALIE_THROW_THRESHOLD", 40);
  const COORD3 K = PosOf(k);
  const float up = gkint::EndOf(k) == 1 ? -1.0f : 1.0f;
  PASSEVAL_DEF none{};
  struct Case {
    float gauge, distance;
  } cases[] = {{0, 240}, {0.5f, 440}, {1, 640}, {2, 640}};
  for (const Case& g : cases) {
    GAME_kickPowerBar(SideOf(k)).power = g.gauge;
    const COORD3 A = GOALIE_userReleaseAim(k, 2, none);
    EXPECT_NEAR(A.x, K.x, 1e-2f) << g.gauge;
    EXPECT_NEAR(A.z, K.z + up * g.distance, 1e-2f) << g.gauge;
  }
  PASSEVAL_DEF plan{};
  plan.receiver = k->team->players[7];
  plan.targetX = 123, plan.targetZ = 456;
  const COORD3 R = PosOf(plan.receiver);
  COORD3 A = GOALIE_userReleaseAim(k, 2, plan);
  EXPECT_FLOAT_EQ(A.x, R.x) << "a throw goes to where he stands";
  EXPECT_FLOAT_EQ(A.z, R.z);
  EXPECT_EQ(BALL_state().passReceiver, plan.receiver);
  A = GOALIE_userReleaseAim(k, 9, plan);
  EXPECT_FLOAT_EQ(A.x, 123) << "a roll to its aimed point";
  EXPECT_FLOAT_EQ(A.z, 456);
  GAME_kickPowerBar(SideOf(k)).power = 0;
  k->controller = nullptr;
}

// A catch counts as a save of the keeper's side only when the ball was an
// opponent's going into his goal when he chose the save; his team mate's or
// his own counts for nobody, and so does an opponent's cross or wide shot.
TEST_F(teamai_goalkeeper_Approach, OnlyAnOpponentsBallGoingInIsCountedAsASave) {
  struct Case {
    const char* what;
    bool opponent, mate, guided, goingIn, stillGoingIn;
    std::int32_t counted;
  } const cases[] = {{"an opponent's ball", true, false, false, true, false, 1},
                     {"a team mate's", false, true, false, true, false, 0},
                     {"his own", false, false, false, true, false, 0},
                     {"an opponent's ball his guided contacts took into his hands", false, false, true, true, false, 1},
                     {"an opponent's ball that was not going in", true, false, false, false, false, 0},
                     {"an opponent's shot going in until he caught it", true, false, false, true, true, 1}};
  for (const Case& c : cases) {
    Player* k = Alone();
    const COORD3 K = PosOf(k);
    const COORD3 contact{K.x + 20, 30, K.z - 50};
    BALL_placeAt(contact, false);
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = nullptr;
    b.lastPossessor = c.opponent ? Shooter(k) : (c.mate ? k->team->players[4] : k);
    b.lastKicker = b.lastPossessor;
    // A guided contact of an opponent's shot noted his save touch and left
    // him the ball's holder and kicker.
    b.saveToucher = c.guided ? k : nullptr;
    if (c.guided) BALL_setPossessor(k, 1);
    if (c.stillGoingIn) {
      // Caught where it is: its flight went on into the goal until then.
      const float in = gkint::EndOf(k) == 1 ? 1.0f : -1.0f;
      BALL_launch(b.lastPossessor, COORD3{0, 0, 20 * in}, 0, 0, 0, 0);
      BALL_forecastGetPosition(90, true, nullptr, nullptr);
      ASSERT_TRUE(BALL_isGoalPredicted());
    }
    GOALIEDATA_DEF& r = ChooseSave(k, contact, SIM_now() + 1, GKSAVE_CATCH);
    r.saveDeferred = 0;
    r.eventTickCount = 0;
    r.saveOnGoal = c.goingIn ? 1 : 0;
    PLAYER_setTask(k, 16, false, 0, 0, nullptr);
    const std::int32_t side = SideOf(k);
    const std::int32_t own = TEAM_getData(side).stats[TS_SAVES], other = TEAM_getData(1 - side).stats[TS_SAVES];
    SIM_setNow(SIM_now() + 1);
    GOALIETASK_dive(k);
    EXPECT_EQ(TEAM_getData(side).stats[TS_SAVES] - own, c.counted) << c.what;
    EXPECT_EQ(TEAM_getData(1 - side).stats[TS_SAVES], other) << c.what;
  }
}
