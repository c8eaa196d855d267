// The penalty keeper: the dive choice over the save table, and in a
// headless match his wait on the line, his dive at the strike and the ball
// re-aimed at his hands.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <initializer_list>
#include <vector>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/penalty.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "tools/animbank-build/animbank.h"

namespace {

PenaltySaveTable& Table(std::initializer_list<std::array<float, 2>> reaches) {
  static PenaltySaveTable t;
  t.count = 0;
  for (const auto& r : reaches) {
    const float reach[3] = {r[0], r[1], 0};
    PK_addSave(&t, "DIVE", reach);
  }
  return t;
}

TEST(PenaltyKeeperChoice, AReachingDiveBeatsANearerOneThatCannotAndTheNearerReachingWins) {
  struct Case {
    const char* what;
    std::initializer_list<std::array<float, 2>> reaches;
    std::int32_t zone;
    bool any;
    float q[2];
    std::int32_t chosen;
    bool reaches_;
  };
  const Case cases[] = {
      // Ball at (-120, 90), high to the keeper's left (zone 0 dives).
      {"a nearer one short of the ball loses to one past it", {{-100, 90}, {-150, 90}}, 0, false, {-120, 90}, 1, true},
      {"of two reaching the nearer", {{-110, 80}, {-118, 88}}, 0, false, {-120, 90}, 1, true},
      {"none reaches: the nearest within 384", {{-300, 150}, {-200, 150}}, 0, false, {-120, 90}, 1, false},
      {"none reaches and none near", {{-120, 90}}, 0, false, {-120 - 500.0f, 90}, -1, false},
      {"a dive not covering the zone is not looked at", {{110, 80}}, 0, false, {-120, 90}, -1, false},
      {"any entry: the right-side dive is taken", {{110, 80}}, 2, true, {110, 85}, 0, true},
  };
  for (const Case& c : cases) {
    const PenaltySaveTable& t = Table(c.reaches);
    bool r = !c.reaches_;
    EXPECT_EQ(PK_chooseSave(t, c.zone, c.any, c.q, &r), c.chosen) << c.what;
    EXPECT_EQ(r, c.reaches_) << c.what;
  }
}

TEST(PenaltyKeeperChoice, NearDivesEndAt384) {
  // The reach's x 64 beyond -64 covers zone 0 only; the ball 384 or 385
  // units beside it (same side, so never reached).
  const PenaltySaveTable& t = Table({{-100, 80}});
  const float within[2] = {-100 + 384.0f, 80}, beyond[2] = {-100 + 385.0f, 80};
  EXPECT_EQ(PK_chooseSave(t, 0, false, within, nullptr), 0);
  EXPECT_EQ(PK_chooseSave(t, 0, false, beyond, nullptr), -1);
}

TEST(PenaltyKeeperChoice, DiveTiming) {
  struct Case {
    std::int32_t contact, ticks;
    float attribute35, draw;
    bool inTime;
    float rate;
    std::int32_t delay;
  };
  const Case cases[] = {
      {10, 20, 0.5f, 0.99f, true, 1.0f, 10},  // fast: waits T - c
      {16, 20, 0.5f, 0.99f, true, 1.0f, 4},   // 0.8: still waits
      {17, 20, 0.5f, 0.99f, true, 0.85f, 0},  // 0.85: starts at once, slowed
      {22, 20, 0.0f, 0.79f, true, 1.1f, 0},   // 1.1 with attribute 0: chance 0.8
      {23, 20, 0.0f, 0.69f, true, 1.15f, 0},  // 1.15: chance 0.7
      {23, 20, 0.0f, 0.71f, false, 1.0f, 0},
      {30, 20, 1.0f, 0.99f, true, 1.15f, 0},  // attribute 100 always in time, capped
      {30, 20, 0.0f, 0.01f, false, 1.0f, 0},  // attribute 0 at 1.5 never
  };
  for (const Case& c : cases) {
    float rate = -1;
    std::int32_t delay = -1;
    EXPECT_EQ(PK_diveTiming(c.contact, c.ticks, c.attribute35, c.draw, &rate, &delay), c.inTime) << c.contact;
    EXPECT_FLOAT_EQ(rate, c.rate) << c.contact;
    EXPECT_EQ(delay, c.delay) << c.contact;
  }
}

TEST(PenaltyKeeperChoice, TheCataloguesPenaltyDivesCoverEveryZone) {
  static PenaltySaveTable t;
  PK_buildSaveTable(&t);
  ASSERT_GT(t.count, 0);
  EXPECT_LE(t.count, kPenaltySaveTableSize);
  for (int z = 0; z < 6; ++z) {
    bool covered = false;
    for (int i = 0; i < t.count; ++i) covered = covered || t.entries[i].covers[z];
    EXPECT_TRUE(covered) << "zone " << z;
  }
}

class PenaltyKeeperMatch : public GameTest {
 protected:
  static void OnSave(std::int32_t id, const void* payload) {
    if (id == 85 && payload) saves().push_back(*static_cast<const GkSaveCountEvent*>(payload));
  }
  static std::vector<GkSaveCountEvent>& saves() {
    static std::vector<GkSaveCountEvent> v;
    return v;
  }
  // A match in play from the seed, then a penalty for side 1 against side
  // 0's goal (goalLine its z); false when the kick-off never led to play.
  bool StartPenalty(std::uint32_t seed) {
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed);
    for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
    if (GAME_flow().gameState != GS_IN_PLAY) return false;
    goalLine = TEAM_getRecord(0).end == 1 ? PITCH_constants().halfLength : -PITCH_constants().halfLength;
    BALL_placeAt(PITCH_constants().penaltySpots[goalLine > 0 ? 1 : 0], false);
    GAME_setState(GS_PENALTY, 1, nullptr);
    return true;
  }
  // The penalty of StartPenalty until side 0's keeper waits on his line
  // (past his set-up), then steered by a user through controller slot 1;
  // null when he never gets there.
  Player* UsersWaitingKeeper(std::uint32_t seed) {
    if (!StartPenalty(seed)) return nullptr;
    Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
    if (!keeper || !keeper->actor) return nullptr;
    for (int i = 0; i < 400 && (keeper->task != PT_PENALTY_KEEPER_WAIT || keeper->subState < 2); ++i) run.Step();
    if (keeper->task != PT_PENALTY_KEEPER_WAIT || !PAD_state(&CONTROL_slot(1))) return nullptr;
    keeper->controller = &CONTROL_slot(1);
    CONTROL_slot(1).player = keeper;
    return keeper;
  }
  // The waiting keeper of UsersWaitingKeeper with his pad and the waiting
  // task's update, which the tests run by hand.
  struct UserKeeper {
    Player* keeper;
    PadState* pad;
    PlayerTaskFn tick;
  };
  bool UsersWaitingKeeperTask(std::uint32_t seed, UserKeeper* out) {
    Player* keeper = UsersWaitingKeeper(seed);
    const PlayerTaskEntry* task = PLAYER_taskEntry(PT_PENALTY_KEEPER_WAIT);
    if (!keeper || !task || !task->tick) return false;
    *out = UserKeeper{keeper, PAD_state(keeper->controller), task->tick};
    return true;
  }
  // The penalty of StartPenalty; steps until the kick is struck.
  Player* PlayToKick(std::uint32_t seed) {
    if (!StartPenalty(seed)) return nullptr;
    EVENTBUS_register(85, kEventPayloadBytes[85], &OnSave);
    Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
    for (int i = 0; i < 4000 && keeper && keeper->task != PT_PENALTY_KEEPER; ++i) {
      if (keeper->task == PT_PENALTY_KEEPER_WAIT) waited = true;
      run.Step();
    }
    return keeper;
  }
  GameMatchRun run;
  bool waited = false;
  float goalLine = 0;
};

// A kick too soft to reach the goal: the keeper reads where it comes to
// rest, short of his line.
TEST_F(PenaltyKeeperMatch, ABallThatStopsShortOfTheGoalIsReadWhereItComesToRest) {
  Player* keeper = PlayToKick(7);
  ASSERT_TRUE(keeper);
  const float line = keeper->Position().z;
  const float toward = line > 0 ? 1.0f : -1.0f;
  BALL_placeAt(PITCH_constants().penaltySpots[line > 0 ? 1 : 0], false);
  BALL_launch(PK_shotNote().kicker, COORD3{0, 0, 2 * toward}, 0, 0, 0, 0);
  ASSERT_FALSE(BALL_isGoalPredicted());
  COORD3 at{0, -1, 0};
  std::int32_t ticks = 0;
  ASSERT_TRUE(PK_findBallCrossing(&at, &ticks));
  EXPECT_GT(ticks, 0);
  EXPECT_LT(SIM_abs(at.z), SIM_abs(line) - 100) << "well short of the line";
  const float rolled = (at.z - PITCH_constants().penaltySpots[line > 0 ? 1 : 0].z) * toward;
  EXPECT_GT(rolled, 48) << "on along the roll";
  EXPECT_NEAR(at.x, 0, 1);
  EXPECT_NEAR(at.y, 0, 1) << "on the ground";
  run.Finish();
}

TEST_F(PenaltyKeeperMatch, EveryStrikeGivesTheWaitingKeeperADiveOrAMiss) {
  int dives = 0, misses = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Player* keeper = PlayToKick(seed);
    ASSERT_TRUE(keeper);
    ASSERT_EQ(keeper->task, PT_PENALTY_KEEPER) << "seed " << seed;
    EXPECT_TRUE(waited) << "the keeper stood in his wait task before the kick";
    const PenaltySavePlan plan = PK_savePlan();
    EXPECT_GE(plan.keeperZone, 0);
    EXPECT_LE(plan.keeperZone, 5);
    EXPECT_GT(std::strlen(plan.anim), 0u) << "seed " << seed;
    if (plan.result == kPenaltyMissResult) {
      ++misses;
      EXPECT_LE(plan.saveTick, 0);
      EXPECT_TRUE(PK_isKeeperBeaten(plan.keeperZone, PK_shotNote().zone) || plan.anim[0] == 'P');
    } else {
      EXPECT_EQ(plan.result, kPenaltySaveResult);
      ++dives;
    }
    waited = false;
    run.Finish();
  }
  EXPECT_GT(dives, 0);
  EXPECT_GT(misses, 0);
}

TEST_F(PenaltyKeeperMatch, AUsersKeeperPicksHisZoneAndStepsWithTheStick) {
  UserKeeper k{};
  ASSERT_TRUE(UsersWaitingKeeperTask(11, &k));
  Player* keeper = k.keeper;
  auto tick = [&](float x, float heading, float deflection) {
    keeper->actor->SetPosition(COORD3{x, 0, goalLine});
    k.pad->stickHeading = heading;
    k.pad->stickDeflection = deflection;
    k.pad->heldUntil = 0;
    k.tick(keeper);
  };
  tick(0, 0.375f, 1);
  EXPECT_EQ(GOALIEDATA_GetPenaltyChoice(keeper), PKZ_LEFT_HIGH) << "45 degrees up-left";
  tick(0, -0.25f, 1);
  EXPECT_EQ(GOALIEDATA_GetPenaltyChoice(keeper), PKZ_CENTRE_LOW) << "straight down";
  // A step along the line while a third of the goal's half-width is left.
  // The step goes toward +x at either end (the bound is in x).
  tick(0, 0.25f, 1);
  EXPECT_FLOAT_EQ(keeper->actor->targetPoint.x, 16);
  EXPECT_FLOAT_EQ(keeper->actor->targetPoint.z, goalLine);
  tick(67, 0.25f, 1);
  EXPECT_FLOAT_EQ(keeper->actor->targetPoint.x, 67 + 16);
  tick(68, 0.25f, 1);
  EXPECT_FLOAT_EQ(keeper->actor->targetPoint.x, 68) << "68 > 201.408 / 3: no further";
  tick(-67, -0.25f, 1);
  EXPECT_FLOAT_EQ(keeper->actor->targetPoint.x, -67 - 16);
  // Each tick notes his wait on the line (action 1) once more, and a hold of
  // the ball he does not have is let go.
  GOALIEDATA_SetBallInHands(keeper, 1);
  const std::int32_t repeats = GOALIEDATA_record(keeper).notedActionRepeats;
  tick(0, 0, 0);
  EXPECT_EQ(GOALIEDATA_record(keeper).notedAction, 1);
  EXPECT_EQ(GOALIEDATA_record(keeper).notedActionRepeats, repeats + 1);
  EXPECT_EQ(GOALIEDATA_GetBallInHands(keeper), 0);
  keeper->controller = nullptr;
  CONTROL_slot(1).player = nullptr;
  run.Finish();
}

// The scene set by hand: the keeper waiting, a shot struck at the point
// one of his dives reaches, and his zone either that dive's or the other
// side's.
class PenaltyKeeperScene : public PenaltyKeeperMatch {
 protected:
  Player* Strike(std::int32_t keeperZone, float qx, float qy, std::int32_t flight) {
    return StrikeAt(keeperZone, flight, [&](const COORD3& k, float line) {
      const float sign = line > 0 ? -1.0f : 1.0f;  // x as the keeper at +z sees it
      return COORD3{k.x + sign * qx, qy, line};
    });
  }
  // The kick aimed at the point `aim` gives for the keeper's position and
  // goal line.
  template <typename Aim>
  Player* StrikeAt(std::int32_t keeperZone, std::int32_t flight, Aim aim, std::uint32_t seed = 7) {
    Player* keeper = PlayToKick(seed);
    if (!keeper) return nullptr;
    // Set the kick up again from the spot, aimed by hand.
    Player* kicker = PK_shotNote().kicker;
    const float line = keeper->Position().z;
    const COORD3 target = aim(keeper->Position(), line);
    BALL_placeAt(PITCH_constants().penaltySpots[line > 0 ? 1 : 0], false);
    BALL_launchToTarget(kicker, target, flight, 0, 0, kPenaltyKickFlags, false, false);
    PK_shotNote() = PenaltyShotNote{kicker, keeperZone, PKS_DRIVEN, 0, 0};
    GOALIEDATA_SetPenaltyChoice(keeper, keeperZone);
    keeper->task = PT_PENALTY_KEEPER_WAIT;
    PLAYER_setTask(keeper, PT_PENALTY_KEEPER, true, 0, 0, nullptr);
    decidedAt = keeper->Position();
    return keeper;
  }
  COORD3 decidedAt{};
};

TEST_F(PenaltyKeeperScene, AReachingDiveMeetsTheBallAtItsContactTick) {
  // A dive of the catalogue to the keeper's high left (zone 0).
  static PenaltySaveTable t;
  PK_buildSaveTable(&t);
  std::int32_t pick = -1;
  for (int i = 0; i < t.count && pick < 0; ++i)
    if (t.entries[i].covers[0] && !t.entries[i].covers[1] && t.entries[i].reach[0] < -120) pick = i;
  ASSERT_GE(pick, 0);
  const PenaltySave dive = t.entries[pick];
  Player* keeper = Strike(PKZ_LEFT_HIGH, dive.reach[0], dive.reach[1], 40);
  ASSERT_TRUE(keeper);
  EVENTBUS_register(85, kEventPayloadBytes[85], &OnSave);
  const PenaltySavePlan plan = PK_savePlan();
  ASSERT_EQ(plan.result, kPenaltySaveResult) << plan.anim;
  ASSERT_GT(plan.saveTick, GAME_flow().tick);
  // A dive faster than the ball (under 0.85 of its ticks) waits first.
  EXPECT_GT(plan.delay, 0);
  EXPECT_FLOAT_EQ(plan.rate, 1.0f);
  const float h = MATH_wrapTurns(plan.facing + plan.contactAngle);
  const COORD3 hands{decidedAt.x + MATH_sinTurns(h) * plan.contactDistance, plan.contactHeight,
                     decidedAt.z + MATH_cosTurns(h) * plan.contactDistance};
  saves().clear();
  for (int i = 0; i < 200 && GAME_flow().tick < plan.saveTick; ++i) run.Step();
  const COORD3 b = BALL_state().position;
  EXPECT_NEAR(b.x, hands.x, 8);
  EXPECT_NEAR(b.y, hands.y, 8);
  EXPECT_NEAR(b.z, hands.z, 8);
  run.Step();
  ASSERT_EQ(saves().size(), 1u) << "the save is announced once";
  EXPECT_EQ(saves()[0].keeper, keeper);
  // Parried back out of the goal.
  const float line = keeper->Position().z;
  EXPECT_LT(BALL_state().velocity.z * (line > 0 ? 1.0f : -1.0f), 0);
  // Once the dive is over he leaves the penalty: up into play or out of it.
  for (int i = 0; i < 200 && keeper->task == PT_PENALTY_KEEPER; ++i) run.Step();
  EXPECT_NE(keeper->task, PT_PENALTY_KEEPER);
  run.Finish();
}

// The same scene on the sample animation bank, whose dives carry their own
// hand events.
class PenaltyKeeperSampleBank : public PenaltyKeeperScene {
 protected:
  void SetUp() override {
    std::ifstream in(OB2_SAMPLE_ANIMBANK, std::ios::binary);
    const std::vector<char> bank((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bank.empty()) << OB2_SAMPLE_ANIMBANK;
    ANIM_setHeadlessBank(bank.data(), bank.size());
    PenaltyKeeperScene::SetUp();
  }
  void TearDown() override {
    PenaltyKeeperScene::TearDown();
    ANIM_setHeadlessBank(nullptr, 0);
  }
};

// A shot at each corner's own target point, the keeper diving to that
// corner: one of his dives reaches it and his hands meet the ball.
TEST_F(PenaltyKeeperSampleBank, ACornerPenaltyIsSavedByTheDiveToThatCorner) {
  for (std::int32_t zone : {PKZ_LEFT_HIGH, PKZ_LEFT_LOW, PKZ_RIGHT_HIGH, PKZ_RIGHT_LOW}) {
    Player* keeper = StrikeAt(zone, 22, [&](const COORD3&, float line) {
      COORD3 t = PK_getZoneTarget(zone, line < 0);
      // A low shot is struck to cross the line just above the grass.
      if (t.y < 1) t.y = 8;
      return t;
    });
    ASSERT_TRUE(keeper) << "zone " << zone;
    const PenaltySavePlan plan = PK_savePlan();
    ASSERT_EQ(plan.result, kPenaltySaveResult) << "zone " << zone << ": " << plan.anim;
    ASSERT_GT(plan.saveTick, GAME_flow().tick) << "zone " << zone << ": " << plan.anim;
    const float h = MATH_wrapTurns(plan.facing + plan.contactAngle);
    const COORD3 hands{decidedAt.x + MATH_sinTurns(h) * plan.contactDistance, plan.contactHeight,
                       decidedAt.z + MATH_cosTurns(h) * plan.contactDistance};
    // The hands are out at the corner, beyond the post's inside.
    EXPECT_GT(hands.x < 0 ? -hands.x : hands.x, 180) << "zone " << zone;
    saves().clear();
    EVENTBUS_register(85, kEventPayloadBytes[85], &OnSave);
    for (int i = 0; i < 200 && GAME_flow().tick < plan.saveTick; ++i) run.Step();
    EXPECT_NEAR(BALL_state().position.x, hands.x, 8) << "zone " << zone;
    EXPECT_NEAR(BALL_state().position.y, hands.y, 8) << "zone " << zone;
    run.Step();
    EXPECT_EQ(saves().size(), 1u) << "zone " << zone;
    for (int i = 0; i < 200 && keeper->task == PT_PENALTY_KEEPER; ++i) run.Step();
    EXPECT_NE(keeper->task, PT_PENALTY_KEEPER) << "zone " << zone << ": up once the dive is over";
    run.Finish();
  }
}

// The sample bank with a follow-up event (kind 3) on its dive and a get-up
// for every lying stance.
class PenaltyKeeperGetUpBank : public PenaltyKeeperScene {
 protected:
  void SetUp() override {
    std::ifstream in(OB2_SAMPLE_ANIMLIST);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every keeper animation (category 12) gets the follow-up.
    const std::string dive = " category=12";
    std::size_t dives = 0;
    for (std::size_t at = text.find(dive); FollowUp() && at != std::string::npos; at = text.find(dive, at + 1)) {
      const std::size_t end = text.find('\n', at);
      if (text.rfind("\nseq canned ", at) < text.rfind('\n', at)) continue;
      text.insert(end + 1, "  tag 3 38 0\n");
      ++dives;
    }
    ASSERT_TRUE(dives > 0 || !FollowUp());
    text += "seq canned KEEPER_TEST_GETUP category=32 flags=0x801f\n  key clip=WALK end=30 limit=30\n";
    std::vector<std::uint8_t> image;
    std::string error;
    ASSERT_TRUE(animbank::Build(text, &image, &error)) << error;
    ANIM_setHeadlessBank(image.data(), image.size());
    PenaltyKeeperScene::SetUp();
  }
  void TearDown() override {
    PenaltyKeeperScene::TearDown();
    ANIM_setHeadlessBank(nullptr, 0);
  }
  virtual bool FollowUp() const { return true; }
  // The keeper saves a shot at his high left; stepped until he leaves the
  // save task. Null when the save is not made. The match of seed 8 leaves
  // the ball loose after the save, so that the get-up runs its course.
  Player* SaveAndLeave() {
    Player* keeper = StrikeAt(
        PKZ_LEFT_HIGH, 22, [&](const COORD3&, float line) { return PK_getZoneTarget(PKZ_LEFT_HIGH, line < 0); },
        8);
    if (!keeper || PK_savePlan().result != kPenaltySaveResult) return nullptr;
    for (int i = 0; i < 300 && keeper->task == PT_PENALTY_KEEPER; ++i) run.Step();
    return keeper;
  }
};
class PenaltyKeeperNoFollowUpBank : public PenaltyKeeperGetUpBank {
  bool FollowUp() const override { return false; }
};

TEST_F(PenaltyKeeperGetUpBank, ADiveWithAFollowUpEndsInTheGetUpForHisStance) {
  Player* keeper = SaveAndLeave();
  ASSERT_TRUE(keeper);
  ASSERT_TRUE(ANIM_findEvent(ANIM_findCanned(PK_savePlan().anim), 3, nullptr)) << PK_savePlan().anim;
  ASSERT_NE(keeper->task, PT_PENALTY_KEEPER);
  const MOVERT::Sequence* getUp = PLAYERS_bank()->FindSequence("KEEPER_TEST_GETUP");
  ASSERT_TRUE(getUp);
  EXPECT_EQ(keeper->actor->GetCurrentSequence(), getUp);
  // Into the get-up task in play, else out of play.
  EXPECT_EQ(keeper->task, GAME_flow().gameState == GS_IN_PLAY ? 21 : PT_OUT_OF_PLAY);
  run.Finish();
}

TEST_F(PenaltyKeeperNoFollowUpBank, ADiveWithoutAFollowUpPlaysNoGetUp) {
  Player* keeper = SaveAndLeave();
  ASSERT_TRUE(keeper);
  EXPECT_NE(keeper->actor->GetCurrentSequence(), PLAYERS_bank()->FindSequence("KEEPER_TEST_GETUP"));
  // The dive loops in the bank (no follow-on): he leaves once it has played.
  EXPECT_NE(keeper->task, PT_PENALTY_KEEPER);
  run.Finish();
}

TEST_F(PenaltyKeeperScene, TheWrongSideIsBeatenAndPlaysItsMiss) {
  Player* keeper = Strike(PKZ_RIGHT_HIGH, -150, 90, 40);
  ASSERT_TRUE(keeper);
  PK_shotNote().zone = PKZ_LEFT_HIGH;
  PK_savePlan().keeperZone = PKZ_RIGHT_HIGH;
  PKGK_calcSaveSeq(keeper);
  const PenaltySavePlan plan = PK_savePlan();
  EXPECT_EQ(plan.result, kPenaltyMissResult);
  EXPECT_STREQ(plan.anim, "PK_LR_MISS");
  EXPECT_LE(plan.saveTick, 0);
  run.Finish();
}

}  // namespace

namespace {

TEST(PenaltyKeeperTaunts, SecondStickAndSides) {
  const struct {
    float w;
    std::int32_t flag;
  } sticks[] = {{-0.25f, 8}, {-0.13f, 8}, {0.25f, 1}, {0.37f, 1}, {0, 4}, {0.12f, 4}, {-0.12f, 4},
                {0.45f, 2},  {-0.45f, 2}, {0.125f, 0}, {0.375f, 0}};
  for (const auto& c : sticks) EXPECT_EQ(PK_tauntFromStick(c.w), c.flag) << c.w;
  const struct {
    std::int32_t flag;
    float x;
    bool star;
    const char* name;  // null: none there
  } taunts[] = {
      {1, 0, false, "PK_KEEPER_STAND_WAVE_ARMS"},   {2, 63, false, "PK_KEEPER_JUMPING_JACKS_RIGHT"},
      {2, 64, false, nullptr},                      {4, -63, false, "PK_KEEPER_JUMPING_JACKS_LEFT"},
      {4, -64, false, nullptr},                     {8, 0, false, "PK_KEEPER_CROUCH_DOWN"},
      {8, 0, true, "PK_KEEPER_CRAZY_LEGS"},         {3, 0, false, nullptr},
  };
  for (const auto& c : taunts) {
    const char* name = PK_tauntAnimName(c.flag, c.x, c.star);
    if (c.name) EXPECT_STREQ(name, c.name) << c.flag << " at " << c.x;
    else EXPECT_EQ(name, nullptr) << c.flag << " at " << c.x;
  }
}

// On the sample bank a computer kicker runs up with the animation of his
// zone and shot type, the strike coming at its contact tag; the waiting
// keeper taunts as the run-up starts, or anticipates and makes his quick
// jump so that it ends with the strike.
TEST_F(PenaltyKeeperSampleBank, TheRunUpPlaysItsAnimationAndTheKeeperAnticipatesOrTaunts) {
  int anticipated = 0, taunted = 0, cued = 0;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    ASSERT_TRUE(StartPenalty(seed));
    Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
    ASSERT_TRUE(keeper && keeper->actor);
    for (int i = 0; i < 4000 && PK_runUp().startTick < 0; ++i) run.Step();
    const PenaltyRunUp r = PK_runUp();
    ASSERT_GE(r.startTick, 0) << "seed " << seed;
    EXPECT_EQ(r.ticks, 30) << "the sample run-ups' contact tag";
    Player* kicker = nullptr;
    for (int slot = 0; slot < 11 && !kicker; ++slot) {
      Player* q = TEAM_getRecord(1).players[slot];
      if (q && q->task == PT_PENALTY_TAKER) kicker = q;
    }
    ASSERT_TRUE(kicker && kicker->actor) << "seed " << seed;
    const MOVERT::Sequence* runUp = kicker->actor->GetCurrentSequence();
    ASSERT_NE(runUp, nullptr);
    std::string name;
    for (std::int32_t zone = 0; zone < 6 && name.empty(); ++zone)
      for (std::int32_t type = 0; type < 3 && name.empty(); ++type) {
        bool mirrored = false;
        const char* n = PK_getKickAnimName(kicker->GetStarId(), zone, type, kicker->GetFootFlag() != 0, &mirrored);
        if (n && ANIM_findCanned(n) == runUp) name = n;
      }
    EXPECT_EQ(name.rfind("PK_LF_", 0), 0u) << "seed " << seed << ": the kicker plays a run-up";
    EXPECT_FALSE(PK_isEventReached()) << "seed " << seed << ": the run-up's cue comes with the strike";
    run.Step();
    const MOVERT::Sequence* stance = keeper->actor->GetCurrentSequence();
    if (keeper->subState == 3) {
      ++taunted;
      EXPECT_TRUE(stance == ANIM_findCanned("PK_KEEPER_STAND_WAVE_ARMS") ||
                  stance == ANIM_findCanned("PK_KEEPER_CROUCH_DOWN"))
          << "seed " << seed;
    } else {
      ++anticipated;
      EXPECT_EQ(stance, ANIM_findCanned("PK_KEEPER_ANTICIPATION_LOOP")) << "seed " << seed;
      const MOVERT::CannedSequence* jump = ANIM_findCanned("PK_KEEPER_QUICK_JUMP_BEFORE_KICK");
      ASSERT_NE(jump, nullptr);
      const std::int32_t jumpAt = r.startTick + r.ticks - std::int32_t(jump->GetDuration());
      while (GAME_flow().tick < jumpAt) {
        EXPECT_NE(keeper->actor->GetCurrentSequence(), jump) << "seed " << seed << " tick " << GAME_flow().tick;
        run.Step();
      }
      run.Step();
      EXPECT_EQ(keeper->actor->GetCurrentSequence(), jump) << "seed " << seed;
    }
    for (int i = 0; i < 60 && keeper->task != PT_PENALTY_KEEPER; ++i) run.Step();
    EXPECT_EQ(keeper->task, PT_PENALTY_KEEPER) << "seed " << seed << ": struck";
    EXPECT_EQ(PK_shotNote().kicker, kicker);
    run.Step();
    EXPECT_EQ(PK_isEventReached(), kicker->actor->GetCurrentSequence() == runUp) << "seed " << seed;
    cued += PK_isEventReached() ? 1 : 0;
    run.Finish();
  }
  EXPECT_GT(anticipated, 0);
  EXPECT_GT(taunted, 0);
  EXPECT_GT(cued, 0) << "the strike's cue is seen";
}


// A user who turns his aim to the other corner ten ticks before the strike
// still gets the strike of the new zone, and the change is noted for the
// kick's error.
TEST_F(PenaltyKeeperSampleBank, AUsersAimChangedTenTicksBeforeTheStrikeChangesTheStrike) {
  ASSERT_TRUE(StartPenalty(3));
  Player* kicker = nullptr;
  // He waits in his aim (sub-state 3) for the shoot command.
  for (int i = 0; i < 2000 && !(kicker && kicker->subState == 3); ++i) {
    run.Step();
    for (int slot = 0; slot < 11; ++slot) {
      Player* q = TEAM_getRecord(1).players[slot];
      if (q && q->task == PT_PENALTY_TAKER) kicker = q;
    }
  }
  ASSERT_TRUE(kicker && kicker->subState == 3 && kicker->actor);
  kicker->controller = &CONTROL_slot(2);
  CONTROL_slot(2).player = kicker;
  PadState* pad = PAD_state(kicker->controller);
  ASSERT_NE(pad, nullptr);
  // The kicker's task alone, tick by tick, with the stick held by hand.
  const auto tick = [&](float heading, bool press) {
    pad->stickHeading = heading;
    pad->stickDeflection = 1;
    pad->heldUntil = 0;
    pad->commands[7] = press ? 0x100 : 0;
    pad->commands[12] = press ? 0x100 : 0;  // finesse
    PLAYERTASK_penalty_kick(kicker);
    ++GAME_flow().tick;
  };
  const float upLeft = 0.375f, upRight = 0.125f;  // zones 0 and 4
  tick(upLeft, true);
  ASSERT_EQ(kicker->subState, 5) << "running up";
  const PenaltyRunUp r = PK_runUp();
  ASSERT_GE(r.startTick, 0);
  const bool left = kicker->GetFootFlag() != 0;
  bool mirrored = false;
  const MOVERT::Sequence* first =
      ANIM_findCanned(PK_getKickAnimName(kicker->GetStarId(), PKZ_LEFT_HIGH, PKS_FINESSE, left, &mirrored));
  const MOVERT::Sequence* changed =
      ANIM_findCanned(PK_getKickAnimName(kicker->GetStarId(), PKZ_RIGHT_HIGH, PKS_FINESSE, left, &mirrored));
  ASSERT_TRUE(first && changed && first != changed);
  EXPECT_EQ(kicker->actor->GetCurrentSequence(), first);
  while (GAME_flow().tick < r.startTick + r.ticks - 10) tick(upLeft, false);
  EXPECT_EQ(kicker->actor->GetCurrentSequence(), first) << "the aim held";
  EXPECT_EQ(PK_runUp().aimChangeTick, 0);
  const std::int32_t at = GAME_flow().tick;
  tick(upRight, false);
  EXPECT_EQ(PK_runUp().aimChangeTick, at);
  EXPECT_EQ(kicker->actor->GetCurrentSequence(), changed) << "the strike follows the new aim";
  for (int i = 0; i < 40 && kicker->task == PT_PENALTY_TAKER; ++i) tick(upRight, false);
  EXPECT_EQ(PK_shotNote().kicker, kicker);
  EXPECT_EQ(PK_shotNote().zone, PKZ_RIGHT_HIGH);
  EXPECT_EQ(GAME_flow().tick - 1, r.startTick + r.ticks) << "struck when the run-up's contact comes";
  kicker->controller = nullptr;
  CONTROL_slot(2).player = nullptr;
  run.Finish();
}


// The kicker's reaction at the end of his kick animation: none in play; in
// a shoot-out he watches a shot still on its way, celebrates a goal and is
// upset otherwise.
TEST_F(PenaltyKeeperSampleBank, TheKickersReactionWatchesCelebratesOrIsUpset) {
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  Player* kicker = TEAM_getRecord(1).players[9];
  ASSERT_TRUE(kicker && kicker->actor);
  const COORD3 mouth{0, 0, PITCH_constants().halfLength - 10};
  const COORD3 away{0, 0, 0};
  const struct {
    const char* name;
    std::int32_t restartKind, state;
    COORD3 ball;
    const char* prefix;  // null: nothing new is played
  } cases[] = {
      {"in play", RK_SHOOTOUT, GS_IN_PLAY, away, nullptr},
      {"a shoot-out shot still in the goal mouth", RK_SHOOTOUT, 7, mouth, "PK_PLAYER_WATCH_SHOT"},
      {"a shoot-out goal", RK_SHOOTOUT, 13, away, "PK_SHOOTER_CELEB_"},
      {"a shoot-out miss", RK_SHOOTOUT, 7, away, "PK_SHOOTER_UPSET_"},
  };
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  ASSERT_NE(bank, nullptr);
  for (const auto& c : cases) {
    const MOVERT::CannedSequence* stand = ANIM_findCanned("STAND");
    ASSERT_NE(stand, nullptr);
    kicker->actor->PlayCannedSequence(stand, 0, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    GAME_flow().restartKind = c.restartKind;
    GAME_flow().gameState = c.state;
    BALL_placeAt(c.ball, false);
    PK_kickerReaction(kicker->actor, kicker);
    const MOVERT::Sequence* now = kicker->actor->GetCurrentSequence();
    if (!c.prefix) {
      EXPECT_EQ(now, stand) << c.name;
      continue;
    }
    std::string played;
    for (std::int32_t i = 0; i < bank->SequenceCount() && played.empty(); ++i)
      if (bank->At(i) == now) {
        for (const char* n : {"PK_PLAYER_WATCH_SHOT", "PK_SHOOTER_CELEB_LOW1", "PK_SHOOTER_CELEB_LOW2",
                              "PK_SHOOTER_CELEB_LOW3", "PK_SHOOTER_CELEB_MED1", "PK_SHOOTER_CELEB_MED2",
                              "PK_SHOOTER_CELEB_HIGH1", "PK_SHOOTER_UPSET_LOW1", "PK_SHOOTER_UPSET_LOW2",
                              "PK_SHOOTER_UPSET_LOW3", "PK_SHOOTER_UPSET_LOW4", "PK_SHOOTER_UPSET_LOW5",
                              "PK_SHOOTER_UPSET_MED1", "PK_SHOOTER_UPSET_MED2", "PK_SHOOTER_UPSET_HIGH1",
                              "PK_SHOOTER_UPSET_HIGH2"})
          if (ANIM_findCanned(n) == now) played = n;
      }
    EXPECT_EQ(played.rfind(c.prefix, 0), 0u) << c.name << ": " << played;
  }
  GAME_flow().gameState = GS_IN_PLAY;
  run.Finish();
}


// A user's keeper taunts with his second stick, waits in sub-state 3 until
// the taunt is over and may then taunt again.
TEST_F(PenaltyKeeperSampleBank, AUsersKeeperTauntsWithTheSecondStickUntilTheTauntIsOver) {
  Player* keeper = UsersWaitingKeeper(11);
  ASSERT_TRUE(keeper);
  ASSERT_EQ(keeper->subState, 2);
  PadState* pad = PAD_state(keeper->controller);
  const PlayerTaskEntry* task = PLAYER_taskEntry(PT_PENALTY_KEEPER_WAIT);
  ASSERT_TRUE(task && task->tick);
  pad->secondHeading = 0.25f;  // flag 1
  pad->secondDeflection = 1;
  task->tick(keeper);
  const MOVERT::Sequence* wave = ANIM_findCanned("PK_KEEPER_STAND_WAVE_ARMS");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(keeper->actor->GetCurrentSequence(), wave);
  EXPECT_EQ(keeper->subState, 3);
  // Held on, the stick does not restart the taunt while it plays.
  pad->secondHeading = 0;  // flag 4: jumping jacks to his left
  task->tick(keeper);
  EXPECT_EQ(keeper->actor->GetCurrentSequence(), wave);
  // The match plays on with the stick let go: once the taunt is over he is
  // back in sub-state 2, and the stick taunts again.
  pad->secondDeflection = 0;
  int ticks = 0;
  for (; ticks < 80 && keeper->subState == 3; ++ticks) run.Step();
  EXPECT_EQ(keeper->subState, 2);
  EXPECT_NE(keeper->actor->GetCurrentSequence(), wave);
  EXPECT_GE(ticks, 30) << "the taunt plays out (40 ticks from tick 2)";
  pad->secondHeading = 0;
  pad->secondDeflection = 1;
  task->tick(keeper);
  EXPECT_EQ(keeper->actor->GetCurrentSequence(), ANIM_findCanned("PK_KEEPER_JUMPING_JACKS_LEFT"));
  keeper->controller = nullptr;
  CONTROL_slot(1).player = nullptr;
  run.Finish();
}

// The stick's step toward +x plays the step clip of that side as the keeper
// sees it: his left at the end-0 goal (facing +z), his right at the end-1
// goal.
TEST_F(PenaltyKeeperSampleBank, AUsersKeepersStepClipIsTheSideHeStepsTo) {
  UserKeeper k{};
  ASSERT_TRUE(UsersWaitingKeeperTask(11, &k));
  Player* keeper = k.keeper;
  PadState* pad = k.pad;
  const MOVERT::Sequence* left = ANIM_findCanned("PK_KEEPER_STEP_LEFT");
  const MOVERT::Sequence* right = ANIM_findCanned("PK_KEEPER_STEP_RIGHT");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  const std::int32_t end = keeper->team->end;
  for (std::int32_t e : {end, end ^ 1}) {
    keeper->team->end = e;
    keeper->subState = 2;
    keeper->actor->SetPosition(COORD3{0, 0, e == 1 ? 2000.0f : -2000.0f});
    keeper->actor->PlaySequence(keeper->actor->PickIdleForCategory(0), 0, 0, nullptr, nullptr, 0, 0, 0);
    pad->stickHeading = 0.25f;
    pad->stickDeflection = 1;
    pad->heldUntil = 0;
    k.tick(keeper);
    EXPECT_FLOAT_EQ(keeper->actor->targetPoint.x, 16) << "end " << e;
    EXPECT_EQ(keeper->actor->GetCurrentSequence(), e == 1 ? right : left) << "end " << e;
  }
  keeper->team->end = end;
  pad->stickDeflection = 0;
  keeper->controller = nullptr;
  CONTROL_slot(1).player = nullptr;
  run.Finish();
}

// The kicker's approach on the sample bank: placed where his finesse
// run-up's root reaches the spot at its contact (event 168), his walk done
// (89), he waits while the keeper still walks to his line, then a computer
// kicker aims for 151 ticks before his run-up starts.
std::vector<std::pair<std::int32_t, std::int32_t>>& KickerEvents() {
  static std::vector<std::pair<std::int32_t, std::int32_t>> v;
  return v;
}
void OnKickerEvent(std::int32_t id, const void*) { KickerEvents().push_back({id, GAME_flow().tick}); }
// The kick event's record of the penalty (84): its flags and report words.
DribbleKickFields& PenaltyKick() {
  static DribbleKickFields k{};
  return k;
}
void OnPenaltyKick(std::int32_t id, const void* payload) {
  std::memcpy(&PenaltyKick(), payload, sizeof(DribbleKickFields));
  OnKickerEvent(id, payload);
}

TEST_F(PenaltyKeeperSampleBank, TheKickerStartsBehindTheSpotWaitsForTheKeeperThenAims) {
  KickerEvents().clear();
  for (std::int32_t id : {168, 89}) EVENTBUS_register(id, kEventPayloadBytes[id], &OnKickerEvent);
  ASSERT_TRUE(StartPenalty(4));
  EVENTBUS_register(46, kEventPayloadBytes[46], &OnKickerEvent);
  PenaltyKick() = DribbleKickFields{};
  EVENTBUS_register(84, kEventPayloadBytes[84], &OnPenaltyKick);
  Player* kicker = SETPIECE_getCurrentTaker();
  ASSERT_TRUE(kicker && kicker->actor && kicker->task == PT_PENALTY_TAKER);
  const COORD3 spot = BALL_state().position;
  bool mirrored = false;
  const bool left = kicker->GetFootFlag() != 0;
  PenaltyRunUpGeometry g{};
  const char* finesse = PK_getKickAnimName(kicker->GetStarId(), PKZ_LEFT_HIGH, PKS_FINESSE, left, &mirrored);
  ASSERT_TRUE(PK_runUpGeometry(finesse, mirrored, &g));
  ASSERT_GT(g.startDistance, 48) << "the sample run-up travels to its contact";
  const float h = spot.z > 0 ? 0.0f : 0.5f;
  const COORD3 start = SETPIECE_along(spot, MATH_wrapTurns(h + g.startAngle), -g.startDistance);
  EXPECT_LT(MATH_distanceXZ(kicker->actor->RootPosition(), start), 1.0f);
  EXPECT_NEAR(kicker->actor->facing, h, 1e-4f);
  EXPECT_EQ(PK_runUp().ticks, g.contactTicks);
  ASSERT_FALSE(KickerEvents().empty());
  EXPECT_EQ(KickerEvents()[0].first, 168);

  // The kicker's task alone, tick by tick; the keeper is held walking to
  // a point 300 off his line.
  Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  ASSERT_TRUE(keeper && keeper->actor);
  const auto tick = [&] {
    PLAYERTASK_penalty_kick(kicker);
    ++GAME_flow().tick;
  };
  TEAM_flagGettingIntoPlace(0, true);
  COORD3 off = keeper->actor->RootPosition();
  off.z = goalLine - (goalLine > 0 ? 300.0f : -300.0f);
  keeper->actor->targetPoint = off;
  tick();
  ASSERT_GE(KickerEvents().size(), 2u);
  EXPECT_EQ(KickerEvents()[1].first, 89) << "at his start";
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(kicker->subState, 2) << "waiting for the keeper";
    tick();
  }
  keeper->actor->targetPoint = keeper->actor->RootPosition();
  const std::int32_t aimFrom = GAME_flow().tick;
  tick();
  ASSERT_EQ(kicker->subState, 3) << "the keeper is on his line";
  for (int i = 0; i < 400 && PK_runUp().startTick < 0; ++i) tick();
  EXPECT_EQ(PK_runUp().startTick - aimFrom, 151) << "the computer's aim";
  for (int i = 0; i < 100 && kicker->task == PT_PENALTY_TAKER; ++i) tick();
  ASSERT_EQ(KickerEvents().back().first, 46) << "taken";
  EXPECT_EQ(KickerEvents().back().second, PK_runUp().startTick + g.contactTicks);
  // Its kick event, just before: the shot's launch flags, and the report
  // word that marks a shot at goal (bit 13).
  ASSERT_GE(KickerEvents().size(), 2u);
  EXPECT_EQ(KickerEvents()[KickerEvents().size() - 2].first, 84);
  EXPECT_EQ(PenaltyKick().player, kicker);
  EXPECT_EQ(PenaltyKick().flags, kPenaltyKickFlags);
  EXPECT_EQ(PenaltyKick().report, 0x2000u);
  EVENTBUS_clear();
  run.Finish();
}

// The penalty's own time (the restart delay): the kicker, at his start with
// the keeper on his line, aims only once it has run out.
TEST_F(PenaltyKeeperSampleBank, TheKickerWaitsOutThePenaltysDelay) {
  ASSERT_TRUE(StartPenalty(4));
  Player* kicker = SETPIECE_getCurrentTaker();
  Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  ASSERT_TRUE(kicker && kicker->actor && kicker->task == PT_PENALTY_TAKER && keeper && keeper->actor);
  keeper->actor->targetPoint = keeper->actor->RootPosition();
  GameFlow& g = GAME_flow();
  g.restartDelay = 40;
  const auto tick = [&] {
    PLAYERTASK_penalty_kick(kicker);
    ++g.tick;
    if (g.restartDelay > 0) --g.restartDelay;
  };
  for (int i = 0; i < 40; ++i) {
    tick();
    ASSERT_EQ(kicker->subState, 2) << "tick " << i << ": the penalty's time is not up";
  }
  ASSERT_EQ(g.restartDelay, 0);
  tick();
  EXPECT_EQ(kicker->subState, 3) << "aiming once it is";
  run.Finish();
}

// The strike's event (90) names the kicker: the replay's history reports
// his team's shot from it and the penalty challenge opens its kick record.
// The player each of the penalty's two kicker events (89 the run-up's
// start reached, 90 the strike) names in its payload word 0.
const Player*& NamedBy(std::int32_t event) {
  static const Player* p[2] = {};
  return p[event == 90];
}
void OnNamingEvent(std::int32_t id, const void* payload) {
  NamedBy(id) = nullptr;
  if (payload) std::memcpy(&NamedBy(id), payload, sizeof(const Player*));
}

TEST_F(PenaltyKeeperSampleBank, TheRunUpAndStrikeEventsNameTheKicker) {
  NamedBy(89) = NamedBy(90) = nullptr;
  ASSERT_TRUE(StartPenalty(4));
  for (std::int32_t id : {89, 90}) EVENTBUS_register(id, kEventPayloadBytes[id], &OnNamingEvent);
  Player* kicker = SETPIECE_getCurrentTaker();
  ASSERT_TRUE(kicker && kicker->actor && kicker->task == PT_PENALTY_TAKER);
  Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  ASSERT_TRUE(keeper && keeper->actor);
  keeper->actor->targetPoint = keeper->actor->RootPosition();
  for (int i = 0; i < 800 && kicker->task == PT_PENALTY_TAKER; ++i) {
    PLAYERTASK_penalty_kick(kicker);
    ++GAME_flow().tick;
  }
  ASSERT_NE(kicker->task, PT_PENALTY_TAKER) << "the kick was struck";
  for (std::int32_t id : {89, 90}) EXPECT_EQ(NamedBy(id), kicker) << "event " << id;
  EVENTBUS_clear();
  run.Finish();
}

TEST(PenaltyShotType, TheShootCommandsHeld) {
  EXPECT_EQ(PK_shotTypeFromCommands(true, true), PKS_FINESSE);
  EXPECT_EQ(PK_shotTypeFromCommands(true, false), PKS_FINESSE);
  EXPECT_EQ(PK_shotTypeFromCommands(false, true), PKS_CHIP);
  EXPECT_EQ(PK_shotTypeFromCommands(false, false), PKS_DRIVEN);
}
}  // namespace

namespace {

// A user's kicker, his task alone tick by tick from his set-up, the stick
// held by hand; its run-up starts at startTick.
class PenaltyUserKicker : public PenaltyKeeperSampleBank {
 protected:
  Player* Kicker() {
    if (!StartPenalty(4)) return nullptr;
    Player* k = SETPIECE_getCurrentTaker();
    if (!k || k->task != PT_PENALTY_TAKER) return nullptr;
    k->controller = &CONTROL_slot(2);
    CONTROL_slot(2).player = k;
    pad = PAD_state(k->controller);
    return pad ? k : nullptr;
  }
  void Tick(Player* k, bool shoot, bool hold11) {
    pad->stickHeading = 0.25f;
    pad->stickDeflection = 0;
    pad->commands[7] = shoot ? 0x100 : 0;
    pad->commands[11] = hold11 ? 1 : 0;
    // As the player update runs it: the clocks, then his task.
    SIM_setNow(GAME_flow().tick);
    ++k->taskTicks;
    PLAYERTASK_penalty_kick(k);
    ++GAME_flow().tick;
  }
  void TearDown() override {
    for (Player* p : {CONTROL_slot(2).player}) if (p) p->controller = nullptr;
    CONTROL_slot(2).player = nullptr;
    PenaltyKeeperSampleBank::TearDown();
  }
  PadState* pad = nullptr;
};

// A user who never shoots is made to at the deadline, 750 ticks from the
// end of his walk (250 more without the set-play flag), with a finesse
// shot; the focus follows him from his set-up.
TEST_F(PenaltyUserKicker, TheDeadlineShootsAFinesseShot) {
  for (std::int32_t setPlays : {1, 0}) {
    Player* k = Kicker();
    ASSERT_TRUE(k);
    const std::int32_t kept = GAME_tunables().cpuSetPlays;
    // The set-play flag as the back end leaves it for the match.
    const_cast<GameTunables&>(GAME_tunables()).cpuSetPlays = setPlays;
    EXPECT_LT(MATH_distanceXZ(GAME_focusPoint(), k->Position()), 1.0f) << "the focus is the kicker";
    const std::int32_t walked = GAME_flow().tick;
    for (int i = 0; i < 1200 && PK_runUp().startTick < 0; ++i) Tick(k, false, false);
    EXPECT_EQ(PK_runUp().startTick - walked, setPlays ? 750 : 1000);
    for (int i = 0; i < 100 && k->task == PT_PENALTY_TAKER; ++i) Tick(k, false, false);
    EXPECT_EQ(PK_shotNote().kicker, k);
    EXPECT_EQ(PK_shotNote().shotType, PKS_FINESSE);
    EXPECT_EQ(PK_shotNote().zone, PKZ_CENTRE_LOW) << "a neutral stick";
    const_cast<GameTunables&>(GAME_tunables()).cpuSetPlays = kept;
    k->controller = nullptr;
    CONTROL_slot(2).player = nullptr;
    run.Finish();
  }
}

// With control 11 held past 25 ticks of his aim the taker selector opens
// (event 202) and the kicker waits whatever he presses; once released
// (206) his shoot command starts the run-up with a driven shot.
std::vector<std::int32_t>& SelectorEvents() {
  static std::vector<std::int32_t> v;
  return v;
}
void OnSelectorEvent(std::int32_t id, const void*) { SelectorEvents().push_back(id); }

TEST_F(PenaltyUserKicker, TheTakerSelectorHoldsTheAim) {
  SelectorEvents().clear();
  for (std::int32_t id : {202, 206}) EVENTBUS_register(id, kEventPayloadBytes[id], &OnSelectorEvent);
  Player* k = Kicker();
  ASSERT_TRUE(k);
  Tick(k, false, true);
  ASSERT_EQ(k->subState, 3);
  for (int i = 0; i < 40; ++i) Tick(k, i >= 30, true);
  ASSERT_EQ(SelectorEvents(), std::vector<std::int32_t>{202});
  EXPECT_EQ(PK_runUp().startTick, -1) << "no run-up while the selector is open";
  Tick(k, true, false);
  EXPECT_EQ(SelectorEvents().back(), 206);
  Tick(k, true, false);
  EXPECT_GE(PK_runUp().startTick, 0);
  EXPECT_EQ(k->subState, 5);
  for (int i = 0; i < 100 && k->task == PT_PENALTY_TAKER; ++i) Tick(k, false, false);
  EXPECT_EQ(PK_shotNote().shotType, PKS_DRIVEN);
  EVENTBUS_clear();
}

}  // namespace

namespace {

// In a whole match the kicker's run-up is steered so that his kicking foot
// (the contact tag's point) is on the spot when he strikes.
TEST_F(PenaltyKeeperSampleBank, TheKickingFootMeetsTheBallAtTheStrike) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    ASSERT_TRUE(StartPenalty(seed));
    const COORD3 spot = BALL_state().position;
    Player* kicker = SETPIECE_getCurrentTaker();
    Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
    ASSERT_TRUE(kicker && kicker->actor && keeper);
    for (int i = 0; i < 4000 && keeper->task != PT_PENALTY_KEEPER; ++i) run.Step();
    ASSERT_EQ(keeper->task, PT_PENALTY_KEEPER) << "seed " << seed;
    bool mirrored = false;
    const PenaltyShotNote shot = PK_shotNote();
    const char* name = PK_getKickAnimName(kicker->GetStarId(), shot.zone, shot.shotType, kicker->GetFootFlag() != 0,
                                          &mirrored);
    PenaltyRunUpGeometry g{};
    ASSERT_TRUE(PK_runUpGeometry(name, mirrored, &g));
    const COORD3 foot = SETPIECE_along(kicker->actor->RootPosition(),
                                       MATH_wrapTurns(kicker->actor->facing + g.contactAngle), g.contactDistance);
    EXPECT_LT(MATH_distanceXZ(foot, spot), 8.0f) << "seed " << seed << " foot " << foot.x << "," << foot.z;
    run.Finish();
  }
}

}  // namespace
